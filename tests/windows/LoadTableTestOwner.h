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
        sgVylet = new QTableWidget(17, 3, this);
        sgVylet->setObjectName(QStringLiteral("sgVylet"));
        windows::SetGridCell(*sgVylet, 0, 0, QStringLiteral("№ зоны"));
        windows::SetGridCell(*sgVylet, 1, 0, QStringLiteral("Вылет, м"));
        windows::SetGridCell(*sgVylet, 2, 0, QStringLiteral("Нагрузка, т"));
        for (int r = 1; r < 17; ++r)
            windows::SetGridCell(*sgVylet, 0, r, QString::number(r - 1));
        eKGMa = new QLineEdit(QStringLiteral("0,0"), this);
        eKGMb = new QLineEdit(QStringLiteral("0,0"), this);
        eKGMc = new QLineEdit(QStringLiteral("0,0"), this);
        chrGruz = new windows::LoadChartView(QStringLiteral("GTMPoint"), this);
        setTable({});
    }

    // Rows 1, 2 ... as (reach, load) texts; the rest of the 16 rows reads "0".
    void setTable(const QList<QPair<QString, QString>>& rows)
    {
        for (int r = 1; r < 17; ++r) {
            const bool given = r <= rows.size();
            windows::SetGridCell(*sgVylet, 1, r, given ? rows[r - 1].first : QStringLiteral("0"));
            windows::SetGridCell(*sgVylet, 2, r, given ? rows[r - 1].second : QStringLiteral("0"));
        }
    }
    void setCoefficients(const QString& a, const QString& b, const QString& c)
    {
        eKGMa->setText(a);
        eKGMb->setText(b);
        eKGMc->setText(c);
    }
    QString cell(int col, int row) const { return windows::GridCell(*sgVylet, col, row); }

    void DrawLoadChart() { windows::FillLoadChart(*chrGruz, *sgVylet, *eKGMa, *eKGMb, *eKGMc); }

    QTableWidget& loadGrid() override { return *sgVylet; }
    QLineEdit& coefficientEditA() override { return *eKGMa; }
    QLineEdit& coefficientEditB() override { return *eKGMb; }
    QLineEdit& coefficientEditC() override { return *eKGMc; }

    QTableWidget* sgVylet;
    QLineEdit* eKGMa;
    QLineEdit* eKGMb;
    QLineEdit* eKGMc;
    windows::LoadChartView* chrGruz;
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
