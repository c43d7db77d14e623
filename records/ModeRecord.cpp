/*
 * Gives indexed access to the threshold bytes of a mode record, counts its reach zones and
 * computes the reach correction for platform roll. Both threshold accessors go through one table
 * of member pointers, so reading and writing agree on which field an index means.
 */
#include "records/ModeRecord.h"

#include <cmath>
#include <stdexcept>

namespace records
{

namespace
{

using ThresholdField = std::int8_t TModeRecord::*;
// Position here is the threshold's index and follows the record's byte order, so index 3 is
// UpEnable at byte 13.
constexpr ThresholdField kThresholds[TModeRecord::kThresholdCount] = {
    &TModeRecord::PrevStop, &TModeRecord::Stop,     &TModeRecord::StopMax,    &TModeRecord::UpEnable,
    &TModeRecord::LowSpeed, &TModeRecord::Perekos,  &TModeRecord::StopUnload, &TModeRecord::CycleStart,
    &TModeRecord::CycleEnd, &TModeRecord::NullDown, &TModeRecord::NullUp,
};

ThresholdField ThresholdAt(int index)
{
    if (index < 0 || index >= TModeRecord::kThresholdCount)
        throw std::out_of_range("threshold index");
    return kThresholds[index];
}

} // namespace

int TModeRecord::ZoneCount() const
{
    int n = 0;
    // The bound is tested first, so a table with all 16 zones used is never read past its end.
    while (n < 16 && Vylet[n].Reach != 0.0f)
        ++n;
    return n;
}

std::int8_t TModeRecord::Threshold(int index) const
{
    return this->*ThresholdAt(index);
}

void TModeRecord::SetThreshold(int index, int percent)
{
    this->*ThresholdAt(index) = ThresholdByte(percent);
}

std::int8_t ThresholdByte(int percent)
{
    // Out-of-range values wrap instead of clamping: 200 becomes 0xC8, read back as -56.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(percent & 0xFF));
}

QStringList EquipmentNames()
{
    return {
        QStringLiteral("0 - Специальный"),
        QStringLiteral("1 - Ковш-Крюк"),
        QStringLiteral("2 - Грейфер одноканатный, захват, магнит"),
        QStringLiteral("3 - Грейфер двухканатный"),
        QStringLiteral("4 - Траверса"),
        QStringLiteral("5 - Траверса сменная"),
        QStringLiteral("6 - Спредер"),
        QStringLiteral("7 - Вилы крана-штабелёра"),
        QStringLiteral("8 - Штанга штыревого крана"),
    };
}

double ReachCorrection(double x, double h, int k)
{
    const double pi = 3.141592653589793;
    // For x = 10, h = 2, k = 5 the angle is 15 degrees and the result about 0.177.
    const double phi = 3.0 * k * pi / 180.0;
    return x * std::cos(phi) + h * std::sin(phi) - x;
}

} // namespace records
