#pragma once
#include "records/RecorderImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace nrv
{

// The three distribution views: the crane's cycles per load, and the hours of mechanisms 1 to 4 and of
// winches 1 to 4 per load.
enum class DistributionKind { Crane, Mechanisms, Winches };

struct DistributionPoint {
    double x = 0;
    double y = 0;
    QString label;
};

struct DistributionView {
    int step = 0;
    int endBin = 0; // bins from here on are not shown
    // One row per load range: its number from 1, the range text, then one value text per unit.
    QList<QStringList> rows;
    // Per unit: the stepped line's corner points, each starting a level that holds until the next point.
    std::vector<std::vector<DistributionPoint>> series;
    // Per unit: some range holds data (the mechanism and winch views tick the unit's box for it).
    std::vector<bool> hasData;
};

int DistributionUnits(DistributionKind kind); // 1 for the crane view, 4 for the others
// The load step of a step group's item text ("1", "5", "10", "20"); 20 for a text that is no step.
int DistributionStep(const QString& itemText);
// The range text of the range that starts at lo.
QString DistributionRangeText(DistributionKind kind, int lo, int step);
// Rebuilds a view from the image with the given load step in percent.
DistributionView BuildDistributionView(DistributionKind kind, const records::TRecorderImage& image, int step);

// The duplicated corner points that draw the stepped line as straight segments: each level runs
// horizontally to the next point's x, then rises or falls to its y.
std::vector<DistributionPoint> SteppedOutline(const std::vector<DistributionPoint>& points);

} // namespace nrv
