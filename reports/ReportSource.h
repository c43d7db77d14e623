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

// What the protocol writers read: the viewer's controls by their component names ("eMarka", "lvLast"),
// two bits of the recorder image and the mechanism totals of the classification. Each call reads the
// value as it stands at that moment. Throws ReportError for a name or row the window does not have.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    // The text a control shows: edit, label, spin edit, date edit, time picker.
    virtual QString text(const QString& control) const = 0;
    // The date a date edit holds; 30.12.1899 (day 0) or a null date when it holds none.
    virtual QDate date(const QString& control) const = 0;
    virtual int rowCount(const QString& list) const = 0;
    virtual ListRow row(const QString& list, int index) const = 0;
    // A byte of the recorder image the window holds.
    virtual std::uint8_t imageByte(std::size_t offset) const = 0;
    // Working hours of mechanism 1 to 4 as the last classification computed them.
    virtual double mechanismHours(int mechanism) const = 0;
    // The running program's title, as the document's generator.
    virtual QString applicationTitle() const = 0;
};

} // namespace reports
