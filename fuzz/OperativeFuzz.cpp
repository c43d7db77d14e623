// The viewer's operative chart: a cycle found by its stamp in the operative ring of any image, its
// samples decoded, and the chart's points thinned to the columns drawn. The walk stays inside the ring
// (bytes outside it change nothing), yields at most one turn of samples with rising seconds, and the
// thinned points stay in their range, in order, at most two a column.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "nrv/OperativeData.h"
#include "records/RecorderImage.h"
#include "sim/RecorderImageBuilder.h"

using fuzzing::Expect;
using records::TRecorderImage;

namespace
{

// Both images are built on the first call and kept for the whole run. The mask lets any input byte
// pick one: 6 gives the first, 7 the second. The reference is to the shared image, so a caller
// that patches must copy it first, as the target does.
const TRecorderImage& BaseImage(int which)
{
    static const TRecorderImage images[2] = {sim::RecorderImageBuilder::build(1),
                                             sim::RecorderImageBuilder::build(3, sim::RecorderImageBuilder::full())};
    return images[which & 1];
}

// The same image with every byte outside the operative ring changed.
TRecorderImage OutsideScrambled(const TRecorderImage& image)
{
    TRecorderImage other = image;
    std::uint8_t* d = other.data();
    // One past the ring's last byte, so the test below leaves exactly the ring as it was.
    const std::size_t ringEnd = records::kOperativeOffset + records::kOperativeRingSize;
    for (std::size_t i = 0; i < TRecorderImage::size(); ++i) {
        if (i < records::kOperativeOffset || i >= ringEnd)
            d[i] = static_cast<std::uint8_t>(~d[i] ^ (i * 131));
    }
    return other;
}

// Exact equality, doubles included, is right here: both cycles come from the same ring bytes
// through the same arithmetic, so any difference means a byte outside the ring was used.
bool SameCycle(const nrv::OperativeCycle& a, const nrv::OperativeCycle& b)
{
    return a.values == b.values && a.seconds == b.seconds && a.ticked == b.ticked && a.k == b.k;
}

void CheckChart(const std::vector<double>& values, int first, int last, int columns, nrv::ChartTrace trace)
{
    const std::vector<QPointF> points = nrv::ChartPoints(values, first, last, columns, trace);
    // The range asked for may hang over either end. With 8 values, -5 to 10 becomes 0 to 7; with
    // no values hi is -1, which makes the range empty.
    const int lo = std::max(first, 0);
    const int hi = std::min(last, static_cast<int>(values.size()) - 1);
    if (lo > hi) {
        Expect(points.empty(), "nothing to draw in an empty range");
        return;
    }
    const int count = hi - lo + 1;
    // Zero or negative columns count as one, so 100 samples in 0 columns may give at most 2
    // points.
    const int cols = std::max(columns, 1);
    if (count > cols)
        Expect(points.size() <= static_cast<std::size_t>(2 * cols), "at most two points a column");
    else
        Expect(points.size() <= static_cast<std::size_t>(2 * count), "every point, a step at most doubling them");
    double previous = lo;
    for (const QPointF& p : points) {
        Expect(p.x() >= lo && p.x() <= hi, "a point inside its range");
        // Equal positions are allowed, since a step may put two points on one sample.
        Expect(p.x() >= previous, "points in order");
        previous = p.x();
        const int i = static_cast<int>(p.x());
        Expect(p.x() == i, "a point on a sample");
        // An unthinned stepped area is exempt: its extra points need not carry the value of the
        // sample they stand on.
        if (trace != nrv::ChartTrace::SteppedArea || count > cols)
            Expect(p.y() == values[static_cast<std::size_t>(i)], "a point shows its sample's value");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    // Fills the whole static array, so no input bears the cost of building the images.
    BaseImage(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    TRecorderImage image = BaseImage(in.byte());
    const std::size_t markerPosition = in.dword() % records::kOperativeRingSize;
    const std::size_t searchStart = in.dword() % records::kOperativeRingSize;
    // These ranges reach past what a chart can use on purpose, so that CheckChart also meets
    // negative, reversed and oversized requests.
    const int columns = in.range(-2, 3000);
    const int first = in.range(-10, 40000);
    const int last = in.range(-10, 40000);
    // Padding a short piece with zeros lets the copy into the stamp below read its full size even
    // when the input has run out.
    const QByteArray stampBytes = in.bytes(sizeof(records::TCycleStamp))
                                      .leftJustified(sizeof(records::TCycleStamp), '\0');
    // Patches of the ring: position, then a piece; a run of one byte fills long stretches.
    while (!in.empty()) {
        const std::size_t at = in.dword() % records::kOperativeRingSize;
        if (in.byte() & 1) {
            // A run is cut at the end of the ring and does not wrap: 10 bytes before the end, a
            // length of 500 writes 10.
            const std::size_t length = std::min<std::size_t>(in.word(), records::kOperativeRingSize - at);
            std::memset(image.data() + records::kOperativeOffset + at, in.byte(), length);
        } else {
            const QByteArray piece = in.piece(records::kOperativeRingSize - at);
            std::memcpy(image.data() + records::kOperativeOffset + at, piece.constData(),
                        static_cast<std::size_t>(piece.size()));
        }
    }
    // Taken after the patches, so the two images agree on the ring and differ only outside it.
    const TRecorderImage scrambled = OutsideScrambled(image);

    records::TCycleStamp stamp{};
    std::memcpy(&stamp, stampBytes.constData(), sizeof stamp);
    const auto found = nrv::FindOperativeCycle(image, stamp, searchStart);
    // Compares the outcome as a whole, so finding a marker in one image and none in the other
    // fails too.
    Expect(found == nrv::FindOperativeCycle(scrambled, stamp, searchStart), "the search reads only the ring");
    if (found) {
        Expect(*found < records::kOperativeRingSize, "a marker found inside the ring");
        Expect(image.operByte(*found) == records::kOperCycleMarker, "a marker found is a marker");
    }

    // Without a match the walk starts at a position the input chose, which need not hold a marker,
    // so decoding is also tried on arbitrary bytes.
    const nrv::OperativeCycle cycle = nrv::DecodeOperativeCycle(image, found ? *found : markerPosition);
    Expect(SameCycle(cycle, nrv::DecodeOperativeCycle(scrambled, found ? *found : markerPosition)),
           "the walk reads only the ring");
    Expect(cycle.pointCount() <= nrv::kMaxOperSamples, "at most one turn of the ring");
    for (const auto& series : cycle.values)
        Expect(static_cast<int>(series.size()) == cycle.pointCount(), "every series has every point");
    for (int i = 1; i < cycle.pointCount(); ++i)
        Expect(cycle.seconds[static_cast<std::size_t>(i)] > cycle.seconds[static_cast<std::size_t>(i - 1)],
               "seconds rise");
    Expect(cycle.k >= 1, "the on/off traces have a scale");
    // The labels are only formed, not compared; the cap keeps a long cycle from slowing every
    // input.
    for (int p = 0; p < std::min(cycle.pointCount(), 64); ++p)
        cycle.pointLabel(p);

    const std::vector<double>& load = cycle.values[0];
    CheckChart(load, first, last, columns, nrv::ChartTrace::Line);
    CheckChart(load, first, last, columns, nrv::ChartTrace::Area);
    CheckChart(cycle.values[3], first, last, columns, nrv::ChartTrace::SteppedArea);
    // Negative widths become 0 but 0 itself is passed on, so the page count must cope with a chart
    // of no width.
    const int pages = nrv::OperativePageCount(cycle.pointCount(), columns > 0 ? columns : 0);
    Expect(pages >= 1 || cycle.pointCount() == 0, "a cycle with points has a page");
    return 0;
}
