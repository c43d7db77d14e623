/*
 * Groups the image's load bins into ranges of a chosen step and makes the table texts and the
 * chart points together. BuildDistributionView first settles the last bin to show, then walks the
 * bins once per unit: UnitValue fetches the raw value, ShownValue turns minutes into hours, and
 * ValueText and ChartValue shape the result for table and chart. The units share the table rows,
 * while each has its own column and series. SteppedOutline works on one finished series.
 */
#include "nrv/Distributions.h"

#include "platform/Regional.h"

#include <cmath>

namespace nrv
{

namespace
{

constexpr int kFirstShownEnd = 120; // bins 120 to 127 are shown only when they hold data

double UnitValue(DistributionKind kind, const records::TRecorderImage& image, int unit, int bin)
{
    switch (kind) {
    case DistributionKind::Crane:
        return image.loadCount(0, bin);
    case DistributionKind::Mechanisms:
        return image.mechanismMinutes(unit, bin);
    case DistributionKind::Winches:
        return image.winchMinutes(unit, bin);
    }
    return 0;
}

// The winch view's ranges start at their own bin; the others' at the bin after lo.
int RangeEnd(DistributionKind kind, int lo, int step)
{
    // The last bin of the range, inclusive. With step 20 from 0 the winch view takes bins 0 to 19;
    // the others take 0 to 20, and their next range takes 21 to 40.
    return kind == DistributionKind::Winches ? lo + step - 1 : lo + step;
}

// The value a range shows: the cycle count, or the hours of the minutes.
double ShownValue(DistributionKind kind, double sum)
{
    return kind == DistributionKind::Crane ? sum : sum / 60.0;
}

QString ValueText(DistributionKind kind, double value)
{
    switch (kind) {
    case DistributionKind::Crane:
        return QString::number(static_cast<qint64>(value));
    case DistributionKind::Mechanisms:
        return platform::FormatFloat(value < 100 ? QStringLiteral("0.000") : QStringLiteral("0"), value);
    case DistributionKind::Winches:
        return platform::FormatFloat(value < 100 ? QStringLiteral("0.0") : QStringLiteral("0"), value);
    }
    return {};
}

// A chart cannot draw what is not a number.
double ChartValue(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

int DistributionUnits(DistributionKind kind)
{
    return kind == DistributionKind::Crane ? 1 : 4;
}

int DistributionStep(const QString& itemText)
{
    int step = 0;
    // Zero and negative numbers also fall back to 20, so the result is at least 1.
    if (!platform::TryStrToInt(itemText.trimmed(), step) || step < 1)
        return 20;
    return step;
}

QString DistributionRangeText(DistributionKind kind, int lo, int step)
{
    // For lo 20 and step 20 the text runs from 21% to 40%, in the winch view from 20% to 39%.
    const int first = kind == DistributionKind::Winches ? lo : lo + 1;
    if (step == 1)
        return QString::number(first) + QLatin1Char('%');
    return QStringLiteral("от ") + QString::number(first) + QStringLiteral("% до ") +
           QString::number(RangeEnd(kind, lo, step)) + QLatin1Char('%');
}

DistributionView BuildDistributionView(DistributionKind kind, const records::TRecorderImage& image, int step)
{
    // With a step below 1 the ranges would not move forward.
    if (step < 1)
        step = 1;
    const int units = DistributionUnits(kind);
    DistributionView view;
    view.step = step;

    // One end for all units, so their columns have the same ranges. A value in bin 123 of any unit
    // makes it 124.
    view.endBin = kFirstShownEnd;
    for (int bin = kFirstShownEnd; bin < static_cast<int>(records::kDistributionBins); ++bin) {
        for (int unit = 0; unit < units; ++unit) {
            if (UnitValue(kind, image, unit, bin) != 0)
                view.endBin = bin + 1;
        }
    }

    // Adds a cell for every unit at once, because the loops below write to cells by index.
    auto newRow = [&](int lo) {
        QStringList row;
        row << QString::number(view.rows.size() + 1) << DistributionRangeText(kind, lo, step);
        for (int unit = 0; unit < units; ++unit)
            row << QString();
        view.rows << row;
    };
    newRow(0);
    view.series.assign(static_cast<std::size_t>(units), {});
    view.hasData.assign(static_cast<std::size_t>(units), false);

    for (int unit = 0; unit < units; ++unit) {
        std::vector<DistributionPoint>& points = view.series[static_cast<std::size_t>(unit)];
        // Starts the line on the axis, so that it rises to the first level at x = 0.
        points.push_back({0, 0, QStringLiteral("0")});
        const int column = 2 + unit;
        int row = 0;
        view.rows[row][column] = QStringLiteral("0");
        int lo = 0;
        int hi = RangeEnd(kind, lo, step);
        double sum = 0;
        for (int bin = 0; bin < view.endBin; ++bin) {
            sum += UnitValue(kind, image, unit, bin);
            // A range that closes on the last shown bin is the last range: no empty range after it.
            if (bin + 1 > hi && bin + 1 < view.endBin) {
                // The next bin lies past hi, so the range is complete. In the crane view with step
                // 20 and endBin 120 this happens after bins 20, 40, 60, 80 and 100.
                const double value = ShownValue(kind, sum);
                view.rows[row][column] = ValueText(kind, value);
                points.push_back({static_cast<double>(lo), ChartValue(value), QString::number(lo)});
                if (sum > 0)
                    view.hasData[static_cast<std::size_t>(unit)] = true;
                lo += step;
                hi = RangeEnd(kind, lo, step);
                ++row;
                // The first unit adds the rows; the later ones pass the same bins and find them
                // there.
                if (row >= view.rows.size())
                    newRow(lo);
                view.rows[row][column] = QStringLiteral("0");
                sum = 0;
            }
        }
        // The loop leaves the last range open, and it is closed here. The extra point at hi gives
        // its level a width. hi may lie beyond endBin: step 50 in the crane view ends at 150.
        const double value = ShownValue(kind, sum);
        view.rows[row][column] = ValueText(kind, value);
        points.push_back({static_cast<double>(lo), ChartValue(value), QString::number(lo)});
        points.push_back({static_cast<double>(hi), ChartValue(value), QString::number(hi)});
        if (sum > 0)
            view.hasData[static_cast<std::size_t>(unit)] = true;
    }
    return view;
}

std::vector<DistributionPoint> SteppedOutline(const std::vector<DistributionPoint>& points)
{
    std::vector<DistributionPoint> outline;
    outline.reserve(points.size() * 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The added corner keeps the previous height at the new x: (0,5), (20,3) becomes (0,5),
        // (20,5), (20,3).
        if (i > 0)
            outline.push_back({points[i].x, points[i - 1].y, points[i].label});
        outline.push_back(points[i]);
    }
    return outline;
}

} // namespace nrv
