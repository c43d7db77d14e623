#pragma once
#include <QHash>
#include <QVector>
#include <array>
#include <ostream>
#include <vector>

#include "platform/Application.h"
#include "reports/ReportSource.h"

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace reports_test
{

// The window's values as a table: texts, date edits and lists by the component names of their controls,
// image bytes and the mechanism totals. A name it does not hold fails as a window without that control
// does.
class FixtureSource : public reports::ReportSource
{
public:
    FixtureSource();

    QString text(reports::Field field) const override;
    QDate installationDate() const override;
    int rowCount(reports::List list) const override;
    reports::ListRow row(reports::List list, int index) const override;
    std::uint8_t imageByte(std::size_t offset) const override;
    double mechanismHours(int mechanism) const override;
    QString applicationTitle() const override { return appTitle; }
    void showFailure(const std::exception& failure) const override { platform::ShowException(failure); }

    // A list of n rows, row i captioned "dd.mm.yyyy  hh:mm" made from i, with six values; the positions
    // in emptyRows have an empty caption and no values.
    void fillCycleList(const QString& list, int n, std::initializer_list<int> emptyRows = {});
    // The period page's list: n cycles, the positions in emptyRows with an empty caption.
    void fillPeriodList(int n, std::initializer_list<int> emptyRows = {});

    QHash<QString, QString> texts;
    QHash<QString, QDate> dates;
    QHash<QString, QVector<reports::ListRow>> lists;
    std::vector<std::uint8_t> image;
    std::array<double, 4> mechanisms{};
    QString appTitle = QStringLiteral("Nrv");
};

} // namespace reports_test
