#pragma once
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QTableWidget>
#include <QWidget>
#include <ostream>

#include "windows/LoadChart.h"
#include "windows/LoadTableOwner.h"

namespace testsupport
{

// A mode page as far as the load-characteristic editor sees it: the reach/load grid, the three
// coefficient edits and the load chart, laid out as the owners' pages hold them.
class LoadTableTestOwner : public QWidget, public windows::LoadTableOwner
{
public:
    LoadTableTestOwner()
    {
        grid = new QTableWidget(17, 3, this);
        grid->setObjectName(QStringLiteral("sgVylet"));
        windows::SetGridCell(*grid, 0, 0, QStringLiteral("№ зоны"));
        windows::SetGridCell(*grid, 1, 0, QStringLiteral("Вылет, м"));
        windows::SetGridCell(*grid, 2, 0, QStringLiteral("Нагрузка, т"));
        for (int r = 1; r < 17; ++r)
            windows::SetGridCell(*grid, 0, r, QString::number(r - 1));
        editA = new QLineEdit(QStringLiteral("0,0"), this);
        editB = new QLineEdit(QStringLiteral("0,0"), this);
        editC = new QLineEdit(QStringLiteral("0,0"), this);
        chart = new windows::LoadChartView(QStringLiteral("GTMPoint"), this);
        setTable({});
    }

    // Rows 1, 2 ... as (reach, load) texts; the rest of the 16 rows reads "0".
    void setTable(const QList<QPair<QString, QString>>& rows)
    {
        for (int r = 1; r < 17; ++r) {
            const bool given = r <= rows.size();
            windows::SetGridCell(*grid, 1, r, given ? rows[r - 1].first : QStringLiteral("0"));
            windows::SetGridCell(*grid, 2, r, given ? rows[r - 1].second : QStringLiteral("0"));
        }
    }
    void setCoefficients(const QString& a, const QString& b, const QString& c)
    {
        editA->setText(a);
        editB->setText(b);
        editC->setText(c);
    }
    QString cell(int col, int row) const { return windows::GridCell(*grid, col, row); }

    void DrawLoadChart() { windows::FillLoadChart(*chart, *grid, *editA, *editB, *editC); }

    QTableWidget& loadGrid() override { return *grid; }
    QLineEdit& coefficientEditA() override { return *editA; }
    QLineEdit& coefficientEditB() override { return *editB; }
    QLineEdit& coefficientEditC() override { return *editC; }

    QTableWidget* grid;
    QLineEdit* editA;
    QLineEdit* editB;
    QLineEdit* editC;
    windows::LoadChartView* chart;
};

} // namespace testsupport

// Readable failure messages for the values these tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace windows
{
inline void PrintTo(const ChartPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ", \"" << p.label.toStdString() << "\")";
}
} // namespace windows
