#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace reports
{

// A value the document needs that the window cannot give (a missing control, a list row that is not
// there). It ends the document being written.
class ReportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One row of a list view: its caption and the texts of its further columns.
struct ListRow {
    QString caption;
    QStringList subItems;
    // A column the row holds no text for shows empty, and is written empty.
    QString subItem(int k) const { return k >= 0 && k < subItems.size() ? subItems[k] : QString(); }
};

// The texts of the viewer's controls that the documents show, each named for what it is.
enum class Field {
    // Crane passport.
    CraneType,
    CraneMaker,
    CraneSerial,
    CraneYear,
    CraneOwner,
    CraneCapacity,
    CraneGroup,
    CommissioningDate,
    ServiceLife,
    // Recorder passport.
    RecorderType,
    ProgramVersion,
    RecorderSerial,
    RecorderYear,
    RecorderMaker,
    InstallerName,
    // Long-term storage and the crane's classification.
    PeriodStart,
    ReadingDate,
    WorkHours,
    LoadedHours,
    CycleCount,
    TotalLoad,
    LimiterTrips,
    CraneCharacteristic,
    LoadFactor,
    LoadingClass,
    UsageClass,
    CraneClass,
    // The specialist who processed the data.
    AdjusterName,
    AdjusterWorkplace,
    AdjusterCertificate,
    CertificateValidity,
    // The period page.
    PeriodFromTime,
    PeriodFromDate,
    PeriodToTime,
    PeriodToDate,
    PeriodHours,
    PeriodLoadedHours,
    PeriodCycles,
    PeriodLimiterTrips,
    PeriodTotalLoad,
};
constexpr int kFieldCount = static_cast<int>(Field::PeriodTotalLoad) + 1;

// The lists the documents read rows of.
enum class List {
    Calibration,    // the normalisation of every mode and sensor
    CraneLoad,      // the crane's cycles by load
    MechanismHours, // the mechanisms' hours by load
    WorkCycles,
    LimiterTrips,
    PeriodCycles, // the period page's cycles
};
constexpr int kListCount = static_cast<int>(List::PeriodCycles) + 1;

// The component name of the control that shows a field or list ("eMarka", "lvLast"), as the messages
// about a value the window cannot give name it.
QString ComponentName(Field field);
QString ComponentName(List list);

// What the protocol writers read: the texts of the viewer's controls, its lists, the date of the
// recorder's installation, two bits of the recorder image and the mechanism totals of the
// classification. Each call reads the value as it stands at that moment. Throws ReportError for a value
// or row the window does not have.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    // The text the control of a field shows: edit, label, spin edit, date edit, time picker.
    virtual QString text(Field field) const = 0;
    // The date the installation-date edit holds; 30.12.1899 (day 0) or a null date when it holds none.
    virtual QDate installationDate() const = 0;
    virtual int rowCount(List list) const = 0;
    virtual ListRow row(List list, int index) const = 0;
    // A byte of the recorder image the window holds.
    virtual std::uint8_t imageByte(std::size_t offset) const = 0;
    // Working hours of mechanism 1 to 4 as the last classification computed them.
    virtual double mechanismHours(int mechanism) const = 0;
    // The running program's title, as the document's generator.
    virtual QString applicationTitle() const = 0;
    // A failure that ended a document: the program shows it in its error box.
    virtual void showFailure(const std::exception& failure) const = 0;
};

} // namespace reports
