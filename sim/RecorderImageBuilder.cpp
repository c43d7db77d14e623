/*
 * Fills a recorder memory image with invented but mutually consistent data drawn from a seed.
 * Builder erases the logs and rings, picks the dates, writes modes, settings and identification,
 * then makes one list of work cycles from which both rings and the operative pages are written.
 * The steps share the image, the dates, the identification, the cycle list and the write
 * positions, so a step must run after those whose results it reads. They also share one random
 * generator, so adding, dropping or moving a draw changes the random values of everything built
 * after it.
 */
#include "sim/RecorderImageBuilder.h"

#include "records/RecordBytes.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace sim
{

namespace
{

using namespace records;

// Erased recorder memory reads as 0xFF: an invalid stamp, an empty log slot, a cycle marker.
constexpr std::uint8_t kErased = 0xFF;
constexpr int kWorkDayStartHour = 8;
constexpr int kWorkDayEndHour = 18;

// One work cycle in plain units, made by buildCycles and packed by Record and OperativeCycle. Both
// work from the same values, so the ring record and the operative samples of a cycle agree on
// stamp, capacity and flags.
struct Cycle {
    TCycleStamp stamp;
    QDateTime start;
    int seconds;
    bool excavator;
    bool trip;
    float capacity; // t
    float peak;     // t
    float radius;   // m
    float boomAngle;
    float armAngle;
    std::uint8_t flags;
};

std::uint16_t Hundredths(double value)
{
    return static_cast<std::uint16_t>(std::clamp(std::lround(value * 100.0), 0L, 65535L));
}

std::int16_t Tenths(double value)
{
    return static_cast<std::int16_t>(std::clamp(std::lround(value * 10.0), -32768L, 32767L));
}

// No work at the weekend.
QDate PreviousWorkDay(const QDate& day)
{
    QDate d = day.addDays(-1);
    // Qt numbers Monday 1 to Sunday 7, so from a Monday the loop steps over 7 and 6 and stops at
    // Friday, 5.
    while (d.dayOfWeek() > 5)
        d = d.addDays(-1);
    return d;
}

TRPTime Stamp(const QDateTime& t)
{
    // A date the stamp type cannot hold becomes all 0xFF, the same bytes as an erased slot, so it
    // reads as an invalid stamp.
    return TRPTime::FromDateTime(t.date(), t.time()).value_or(TRPTime{0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

TRPTimeSec StampSec(const QDateTime& t)
{
    return TRPTimeSec::FromDateTime(t.date(), t.time())
        .value_or(TRPTimeSec{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
}

class Builder
{
public:
    Builder(quint32 seed, const RecorderImageBuilder::Options& options)
        : seed_(seed), rng_(seed), opt_(options)
    {
    }

    // The order is binding. buildCycles reads mode 0 and the reading time, the ring and operative
    // writers read the cycles, the counters read the positions those writers leave, and the last
    // two steps read the identification. Erasing comes first because it would wipe records already
    // written.
    TRecorderImage run()
    {
        eraseLogsAndRings();
        chooseDates();
        buildNormalisation();
        buildModes();
        buildSettings();
        buildIdent();
        buildCycles();
        writeRings();
        writeOperative();
        buildDistributionsAndCounters();
        buildPowerLog();
        buildModeLog();
        buildLongTerm();
        buildLimiterText();
        return image_;
    }

private:
    // Both ends are included: bounded(n) returns 0 to n - 1, hence the + 1, so uniform(0, 59)
    // covers every minute.
    int uniform(int low, int high) { return low + static_cast<int>(rng_.bounded(high - low + 1)); }
    // generateDouble stays below 1, so low can occur and high is the open end of the range.
    double real(double low, double high) { return low + rng_.generateDouble() * (high - low); }
    bool chance(double p) { return rng_.generateDouble() < p; }
    template <class T> T pick(const std::vector<T>& items)
    {
        // The list must not be empty, since the last index would then be -1.
        return items[static_cast<std::size_t>(uniform(0, static_cast<int>(items.size()) - 1))];
    }

    void eraseLogsAndRings()
    {
        std::uint8_t* d = image_.data();
        // Slots that no later step writes keep this 0xFF fill, which is how a partly filled log or
        // ring shows its unused end.
        std::memset(d + kPowerLogOffset, kErased, kPowerLogRecords * sizeof(TPowerEventRecord));
        std::memset(d + kTripRingOffset, kErased, kTripRingSlots * sizeof(TCycleRecord));
        std::memset(d + kCycleRingOffset, kErased, kCycleRingSlots * sizeof(TCycleRecord));
        std::memset(d + kModeLogOffset, kErased, kModeLogRecords * sizeof(TModeEventRecord));
        std::memset(d + kOperativeOffset, kErased, kOperativeRingSize);
    }

    void chooseDates()
    {
        if (opt_.readingTime.isValid()) {
            const QTime t = opt_.readingTime.time();
            // Rebuilt from hour, minute and second, which drops the milliseconds of the given
            // time.
            reading_ = QDateTime(opt_.readingTime.date(), QTime(t.hour(), t.minute(), t.second()));
        } else {
            // The date comes from the seed itself: seed 1 gives 16 January 2024. The minute is a
            // random draw made in this branch alone, so passing a reading time shifts the later
            // random values even for the same seed.
            reading_ = QDateTime(QDate(2024, 1, 15).addDays(seed_ % 365), QTime(16, uniform(0, 59)));
        }
        // Puts 500 to 1099 days of service before the reading, so the day count behind WorkMinutes
        // is always positive.
        install_ = reading_.date().addDays(-(500 + static_cast<int>(seed_ % 600)));
        otk_ = install_.addDays(-uniform(20, 90));
    }

    void buildNormalisation()
    {
        TNormalisationBlock block{};
        for (int m = 0; m < kModeCount; ++m)
            for (int s = 0; s < 4; ++s) {
                const int zero = uniform(350, 700);
                block.Modes[m].Zero[s] = static_cast<std::int16_t>(zero);
                // Nominal lies at least 2500 above its own zero, so the span between them is never
                // zero or negative; the largest possible value, 700 + 3400 = 4100, fits the 16-bit
                // field.
                block.Modes[m].Nominal[s] = static_cast<std::int16_t>(zero + uniform(2500, 3400));
            }
        // The current readings sit 0 to 40 above the zeros of mode 0, as with an almost unloaded
        // crane.
        for (int s = 0; s < 4; ++s)
            block.Current[s] = static_cast<std::uint16_t>(block.Modes[0].Zero[s] + uniform(0, 40));
        block.SetCurrentDataVersion();
        image_.setNormalisation(block);
    }

    void buildModes()
    {
        static constexpr float kCapacity[kModeCount] = {25.0f, 20.0f, 12.5f, 6.3f};
        for (int m = 0; m < kModeCount; ++m) {
            TModeRecord mode{};
            mode.Equipment = 1;
            mode.RelayCnt = 0;
            mode.SumGruz = kCapacity[m];
            mode.CoefMode = 1.0f;
            // Position in this list is the threshold index passed to SetThreshold, so the order
            // matters and the length must match kThresholdCount.
            const int thresholds[TModeRecord::kThresholdCount] = {90, 110, 125, 90, 90, 120, -2, 5, 4, -4, 5};
            for (int i = 0; i < TModeRecord::kThresholdCount; ++i)
                mode.SetThreshold(i, thresholds[i]);
            mode.FlagsA = kModeConfigured | kModeApplyBit6 | kModeApplyBit5 | kModeApplyBit3 | kModeSound;
            mode.FlagsB = kModeFlagB5;
            // The table lies on the load curve, as the load-characteristic editor leaves it.
            const float a = kCapacity[m] * 3.2f;
            // With a at 3.2 times the capacity, a / reach equals the capacity at the shortest
            // reach of 3.2 m, and the small negative b and c pull the curve a little below it.
            // Mode 0 has a = 80, b = -0.5, c = -0.1, which gives 25 - 0.5 - 0.32 = 24.18 t there.
            const float b = -0.02f * kCapacity[m];
            const float c = -0.004f * kCapacity[m];
            mode.KGMa = a;
            mode.KGMb = b;
            mode.KGMc = c;
            mode.DlinaStr = 10.5f + 4.0f * static_cast<float>(m);
            mode.DlinaRukoyati = 0.0f;
            mode.AxisOffset = 1.2f;
            mode.AxisHight = 0.8f;
            mode.AxisKruk = 0.3f;
            // The corrections are computed from AxisOffset and AxisHight, so both must be set
            // before this loop.
            for (int k = 0; k < 6; ++k)
                mode.DeltaL[k] = static_cast<float>(ReachCorrection(mode.AxisOffset, mode.AxisHight, k));
            mode.PopravkaDY1 = 1.0f;
            mode.PopravkaDY2 = 1.0f;
            mode.PopravkaKren = 0.0f;
            const int zones = 8 + m;
            const float lmin = 3.2f;
            // Divides by zones - 1 because the rows include both ends; the last one lands 1 m
            // short of DlinaStr. For mode 0 that is (10.5 - 1 - 3.2) / 7 = 0.9 m.
            const float step = (mode.DlinaStr - 1.0f - lmin) / static_cast<float>(zones - 1);
            for (int r = 0; r < zones; ++r) {
                const float reach = lmin + step * static_cast<float>(r);
                mode.Vylet[r].Reach = std::round(reach * 10.0f) / 10.0f;
                // Uses the reach already rounded to 0.1 m, so the stored pair lies on the curve to
                // within the rounding of the load. In mode 0 row 1 has reach 4.1 and load 80 / 4.1
                // - 0.5 - 0.41, stored as 18.6.
                const float load = a / mode.Vylet[r].Reach + b + c * mode.Vylet[r].Reach;
                mode.Vylet[r].Load = std::round(load * 100.0f) / 100.0f;
            }
            mode.Lmin = lmin;
            // Taken from the rounded last row, so the upper limit matches the end of the table
            // exactly.
            mode.Lmax = mode.Vylet[zones - 1].Reach;
            mode.Tenzo = 100.0f;
            image_.setModeRecord(m, mode);
        }
    }

    void buildSettings()
    {
        TGlobalSettings s{};
        s.Interval_Oprosa = 10;
        s.ControlA = 0x01 | 0x02 | 0x10 | 0x20; // mechanisms 1, 2 and winches 1, 2
        s.ControlB = kControlMechanisms | kControlWinches;
        const float weights[4] = {1.2f, 0.8f, 0.0f, 0.0f};
        const float capacities[4] = {25.0f, 5.0f, 0.0f, 0.0f};
        const std::uint8_t winches[4] = {0x03, 0x05, 0x00, 0x00};
        // All four mechanisms get a name, although the last two have zero weight, capacity and
        // winches and are not enabled in ControlA.
        for (int m = 0; m < 4; ++m) {
            s.MechWeight[m] = weights[m];
            s.MechCapacity[m] = capacities[m];
            s.MechWinches[m] = winches[m];
            s.SetMechName(m, QStringLiteral("Мех%1").arg(m + 1));
        }
        s.PredvarTime = 2;
        s.RS232Interval = 5;
        s.RS232Protokol = 0;
        s.ModBusFlags = 0;
        s.ModBusAddr = 1;
        s.FirstFiltr = 8;
        s.SecondFiltr = 32;
        s.COMInterval = IntervalByte(500);
        s.COMProtokol = 0;
        s.COMAddr = 1;
        s.COMFlags = PortFlags(true, 4); // 115200
        s.LINInterval = IntervalByte(1000);
        s.LINProtokol = 2;
        s.LINAddr = 2;
        s.LINFlags = PortFlags(false, 2); // 19200, off
        const std::int8_t inputs[4] = {4, 3, 1, 2};
        for (int k = 0; k < 16; ++k)
            s.In[k] = k < 4 ? inputs[k] : 0;
        // Each of the first four outputs gets a bit of its own, 1, 2, 4 and 8; the rest stay 0.
        for (int k = 0; k < 15; ++k)
            s.Out[k] = k < 4 ? static_cast<std::uint8_t>(1u << k) : 0;
        image_.setGlobalSettings(s);
    }

    void buildIdent()
    {
        TIdentInfo info;
        info.RegType = QStringLiteral("Регистратор параметров РП-4.750");
        // Derived from the seed without a random draw, so giving a serial leaves all other
        // generated values unchanged. The result always has six digits: seed 1 gives 100001.
        info.RegNum = opt_.serial.isEmpty() ? QString::number(100000 + seed_ % 900000) : opt_.serial;
        info.RegYear = install_.year() - 1;
        info.RegProd = pick<QString>({QStringLiteral("ООО «Приборы безопасности», г. Тверь"),
                                      QStringLiteral("АО «Кранавтоматика», г. Иваново")});
        info.RegSetup = DateToDayNumber(install_);
        info.RegSetupName = QStringLiteral("Сервисный центр №3, г. Ярославль");
        info.Marka = pick<QString>(
            {QStringLiteral("Кран автомобильный КА-25"), QStringLiteral("Кран стреловой КС-20")});
        // Padded with zeros to four digits, so 457 becomes 0457.
        info.Number = QStringLiteral("%1").arg(uniform(100, 9999), 4, 10, QChar('0'));
        info.Year = install_.year() - uniform(1, 8);
        info.Prod = QStringLiteral("Завод подъёмно-транспортных машин");
        info.Owner = pick<QString>({QStringLiteral("ООО «Стройтранс», г. Кострома"),
                                    QStringLiteral("ИП Семёнов Ю. В., г. Владимир")});
        info.Group = QStringLiteral("А4");
        info.SrokYears = 0; // the configurator writes 0; the service life lives in Srok
        info.Enter = install_.addYears(-1).toString(QStringLiteral("dd.MM.yyyy"));
        info.OTK_Setup = DateToDayNumber(otk_);
        info.FIO_Naladchika = QStringLiteral("Ёлкин Пётр Ильич");
        info.MestoRaboty = QStringLiteral("ООО «Крансервис»");
        info.Nomer_Ydostovereniya = QStringLiteral("№ 0453 от 15.02.2019, г. Ярославль");
        info.SrokDeistviya = QStringLiteral("до 15.02.2029");
        info.Srok = 20.0f;
        info.GroupL = QStringLiteral("М5 М4");
        info.GroupM = QStringLiteral("М3 М3");
        TIdentBlock block{};
        EncodeIdentBlock(info, block);
        image_.setIdentBlock(block);
        // The unencoded texts are kept because buildLongTerm and buildLimiterText repeat some of
        // them and must agree with the block.
        ident_ = info;
    }

    // Work cycles, oldest first, ending shortly before the reading time during working hours.
    void buildCycles()
    {
        // Both rings and the operative pages are fed from this one list, so either option asks for
        // the long one.
        const bool needMany = opt_.fullRings || opt_.fullOperative;
        const int count = needMany ? 3300 + uniform(0, 300) : 250 + uniform(0, 150);
        const TModeRecord mode = image_.modeRecord(0);
        QDateTime t = reading_.addSecs(-60 * uniform(10, 30));
        cycles_.resize(static_cast<std::size_t>(count));
        // Runs from the newest cycle to the oldest, since each start is found by stepping back
        // from the cycle after it; the vector still ends up oldest first.
        for (int i = count - 1; i >= 0; --i) {
            Cycle& c = cycles_[static_cast<std::size_t>(i)];
            c.seconds = uniform(40, 240);
            QDateTime start = t.addSecs(-c.seconds);
            // A start before 08:00 moves to between 17:00 and 17:50 on the previous work day, so a
            // Monday morning continues on Friday evening.
            if (start.time().hour() < kWorkDayStartHour)
                start = QDateTime(PreviousWorkDay(start.date()), QTime(kWorkDayEndHour - 1, uniform(0, 50)));
            // Cutting to the minute can only move the start earlier, so the cycle still ends
            // before the next one begins.
            c.start = QDateTime(start.date(), QTime(start.time().hour(), start.time().minute()));
            // Becomes the end time of the next older cycle and leaves a pause of 3 to 20 minutes,
            // so cycles never overlap and no two share a start minute.
            t = c.start.addSecs(-60 * uniform(3, 20));

            // Every fifth cycle ends with a limiter trip, so full rings wrap both rings.
            c.trip = (i % 5 == 0) || chance(0.03);
            c.excavator = chance(0.08);
            const int zones = mode.ZoneCount();
            const int zone = uniform(0, zones - 1);
            // The radius strays up to 0.4 m from the table row while the capacity below stays that
            // of the row, without interpolation.
            c.radius = mode.Vylet[zone].Reach + static_cast<float>(real(-0.4, 0.4));
            c.capacity = mode.Vylet[zone].Load;
            // A trip reaches 100 to 118 percent of capacity. For other cycles the product can come
            // to 95 * 1.1 = 104.5, so the cap of 98 keeps their peak below capacity.
            const double percent =
                c.trip ? real(100, 118) : std::clamp(real(10, 95) * real(0.6, 1.1), 2.0, 98.0);
            c.peak = static_cast<float>(c.capacity * percent / 100.0);
            // Treats the boom as the hypotenuse over the radius: 5.25 m on a 10.5 m boom is a
            // ratio of 0.5, or 60 degrees. The clamp keeps acos within its domain, since a ratio
            // above 1 would give NaN.
            c.boomAngle = static_cast<float>(std::acos(std::clamp(c.radius / mode.DlinaStr, 0.0f, 1.0f)) *
                                             180.0 / 3.141592653589793);
            c.armAngle = c.excavator ? static_cast<float>(real(-30, 30)) : 0.0f;
            c.flags = c.excavator ? kCycleExcavator : 0;
            if (c.trip)
                c.flags |= kCycleStop;
            if (chance(0.01))
                c.flags |= kCycleSensorBreak;
            if (chance(0.01))
                c.flags |= kCycleService;
            if (chance(0.02))
                c.flags |= kCycleBlocking;
        }
        // The listed cycles are the tail of a longer history, which the distributions later count
        // in full.
        historyCycles_ = count + uniform(8000, 20000);
        for (int i = 0; i < count; ++i) {
            Cycle& c = cycles_[static_cast<std::size_t>(i)];
            // The newest cycle carries historyCycles_ itself and each older one is one less: with
            // 300 cycles and a history of 10000 the numbers run from 9701 to 10000. The mask keeps
            // the low 16 bits that the field can hold.
            c.stamp.Number = static_cast<std::uint16_t>((historyCycles_ - (count - 1 - i)) & 0xFFFF);
            c.stamp.Time = Stamp(c.start);
        }
    }

    // Packs a cycle into its ring form. The duration is left out; it shows up as the number of
    // samples in the operative pages.
    static TCycleRecord Record(const Cycle& c)
    {
        TCycleRecord r{};
        r.Stamp = c.stamp;
        r.Capacity = Hundredths(c.capacity);
        r.Load = Hundredths(c.peak);
        r.Radius = Hundredths(c.radius);
        r.BoomAngle = Tenths(c.boomAngle);
        r.ArmAngle = Tenths(c.armAngle);
        r.Flags = c.flags;
        return r;
    }

    void writeRings()
    {
        trips_ = 0;
        for (std::size_t i = 0; i < cycles_.size(); ++i) {
            const TCycleRecord record = Record(cycles_[i]);
            // Cycles arrive oldest first, so once the list is longer than the ring, newer records
            // replace the oldest ones and the next slot to write is the cycle count modulo the
            // slots.
            image_.setRingRecord(CycleRing::WorkCycles, static_cast<int>(i % kCycleRingSlots), record);
            if (cycles_[i].trip) {
                // A trip record carries the stamp of the cycle it stopped.
                image_.setRingRecord(CycleRing::LimiterTrips, trips_ % kTripRingSlots, record);
                // Counts every trip without wrapping; the counter block needs both this total and
                // its remainder as the write position.
                ++trips_;
            }
        }
    }

    std::vector<std::uint8_t> OperativeCycle(const Cycle& c)
    {
        // Layout is one marker byte, the cycle stamp, then one sample for each second.
        std::vector<std::uint8_t> bytes(1 + sizeof(TCycleStamp) + sizeof(TOperSample) * c.seconds);
        bytes[0] = kOperCycleMarker;
        WriteRecord(bytes.data() + 1, c.stamp);
        // Load rises over the first fifth of the cycle and falls over the last. For 100 s rise is
        // 20: share is 0 at k = 0, 0.5 at 10, 1 from 20 to 79, 0.95 at 80 and 0 at 99. The minimum
        // of 1 prevents a division by zero.
        const int rise = std::max(1, c.seconds / 5);
        for (int k = 0; k < c.seconds; ++k) {
            TOperSample s{};
            double share = 1.0;
            if (k < rise)
                share = static_cast<double>(k) / rise;
            else if (k >= c.seconds - rise)
                share = static_cast<double>(c.seconds - 1 - k) / rise;
            const double load = c.peak * share * real(0.97, 1.03);
            const double percent = c.capacity > 0 ? 100.0 * load / c.capacity : 0.0;
            // About one second in a hundred has no measurement: Relays takes the special value and
            // the other fields are left as initialised.
            if (chance(0.01)) {
                s.Relays = kOperNoSample;
            } else {
                // The levels add up instead of replacing each other: 115 percent sets all three
                // relays and the sound, exactly 90 sets none.
                if (percent > 90)
                    s.Relays |= kOperRelay1;
                if (percent > 100)
                    s.Relays |= kOperRelay2 | kOperSound;
                if (percent > 110)
                    s.Relays |= kOperRelay3;
                if (c.excavator)
                    s.Inputs |= kOperExcavator;
                if (c.flags & kCycleBlocking)
                    s.Inputs |= kOperBlocking;
                if (c.flags & kCycleSensorBreak)
                    s.Inputs |= kOperSensorBreak;
                s.Load = Hundredths(load);
                // A slow sway of half a metre either way, with a period of about 94 seconds.
                s.Radius = Hundredths(c.radius + 0.5 * std::sin(k / 15.0));
                s.Capacity = Hundredths(c.capacity);
            }
            // The 8 is the marker byte plus a 7-byte stamp and must stay in step with the size
            // computed for the buffer and with the sum in writeOperative.
            WriteRecord(bytes.data() + 8 + sizeof(TOperSample) * static_cast<std::size_t>(k), s);
        }
        return bytes;
    }

    // The newest cycles in the order the device wrote them; a full ring has wrapped at least once.
    void writeOperative()
    {
        std::size_t first = cycles_.size();
        std::size_t total = 0;
        // For a full ring a quarter more than its size is written, so the end overwrites the
        // beginning; otherwise about a quarter of the ring is filled.
        const std::size_t want =
            opt_.fullOperative ? kOperativeRingSize + kOperativeRingSize / 4 : kOperativeRingSize / 4;
        const std::size_t maxCycles = opt_.fullOperative ? cycles_.size() : 60;
        // Walks back from the newest cycle until the bytes suffice, the cycle limit is reached or
        // the list runs out. Whole cycles are taken, so the total may pass want by part of one.
        while (first > 0 && total < want && cycles_.size() - first < maxCycles) {
            --first;
            total += 8 + sizeof(TOperSample) * static_cast<std::size_t>(cycles_[first].seconds);
        }
        // A full ring starts at a random page, so its write position does not depend on the cycle
        // lengths alone.
        std::size_t position =
            opt_.fullOperative ? kPageSize * static_cast<std::size_t>(uniform(0, kPageCount - 1)) : 0;
        for (std::size_t i = first; i < cycles_.size(); ++i) {
            const std::vector<std::uint8_t> bytes = OperativeCycle(cycles_[i]);
            image_.writeOper(position, bytes.data(), bytes.size());
            // Wraps at the ring end: 300 bytes written from 100 bytes before the end leave the
            // position at 200.
            position = (position + bytes.size()) % kOperativeRingSize;
        }
        // The device keeps a marker ahead of its write position so the newest cycle ends there.
        const std::uint8_t marker = kOperCycleMarker;
        image_.writeOper(position, &marker, 1);
        // Points at the marker just written, not past it; the counter block stores this as page
        // and offset.
        operPosition_ = position;
    }

    // Cycle counts per load percent: most cycles at moderate loads, a few beyond the capacity.
    std::array<std::int32_t, kDistributionBins> LoadRow(int cycles, double centre)
    {
        std::array<double, kDistributionBins> weight{};
        double sum = 0;
        // Bins from 118 up keep weight 0 and so receive no cycles, which matches the highest trip
        // load of 118 percent.
        for (std::size_t e = 1; e < 118; ++e) {
            const double x = static_cast<double>(e);
            // A main hump around centre, a smaller one around 80 percent and a thin constant tail
            // from 100 percent up.
            weight[e] = std::exp(-std::pow((x - centre) / 22.0, 2)) +
                        0.15 * std::exp(-std::pow((x - 80) / 12.0, 2)) + (e >= 100 ? 0.01 : 0.0);
            sum += weight[e];
        }
        std::array<std::int32_t, kDistributionBins> row{};
        // One cycle in twenty goes to the zero-load bin; the others are shared out by weight.
        row[0] = cycles / 20;
        std::int64_t total = row[0];
        for (std::size_t e = 1; e < kDistributionBins; ++e) {
            row[e] =
                static_cast<std::int32_t>(std::lround((cycles - row[0]) * weight[e] / sum * real(0.9, 1.1)));
            total += row[e];
        }
        // The bins add up to exactly the unit's cycles.
        const auto peak = static_cast<std::size_t>(centre);
        // Rounding and the random factor make the sum drift, and the bin at centre absorbs the
        // difference: if the bins hold 10040 for 10000 cycles, it loses 40. The lower bound keeps
        // a count from going negative.
        row[peak] = static_cast<std::int32_t>(std::max<std::int64_t>(0, row[peak] + cycles - total));
        return row;
    }

    void buildDistributionsAndCounters()
    {
        const double capacity = image_.modeRecord(0).SumGruz;
        const double centres[kLoadDistributionRows] = {35, 38, 25, 0, 0};
        const double shares[kLoadDistributionRows] = {1.0, 0.85, 0.35, 0, 0};
        TCounterBlock counters{};
        std::int64_t craneTotal = 0;
        // Row 0 is the whole crane and row m + 1 belongs to winch m, as the winch totals further
        // down read them. Rows with a zero share stay empty and take no draws in LoadRow.
        for (int u = 0; u < kLoadDistributionRows; ++u) {
            const int cycles = static_cast<int>(historyCycles_ * shares[u]);
            const auto row =
                cycles > 0 ? LoadRow(cycles, centres[u]) : std::array<std::int32_t, kDistributionBins>{};
            double mass = 0;
            std::int64_t n = 0;
            for (int e = 0; e < static_cast<int>(kDistributionBins); ++e) {
                image_.setLoadCount(u, e, row[static_cast<std::size_t>(e)]);
                // Each cycle counts with its bin's share of the capacity: 10 cycles in bin 40 at
                // 25 t add 100 t.
                mass += row[static_cast<std::size_t>(e)] * capacity * e / 100.0;
                n += row[static_cast<std::size_t>(e)];
            }
            // CycleTotal comes from the bins actually stored for the crane, so the two agree.
            if (u == 0)
                craneTotal = n;
            counters.Mass[u] = static_cast<float>(mass);
            counters.LoadMinutes[u] = static_cast<float>(n * real(1.8, 2.6));
        }
        const std::int64_t days = install_.daysTo(reading_.date());
        counters.WorkMinutes = static_cast<std::uint32_t>(days * uniform(240, 420));
        counters.LimiterTrips = static_cast<std::uint32_t>(trips_ + uniform(0, 200));
        // The write positions are byte offsets within the ring, so the slot index is multiplied by
        // the record size.
        counters.TripWritePos = static_cast<std::uint32_t>(trips_ % kTripRingSlots * sizeof(TCycleRecord));
        counters.CycleWritePos =
            static_cast<std::uint32_t>(cycles_.size() % kCycleRingSlots * sizeof(TCycleRecord));
        counters.OperPage = static_cast<std::uint16_t>(operPosition_ / kPageSize);
        counters.OperOffset = static_cast<std::uint16_t>(operPosition_ % kPageSize);
        counters.CycleTotal = static_cast<std::uint32_t>(craneTotal);
        image_.setCounterBlock(counters);

        // Minutes per load percent of mechanisms 1, 2 and winches 1, 2; the others are not installed.
        TMechanismCounterBlock mech{};
        const double mechMinutes[4] = {counters.WorkMinutes * 0.6, counters.WorkMinutes * 0.3, 0, 0};
        // Reuses the load minutes of rows 1 and 2, so it must follow the loop that fills them.
        const double winchMinutes[4] = {counters.LoadMinutes[1], counters.LoadMinutes[2], 0, 0};
        for (int m = 0; m < 4; ++m) {
            double total = 0;
            double winchTotal = 0;
            for (int e = 0; e < static_cast<int>(kDistributionBins); ++e) {
                // Dividing by 44.3, about 25 times the square root of pi, makes the bins of this
                // curve add up to nearly 1, so they share out the given minutes. Bins from 110 up
                // stay empty.
                const double shape = e < 110 ? std::exp(-std::pow((e - 40.0) / 25.0, 2)) / 44.3 : 0.0;
                const float mm = static_cast<float>(mechMinutes[m] * shape);
                const float wm = static_cast<float>(winchMinutes[m] * shape);
                image_.setMechanismMinutes(m, e, mm);
                image_.setWinchMinutes(m, e, wm);
                // Totals are summed from the stored values instead of copied from the input
                // minutes, so each counter matches its own bins.
                total += mm;
                winchTotal += wm;
            }
            mech.Mechanisms[m].Count =
                mechMinutes[m] > 0 ? static_cast<std::uint32_t>(uniform(500, 5000)) : 0;
            mech.Mechanisms[m].Minutes = static_cast<float>(total);
            std::int64_t winchCycles = 0;
            // Reads back the rows stored above, so a winch's cycle count equals the sum of its
            // load distribution.
            for (int e = 0; e < static_cast<int>(kDistributionBins); ++e)
                winchCycles += image_.loadCount(m + 1, e);
            mech.Winches[m].Count = static_cast<std::uint32_t>(winchCycles);
            mech.Winches[m].Minutes = static_cast<float>(winchTotal);
        }
        image_.setMechanismCounters(mech);
    }

    // Switched on in the morning and after lunch, off at lunch and in the evening; the newest is "on".
    void buildPowerLog()
    {
        const int count = opt_.fullPowerLog ? kPowerLogRecords : 150 + uniform(0, 50);
        // Hour, earliest minute and event code, 1 for on and 2 for off. Up to 9 minutes are added
        // later, so a minute above 50 could run past 59.
        static constexpr int kDayEvents[4][3] = {{7, 50, 1}, {12, 0, 2}, {13, 0, 1}, {18, 10, 2}};
        std::vector<TPowerEventRecord> events;
        QDate day = reading_.date();
        // Starts at the latest switch-on of the reading day: 13:00 from one o'clock on, otherwise
        // 07:50. Both choices are "on" events.
        int slot = reading_.time().hour() >= 13 ? 2 : 0;
        while (static_cast<int>(events.size()) < count) {
            const auto& e = kDayEvents[slot];
            const QDateTime t(day, QTime(e[0], e[1] + uniform(0, 9), uniform(0, 59)));
            TPowerEventRecord r{};
            r.Time = StampSec(t);
            r.Event = static_cast<std::uint8_t>(e[2]);
            events.push_back(r);
            // Steps back through the day and continues with the evening switch-off of the previous
            // work day.
            if (--slot < 0) {
                slot = 3;
                day = PreviousWorkDay(day);
            }
        }
        // The events were collected newest first, but the log is stored oldest first from slot 0.
        std::reverse(events.begin(), events.end());
        for (int i = 0; i < count; ++i)
            image_.setPowerEvent(i, events[static_cast<std::size_t>(i)]);
    }

    void buildModeLog()
    {
        const int count = opt_.fullRings ? kModeLogRecords : 16;
        // With one event a day from here, the last falls on the day before the reading.
        QDateTime t = reading_.addDays(-count);
        for (int i = 0; i < count; ++i) {
            TModeEventRecord r{};
            r.Time = StampSec(QDateTime(t.date(), QTime(9 + i % 8, uniform(0, 59), uniform(0, 59))));
            // Alternates between the two modes, so each entry is a real change from the one
            // before.
            r.Mode = static_cast<std::uint8_t>(i % 2 == 0 ? kModeExcavator : kModeCrane);
            image_.setModeEvent(i, r);
            t = t.addDays(1);
        }
    }

    void buildLongTerm()
    {
        TLongTermBlock block{};
        block.ReadingDate = Stamp(reading_);
        const QString name = ident_.FIO_Naladchika;
        // Stamps an operation at a random minute of the given hour under the same name as in the
        // identification. Each call takes a draw, so the order of the calls affects the output.
        auto operation = [&](TOperationRecord& op, const QDate& day, int hour) {
            op.Time = Stamp(QDateTime(day, QTime(hour, uniform(0, 59))));
            op.SetName(name);
        };
        operation(block.ClockSet, install_, 9);
        operation(block.PassportChange, install_, 10);
        operation(block.ProgramChange, otk_, 14);
        operation(block.NormalisationChange, install_.addDays(1), 11);
        block.Firmware.SetModel(QStringLiteral("ZRT4-750"));
        const std::int8_t version[4] = {4, 7, 5, static_cast<std::int8_t>(uniform(10, 41))};
        std::memcpy(block.Firmware.Version, version, sizeof(version));
        block.SetOperations(0);
        image_.setLongTermBlock(block);
    }

    void buildLimiterText()
    {
        // Crane, serial and service texts come from ident_, so they match the identification
        // block.
        const QStringList lines = {
            QStringLiteral("Ограничитель грузоподъёмности ZRT-4.750"),
            QStringLiteral("Кран: %1, зав. № %2").arg(ident_.Marka, ident_.Number),
            QStringLiteral("Регистратор параметров № %1").arg(ident_.RegNum),
            QStringLiteral("Датчики: 2 датчика усилия, датчик угла стрелы"),
            QStringLiteral("Обслуживание: %1").arg(ident_.MestoRaboty),
        };
        image_.setLimiterText(lines.join('\n'));
    }

    quint32 seed_;
    QRandomGenerator rng_;
    RecorderImageBuilder::Options opt_;
    TRecorderImage image_;
    QDateTime reading_;
    QDate install_;
    QDate otk_;
    TIdentInfo ident_;
    // Oldest first, which the ring and operative writers rely on.
    std::vector<Cycle> cycles_;
    int historyCycles_ = 0;
    int trips_ = 0;
    std::size_t operPosition_ = 0;
};

} // namespace

// Each call uses a fresh Builder, so no generator state or counter carries over from one image to
// the next.
records::TRecorderImage RecorderImageBuilder::build(quint32 seed, const Options& options)
{
    return Builder(seed, options).run();
}

// Leaves serial and reading time at their defaults, so both still come from the seed.
RecorderImageBuilder::Options RecorderImageBuilder::full()
{
    Options options;
    options.fullRings = true;
    options.fullOperative = true;
    options.fullPowerLog = true;
    return options;
}

} // namespace sim
