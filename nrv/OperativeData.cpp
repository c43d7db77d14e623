/*
 * Finds one work cycle in the recorder's operative ring, decodes it into chart series and prepares
 * these for paged drawing. FindOperativeCycle yields the position of a cycle's marker, which
 * DecodeOperativeCycle takes as its start. Positions are offsets within the ring and wrap at
 * kOperativeRingSize. OperativePageRange and ChartPoints then work on point indexes, not seconds;
 * pointLabel turns an index into its time.
 */
#include "nrv/OperativeData.h"

#include "records/RecordBytes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nrv
{

using records::kOperativeRingSize;

// The order must match the series indexes in DecodeOperativeCycle: three analog values, five relay
// bits from index 3, five input bits from index 8.
QStringList OperativeSeriesTitles()
{
    return {QStringLiteral("Нагрузка"),    QStringLiteral("Грузоподъёмность"), QStringLiteral("Вылет"),
            QStringLiteral("Реле №1"),     QStringLiteral("Реле №2"),          QStringLiteral("Реле №3"),
            QStringLiteral("Реле №4"),     QStringLiteral("Звук"),             QStringLiteral("Вход 1"),
            QStringLiteral("Вход 2"),      QStringLiteral("Режим экскаватор"), QStringLiteral("Блокировка"),
            QStringLiteral("Обрыв датчика")};
}

std::optional<std::size_t> FindOperativeCycle(const records::TRecorderImage& image,
                                              const records::TCycleStamp& stamp, std::size_t start)
{
    // The stamp is turned into its record bytes so that it can be compared directly with those in
    // the ring.
    std::uint8_t wanted[sizeof(records::TCycleStamp)];
    records::WriteRecord(wanted, stamp);
    const std::uint8_t* ring = image.data() + records::kOperativeOffset;
    std::size_t p = start % kOperativeRingSize;
    // Walks backwards, visiting each position once, so the match nearest before start wins. A
    // marker byte alone proves nothing, as sample data may hold the same value; the stamp after it
    // must agree.
    for (std::size_t n = 0; n < kOperativeRingSize; ++n) {
        if (ring[p] == records::kOperCycleMarker) {
            std::uint8_t bytes[sizeof(wanted)];
            image.readOper(p + 1, bytes, sizeof(bytes));
            if (std::memcmp(bytes, wanted, sizeof(wanted)) == 0)
                return p;
        }
        p = p == 0 ? kOperativeRingSize - 1 : p - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindOperativeCycle(const records::TRecorderImage& image,
                                              const records::TCycleStamp& stamp)
{
    // Starting from the write position finds the most recent cycle with this stamp first.
    return FindOperativeCycle(image, stamp, image.operWritePosition());
}

// Whole minutes are marked as such, other times show only their seconds: 45 gives "45", 75 gives
// "15" and 120 gives "2мин".
QString TimeLabel(int t)
{
    if (t <= 59)
        return QString::number(t);
    if (t % 60 != 0)
        return QString::number(t % 60);
    return QString::number(t / 60) + QStringLiteral("мин");
}

QString OperativeCycle::pointLabel(int point) const
{
    // Skipped samples make a point's index differ from its second, hence the lookup; at() throws
    // for a point out of range.
    const int second = seconds.at(static_cast<std::size_t>(point));
    return second == 0 ? QString() : TimeLabel(second);
}

double OperativeCycle::largestShown(const std::array<bool, kOperSeriesCount>& shown) const
{
    // Starting from 0 means the result is never negative, and is 0 when no series is shown.
    double largest = 0;
    for (int s = 0; s < kOperSeriesCount; ++s) {
        if (!shown[static_cast<std::size_t>(s)])
            continue;
        for (double v : values[static_cast<std::size_t>(s)])
            largest = std::max(largest, v);
    }
    return largest;
}

OperativeCycle DecodeOperativeCycle(const records::TRecorderImage& image, std::size_t markerPosition)
{
    OperativeCycle cycle;
    for (auto& series : cycle.values)
        series.reserve(1024);
    cycle.seconds.reserve(1024);
    // The first sample lies right behind the marker byte and the stamp, possibly past the ring's
    // end.
    std::size_t position = (markerPosition + 1 + sizeof(records::TCycleStamp)) % kOperativeRingSize;
    int second = 0;
    double largest = 0;
    // The limit ends the walk when no further marker turns up. The marker is looked for only at
    // sample boundaries, after at least one sample.
    for (int n = 0; n < kMaxOperSamples; ++n) {
        const records::TOperSample sample = image.operSample(position);
        if (!(sample.Relays & records::kOperNoSample)) {
            const double analog[kOperAnalogSeries] = {sample.Load * 0.01, sample.Capacity * 0.01,
                                                      sample.Radius * 0.01};
            for (int s = 0; s < kOperAnalogSeries; ++s) {
                cycle.values[static_cast<std::size_t>(s)].push_back(analog[s]);
                if (analog[s] > 0)
                    cycle.ticked[static_cast<std::size_t>(s)] = true;
                largest = std::max(largest, analog[s]);
            }
            // Bit 0 of Relays goes to series 3 and bit 0 of Inputs to series 8, up to 7 and 12 for
            // bit 4. Until k is known, the values are bare fractions.
            for (int bit = 0; bit < 5; ++bit) {
                const bool relay = (sample.Relays >> bit) & 1;
                const bool input = (sample.Inputs >> bit) & 1;
                const auto r = static_cast<std::size_t>(3 + bit);
                const auto i = static_cast<std::size_t>(8 + bit);
                cycle.values[r].push_back(relay ? kOperFractions[r] : 0.0);
                cycle.values[i].push_back(input ? kOperFractions[i] : 0.0);
                cycle.ticked[r] = cycle.ticked[r] || relay;
                cycle.ticked[i] = cycle.ticked[i] || input;
                if (relay)
                    largest = std::max(largest, kOperFractions[r]);
                if (input)
                    largest = std::max(largest, kOperFractions[i]);
            }
            cycle.seconds.push_back(second);
        }
        position = (position + sizeof(records::TOperSample)) % kOperativeRingSize;
        // Time runs on over samples flagged as empty: with the second of three missing, seconds
        // holds 0 and 2.
        ++second;
        if (image.operByte(position) == records::kOperCycleMarker)
            break;
    }
    // The on/off traces are drawn at their fraction of the largest analog value's whole part.
    cycle.k = static_cast<int>(std::floor(largest));
    // A largest value of 12.7 gives k = 12; anything below 1 would flatten the on/off traces to
    // zero, so 100 is used.
    if (cycle.k == 0)
        cycle.k = 100;
    for (int s = kOperAnalogSeries; s < kOperSeriesCount; ++s) {
        for (double& v : cycle.values[static_cast<std::size_t>(s)])
            v *= cycle.k;
    }
    std::array<bool, kOperSeriesCount> all;
    all.fill(true);
    // Taken after the scaling, so the on/off traces count at their drawn height.
    cycle.largestValue = cycle.largestShown(all);
    return cycle;
}

QString OperativeTitle(const records::TCycleStamp& stamp, int duration, const QString& mode)
{
    return QStringLiteral("Метка времени: ") + stamp.ToString() + QStringLiteral("    Длительность: ") +
           QString::number(duration / 60) + QStringLiteral(" мин ") + QString::number(duration % 60) +
           QStringLiteral(" с") + QStringLiteral("       Режим №") + mode;
}

int OperativePageCount(int points, int perPage)
{
    if (perPage <= 0 || points <= 0)
        return 1;
    // Rounds up: 130 points at 60 per page make 3 pages.
    return (points + perPage - 1) / perPage;
}

std::pair<double, double> OperativePageRange(int points, int perPage, int page)
{
    if (perPage <= 0) {
        // A chart of one point still spans one second.
        return {0.0, static_cast<double>(std::max(points - 1, 1))};
    }
    // A page outside the valid numbers moves to the nearest one. Page 3 of 130 points at 60 per
    // page is 120 to 179; the end may lie past the last point, which ChartPoints cuts off.
    const int first = (std::clamp(page, 1, OperativePageCount(points, perPage)) - 1) * perPage;
    return {static_cast<double>(first), static_cast<double>(first + perPage - 1)};
}

// Thins the values from first to last to what the given number of pixel columns can show, keeping
// the peaks. An empty range gives no points.
std::vector<QPointF> ChartPoints(const std::vector<double>& values, int first, int last, int columns,
                                 ChartTrace trace)
{
    std::vector<QPointF> points;
    const int size = static_cast<int>(values.size());
    first = std::max(first, 0);
    last = std::min(last, size - 1);
    if (first > last)
        return points;
    const int count = last - first + 1;
    columns = std::max(columns, 1);
    const auto at = [&values](int i) { return values[static_cast<std::size_t>(i)]; };
    const bool stepped = trace == ChartTrace::SteppedArea;
    if (count <= columns) {
        points.reserve(static_cast<std::size_t>(stepped ? 2 * count : count));
        for (int i = first; i <= last; ++i) {
            // An extra point at the old height makes the edge vertical: 0, 0, 5 becomes (0,0),
            // (1,0), (2,0), (2,5).
            if (stepped && i > first && at(i) != at(i - 1))
                points.emplace_back(i, at(i - 1));
            points.emplace_back(i, at(i));
        }
        return points;
    }
    points.reserve(static_cast<std::size_t>(2 * columns));
    for (int c = 0; c < columns; ++c) {
        // The columns split the range without gaps or overlap: 1000 values in 300 columns start at
        // 0, 3, 6, 10. The product is formed in 64 bits so that it cannot overflow an int.
        const int begin = first + static_cast<int>(static_cast<long long>(count) * c / columns);
        const int end = first + static_cast<int>(static_cast<long long>(count) * (c + 1) / columns);
        if (begin >= end)
            continue;
        int low = begin;
        int high = begin;
        for (int i = begin + 1; i < end; ++i) {
            if (at(i) < at(low))
                low = i;
            if (at(i) > at(high))
                high = i;
        }
        if (low == high || trace != ChartTrace::Line) {
            // An area's fill from 0 to the column's largest value covers every value of the column.
            points.emplace_back(high, at(high));
        } else {
            // A line needs both extremes of the column, added in index order so that it never runs
            // backwards.
            const int a = std::min(low, high);
            const int b = std::max(low, high);
            points.emplace_back(a, at(a));
            points.emplace_back(b, at(b));
        }
    }
    return points;
}

} // namespace nrv
