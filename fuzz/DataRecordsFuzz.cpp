// The viewer's per-record decoders, one record straight from the input without a whole image: a
// cycle or trip record into its list row, the identification block, a normalisation block's rows, the
// clock stamps, the classes of the classification and the distribution texts. Fast enough to search
// each decoder thoroughly; the whole data file through every page is fuzz_data_file.
#include <QDate>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "nrv/Classification.h"
#include "nrv/Distributions.h"
#include "nrv/Identification.h"
#include "nrv/RecordLists.h"
#include "records/CycleRecords.h"
#include "records/IdentBlock.h"
#include "records/ParameterRecords.h"
#include "records/TimeRecords.h"

using fuzzing::Expect;

namespace
{

// Takes the next sizeof(Record) bytes as they are. Input that ends early is filled up with zero
// bytes, so memcpy has a whole record to read: with 5 bytes left, a 7-byte record gets two zeros
// at its end.
template <class Record>
Record RecordFrom(fuzzing::FuzzInput& in)
{
    Record record;
    const QByteArray bytes = in.bytes(sizeof(Record)).leftJustified(sizeof(Record), '\0');
    std::memcpy(&record, bytes.constData(), sizeof(Record));
    return record;
}

// List cells hold one line, so neither LF nor CR may occur; an empty text passes.
bool OneLine(const QString& text)
{
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

// Builds the row twice from one record, once with the default separator and once with a point, and
// compares only validity and caption, because the values may differ in their separator.
void CycleRecord(fuzzing::FuzzInput& in)
{
    const auto record = RecordFrom<records::TCycleRecord>(in);
    const nrv::OperativeMarkIndex noMarks;
    const nrv::CycleRow row = nrv::BuildCycleRow(record, noMarks);
    Expect(OneLine(row.caption), "a row's caption is one line", row.caption);
    if (row.valid)
        Expect(row.subItems.size() == 6, "a valid row has its six values");
    for (const QString& item : row.subItems)
        Expect(OneLine(item), "a row's value is one line", item);
    const nrv::CycleRow point = nrv::BuildCycleRow(record, noMarks, QLatin1Char('.'));
    Expect(point.valid == row.valid && point.caption == row.caption, "the separator changes only numbers");
    // The result is dropped: the call only has to get through arbitrary bytes.
    nrv::RecordModeNumber(record);
    int image = -1;
    Expect(OneLine(nrv::CycleStateText(in.byte(), &image)), "a state text is one line");
}

// Decodes, encodes and decodes again. The two decoded forms are compared, not the blocks, so the
// encoder may write other bytes as long as they mean the same.
void IdentBlock(fuzzing::FuzzInput& in)
{
    const auto block = RecordFrom<records::TIdentBlock>(in);
    records::TIdentInfo info = records::DecodeIdentBlock(block);
    // Starting from a copy lets bytes that the encoder leaves alone keep their input values.
    records::TIdentBlock again = block;
    records::EncodeIdentBlock(info, again);
    records::TIdentInfo back = records::DecodeIdentBlock(again);
    // A service life that is no number never equals itself; it must come back as no number.
    if (std::isnan(info.Srok) && std::isnan(back.Srok))
        back.Srok = info.Srok = 0;
    Expect(back == info, "an identification encoded back decodes the same");
    const int years = nrv::ServiceLifeYears(block);
    if (block.SrokYears == 0)
        Expect(years >= 0 && years <= 127, "a service life from the float is 0 or 1 to 127 whole years",
               QString::number(years));
    else
        Expect(years == block.SrokYears, "a service life byte that is set is the life", QString::number(years));
}

void Normalisation(fuzzing::FuzzInput& in)
{
    const auto block = RecordFrom<records::TNormalisationBlock>(in);
    for (int mode = 0; mode < 4; ++mode) {
        for (int sensor = 0; sensor < 4; ++sensor) {
            for (const QString& cell : nrv::CalibrationRow(block, mode, sensor))
                Expect(OneLine(cell), "a calibration cell is one line", cell);
        }
    }
}

// Both stamps are taken from the input before either is converted, so a refused first stamp does
// not shift the bytes of the second.
void Stamps(fuzzing::FuzzInput& in)
{
    const auto time = RecordFrom<records::TRPTime>(in);
    const auto seconds = RecordFrom<records::TRPTimeSec>(in);
    // The two lambdas have different types; std::function gives them one, so a single loop can run
    // both.
    for (const auto& encode : {std::function<records::TDateTime()>([&] { return time.ToDateTime(); }),
                               std::function<records::TDateTime()>([&] { return seconds.ToDateTime(); })}) {
        // The try sits inside the loop so that a DateEncodeError from one stamp still leaves the
        // other to be checked. Any other exception escapes and ends the run.
        try {
            const records::TDateTime value = encode();
            Expect(std::isfinite(value), "a stamp is a finite time");
            records::ToQDateTime(value);
        } catch (const records::DateEncodeError&) {
        }
    }
    // The cast brings in negative days too: 0xFFFFFFFF becomes -1.
    const std::int32_t day = static_cast<std::int32_t>(in.dword());
    const QDate date = records::DayNumberToDate(day);
    // Day numbers without a valid date are left out of the round trip.
    if (date.isValid())
        Expect(records::DateToDayNumber(date) == day, "a day number read back is the same day");
    nrv::CheckReportPeriod(in.text(24), in.text(16));
}

void Classes(fuzzing::FuzzInput& in)
{
    float kp;
    const std::uint32_t bits = in.dword();
    // Copying the bits, not converting the number, lets NaN, infinities and negative values reach
    // the classes: 0x7FC00000 arrives as a NaN.
    std::memcpy(&kp, &bits, sizeof kp);
    // Outside the try, so this call has to accept every float without throwing.
    const std::int32_t q = nrv::LoadSpectrumClass(kp);
    const auto cycles = static_cast<std::int32_t>(in.dword());
    try {
        const std::int32_t projected = nrv::ProjectedCycles(cycles, in.real(), in.real());
        const std::int32_t u = nrv::UtilisationClass(projected);
        // Checked before the group is formed, so a class out of range is reported here and not
        // passed on.
        Expect(q >= 0 && q <= 4 && u >= 0 && u <= 9, "classes in their ranges");
        const std::int32_t a = nrv::ClassificationGroup(q, u);
        Expect(a >= 0 && a <= 8, "the group in its range", QString::number(a));
    } catch (const nrv::ClassificationError&) {
    }
}

void Distributions(fuzzing::FuzzInput& in)
{
    const QString item = in.text(16);
    const int step = nrv::DistributionStep(item);
    // Any text must give a usable step, since the range texts below are built with it.
    Expect(step > 0, "a distribution step is positive", item);
    for (const auto kind : {nrv::DistributionKind::Crane, nrv::DistributionKind::Mechanisms, nrv::DistributionKind::Winches})
        Expect(OneLine(nrv::DistributionRangeText(kind, in.range(0, 200), step)), "a range text is one line");
    const int value = static_cast<std::int32_t>(in.dword());
    Expect(OneLine(nrv::ScaledText(value, in.range(0, 4))), "a scaled number is one line");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

// Each pass spends one byte on the choice of decoder, so the loop ends, and one input can chain
// several records. A byte of 8 picks case 2, as 8 % 6 is 2. A decoder that runs out of input goes
// on with zeros.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    while (!in.empty()) {
        switch (in.byte() % 6) {
        case 0:
            CycleRecord(in);
            break;
        case 1:
            IdentBlock(in);
            break;
        case 2:
            Normalisation(in);
            break;
        case 3:
            Stamps(in);
            break;
        case 4:
            Classes(in);
            break;
        case 5:
            Distributions(in);
            break;
        }
    }
    return 0;
}
