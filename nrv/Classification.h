#pragma once
#include "records/IdentBlock.h"
#include "records/RecorderImage.h"
#include "records/TimeRecords.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace nrv
{

// Units of the load distributions: the crane, then winches 1 to 4.
constexpr int kClassifiedUnits = 5;
// Mechanisms 1 to 4, then the second set of counters (the winches' records of block 402).
constexpr int kMechanismTotals = 8;

// The ISO 4301-1 classification of one unit.
struct TUnitClassification {
    float S = 0;         // characteristic number: sum of the load spectrum
    float Kp = 0;        // load spectrum factor
    std::int32_t Q = 0;  // state of loading 1 to 4
    std::int32_t U = 0;  // class of utilisation 0 to 9
    std::int32_t A = 0;  // group 1 to 8
    std::uint32_t N = 0; // classified cycles (bins 1 to 127)
    float Mass = 0;      // tonnes lifted (copy of the counter)
    float LoadTime = 0;  // minutes worked with a load (copy of the counter)
    std::int32_t C = 0;  // cycles projected over the service life, from which U comes
};

struct ClassificationResults {
    std::array<TUnitClassification, kClassifiedUnits> Units{};
    std::array<float, kMechanismTotals> MechanismHours{};
};

// A value that cannot be classified (a period length or service life that is not a number).
class ClassificationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whole years of service life: the byte at 306; when that is 0, the whole years of the float at 468
// when it is finite and 1 to 127; otherwise 0.
int ServiceLifeYears(const records::TIdentBlock& ident);

std::int32_t LoadSpectrumClass(float kp);                         // Q
std::int32_t UtilisationClass(std::int32_t projectedCycles);      // U
std::int32_t ClassificationGroup(std::int32_t q, std::int32_t u); // A
// Cycles per day over the period (days), projected over the service life (days); 0 when the period is
// 0. Both steps cut toward zero and saturate at the 32-bit range; ClassificationError when a step is
// not a number.
std::int32_t ProjectedCycles(std::int32_t cycles, double periodDays, double lifeDays);

// The classification of the crane and its winches and the mechanism hours, from the image and the start
// of the counting period. Throws records::DateEncodeError when the reading date names a day its month
// lacks, ClassificationError when the period is not a number.
ClassificationResults classify(const records::TRecorderImage& image, records::TDateTime periodStart);

} // namespace nrv
