#pragma once
#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace windows
{

// A date edit that can be empty and lets its owner refuse a date picked in its calendar: the pick is
// announced through datePicked and shown only when the owner calls setDate.
class OptionalDateEdit : public QWidget
{
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);

    QDate date() const { return date_; } // null when empty
    void setDate(const QDate& date);     // a null date empties the edit
    void clear() { setDate(QDate()); }
    QString text() const;

    // Opens the calendar (the button beside the text).
    void openCalendar();
    // What a pick in the calendar does; public so that tests pick without a mouse.
    void pick(const QDate& date);

    QLineEdit* textEdit() const { return edit_; }
    QCalendarWidget* calendar() const { return calendar_; }

signals:
    void datePicked(const QDate& date);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* button_;
    QCalendarWidget* calendar_;
    QDate date_;
};

} // namespace windows
