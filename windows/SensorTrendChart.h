#pragma once
#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace windows
{

// The chart of the monitoring windows: the ADC codes of the four sensors against the display counter.
// It keeps the last kMaxPoints points of every series and draws at most two points per pixel column
// (the lowest and the highest of the points the column covers, so no peak is lost); points taken after
// a failed poll are marked black.
class SensorTrendChart : public QChartView
{
    Q_OBJECT
public:
    static constexpr int kSeriesCount = 4;
    static constexpr int kMaxPoints = 10000;

    explicit SensorTrendChart(QWidget* parent = nullptr);

    // One point for each series, labelled with the display counter.
    void addPoints(std::uint32_t label, const std::array<std::uint16_t, kSeriesCount>& codes, bool failedPoll);
    void clear();
    // Redraws the series from the kept points (bulk replace); called after adding.
    void refresh();

    void setSeriesVisible(int series, bool visible);
    bool seriesVisible(int series) const;
    void setLegendVisible(bool visible);
    bool legendVisible() const;
    void setValueRange(double min, double max); // the left axis
    double valueMin() const;
    double valueMax() const;

    int pointCount() const { return static_cast<int>(points_.size()); }
    // What the series draw now: all kept points or their per-column extremes.
    QList<QPointF> drawnPoints(int series) const;
    QList<QPointF> drawnFailedPoints(int series) const;
    QLineSeries* series(int k) const { return lines_[k]; }

    // The points of xs/ys to draw in `columns` pixel columns: all of them when they fit twice over,
    // otherwise per column the first-occurring of its lowest and highest point, then the other.
    static QList<QPointF> Decimate(const QList<QPointF>& points, int columns);
    // The step the display-counter axis moves by when it shows `span` ticks: 1, 2, 5, 10, 20 ... near a
    // fiftieth of the span.
    static double AxisStep(double span);
    double labelMin() const;
    double labelMax() const;

private:
    struct Sample {
        std::uint32_t label;
        std::array<std::uint16_t, kSeriesCount> codes;
        bool failed;
    };
    int plotColumns() const;

    QChart* chart_ = nullptr;
    QValueAxis* axisX_ = nullptr;
    QValueAxis* axisY_ = nullptr;
    std::array<QLineSeries*, kSeriesCount> lines_{};
    std::array<QScatterSeries*, kSeriesCount> failedMarks_{};
    std::deque<Sample> points_;
};

} // namespace windows
