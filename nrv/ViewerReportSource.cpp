#include "nrv/ViewerReportSource.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include "platform/AppPaths.h"
#include "reports/HtmlFrame.h"

namespace nrv
{

namespace
{

// what holds "%1" for the component name.
[[noreturn]] void Missing(const QString& what, const QString& name)
{
    throw reports::ReportError(what.arg(name).toStdString());
}

} // namespace

ViewerReportSource::ViewerReportSource(QWidget* window, const records::TRecorderImage& image,
                                       const ClassificationResults& classification)
    : window_(window), image_(image), classification_(classification)
{
}

QWidget* ViewerReportSource::control(const QString& name) const
{
    if (!indexed_ && window_) {
        // One walk over the window's controls; the first of a name inside this window wins.
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || w->window() != window_)
                continue;
            if (!controls_.contains(w->objectName()))
                controls_.insert(w->objectName(), w);
        }
        indexed_ = true;
    }
    const auto it = controls_.constFind(name);
    return it == controls_.constEnd() ? nullptr : it->data();
}

QString ViewerReportSource::text(const QString& name) const
{
    QWidget* w = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
        return spin->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    Missing(QStringLiteral("В окне нет элемента \"%1\" с текстом"), name);
}

QDate ViewerReportSource::date(const QString& name) const
{
    if (auto* edit = qobject_cast<QDateTimeEdit*>(control(name)))
        return edit->date();
    Missing(QStringLiteral("В окне нет поля даты \"%1\""), name);
}

int ViewerReportSource::rowCount(const QString& name) const
{
    if (auto* list = qobject_cast<QAbstractItemView*>(control(name)); list && list->model())
        return list->model()->rowCount();
    Missing(QStringLiteral("В окне нет списка \"%1\""), name);
}

reports::ListRow ViewerReportSource::row(const QString& name, int index) const
{
    auto* list = qobject_cast<QAbstractItemView*>(control(name));
    if (!list || !list->model())
        Missing(QStringLiteral("В окне нет списка \"%1\""), name);
    const QAbstractItemModel& model = *list->model();
    if (index < 0 || index >= model.rowCount()) {
        throw reports::ReportError(QStringLiteral("Список \"%1\" не содержит строки %2")
                                       .arg(name)
                                       .arg(index + 1)
                                       .toStdString());
    }
    reports::ListRow row;
    row.caption = model.index(index, 0).data().toString();
    const int columns = model.columnCount();
    row.subItems.reserve(std::max(columns - 1, 0));
    for (int c = 1; c < columns; ++c)
        row.subItems << model.index(index, c).data().toString();
    return row;
}

std::uint8_t ViewerReportSource::imageByte(std::size_t offset) const
{
    if (offset >= records::TRecorderImage::size())
        throw reports::ReportError("Смещение вне образа регистратора");
    return image_.data()[offset];
}

double ViewerReportSource::mechanismHours(int mechanism) const
{
    if (mechanism < 1 || mechanism > 4)
        throw reports::ReportError("Нет механизма с таким номером");
    return classification_.MechanismHours[static_cast<std::size_t>(mechanism - 1)];
}

QString ViewerReportSource::applicationTitle() const
{
    return reports::ApplicationTitle(platform::AppPaths::ExeName());
}

} // namespace nrv
