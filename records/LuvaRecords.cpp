/*
 * Maps the packed LUVA records to values for display and editing, and back. The Show functions
 * read a record and return plain values, stopping early or giving an empty date where the stored
 * data cannot be shown. The Build functions go the other way: numbers from controls are clamped,
 * while typed years and codes are parsed and reported when wrong. Settings and normalisation are
 * updated over an existing record, but the identification is built from zero.
 */
#include "records/LuvaRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Text1251.h"
#include "records/TimeRecords.h"

namespace records
{

namespace
{

// Saturates instead of wrapping, so 200 is stored as 127 and not as -56.
std::int8_t toInt8(int value)
{
    return static_cast<std::int8_t>(std::clamp(value, -128, 127));
}

std::uint8_t toUint8(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// A float from a control; a value that is no number is stored as 0 rather than as garbage.
float toFloat(double value)
{
    // Must precede the clamp: NaN compares false with both limits and would pass through it.
    // Infinities also become 0 here.
    if (!std::isfinite(value))
        return 0.0f;
    // The limit lies just below the largest float, about 3.4e38, so the narrowing cannot overflow.
    return static_cast<float>(std::clamp(value, -3.0e38, 3.0e38));
}

template <std::size_t N> QString text(const std::uint8_t (&field)[N])
{
    return platform::ReadFixedText(field, N);
}

template <std::size_t N> void putText(std::uint8_t (&field)[N], const QString& value)
{
    // Spaces at both ends are dropped before the text is cut to the field, so they take up none of
    // its width.
    platform::WriteFixedText(field, N, value.trimmed());
}

// A year from its edit: a whole number that fits the 16-bit field, else nothing.
bool parseYear(const QString& value, std::int16_t& year)
{
    bool ok = false;
    const int number = value.trimmed().toInt(&ok);
    // Empty text, "19a" and numbers beyond int fail through ok, and 40000 fails the range test.
    // year is written only on success.
    if (!ok || number < -32768 || number > 32767)
        return false;
    year = static_cast<std::int16_t>(number);
    return true;
}

std::uint32_t dayNumber(const QDate& date)
{
    return static_cast<std::uint32_t>(DateToDayNumber(date));
}

// Day numbers are unsigned here: an erased 0xFFFFFFFF is no date, never the day before day 0.
QDate dateOf(std::uint32_t dayNumber)
{
    // A plain cast would turn 0xFFFFFFFF into -1. Everything above 2147483647 returns a null date
    // instead.
    if (dayNumber > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return {};
    return DayNumberToDate(static_cast<std::int32_t>(dayNumber));
}

} // namespace

LuvaSettingsShown ShowLuvaSettings(const TLuvaSettings& s)
{
    LuvaSettingsShown shown;
    LuvaSettingsValues& v = shown.values;
    v.sensorSource = s.PTKInit;
    for (int i = 0; i < kLuvaSensors; ++i)
        v.sensorsInUse[i] = (s.Sensors >> i) & 1;
    // The floats are copied out of the record first, and each is tested before it goes into the
    // values.
    const float capacity1 = s.Gruz1;
    const float capacity2 = s.Gruz2;
    const float ratio = s.Porsh_Shtok;
    // Set before the first early return, so the ratio is usable even when display stops at a
    // capacity.
    v.ratio = 1.0;
    // On a NaN or infinity the function returns what it has filled so far and names the field in
    // stopAt. Members assigned further down keep their initial values, so a caller must look at
    // stopAt before using them.
    if (!std::isfinite(capacity1)) {
        shown.stopAt = LuvaSettingsShown::StopAt::Capacity1;
        return shown;
    }
    v.capacity1 = capacity1;
    if (!std::isfinite(capacity2)) {
        shown.stopAt = LuvaSettingsShown::StopAt::Capacity2;
        return shown;
    }
    v.capacity2 = capacity2;
    // The position in this list is the only link to the field: BuildLuvaSettings reads the same
    // six by index 0 to 5, so both orders must change together.
    v.thresholds = {s.PrevStop, s.Stop, s.StopMax, s.UpEnable, s.PerIndFix, s.PsSound};
    for (int i = 0; i < kLuvaFunctions; ++i)
        v.functions[i] = (s.Flags >> i) & 1;
    v.filterCoefficient = s.FiltrK;
    v.relayDelay = s.ReleDelay;
    v.configuration = s.Configuration;
    v.adcType = s.TipACP;
    if (!std::isfinite(ratio)) {
        shown.stopAt = LuvaSettingsShown::StopAt::Ratio;
        return shown;
    }
    v.ratio = ratio;
    return shown;
}

// Updates s in place, so it must already hold the current record. Configuration is not written,
// and sensor bits outside kLuvaSensorBits keep their state.
void BuildLuvaSettings(const LuvaSettingsValues& v, TLuvaSettings& s)
{
    s.PTKInit = toInt8(v.sensorSource);
    // The sensor bits are cleared and then set from the array, so an unticked sensor really loses
    // its bit.
    std::uint8_t sensors = s.Sensors & static_cast<std::uint8_t>(~kLuvaSensorBits);
    for (int i = 0; i < kLuvaSensors; ++i)
        if (v.sensorsInUse[i])
            sensors |= static_cast<std::uint8_t>(1u << i);
    s.Sensors = sensors;
    s.Gruz1 = toFloat(v.capacity1);
    s.Gruz2 = toFloat(v.capacity2);
    s.PrevStop = toInt8(v.thresholds[0]);
    s.Stop = toInt8(v.thresholds[1]);
    s.StopMax = toInt8(v.thresholds[2]);
    s.UpEnable = toInt8(v.thresholds[3]);
    s.PerIndFix = toInt8(v.thresholds[4]);
    s.PsSound = toInt8(v.thresholds[5]);
    std::uint8_t flags = s.Flags & static_cast<std::uint8_t>(~kLuvaFunctionFlags);
    for (int i = 0; i < kLuvaFunctions; ++i)
        if (v.functions[i])
            flags |= static_cast<std::uint8_t>(1u << i);
    // The configured flag is set on every build, whatever the function switches say.
    s.Flags = flags | kLuvaConfiguredFlag;
    s.FiltrK = toUint8(v.filterCoefficient);
    s.TipACP = toInt8(v.adcType);
    s.ReleDelay = toUint8(v.relayDelay);
    s.Porsh_Shtok = toFloat(v.ratio);
}

QString LuvaSettingsProblem(const TLuvaSettings& s)
{
    // Reports the first problem found. The three floats tested below are those at which
    // ShowLuvaSettings stops, so a record that passes here is shown in full.
    if (s.Configuration < 0 || s.Configuration > 4)
        return QStringLiteral("номер конфигурации %1, допустимы 0 - 4").arg(s.Configuration);
    const float capacities[] = {s.Gruz1, s.Gruz2};
    for (int i = 0; i < 2; ++i)
        if (!std::isfinite(capacities[i]))
            return QStringLiteral("грузоподъёмность режима/зоны %1 не является числом").arg(i + 1);
    const float ratio = s.Porsh_Shtok;
    if (!std::isfinite(ratio))
        return QStringLiteral("отношение площадей Поршень/Шток не является числом");
    return {};
}

void MarkLuvaNormir(TLuvaNormir& normir)
{
    normir.Marker[0] = 0;
    normir.Marker[1] = 0;
    normir.Marker[2] = 1;
}

QList<LuvaNormirRow> ShowLuvaNormir(const TLuvaNormir& n)
{
    QList<LuvaNormirRow> rows;
    for (int m = 0; m < kLuvaModes; ++m) {
        // Rows run through all sensors of a mode before the next mode, so row = m * kLuvaSensors +
        // s. BuildLuvaNormir relies on this order to find the place of each row.
        const TLuvaNormirMode mode = n.Modes[m];
        for (int s = 0; s < kLuvaSensors; ++s) {
            const std::uint16_t zero = mode.Zero[s];
            const std::uint16_t nominal = mode.Nominal[s];
            // The last column is a signed difference: zero 1000 and nominal 400 show as -600.
            rows.append({QStringLiteral("Режим №") + QString::number(m + 1),
                         QStringLiteral("Датчик №") + QString::number(s + 1), QString::number(zero),
                         QString::number(nominal), QString::number(int{nominal} - int{zero})});
        }
    }
    return rows;
}

QString BuildLuvaNormir(const QList<LuvaNormirRow>& rows, TLuvaNormir& normir)
{
    // An empty list counts as success, but the record stays as it was and is not marked.
    if (rows.isEmpty())
        return {};
    // Built in a copy: one bad code leaves the whole record as it was.
    TLuvaNormir built = normir;
    // Surplus rows are ignored, and with fewer rows the remaining codes keep their values from
    // normir.
    const int count = std::min<int>(static_cast<int>(rows.size()), kLuvaModes * kLuvaSensors);
    for (int row = 0; row < count; ++row) {
        // Mode and sensor come from the row's position; its caption texts and the difference
        // column are not read.
        const int m = row / kLuvaSensors;
        const int s = row % kLuvaSensors;
        const QString* texts[2] = {&rows[row].zero, &rows[row].nominal};
        std::uint16_t codes[2] = {};
        for (int k = 0; k < 2; ++k) {
            bool ok = false;
            // Accepts whole numbers from 0 to 65535. "65536", "-1" and an empty cell each end the
            // build with a message quoting the cell as typed.
            const int code = texts[k]->trimmed().toInt(&ok);
            if (!ok || code < 0 || code > 65535)
                return QStringLiteral("Неправильный код нормировки: режим %1, датчик %2, %3: \"%4\"")
                    .arg(m + 1)
                    .arg(s + 1)
                    .arg(k == 0 ? QStringLiteral("0%") : QStringLiteral("100%"))
                    .arg(*texts[k]);
            codes[k] = static_cast<std::uint16_t>(code);
        }
        built.Modes[m].Zero[s] = codes[0];
        built.Modes[m].Nominal[s] = codes[1];
    }
    // Reached only when every row has parsed, so the marker and the new codes arrive in normir
    // together.
    MarkLuvaNormir(built);
    normir = built;
    return {};
}

LuvaIdentValues ShowLuvaIdent(const TLuvaIdent& i)
{
    LuvaIdentValues v;
    v.regType = text(i.RegType);
    v.regNum = text(i.RegNum);
    v.regYear = QString::number(i.RegYear);
    v.regProd = text(i.RegProd);
    v.regSetup = dateOf(i.RegSetup);
    v.regSetupName = text(i.RegSetupName);
    v.marka = text(i.Marka);
    v.number = text(i.Number);
    v.year = QString::number(i.Year);
    v.prod = text(i.Prod);
    v.owner = text(i.Owner);
    v.otkSetup = dateOf(i.OTK_Setup);
    // Joined for display only: BuildLuvaIdent does not read version and leaves both firmware
    // fields zero.
    v.version = text(i.FirmwareModel) + QStringLiteral(" (") + text(i.FirmwareVersion) + QStringLiteral(")");
    v.passWord = text(i.PassWord);
    return v;
}

LuvaIdentBuilt BuildLuvaIdent(const LuvaIdentValues& v)
{
    LuvaIdentBuilt built;
    TLuvaIdent& i = built.ident;
    // Clears the whole record, so fields not assigned below go out as zeros and not as leftover
    // memory.
    std::memset(&i, 0, sizeof i);
    putText(i.RegType, v.regType);
    putText(i.RegNum, v.regNum);
    putText(i.RegProd, v.regProd);
    putText(i.RegSetupName, v.regSetupName);
    putText(i.Marka, v.marka);
    putText(i.Number, v.number);
    putText(i.Prod, v.prod);
    putText(i.Owner, v.owner);
    i.RegSetup = dayNumber(v.regSetup);
    i.OTK_Setup = dayNumber(v.otkSetup);
    std::int16_t year = 0;
    // A bad year does not stop the build: the field stays 0 and a message is added. The caller
    // must check messages before using ident.
    if (parseYear(v.regYear, year))
        i.RegYear = year;
    else
        built.messages << kRegYearMessage;
    year = 0;
    if (parseYear(v.year, year))
        i.Year = year;
    else
        built.messages << kCraneYearMessage;
    // Trimmed before the cut, so leading spaces do not use up the four characters: " 12345" is
    // stored as "1234".
    putText(i.PassWord, v.passWord.trimmed().left(4));
    return built;
}

} // namespace records
