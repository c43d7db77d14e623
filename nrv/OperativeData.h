#pragma once
#include "records/RecorderImage.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace nrv
{

// The series of the operative chart: load, capacity, radius, then ten on/off traces (relays 1 to 4,
// sound, inputs 1 and 2, excavator mode, blocking, sensor break).
constexpr int kOperSeriesCount = 13;
constexpr int kOperAnalogSeries = 3;
// A cycle never holds more samples than one turn of the ring.
constexpr int kMaxOperSamples = static_cast<int>(records::kOperativeRingSize / sizeof(records::TOperSample));
static_assert(kMaxOperSamples == 39600);

QStringList OperativeSeriesTitles();
// The height of each on/off trace as a fraction of K (0 for the analog series).
constexpr std::array<double, kOperSeriesCount> kOperFractions = {0,    0,    0,    0.26, 0.24, 0.22, 0.20,
                                                                 0.18, 0.16, 0.14, 0.12, 0.10, 0.08};

// The ring position of the marker that opens the cycle with this stamp: walking backward from start (the
// device's write position) around the whole ring, so the most recent occurrence is found first; a marker
// is the byte 0xFF followed by the stamp's seven bytes, across the ring's end if need be.
std::optional<std::size_t> FindOperativeCycle(const records::TRecorderImage& image,
                                              const records::TCycleStamp& stamp, std::size_t start);
std::optional<std::size_t> FindOperativeCycle(const records::TRecorderImage& image,
                                              const records::TCycleStamp& stamp);

// The axis label of second t: t up to 59, then the seconds of the minute, and on a whole minute the
// minutes followed by "мин".
QString TimeLabel(int t);

// One cycle's samples as chart values: point i lies at horizontal value i in every series.
struct OperativeCycle {
    std::array<std::vector<double>, kOperSeriesCount> values;
    std::vector<int> seconds;                 // the running second count of each point
    std::array<bool, kOperSeriesCount> ticked{}; // series that carry a value
    int k = 100;                              // the scale of the on/off traces
    double largestValue = 0;                  // over every series, after scaling

    int pointCount() const { return static_cast<int>(seconds.size()); }
    // The whole part of the largest horizontal value.
    int duration() const { return pointCount() > 0 ? pointCount() - 1 : 0; }
    // The point's label: empty for the first second, otherwise TimeLabel of its second.
    QString pointLabel(int point) const;
    // The largest value of the series that are shown (0 when none).
    double largestShown(const std::array<bool, kOperSeriesCount>& shown) const;
};

// The samples after the marker at markerPosition, until a byte 0xFF at a sample position, at most one
// turn of the ring. The image is only read.
OperativeCycle DecodeOperativeCycle(const records::TRecorderImage& image, std::size_t markerPosition);

// "Метка времени: <stamp>    Длительность: <m> мин <s> с       Режим №<mode>".
QString OperativeTitle(const records::TCycleStamp& stamp, int duration, const QString& mode);

// Paging: perPage 0 puts every point on one page.
int OperativePageCount(int points, int perPage);
// The horizontal range [first, last] that page (from 1) shows.
std::pair<double, double> OperativePageRange(int points, int perPage, int page);

// How a series is drawn: a line, an area filled down to 0, or such an area in steps (an on/off trace).
enum class ChartTrace { Line, Area, SteppedArea };

// The points of values[first..last] to draw in `columns` pixel columns: every point when they fit (a
// stepped area holds the previous value up to each change); otherwise at most two per column, so no
// peak is lost: a line keeps each column's smallest and largest value in their order, an area (filled
// from 0, values not below 0) its largest, which covers the same pixels.
std::vector<QPointF> ChartPoints(const std::vector<double>& values, int first, int last, int columns,
                                 ChartTrace trace);

} // namespace nrv
