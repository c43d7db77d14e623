/*
 * Gives the report code read access to what the viewer window currently shows. A report asks for a
 * field or a list by its enum value; control and view translate that into a widget, and the other
 * methods read the widget's text or its model's rows. Values are taken at the moment of the call,
 * so a report reflects the controls as they stand, including edits. Image bytes and mechanism
 * hours come from the document instead. A missing control or an index out of range ends in a
 * ReportError, never in an empty value.
 */
#include "nrv/ViewerReportSource.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>

#include "nrv/MainPage.h"
#include "nrv/ModesPage.h"
#include "nrv/OperativePage.h"
#include "nrv/ProtocolCommands.h"
#include "nrv/ServicePage.h"
#include "nrv/StatisticsPage.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/Application.h"
#include "reports/HtmlFrame.h"
#include "windows/ModePage.h"

namespace nrv
{

namespace
{

// what holds "%1" for the component name.
[[noreturn]] void Missing(const QString& what, const QString& name)
{
    // Throws in every case. Being noreturn, it lets callers such as text() and rowCount() end with
    // this call and no return statement.
    throw reports::ReportError(what.arg(name).toStdString());
}

} // namespace

// The window is held by reference, since widgets cannot be copied, so it must outlive this object.
ViewerReportSource::ViewerReportSource(const ViewerWindow& viewer, const PeriodControls& period)
    : viewer_(viewer), period_(period)
{
}

// Maps a field to the widget that displays it. The pages' pointers are read anew on each call, so
// a control created after this object is still found. The result may be null; text() turns that
// into an error.
const QWidget* ViewerReportSource::control(reports::Field field) const
{
    using reports::Field;
    const ViewerWindow& v = viewer_;
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new field that was not added here.
    switch (field) {
    case Field::CraneType:
        return v.mainPage->craneTypeEdit;
    case Field::CraneMaker:
        return v.mainPage->craneMakerEdit;
    case Field::CraneSerial:
        return v.mainPage->craneSerialEdit;
    case Field::CraneYear:
        return v.mainPage->craneYearEdit;
    case Field::CraneOwner:
        return v.mainPage->craneOwnerEdit;
    case Field::CraneCapacity:
        // The first mode's capacity, on the mode page.
        return v.modesPage->modeSettings ? v.modesPage->modeSettings->capacityEdit : nullptr;
    case Field::CraneGroup:
        return v.mainPage->craneGroupEdit;
    case Field::CommissioningDate:
        return v.mainPage->commissioningDateEdit;
    case Field::ServiceLife:
        return v.mainPage->serviceLifeEdit;
    case Field::RecorderType:
        return v.mainPage->recorderTypeEdit;
    case Field::ProgramVersion:
        return v.mainPage->programVersionLabel;
    case Field::RecorderSerial:
        return v.mainPage->recorderSerialEdit;
    case Field::RecorderYear:
        return v.mainPage->recorderYearEdit;
    case Field::RecorderMaker:
        return v.mainPage->recorderMakerEdit;
    case Field::InstallerName:
        return v.mainPage->installerNameEdit;
    case Field::PeriodStart:
        return v.mainPage->periodStartEdit;
    case Field::ReadingDate:
        return v.mainPage->readingDateEdit;
    case Field::WorkHours:
        return v.mainPage->workTimeEdit;
    case Field::LoadedHours:
        return v.mainPage->loadedTimeEdit;
    case Field::CycleCount:
        return v.mainPage->cycleCountEdit;
    case Field::TotalLoad:
        return v.mainPage->totalLoadEdit;
    case Field::LimiterTrips:
        return v.mainPage->limiterTripsEdit;
    case Field::CraneCharacteristic:
        return v.mainPage->craneCharacteristicEdit;
    case Field::LoadFactor:
        return v.mainPage->loadFactorEdit;
    case Field::LoadingClass:
        return v.mainPage->loadingClassEdit;
    case Field::UsageClass:
        return v.mainPage->usageClassEdit;
    case Field::CraneClass:
        return v.mainPage->craneClassEdit;
    // The service page's adjuster, not the installer dialog's edits of the same names.
    case Field::AdjusterName:
        return v.servicePage->adjusterNameEdit;
    case Field::AdjusterWorkplace:
        return v.servicePage->adjusterWorkplaceEdit;
    case Field::AdjusterCertificate:
        return v.servicePage->adjusterCertificateEdit;
    case Field::CertificateValidity:
        return v.servicePage->certificateValidityEdit;
    case Field::PeriodFromTime:
        return period_.fromTime;
    case Field::PeriodFromDate:
        return period_.fromDate;
    case Field::PeriodToTime:
        return period_.toTime;
    case Field::PeriodToDate:
        return period_.toDate;
    case Field::PeriodHours:
        return period_.hours;
    case Field::PeriodLoadedHours:
        return period_.loadedHours;
    case Field::PeriodCycles:
        return period_.cycles;
    case Field::PeriodLimiterTrips:
        return period_.limiterTrips;
    case Field::PeriodTotalLoad:
        return period_.totalLoad;
    }
    // Reached only for a value that matches no case.
    return nullptr;
}

// The list counterpart of control(): null means there is no such view, and callers check for it
// before using the model.
const QAbstractItemView* ViewerReportSource::view(reports::List list) const
{
    using reports::List;
    switch (list) {
    case List::Calibration:
        return viewer_.mainPage->calibrationList;
    case List::CraneLoad:
        return viewer_.statisticsPage->craneLoadList;
    case List::MechanismHours:
        return viewer_.statisticsPage->mechanismList;
    case List::WorkCycles:
        return viewer_.operativePage->workCycleList;
    case List::LimiterTrips:
        return viewer_.operativePage->limiterTripList;
    case List::PeriodCycles:
        return viewer_.statisticsPage->periodCycleList;
    }
    return nullptr;
}

// Tries the widget types in turn. qobject_cast of a null pointer gives null, so an absent control
// and one of an unsupported type both fall through to the error at the end.
QString ViewerReportSource::text(reports::Field field) const
{
    const QWidget* w = control(field);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    // Covers date, time and number fields alike, since they share this base class. The text is
    // what the user sees, in the display format and with any prefix or suffix.
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return spin->text();
    Missing(QStringLiteral("В окне нет элемента \"%1\" с текстом"), reports::ComponentName(field));
}

// Returns the date itself, not its displayed text, so the caller does not depend on the regional
// format of the field.
QDate ViewerReportSource::installationDate() const
{
    if (viewer_.mainPage->installationDateEdit)
        return viewer_.mainPage->installationDateEdit->date();
    Missing(QStringLiteral("В окне нет поля даты \"%1\""), QStringLiteral("eRegSetup"));
}

int ViewerReportSource::rowCount(reports::List list) const
{
    // A view without a model counts as a missing list, not as an empty one; an existing but empty
    // model gives 0.
    if (const QAbstractItemView* v = view(list); v && v->model())
        return v->model()->rowCount();
    Missing(QStringLiteral("В окне нет списка \"%1\""), reports::ComponentName(list));
}

// Reads from the model, not from the view, so columns hidden on screen are included. Column 0
// becomes the caption and the others follow in order as subItems: a model with 11 columns gives 10
// of them.
reports::ListRow ViewerReportSource::row(reports::List list, int index) const
{
    const QAbstractItemView* v = view(list);
    if (!v || !v->model())
        Missing(QStringLiteral("В окне нет списка \"%1\""), reports::ComponentName(list));
    const QAbstractItemModel& model = *v->model();
    // Indexes start at 0, but the message counts rows from 1: asking for index 7 in a list of 7
    // rows reports row 8.
    if (index < 0 || index >= model.rowCount()) {
        throw reports::ReportError(QStringLiteral("Список \"%1\" не содержит строки %2")
                                       .arg(reports::ComponentName(list))
                                       .arg(index + 1)
                                       .toStdString());
    }
    reports::ListRow row;
    row.caption = model.index(index, 0).data().toString();
    const int columns = model.columnCount();
    // max keeps the reserve size from going negative for a model without columns, where columns -
    // 1 is -1.
    row.subItems.reserve(std::max(columns - 1, 0));
    for (int c = 1; c < columns; ++c)
        row.subItems << model.index(index, c).data().toString();
    return row;
}

std::uint8_t ViewerReportSource::imageByte(std::size_t offset) const
{
    // The last valid offset is size() - 1. The check comes first because operator[] on the raw
    // data does none.
    if (offset >= records::TRecorderImage::size())
        throw reports::ReportError("Смещение вне образа регистратора");
    return viewer_.document().image.data()[offset];
}

double ViewerReportSource::mechanismHours(int mechanism) const
{
    // Mechanisms are numbered from 1 to 4 and stored from 0, so mechanism 1 reads element 0 and
    // mechanism 4 element 3. The range is checked before the cast, since 0 - 1 would turn into a
    // huge unsigned index.
    if (mechanism < 1 || mechanism > 4)
        throw reports::ReportError("Нет механизма с таким номером");
    return viewer_.document().classification.MechanismHours[static_cast<std::size_t>(mechanism - 1)];
}

QString ViewerReportSource::applicationTitle() const
{
    // The title is derived from the executable's name, not from the window's caption.
    return reports::ApplicationTitle(platform::AppPaths::ExeName());
}

void ViewerReportSource::showFailure(const std::exception& failure) const
{
    platform::ShowException(failure);
}

} // namespace nrv
