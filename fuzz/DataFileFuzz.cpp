// A recorder data file from reading to every page of the viewer: the file read (short and long files),
// the data version, identification, classification, distributions, the cycle and trip lists, the
// period start and the proposed file name. The input patches a plausible image, so short inputs reach
// every area of it: [seed] [file length mode] [pages to decode] [period start] [start text] then
// patches (offset: 4 bytes, length: 1 byte, bytes). The lists and distributions cost most, so an input
// picks the pages it decodes and the fuzzer spends its time where the input leads.
#include <QDir>
#include <QFile>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "nrv/Classification.h"
#include "nrv/DataFiles.h"
#include "nrv/Distributions.h"
#include "nrv/Identification.h"
#include "nrv/RecordLists.h"
#include "records/RecorderImage.h"
#include "records/TimeRecords.h"
#include "sim/RecorderImageBuilder.h"

using fuzzing::Expect;
using records::TRecorderImage;

namespace
{

constexpr int kBaseImages = 3;

const TRecorderImage& BaseImage(int which)
{
    static const std::array<TRecorderImage, kBaseImages> images = [] {
        std::array<TRecorderImage, kBaseImages> out;
        out[0] = sim::RecorderImageBuilder::build(1);
        out[1] = sim::RecorderImageBuilder::build(2, sim::RecorderImageBuilder::full());
        // out[2] stays all zero: an erased recorder.
        return out;
    }();
    return images[static_cast<std::size_t>(which % kBaseImages)];
}

enum Pages : std::uint8_t { Lists = 1, Distributions = 2, Classification = 4, PeriodStart = 8, OperativeMarks = 16 };

void Decode(const TRecorderImage& image, std::uint8_t pages, double periodStart, const QString& startText)
{
    nrv::HasDataVersion(image);
    const nrv::IdentificationTexts texts = nrv::DecodeIdentification(image);
    const records::TNormalisationBlock normalisation = image.normalisation();
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 4; ++s)
            nrv::CalibrationRow(normalisation, m, s);
    }
    nrv::CheckReportPeriod(texts.readingDate, startText);
    nrv::ProposedSaveName(texts.readingDate, texts.recorderSerial);
    try {
        nrv::ReadingDateTime(image);
    } catch (const records::DateEncodeError&) {
    }
    if (pages & Classification) {
        try {
            const nrv::ClassificationResults results = nrv::classify(image, periodStart);
            for (const nrv::TUnitClassification& unit : results.Units) {
                Expect(unit.Q >= 0 && unit.Q <= 4 && unit.U >= 0 && unit.U <= 9 && unit.A >= 0 && unit.A <= 8,
                       "classes stay in their ranges");
            }
        } catch (const records::DateEncodeError&) {
        } catch (const nrv::ClassificationError&) {
        }
    }
    if (pages & Distributions) {
        for (const nrv::DistributionKind kind :
             {nrv::DistributionKind::Crane, nrv::DistributionKind::Mechanisms,
              nrv::DistributionKind::Winches}) {
            for (const int step : {1, 5, 10, 20}) {
                const nrv::DistributionView view = nrv::BuildDistributionView(kind, image, step);
                for (const auto& series : view.series)
                    nrv::SteppedOutline(series);
            }
        }
    }
    if (!(pages & Lists))
        return;
    nrv::OperativeMarkIndex marks;
    if (pages & OperativeMarks)
        marks.build(image);
    for (const records::CycleRing ring : {records::CycleRing::WorkCycles, records::CycleRing::LimiterTrips}) {
        const std::vector<int> order = nrv::RingOrder(image, ring);
        const int slotCount =
            ring == records::CycleRing::WorkCycles ? records::kCycleRingSlots : records::kTripRingSlots;
        Expect(static_cast<int>(order.size()) == slotCount, "every slot listed once");
        for (const int slot : order)
            Expect(slot >= 0 && slot < slotCount, "slotCount inside the ring");
        const std::vector<nrv::CycleRow> rows = nrv::BuildRingRows(image, ring, marks);
        for (const nrv::CycleRow& row : rows) {
            if (!row.valid)
                continue;
            const auto found = nrv::FindRecordByCaption(image, row.caption);
            Expect(found.has_value(), "a listed row is found by its caption", row.caption);
            nrv::RecordModeNumber(found->record);
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    for (int i = 0; i < kBaseImages; ++i)
        BaseImage(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const int seed = in.byte();
    const std::uint8_t lengthMode = in.byte();
    const std::uint8_t pages = in.byte();
    const double periodStart = (in.byte() & 1) ? in.real() : static_cast<double>(in.range(0, 60000));
    const QString startText = in.text(16);

    TRecorderImage patched = BaseImage(seed);
    while (!in.empty()) {
        const std::size_t offset = in.dword() % TRecorderImage::size();
        const QByteArray bytes = in.piece(TRecorderImage::size() - offset);
        std::memcpy(patched.data() + offset, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // The file as written: whole, cut short, or with bytes after the image.
    qsizetype fileSize = static_cast<qsizetype>(TRecorderImage::size());
    if (lengthMode & 0x80)
        fileSize = static_cast<qsizetype>((lengthMode & 0x7F) * 5581); // 0 .. 708,787
    QByteArray file(reinterpret_cast<const char*>(patched.data()),
                    std::min<qsizetype>(fileSize, static_cast<qsizetype>(TRecorderImage::size())));
    if (fileSize > file.size())
        file.append(QByteArray(fileSize - file.size(), '\x5A'));
    const QString path = QDir(fuzzing::ScratchDir()).filePath(QStringLiteral("fuzz.nrv2"));
    {
        QFile out(path);
        Expect(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        Expect(out.write(file) == file.size(), "scratch file written");
    }

    // Read over the previous recorder: nothing of it may remain.
    TRecorderImage image = BaseImage(seed + 1);
    QString error;
    Expect(nrv::ReadDataFile(path, image, error), "a readable file is read", error);
    const std::size_t filled =
        std::min<std::size_t>(static_cast<std::size_t>(fileSize), TRecorderImage::size());
    Expect(std::memcmp(image.data(), patched.data(), filled) == 0, "the image holds the file's bytes");
    for (std::size_t i = filled; i < TRecorderImage::size(); ++i)
        Expect(image.data()[i] == 0, "a short file leaves zeros after its end");

    Decode(image, pages, periodStart, startText);
    if (!(pages & PeriodStart))
        return 0;

    // The period start: a file of the same recorder subtracted from this one.
    const TRecorderImage& start = BaseImage(seed);
    try {
        nrv::SameRecorder(image, start);
    } catch (const records::DateEncodeError&) {
    }
    TRecorderImage period = image;
    nrv::SubtractPeriodStart(period, start);
    Decode(period, pages, periodStart, startText);
    return 0;
}
