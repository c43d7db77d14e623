/*
 * Checks the rules behind a service window: which sensor is selected, what the window shows, how a
 * nominal code is recalculated, and how a periodic tick or the entry into the mode goes on.
 * Nothing here talks to a device; the tests fill a ServiceState, settings, normalisations or raw
 * status bytes by hand, call one rule, and compare both the returned value and the state it
 * leaves. Flags in that state, such as reload, modeRecordMissing and entryStatusMissing, are what
 * one step leaves for a later one, so several tests check them after the call. Modes and sensors
 * are indexes from 0 in the state and numbers from 1 in the texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <ostream>
#include <vector>

#include "device/LuvaLink.h"
#include "luva_wifi/ServiceRules.h"
#include "windows/ServiceNormalisationWindow.h"

namespace
{

records::TLuvaSettings settingsWith(std::uint8_t sensors, std::int8_t configuration)
{
    // The braces zero the remaining fields, so a case depends on the two values it names and on
    // nothing left over in memory.
    records::TLuvaSettings settings{};
    settings.Sensors = sensors;
    settings.Configuration = configuration;
    return settings;
}

// The sensors "Выбор датчика" visits from the first enabled one, as the service state moves on.
std::vector<int> selectionOrder(const luva::SensorFlags& enabled, int presses)
{
    windows::ServiceState state;
    for (int i = 0; i < records::kLuvaSensors; ++i)
        state.sensorEnabled[i] = enabled[i];
    std::vector<int> order;
    // With no sensor enabled there is nothing to select, so the order stays empty.
    if (!state.skipDisabledSensors())
        return order;
    // Runs one time more than there are presses, because the first entry is the selection before
    // any press. Two presses with sensors 3 and 4 enabled give 3, 4, 3.
    for (int i = 0; i <= presses; ++i) {
        order.push_back(state.selectedSensor + 1);
        // Advancing may land on a sensor that is not enabled, so the skip has to follow it before
        // the next entry is recorded.
        state.advanceSensor();
        state.skipDisabledSensors();
    }
    return order;
}

struct SelectionCase {
    // Becomes the last part of the test's name, which googletest limits to letters, digits and
    // underscores and which must be unique within the suite.
    const char* name;
    std::uint8_t sensors;
    std::int8_t configuration;
    std::vector<int> order; // sensor numbers from 1
};

class SensorSelection : public ::testing::TestWithParam<SelectionCase>
{
};

TEST_P(SensorSelection, VisitsOnlyEnabledSensorsInTurn)
{
    const SelectionCase c = GetParam();
    const luva::SensorFlags enabled = luva::EnabledSensors(settingsWith(c.sensors, c.configuration));
    // The first expected sensor needs no press, hence the size less one.
    EXPECT_EQ(selectionOrder(enabled, static_cast<int>(c.order.size()) - 1), c.order);
}

// Bit 0 of the mask stands for sensor 1: 0x0C has bits 2 and 3 set and gives sensors 3 and 4. The
// upper four bits must not count, so 0xF4 leaves sensor 3 alone, and each press comes back to it.
// Configuration 1 takes sensor 2 out even when its bit is set, so 0x0F gives 1, 3, 4 and 0x02
// gives no sensor.
INSTANTIATE_TEST_SUITE_P(Settings, SensorSelection,
                         ::testing::Values(SelectionCase{"ThreeAndFourAlternate", 0x0C, 0, {3, 4, 3, 4, 3}},
                                           SelectionCase{"PistonRodSkipsSensorTwo", 0x0F, 1, {1, 3, 4, 1}},
                                           SelectionCase{"AllFourInTurn", 0x0F, 3, {1, 2, 3, 4, 1}},
                                           SelectionCase{"DeviceBitsAboveFourIgnored", 0xF4, 0, {3, 3, 3}},
                                           SelectionCase{"PistonRodWithOnlySensorTwoHasNone", 0x02, 1, {}},
                                           SelectionCase{"NoneEnabled", 0xF0, 0, {}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The argument is wider than a byte and signed, so both the largest mode byte, 255, and a negative
// index have to be refused here before either could index a record.
TEST(ServiceMode, OnlyTheTwoModesOfTheRecordsAreInRange)
{
    EXPECT_TRUE(luva::ModeInRange(0));
    EXPECT_TRUE(luva::ModeInRange(1));
    EXPECT_FALSE(luva::ModeInRange(2));
    EXPECT_FALSE(luva::ModeInRange(255));
    EXPECT_FALSE(luva::ModeInRange(-1));
}

// The four inputs are texts, as a field would show them, so that empty ones can be tried too. A
// refusal can be marked by -1 because an accepted nominal lies between 0 and 65535.
struct RecalculationCase {
    const char* name;
    const char* zero;
    const char* nominal;
    const char* need;
    const char* real;
    int expected; // -1: refused
    // Compared as a prefix, and only for refusals; a successful recalculation must leave the
    // message empty.
    const char* messageStart;
};

class Recalculation : public ::testing::TestWithParam<RecalculationCase>
{
};

TEST_P(Recalculation, GivesTheNewNominalOrRefuses)
{
    const RecalculationCase c = GetParam();
    const luva::Recalculation r =
        luva::RecalculateNominal(QString::fromUtf8(c.zero), QString::fromUtf8(c.nominal),
                                 QString::fromUtf8(c.need), QString::fromUtf8(c.real));
    if (c.expected < 0) {
        // The value is read only when the check fails, that is when there is one, so the
        // dereference never touches an empty optional.
        EXPECT_FALSE(r.nominal.has_value()) << *r.nominal;
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.messageStart))) << r.message.toStdString();
        EXPECT_TRUE(r.message.endsWith(QStringLiteral("Пересчёт не произведён."))) << r.message.toStdString();
    } else {
        // ASSERT leaves the test here if there is no value; the next line dereferences it.
        ASSERT_TRUE(r.nominal.has_value()) << r.message.toStdString();
        EXPECT_EQ(*r.nominal, c.expected);
        EXPECT_TRUE(r.message.isEmpty());
    }
}

// The expected values follow zero + (nominal - zero) * need / real. For the first case that is
// 1000 + 20000 * 5000 / 4000 = 26000. The fraction is cut: 1000 + 10000 * 10 / 3 gives 34333. A
// nominal below its zero is valid, and 30000 - 20000 * 1 / 2 gives 20000. Results outside 0 to
// 65535, such as 74750 or -10000, are refused and not wrapped into 16 bits. With 1e300 / 1e-300
// the quotient exceeds a double, so only the start of the message is compared.
INSTANTIATE_TEST_SUITE_P(
    Values, Recalculation,
    ::testing::Values(
        RecalculationCase{"TestLoadBelowNominal", "1000", "21000", "5000", "4000", 26000, ""},
        RecalculationCase{"FractionCut", "1000", "11000", "10", "3", 34333, ""},
        RecalculationCase{"NegativeDeltaShrinks", "30000", "10000", "1", "2", 20000, ""},
        RecalculationCase{"LargestCodeFits", "0", "65535", "1", "1", 65535, ""},
        RecalculationCase{"WouldWrapAbove", "1000", "60000", "5000", "4000", -1,
                          "Значение \"100%\" после пересчёта (74750)"},
        RecalculationCase{"WouldGoBelowZero", "30000", "10000", "2", "1", -1,
                          "Значение \"100%\" после пересчёта (-10000)"},
        RecalculationCase{"TinyRealLoadOverflows", "0", "65535", "1e300", "1e-300", -1, "Значение \"100%\""},
        RecalculationCase{"RealLoadZero", "1000", "21000", "5000", "0", -1,
                          "Значение в поле \"Реально нагружено\""},
        RecalculationCase{"RealLoadEmpty", "1000", "21000", "5000", "", -1,
                          "Значение в поле \"Реально нагружено\""},
        RecalculationCase{"NormalisationNotShown", "", "", "5000", "4000", -1, "Нормировки датчика"},
        RecalculationCase{"CapacityNotShown", "1000", "21000", "", "4000", -1, "Номинальная нагрузка"},
        RecalculationCase{"CapacityZero", "1000", "21000", "0", "4000", -1,
                          "Значение в поле \"Номинальное нагрузка на датчик\" отсутствует или равно нулю!"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ServiceMode, AdcLineShowsModeSensorAndCodeOrTheDevicesError)
{
    std::array<std::uint8_t, 32> status{};
    status[5] = 0;
    // Index 1 is the second sensor, whose code sits in bytes 8 and 9, low byte first: 31245 is
    // 0x7A0D, so 0x0D and then 0x7A.
    status[8] = 31245 & 0xFF;
    status[9] = 31245 >> 8;
    EXPECT_EQ(luva::AdcText(status, 1), QStringLiteral("1  Д2:31245"));
    status[5] = 1;
    EXPECT_EQ(luva::AdcText(status, 1), QStringLiteral("2  Д2:31245"));
    // Bit 0x10 of byte 4 reports an error and byte 16 holds its number. The mode and the code are
    // still in the status, yet the error text replaces the whole line.
    status[4] = 0x10;
    status[16] = 27;
    EXPECT_EQ(luva::AdcText(status, 1), QStringLiteral("E-27"));
}

TEST(ServiceMode, CapacityShownWithoutFractionAndOnlyWhenItIsANumber)
{
    EXPECT_EQ(luva::CapacityText(25000.9f), QStringLiteral("25000"));
    EXPECT_EQ(luva::CapacityText(0.0f), QStringLiteral("0"));
    EXPECT_EQ(luva::CapacityText(std::numeric_limits<float>::quiet_NaN()), QString());
    EXPECT_EQ(luva::CapacityText(std::numeric_limits<float>::infinity()), QString());
    // This value is a finite float, so a test for NaN and infinity alone would let it through; a
    // capacity too large to show as a whole number must give an empty text as well.
    EXPECT_EQ(luva::CapacityText(3.0e38f), QString());
}

TEST(ServiceMode, StoringANominalSetsTheMarkerAndNothingElse)
{
    // The reserved bytes and the first two marker bytes get values other than zero, so that
    // clearing too much, or failing to clear the marker, shows up in the comparison.
    records::TLuvaNormir normir{};
    for (auto& b : normir.Reserved32)
        b = 0x33;
    normir.Marker[0] = 7;
    normir.Marker[1] = 8;
    normir.Reserved43[4] = 0x44;
    // Copied before the call and then changed by hand: the nominal of mode index 1 and sensor
    // index 2, and the marker 0, 0, 1. Comparing the whole record by bytes also catches a write to
    // a neighbouring field.
    records::TLuvaNormir expected = normir;
    expected.Modes[1].Nominal[2] = 26000;
    expected.Marker[0] = 0;
    expected.Marker[1] = 0;
    expected.Marker[2] = 1;
    luva::StoreNominal(normir, 1, 2, 26000);
    EXPECT_EQ(std::memcmp(&normir, &expected, sizeof normir), 0);
}

} // namespace

namespace luva
{

// A tick's or the entry's step: how it goes on and what it shows.
template <class Step>
void printStep(const Step& step, std::ostream* os)
{
    // An unset text means that the window keeps what it shows, while an empty one clears it. The
    // two must print differently, or a failed comparison could not be understood.
    const auto text = [](const std::optional<QString>& t) {
        return t ? "\"" + t->toStdString() + "\"" : std::string("as it is");
    };
    *os << "{next " << static_cast<int>(step.next) << ", caption " << text(step.caption) << ", live code "
        << text(step.liveCode) << "}";
}

// googletest finds PrintTo through the namespace of the argument's type, so this overload and the
// ones for EntryStep and TakeRequest have to stand in luva and not in the unnamed namespace.
void PrintTo(const TickStep& step, std::ostream* os)
{
    printStep(step, os);
}

void PrintTo(const EntryStep& step, std::ostream* os)
{
    printStep(step, os);
}

// Pending without an action is a result of its own: the press was used up but gives no command.
// Printing "none" keeps it apart from a real action.
void PrintTo(const TakeRequest& take, std::ostream* os)
{
    *os << "{pending " << take.pending << ", action ";
    if (take.action)
        *os << int(*take.action);
    else
        *os << "none";
    *os << "}";
}

} // namespace luva

namespace
{

using luva::TickGoesOn;
using luva::TickStep;
using windows::ServiceState;

constexpr std::array<bool, 4> kAll{true, true, true, true};

// A 32-byte service status: mode, the four ADC codes, and the device's error when code is not 0.
std::array<std::uint8_t, 32> serviceStatus(std::uint8_t mode, std::uint8_t errorCode = 0)
{
    std::array<std::uint8_t, 32> status{};
    status[5] = mode;
    for (int s = 0; s < 4; ++s) {
        // The codes run from 10001 for sensor 1 to 10004 for sensor 4, low byte first from byte 6
        // on. As they differ, a text built from the wrong sensor's bytes cannot match.
        status[6 + 2 * s] = static_cast<std::uint8_t>((10001 + s) & 0xFF);
        status[7 + 2 * s] = static_cast<std::uint8_t>((10001 + s) >> 8);
    }
    if (errorCode != 0) {
        // The flag in byte 4 and the number in byte 16 are set together. The ADC codes stay in
        // place, so a test can see that the error wins over them.
        status[4] = 0x10;
        status[16] = errorCode;
    }
    return status;
}

struct BeginCase {
    const char* name;
    bool selectRequested;
    std::array<bool, 4> enabled;
    // An index from 0, like selectedAfter, unlike the sensor numbers of SelectionCase.
    int selected;
    bool reload;
    int selectedAfter;
    bool haveSensor;
};

void PrintTo(const BeginCase& c, std::ostream* os)
{
    *os << c.name;
}

class BeginTick : public ::testing::TestWithParam<BeginCase>
{
};

// BeginTick uses up a press, moves the selection and passes over sensors that are not enabled, all
// in the state it is given. A fresh state is built for each mode, because the call changes it.
TEST_P(BeginTick, MovesTheSelectionAndSaysWhetherASensorIsSelected)
{
    const BeginCase& c = GetParam();
    // The normalisations are read again whatever the mode: a mode outside the records changes nothing.
    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ServiceState s;
        s.currentMode = mode;
        s.selectRequested = c.selectRequested;
        s.sensorEnabled = c.enabled;
        s.selectedSensor = c.selected;
        s.reload = c.reload;
        const luva::TickStart start = luva::BeginTick(s);
        EXPECT_EQ(start.haveSensor, c.haveSensor);
        EXPECT_EQ(start.readNormalisations, c.reload);
        EXPECT_EQ(s.selectedSensor, c.selectedAfter);
        EXPECT_FALSE(s.selectRequested);
        EXPECT_EQ(s.reload, c.reload); // only the read itself takes the request away
    }
}

// A press moves on by one, and then sensors that are not enabled are skipped: from index 0 with
// only 0 and 3 enabled it ends at 3. The skip also happens without a press, here from 0 to 2. With
// none enabled the press still counts, from 1 to 2, but haveSensor is false.
INSTANTIATE_TEST_SUITE_P(
    LuvaServiceRules, BeginTick,
    ::testing::Values(
        BeginCase{"NoPressKeepsTheSensor", false, kAll, 1, true, 1, true},
        BeginCase{"PressMovesOn", true, kAll, 1, false, 2, true},
        BeginCase{"PressWrapsFromFourToOne", true, kAll, 3, true, 0, true},
        BeginCase{"PressSkipsASensorThatIsNotEnabled", true, {true, false, false, true}, 0, false, 3, true},
        BeginCase{
            "SensorNotEnabledIsLeftWithoutAPress", false, {false, false, true, false}, 0, false, 2, true},
        BeginCase{"NoneEnabledLeavesTheSelectionWhereThePressPutIt", true, {}, 1, true, 2, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LuvaServiceRules, NormalisationsThatFailTheirCheckAreReadAgainByTheNextTick)
{
    ServiceState s;
    s.reload = true;
    // The parentheses around the step keep the commas inside its braces from being taken as
    // separators of the macro's arguments.
    EXPECT_EQ(luva::NormalisationsRead(s, false),
              (TickStep{.next = TickGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Normir")}));
    EXPECT_TRUE(s.reload);
    // The caption is set to an empty text, not left unset, so that the error from the failed read
    // disappears. Only this good read drops reload; dropping it on failure would leave the old
    // normalisations in use.
    EXPECT_EQ(luva::NormalisationsRead(s, true), (TickStep{.next = TickGoesOn::Next, .caption = QString()}));
    EXPECT_FALSE(s.reload);
}

struct ValuesCase {
    const char* name;
    int mode;
    int sensor;
    std::array<bool, 4> enabled;
    luva::SensorValues shown;
};

void PrintTo(const ValuesCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectedSensorValues : public ::testing::TestWithParam<ValuesCase>
{
};

// Expects the zero, the nominal, their difference, the capacity of the mode and the mode's number.
// Index mistakes show because neighbouring fields differ: mode 1 with sensor 1 has zero 100 + 10 +
// 1 = 111 and nominal 211, so the span is 100.
TEST_P(SelectedSensorValues, ShowsTheSensorsCodesTheirSpanAndTheModesCapacityOrNothing)
{
    const ValuesCase& c = GetParam();
    records::TLuvaNormir normir{};
    // Every other field holds something else, so that a wrong index shows.
    for (int m = 0; m < records::kLuvaModes; ++m)
        for (int s = 0; s < records::kLuvaSensors; ++s) {
            normir.Modes[m].Zero[s] = static_cast<std::uint16_t>(100 + 10 * m + s);
            normir.Modes[m].Nominal[s] = static_cast<std::uint16_t>(200 + 10 * m + s);
        }
    // These must follow the loop, which would overwrite them. They give the widest spans, 65535
    // and -65535, neither of which fits a signed 16-bit number.
    normir.Modes[0].Zero[0] = 0;
    normir.Modes[0].Nominal[0] = 65535;
    normir.Modes[1].Zero[3] = 65535;
    normir.Modes[1].Nominal[3] = 0;
    records::TLuvaSettings settings{};
    // The first mode takes Gruz1 and the second Gruz2; the fraction checks that 25000.9 is shown
    // as 25000.
    settings.Gruz1 = 25000.9f;
    settings.Gruz2 = 4000.0f;
    ServiceState s;
    s.currentMode = c.mode;
    s.selectedSensor = c.sensor;
    s.sensorEnabled = c.enabled;
    EXPECT_EQ(luva::SelectedSensorValues(normir, settings, s), c.shown);
}

// Two kinds of nothing are kept apart. Without a usable sensor (not enabled, index 4 or index -1)
// the values are empty but the mode's number stays. With a mode beyond the records, 2 or 255, that
// number is empty too, although the sensor is enabled.
INSTANTIATE_TEST_SUITE_P(
    LuvaServiceRules, SelectedSensorValues,
    ::testing::Values(
        ValuesCase{"FirstModeFirstSensorWidestSpan", 0, 0, kAll, {true, "0", "65535", "65535", "25000", "1"}},
        ValuesCase{
            "SecondModeLastSensorNegativeSpan", 1, 3, kAll, {true, "65535", "0", "-65535", "4000", "2"}},
        ValuesCase{"SecondModeSecondSensor", 1, 1, kAll, {true, "111", "211", "100", "4000", "2"}},
        ValuesCase{"SensorNotEnabled", 1, 1, {true, false, true, true}, {false, "", "", "", "", "2"}},
        ValuesCase{"SensorBeyondTheFour", 0, 4, kAll, {false, "", "", "", "", "1"}},
        ValuesCase{"NoSensorSelected", 0, -1, kAll, {false, "", "", "", "", "1"}},
        ValuesCase{"ModeJustBeyondTheRecords", 2, 0, kAll, {false, "", "", "", "", ""}},
        ValuesCase{"LargestModeByte", 255, 0, kAll, {false, "", "", "", "", ""}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LuvaServiceRules, RecalculationRequestIsTakenOnce)
{
    ServiceState s;
    s.recalculationRequested = true;
    EXPECT_TRUE(luva::TakeRecalculationRequest(s));
    EXPECT_FALSE(s.recalculationRequested);
    // Asking again must give false, or one press would recalculate on each later tick.
    EXPECT_FALSE(luva::TakeRecalculationRequest(s));
}

// An empty refusal means the recalculation may go on. The mode is checked before the sensor: mode
// 255 with no sensor enabled names the mode, as 256. The sensor check concerns the selected one,
// so index 0 is refused while the other three are enabled, and index 4 is refused with all
// enabled.
TEST(LuvaServiceRules, RecalculationNeedsAModeOfTheRecordsAndAnEnabledSensor)
{
    const struct {
        int mode;
        int sensor;
        std::array<bool, 4> enabled;
        const char* refusal;
    } cases[] = {
        {0, 0, kAll, ""},
        {1, 3, {false, false, false, true}, ""},
        {2, 0, kAll, "Неизвестный режим прибора: 3. Пересчёт не произведён."},
        {255, 0, {}, "Неизвестный режим прибора: 256. Пересчёт не произведён."},
        {1, 0, {false, true, true, true}, "Нет включённых датчиков. Пересчёт не произведён."},
        {0, 4, kAll, "Нет включённых датчиков. Пересчёт не произведён."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", sensor " << c.sensor);
        ServiceState s;
        s.currentMode = c.mode;
        s.selectedSensor = c.sensor;
        s.sensorEnabled = c.enabled;
        EXPECT_EQ(luva::RecalculationRefusal(s), QString::fromUtf8(c.refusal));
    }
}

struct TakeCase {
    const char* name;
    bool zero;
    bool nominal;
    bool haveSensor;
    int mode;
    // The first member says whether a press was pending and the second which action it gives, if
    // any.
    luva::TakeRequest take;
    bool zeroAfter;
    bool nominalAfter;
};

void PrintTo(const TakeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TakeCodeRequest : public ::testing::TestWithParam<TakeCase>
{
};

TEST_P(TakeCodeRequest, TakesOnePressTheZeroFirstAndSendsItOnlyForASensorOfAKnownMode)
{
    const TakeCase& c = GetParam();
    ServiceState s;
    s.zeroRequested = c.zero;
    s.nominalRequested = c.nominal;
    s.currentMode = c.mode;
    EXPECT_EQ(luva::TakeCodeRequest(s, c.haveSensor), c.take);
    EXPECT_EQ(s.zeroRequested, c.zeroAfter);
    EXPECT_EQ(s.nominalRequested, c.nominalAfter);
}

// With both presses pending the zero is taken and the nominal stays for the next call. Without a
// sensor, or with mode 2, the press is still used up but carries no action, so it cannot fire
// later, when a sensor or a known mode has come back.
INSTANTIATE_TEST_SUITE_P(
    LuvaServiceRules, TakeCodeRequest,
    ::testing::Values(
        TakeCase{"NothingPending", false, false, true, 0, {false, std::nullopt}, false, false},
        TakeCase{"Zero", true, false, true, 0, {true, device::kLuvaActionTakeZero}, false, false},
        TakeCase{"Nominal", false, true, true, 1, {true, device::kLuvaActionTakeNominal}, false, false},
        TakeCase{"BothTheZeroFirst", true, true, true, 1, {true, device::kLuvaActionTakeZero}, false, true},
        TakeCase{"NoSensor", true, false, false, 0, {true, std::nullopt}, false, false},
        TakeCase{"ModeOutsideTheRecords", false, true, true, 2, {true, std::nullopt}, false, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LuvaServiceRules, ATakenCodeReadsTheNormalisationsAgainAfterTheWait)
{
    ServiceState s;
    s.reload = false;
    EXPECT_EQ(luva::CodeTaken(s), (TickStep{.next = TickGoesOn::Wait}));
    // The device now holds a new code, so the normalisations read earlier are out of date; the
    // flag makes a later tick fetch them again.
    EXPECT_TRUE(s.reload);
}

// A status that fails its check gives Wait whatever mode it carries, so its mode byte is never
// acted on. A good one is compared with the current mode and asks for a new entry when they
// differ. Mode 255 on both sides goes on, as an unknown mode alone is no reason to enter again.
TEST(LuvaServiceRules, StatusReadGoesOnInTheSameModeAndEntersAgainInAnother)
{
    const struct {
        bool good;
        std::uint8_t statusMode;
        int currentMode;
        TickStep step;
        // The default lets the rows about the mode alone leave this out.
        bool settingsMissing = false;
    } cases[] = {
        {true, 0, 0, {.next = TickGoesOn::Next, .caption = QString()}},
        {true, 255, 255, {.next = TickGoesOn::Next, .caption = QString()}},
        {true, 1, 0, {.next = TickGoesOn::Reenter, .caption = QString()}},
        {true, 0, 2, {.next = TickGoesOn::Reenter, .caption = QString()}},
        {false, 1, 0, {.next = TickGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Oper")}},
        // The settings of the mode could not be read: the entry is tried again in any mode.
        {true, 0, 0, {.next = TickGoesOn::Reenter, .caption = QString()}, true},
        {false, 0, 0, {.next = TickGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Oper")}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "good " << c.good << ", status mode " << int(c.statusMode) << ", current mode "
                     << c.currentMode << ", settings missing " << c.settingsMissing);
        ServiceState s;
        s.currentMode = c.currentMode;
        s.modeRecordMissing = c.settingsMissing;
        EXPECT_EQ(luva::StatusRead(s, c.good, serviceStatus(c.statusMode)), c.step);
        EXPECT_EQ(s.currentMode, c.currentMode); // only the entry follows the device's mode
    }
}

TEST(LuvaServiceRules, AnEntryStatusThatFailsItsCheckOffersNothingAndIsEnteredAgain)
{
    using luva::EntryGoesOn;
    using luva::EntryStep;
    windows::ServiceState s;
    // The same mode as in the later status, so the Reenter expected below can come only from
    // entryStatusMissing and not from a change of mode.
    s.currentMode = 1;
    s.zeroRequested = true;
    EXPECT_EQ(luva::EntryStatusRead(s, false), (EntryStep{.next = EntryGoesOn::Wait,
                                                          .caption = QStringLiteral("Ошибка CRC! Oper"),
                                                          .liveCode = QString()}));
    EXPECT_TRUE(s.entryStatusMissing);
    // A press made before the failed entry is dropped, so that it does not act on a mode that was
    // never confirmed.
    EXPECT_FALSE(s.zeroRequested);
    // The tick's next good status enters again, in the same mode as well.
    EXPECT_EQ(luva::StatusRead(s, true, serviceStatus(1)).next, luva::TickGoesOn::Reenter);
    EXPECT_EQ(luva::EntryStatusRead(s, true), (EntryStep{.next = EntryGoesOn::Next, .caption = QString()}));
    EXPECT_FALSE(s.entryStatusMissing);
}

// modeRecordMissing serves as the memory of a run of failures: the message comes with the first
// failure, when the flag was still clear, and later failures repeat only the caption. A good read
// clears the flag, so the next failure is told again.
TEST(LuvaServiceRules, SettingsThatFailTheirCheckAreToldOnceARunAndAGoodReadEndsIt)
{
    using luva::EntryGoesOn;
    using luva::EntryStep;
    const QString notLoaded = QStringLiteral("Режим не загружен! Повторите действие ещё раз.");
    const EntryStep failed{
        .next = EntryGoesOn::Wait, .caption = QStringLiteral("Ошибка CRC! Regim"), .liveCode = QString()};
    EntryStep told = failed;
    told.message = notLoaded;
    const struct {
        bool good;
        bool missingBefore;
        EntryStep step;
        bool missingAfter;
    } cases[] = {
        {true, false, {.next = EntryGoesOn::Next, .caption = QString()}, false},
        {true, true, {.next = EntryGoesOn::Next, .caption = QString()}, false},
        {false, false, told, true},
        {false, true, failed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "good " << c.good << ", missing before " << c.missingBefore);
        ServiceState s;
        s.modeRecordMissing = c.missingBefore;
        s.zeroRequested = s.recalculationRequested = true;
        EXPECT_EQ(luva::EntrySettingsRead(s, c.good), c.step);
        EXPECT_EQ(s.modeRecordMissing, c.missingAfter);
        // After a failed read neither request may be left; a good read must not throw them away.
        EXPECT_EQ(s.zeroRequested || s.recalculationRequested, !c.missingAfter);
    }
}

struct EntryCase {
    const char* name;
    std::uint8_t flags;         // the settings' Flags (bit 7: configured)
    std::uint8_t sensors;       // the settings' Sensors
    std::int8_t configuration;  // the settings' Configuration
    std::uint8_t mode;          // the status' Mode
    luva::EntryStep step;
    int selectedAfter;
    std::array<bool, 4> enabledAfter;
    bool entered; // the outputs, the reload and the entry's success were taken
    bool outOfRange;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntrySettingsTaken : public ::testing::TestWithParam<EntryCase>
{
};

// Differs from the flags each configured case expects, so it shows whether the entry replaced them
// or left them alone.
constexpr std::array<bool, 4> kStateBefore{false, false, true, false};

// The state before the entry: another sensor selected, a failed entry, no reload, other outputs.
TEST_P(EntrySettingsTaken, TakesTheModeTheSensorsAndTheOutputsOfAConfiguredDevice)
{
    const EntryCase& c = GetParam();
    records::TLuvaSettings settings{};
    settings.Flags = c.flags;
    settings.Sensors = c.sensors;
    settings.Configuration = c.configuration;
    records::TLuvaStatus record{};
    record.Mode = c.mode;
    record.Outputs = 0x02;
    std::array<std::uint8_t, 32> status{};
    // Here the fields are set by name and copied over the raw bytes, which relies on TLuvaStatus
    // having the layout of the status and being no longer than 32 bytes.
    std::memcpy(status.data(), &record, sizeof record);
    ServiceState s;
    s.selectedSensor = 2;
    s.sensorEnabled = kStateBefore;
    s.entryFailed = true;
    s.reload = false;
    s.outputByte = 0x01;

    EXPECT_EQ(luva::EntrySettingsTaken(s, settings, status), c.step);
    EXPECT_EQ(s.currentMode, c.mode); // followed even when the entry goes no further
    EXPECT_EQ(s.modeOutOfRange, c.outOfRange);
    EXPECT_EQ(s.selectedSensor, c.selectedAfter);
    EXPECT_EQ(s.sensorEnabled, c.enabledAfter);
    // The outputs, the reload and the end of the failed entry go together: an entry that stops
    // early must leave the three as they were.
    EXPECT_EQ(s.outputByte, c.entered ? 0x02 : 0x01);
    EXPECT_EQ(s.reload, c.entered);
    EXPECT_EQ(s.entryFailed, !c.entered);
}

// The selection starts over from the first sensor: from index 2, mask 0x0E leads to 1, although 2
// is enabled as well. Flags 0x7F lack just bit 7, so the entry waits with "E - 13" and keeps
// sensors and selection. With no usable sensor it goes idle, having taken the flags and put the
// selection at 0, but not the outputs. A mode outside the records, 7, does not stop the entry; it
// is only marked.
INSTANTIATE_TEST_SUITE_P(
    LuvaServiceRules, EntrySettingsTaken,
    ::testing::Values(
        EntryCase{"Configured", 0x80, 0x0F, 0, 1, {.next = luva::EntryGoesOn::Ready}, 0, kAll, true, false},
        EntryCase{"FirstSensorNotInUse",
                  0x80,
                  0x0E,
                  0,
                  0,
                  {.next = luva::EntryGoesOn::Ready},
                  1,
                  {false, true, true, true},
                  true,
                  false},
        EntryCase{"ModeOutsideTheRecords", 0xBF, 0x01, 0, 7, {.next = luva::EntryGoesOn::Ready}, 0,
                  {true, false, false, false}, true, true},
        EntryCase{"NotConfigured",
                  0x7F,
                  0x0F,
                  0,
                  1,
                  {.next = luva::EntryGoesOn::Wait, .liveCode = QStringLiteral("E - 13")},
                  2,
                  kStateBefore,
                  false,
                  false},
        EntryCase{"NoSensorInUse", 0x80, 0xF0, 0, 0, {.next = luva::EntryGoesOn::Idle}, 0,
                  {false, false, false, false}, false, false},
        EntryCase{"PistonAndRodNeverUseSensorTwo", 0x80, 0x02, 1, 0, {.next = luva::EntryGoesOn::Idle}, 0,
                  {false, false, false, false}, false, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct PollCase {
    const char* name;
    int mode;
    int sensor;
    bool haveSensor;
    std::uint8_t errorCode;
    TickStep step;
};

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.name;
}

class Polled : public ::testing::TestWithParam<PollCase>
{
};

TEST_P(Polled, ShowsTheLiveCodeAndEndsTheRunOfFailures)
{
    const PollCase& c = GetParam();
    ServiceState s;
    s.currentMode = c.mode;
    s.selectedSensor = c.sensor;
    // A poll that was answered ends the run of failures, even when the answer is a device error or
    // an unknown mode; the count is about failed ticks, not about what the device reports.
    s.tickFailures = 4;
    EXPECT_EQ(luva::Polled(s, c.haveSensor, serviceStatus(static_cast<std::uint8_t>(c.mode), c.errorCode)),
              c.step);
    EXPECT_EQ(s.tickFailures, 0);
}

// Leaves the caption unset, so these cases also check that the poll does not touch it.
TickStep liveCode(const char* text)
{
    return {.next = TickGoesOn::Wait, .liveCode = QString::fromUtf8(text)};
}

// The order of the cases' rules matters: an unknown mode comes first, then the device's error,
// then the missing sensor, and last the ADC code. So mode 255 with error 27 shows mode 256, while
// error 27 without a sensor in a known mode shows "E-27". Only the unknown mode sets a caption as
// well.
INSTANTIATE_TEST_SUITE_P(
    LuvaServiceRules, Polled,
    ::testing::Values(PollCase{"FirstModeFirstSensor", 0, 0, true, 0, liveCode("1  Д1:10001")},
                      PollCase{"SecondModeLastSensor", 1, 3, true, 0, liveCode("2  Д4:10004")},
                      PollCase{"DeviceError", 0, 2, true, 27, liveCode("E-27")},
                      PollCase{"NoSensor", 1, 0, false, 0, liveCode("Нет датчиков")},
                      PollCase{"NoSensorButADeviceError", 1, 0, false, 27, liveCode("E-27")},
                      PollCase{"ModeJustBeyondTheRecords",
                               2,
                               0,
                               true,
                               0,
                               {.next = TickGoesOn::Wait,
                                .caption = QStringLiteral("Неизвестный режим прибора: 3"),
                                .liveCode = QStringLiteral("Нет режима 3")}},
                      PollCase{"ModeOutsideTheRecordsBeforeTheDevicesError",
                               255,
                               0,
                               false,
                               27,
                               {.next = TickGoesOn::Wait,
                                .caption = QStringLiteral("Неизвестный режим прибора: 256"),
                                .liveCode = QStringLiteral("Нет режима 256")}}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
