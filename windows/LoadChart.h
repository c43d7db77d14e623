#pragma once
#include <QChartView>
#include <QColor>
#include <QList>
#include <QString>

class QLineEdit;
class QLineSeries;
class QScatterSeries;
class QTableWidget;
class QValueAxis;

namespace windows
{

// Colour of the table points on both load charts.
inline const QColor kLoadPointColor{0, 128, 128};

struct ChartPoint {
    double x = 0;
    double y = 0;
    QString label;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// What a load chart shows: series 0 (curve) runs straight from table row 1 to row 2 and then along the
// fitted load = a / reach + b + c * reach; series 1 (points) holds the table rows.
struct LoadChart {
    QList<ChartPoint> curve;
    QList<ChartPoint> points;
    friend bool operator==(const LoadChart&, const LoadChart&) = default;
};

// One row of a reach/load table as its grid cells hold it.
struct LoadTableRow {
    QString reach;
    QString load;
};

// Rows 1 to the last of a string grid (column 1 reach, column 2 load); row 0 holds the headings.
QList<LoadTableRow> LoadTableRows(const QTableWidget& grid);

// A double stored into a single-precision variable; beyond the single range it becomes an infinity
// instead of an undefined conversion.
float ToSingle(double value);

// The mode pages' load chart, rows[0] being table row 1. The table is read from row 1 down to the first
// zero reach, converting each cell as it is reached with the region's conversion (a text that does not
// convert throws platform::ConvertError, as the mode pages report it). The curve needs three rows and a
// coefficient other than 0; it ends at the last row before the zero reach.
LoadChart DrawLoadChart(const QList<LoadTableRow>& rows, double a, double b, double c);

// The load-characteristic editor's preview: unlike DrawLoadChart the table ends at the last non-zero
// reach found from the bottom, so zero rows in between stand as points at reach 0. A cell that does not
// convert ends the preview silently with what was drawn so far.
LoadChart PreviewLoadCurve(const QList<LoadTableRow>& rows, double ma, double mb, double mc);

// The chart component of both load charts: series 0 a red line titled "GruzTable", series 1 teal points
// titled by the owner ("GTMPoint" on the mode pages, "GTPoint" in the editor); axes scale to the data.
class LoadChartView : public QChartView
{
    Q_OBJECT
public:
    explicit LoadChartView(const QString& pointsTitle, QWidget* parent = nullptr);

    QLineSeries* curveSeries() const { return curve_; }
    QScatterSeries* pointSeries() const { return points_; }
    QValueAxis* bottomAxis() const { return axisX_; }
    QValueAxis* leftAxis() const { return axisY_; }

    void showChart(const LoadChart& chart);
    void clearChart();
    // What the two series show, labels included.
    const LoadChart& shown() const { return shown_; }

private:
    void rescale();

    QLineSeries* curve_;
    QScatterSeries* points_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    LoadChart shown_;
};

// DrawLoadChart of the mode pages: redraws `chart` from the grid sgVylet and the edits eKGMa, eKGMb,
// eKGMc. A coefficient that does not convert throws platform::ConvertError with the chart unchanged; a
// table cell that does not convert throws it with the chart cleared.
void FillLoadChart(LoadChartView& chart, const QTableWidget& grid, const QLineEdit& a, const QLineEdit& b,
                   const QLineEdit& c);

} // namespace windows
