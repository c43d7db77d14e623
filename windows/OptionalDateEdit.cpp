/*
 * Pairs a read-only text field with a popup calendar. The field and date_ change together, in
 * setDate alone, so the text shown is the stored date or nothing. A pick only hides the popup and
 * emits datePicked; when the owner does not answer with setDate, the previous date stays, and the
 * next openCalendar starts from it again.
 */
#include "windows/OptionalDateEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "platform/Regional.h"
#include "platform/WindowMove.h"

namespace windows
{

OptionalDateEdit::OptionalDateEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)),
      calendar_(new QCalendarWidget)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_->setReadOnly(true);
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 12);
    button_->setText(QStringLiteral("..."));
    button_->setToolTip(QStringLiteral("Выбрать дату"));
    row->addWidget(edit_, 1);
    row->addWidget(button_);
    // Qt::Popup makes the calendar a top-level window that an outside click closes, while this
    // widget still owns it and deletes it.
    calendar_->setParent(this, Qt::Popup);
    calendar_->setGridVisible(true);
    connect(button_, &QToolButton::clicked, this, &OptionalDateEdit::openCalendar);
    connect(calendar_, &QCalendarWidget::clicked, this, &OptionalDateEdit::pick);
    connect(calendar_, &QCalendarWidget::activated, this, &OptionalDateEdit::pick);
}

void OptionalDateEdit::setDate(const QDate& date)
{
    // An invalid date is stored as null, so date() and the text agree that the edit is empty.
    date_ = date.isValid() ? date : QDate();
    edit_->setText(date_.isValid() ? platform::DateToStr(date_) : QString());
}

QString OptionalDateEdit::text() const
{
    return edit_->text();
}

void OptionalDateEdit::openCalendar()
{
    if (!isEnabled())
        return;
    calendar_->setSelectedDate(date_.isValid() ? date_ : QDate::currentDate());
    // Below the edit, as far as the screen allows.
    calendar_->adjustSize();
    platform::MoveOntoScreen(calendar_, mapToGlobal(QPoint(0, height())), this);
    calendar_->show();
}

void OptionalDateEdit::pick(const QDate& date)
{
    calendar_->hide();
    if (isEnabled())
        emit datePicked(date);
}

void OptionalDateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        button_->setEnabled(isEnabled());
    QWidget::changeEvent(event);
}

} // namespace windows
