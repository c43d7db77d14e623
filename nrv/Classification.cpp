/*
 * Works out the duty classification of the recorded units from a recorder image. classify takes
 * the period from periodStart to the reading date and the service life, copies the counters, then
 * sums the load distribution of a unit into a load factor Kp. Kp gives the load class Q, the cycle
 * count projected over the service life gives the utilisation class U, and the two together give
 * the group A. A period or projection that is not a number ends in a ClassificationError.
 */
#include "nrv/Classification.h"

#include <cmath>
#include <limits>

namespace nrv
{

namespace
{

constexpr double kDaysPerYear = 365.25;
constexpr float kLoadThresholds[] = {0.125f, 0.25f, 0.5f, 1.0f};
constexpr std::int32_t kUtilisationLimits[] = {16000,  32000,   63000,   125000, 250000,
                                               500000, 1000000, 2000000, 4000000};

// Trunc into a 32-bit integer; a projection beyond the range stays at its end rather than wrapping.
std::int32_t TruncSaturated(double value)
{
    // Tested first because NaN fails both range comparisons and would reach the integer cast,
    // which is undefined for it.
    if (std::isnan(value))
        throw ClassificationError("not a number");
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(value));
}

} // namespace

int ServiceLifeYears(const records::TIdentBlock& ident)
{
    // The whole-number field wins when set; otherwise the float counts from 1 up to but not
    // including 128, fraction dropped. A result of 0 makes the projected cycles 0.
    if (ident.SrokYears != 0)
        return ident.SrokYears;
    const float years = ident.Srok;
    if (!std::isfinite(years) || years < 1.0f || years >= 128.0f)
        return 0;
    return static_cast<int>(std::trunc(years));
}

std::int32_t LoadSpectrumClass(float kp)
{
    // A value on a threshold belongs to the next class: 0.125 gives 2. From 1.0 upward the class
    // stays 4.
    for (int i = 0; i < 4; ++i) {
        if (kp < kLoadThresholds[i])
            return i + 1;
    }
    return 4;
}

std::int32_t UtilisationClass(std::int32_t projectedCycles)
{
    // The class is the number of limits reached: 15999 gives 0, 16000 gives 1, 4000000 gives 9.
    for (int i = 0; i < 9; ++i) {
        if (projectedCycles < kUtilisationLimits[i])
            return i;
    }
    return 9;
}

std::int32_t ClassificationGroup(std::int32_t q, std::int32_t u)
{
    if (u == 9)
        return 8;
    // Kept within 1 to 8: q = 3 and u = 5 give 6, while q = 1 and u = 0 give -1 and so 1.
    const std::int32_t a = q + u - 2;
    return a < 1 ? 1 : (a > 8 ? 8 : a);
}

std::int32_t ProjectedCycles(std::int32_t cycles, double periodDays, double lifeDays)
{
    if (periodDays == 0)
        return 0;
    // The daily rate is truncated before it is multiplied: 1000 cycles in 300 days count as 3 a
    // day, which over 25 years (9131.25 days) gives 27393.
    const std::int32_t perDay = TruncSaturated(static_cast<double>(cycles) / periodDays);
    return TruncSaturated(static_cast<double>(perDay) * lifeDays);
}

ClassificationResults classify(const records::TRecorderImage& image, records::TDateTime periodStart)
{
    const records::TLongTermBlock longTerm = image.longTermBlock();
    const double periodDays = longTerm.ReadingDate.ToDateTime() - periodStart;
    if (!std::isfinite(periodDays))
        throw ClassificationError("period length is not a number");
    const double lifeDays = ServiceLifeYears(image.identBlock()) * kDaysPerYear;

    ClassificationResults results;
    const records::TCounterBlock counters = image.counterBlock();
    for (int u = 0; u < kClassifiedUnits; ++u) {
        results.Units[u].Mass = counters.Mass[u];
        results.Units[u].LoadTime = counters.LoadMinutes[u];
    }
    const records::TMechanismCounterBlock mechanisms = image.mechanismCounters();
    for (int m = 0; m < 4; ++m) {
        results.MechanismHours[m] =
            static_cast<float>(static_cast<double>(mechanisms.Mechanisms[m].Minutes) / 60.0);
        results.MechanismHours[4 + m] =
            static_cast<float>(static_cast<double>(mechanisms.Winches[m].Minutes) / 60.0);
    }

    for (int u = 0; u < kClassifiedUnits; ++u) {
        TUnitClassification& unit = results.Units[u];
        float s = 0;
        std::uint32_t n = 0;
        // Bin 0 holds the cycles without load; it takes part in neither sum.
        for (int e = 1; e < static_cast<int>(records::kDistributionBins); ++e) {
            const std::int32_t count = image.loadCount(u, e);
            // The cube of the bin number taken as a percentage: bin 50 weighs 0.125, bin 100 would
            // weigh 1.
            const float factor = static_cast<float>(static_cast<double>(e * e * e) * 0.000001);
            s = static_cast<float>(static_cast<double>(s) +
                                   static_cast<double>(count) * static_cast<double>(factor));
            n += static_cast<std::uint32_t>(count);
        }
        unit.S = s;
        unit.N = n;
        // Without loaded cycles Kp is 0, which avoids 0/0 and leads to load class 1.
        unit.Kp = n == 0 ? 0.0f : static_cast<float>(static_cast<double>(s) / static_cast<double>(n));
        unit.Q = LoadSpectrumClass(unit.Kp);
        unit.C = ProjectedCycles(static_cast<std::int32_t>(n), periodDays, lifeDays);
        unit.U = UtilisationClass(unit.C);
        unit.A = ClassificationGroup(unit.Q, unit.U);
    }
    return results;
}

} // namespace nrv
