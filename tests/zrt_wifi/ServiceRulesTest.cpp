/*
 * Checks the rules by which one tick, or one entry into a mode, changes a ServiceState and tells
 * the caller how to go on. Most tests fill a state, call one rule with a ready-made device answer,
 * then compare the returned TickStep or EntryStep and the fields it touched. The rules are linked
 * through flags in that state: a reload request left set makes BeginTick ask for a read, and a
 * failed entry makes StatusPolled answer Reenter. In an expected step an empty optional means the
 * caption or live code stays as it is, while QString() blanks the live code.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>

#include "device/ZrtLink.h"
#include "zrt_wifi/ServiceRules.h"

namespace zrt
{

// Readable failures for the steps' results.
void PrintTo(const ServiceCaption& caption, std::ostream* os)
{
    // There is no default branch, so a compiler with switch warnings on points out an enumerator
    // added later. Until it gets a case of its own, such a value prints as nothing.
    switch (caption) {
    case ServiceCaption::Normal:
        *os << "Normal";
        return;
    case ServiceCaption::CrcError:
        *os << "CrcError";
        return;
    case ServiceCaption::CrcErrorInNormalisations:
        *os << "CrcErrorInNormalisations";
        return;
    }
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay in zrt beside
// TickStep; elsewhere a failed comparison falls back to the library's default output. A live code
// that is set but empty prints as nothing, which keeps it apart from one that is not set.
void PrintTo(const TickStep& step, std::ostream* os)
{
    *os << "{next " << static_cast<int>(step.next) << ", caption ";
    if (step.caption)
        PrintTo(*step.caption, os);
    else
        *os << "as it is";
    *os << ", live code " << (step.liveCode ? step.liveCode->toStdString() : std::string("as it is")) << "}";
}

// The message is printed in quotes, so that an expected refusal without text shows as "" and not
// as a gap at the end of the line.
void PrintTo(const EntryStep& step, std::ostream* os)
{
    *os << "{next " << static_cast<int>(step.next) << ", caption ";
    if (step.caption)
        PrintTo(*step.caption, os);
    else
        *os << "as it is";
    *os << ", live code " << (step.liveCode ? step.liveCode->toStdString() : std::string("as it is"))
        << ", message \"" << step.message.toStdString() << "\"}";
}

} // namespace zrt

namespace
{

using windows::ServiceState;
using zrt::EntryGoesOn;
using zrt::EntryStep;
using zrt::ServiceCaption;
using zrt::TickGoesOn;
using zrt::TickStep;

// Sensor selection and the read of the normalisations at the start of a tick.
struct BeginCase {
    const char* name;
    bool selectRequested;
    std::array<bool, 4> enabled;
    // Sensors and modes are counted from 0 in the state and from 1 in the texts shown, so index 2
    // appears as sensor 3.
    int selected;
    bool reload;
    bool modeOutOfRange;
    int selectedAfter;
    bool readsNormalisations;
};

// Gives a failing row its name in the output in place of a dump of the struct's bytes. The other
// case structs have the same kind of overload.
void PrintTo(const BeginCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture bears the name of the function it tests. Inside a TEST_P body the plain name means
// this class, which is why the calls are written with zrt::.
class BeginTick : public ::testing::TestWithParam<BeginCase>
{
};

TEST_P(BeginTick, MovesTheSelectionAndAsksForTheNormalisations)
{
    const BeginCase& c = GetParam();
    ServiceState s;
    s.selectRequested = c.selectRequested;
    s.sensorEnabled = c.enabled;
    s.selectedSensor = c.selected;
    s.reload = c.reload;
    s.modeOutOfRange = c.modeOutOfRange;
    EXPECT_EQ(zrt::BeginTick(s), c.readsNormalisations);
    EXPECT_EQ(s.selectedSensor, c.selectedAfter);
    // The press is used up in each row, also where no move was possible. Were it left set, the
    // selection would move again on the following tick.
    EXPECT_FALSE(s.selectRequested);
    EXPECT_EQ(s.reload, c.reload); // only the read itself takes the request away
}

constexpr std::array<bool, 4> kAll{true, true, true, true};

// Two rows need tracing. With sensors {true, false, true, true} a press moves 0 to 1, which is not
// enabled, and so on to 2. With none enabled the press moves 2 to 3 and the search for an enabled
// sensor finds none, so 3 stays. The row names become part of the test names, so they must be
// unique and use plain letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, BeginTick,
    ::testing::Values(
        BeginCase{"NoPressKeepsTheSensor", false, kAll, 1, true, false, 1, true},
        BeginCase{"PressMovesOn", true, kAll, 1, true, false, 2, true},
        BeginCase{"PressWrapsFromFourToOne", true, kAll, 3, false, false, 0, false},
        BeginCase{
            "PressSkipsASensorThatIsNotEnabled", true, {true, false, true, true}, 0, false, false, 2, false},
        BeginCase{
            "SensorNotEnabledIsLeftWithoutAPress", false, {false, true, true, true}, 0, true, false, 1, true},
        BeginCase{"NoneEnabledLeavesTheSelectionWhereThePressPutIt", true, {}, 2, true, false, 3, true},
        BeginCase{"NoReloadReadsNothing", false, kAll, 0, false, false, 0, false},
        BeginCase{"ModeWithoutRecordsReadsNothing", false, kAll, 0, true, true, 0, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct BlockCase {
    const char* name;
    device::BlockCheck check;
    TickStep step;
    bool loaded; // the block is the one shown from now on
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class NormalisationsRead : public ::testing::TestWithParam<BlockCase>
{
};

// The state starts with a read pending and nothing loaded, as it is after BeginTick has asked for
// the block. The two flags then have to move together: a good block sets one and clears the other,
// a failed one changes neither.
TEST_P(NormalisationsRead, GoodBlockIsTakenOtherwiseTheTickWaits)
{
    const BlockCase& c = GetParam();
    ServiceState s;
    s.reload = true;
    s.normalisationLoaded = false;
    EXPECT_EQ(zrt::NormalisationsRead(s, c.check), c.step);
    // A failed read keeps the request, so the next BeginTick asks for the block again without a
    // new press.
    EXPECT_EQ(s.reload, !c.loaded);
    EXPECT_EQ(s.normalisationLoaded, c.loaded);
}

// The {} at the end of each step is a live code that is not set, so the text on screen stays. Both
// failures wait for the next tick, but only the bad CRC gets a caption of its own; a wrong block
// leaves the normal one.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, NormalisationsRead,
    ::testing::Values(
        BlockCase{"Good", device::BlockCheck::Good, {TickGoesOn::Next, ServiceCaption::Normal, {}}, true},
        BlockCase{"BadCrc",
                  device::BlockCheck::BadCrc,
                  {TickGoesOn::Wait, ServiceCaption::CrcErrorInNormalisations, {}},
                  false},
        BlockCase{"WrongBlock",
                  device::BlockCheck::WrongBlock,
                  {TickGoesOn::Wait, ServiceCaption::Normal, {}},
                  false}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct ValuesCase {
    const char* name;
    int mode;
    int sensor;
    std::int16_t zero;
    std::int16_t nominal;
    float capacity;
    // The expected values are texts, so the rows with NaN compare an empty string and never NaN
    // itself, which is not equal even to itself.
    zrt::SensorValues shown;
};

void PrintTo(const ValuesCase& c, std::ostream* os)
{
    *os << c.name;
}

class SelectedSensorValues : public ::testing::TestWithParam<ValuesCase>
{
};

TEST_P(SelectedSensorValues, ShowsTheSensorsCodesTheirSpanAndTheModesCapacity)
{
    const ValuesCase& c = GetParam();
    records::TNormalisationBlock normalisations{};
    // Every other field holds something else, so that a wrong index shows.
    for (int m = 0; m < 4; ++m)
        for (int s = 0; s < 4; ++s) {
            // The fillers run from -1 to -16 here and from -100 to -115 for the nominals, without
            // a repeat. Mode 1, sensor 2 gets -7 and -106, so a swapped or shifted index gives a
            // text that no row expects.
            normalisations.Modes[m].Zero[s] = static_cast<std::int16_t>(-1 - m * 4 - s);
            normalisations.Modes[m].Nominal[s] = static_cast<std::int16_t>(-100 - m * 4 - s);
        }
    normalisations.Modes[c.mode].Zero[c.sensor] = c.zero;
    normalisations.Modes[c.mode].Nominal[c.sensor] = c.nominal;
    records::TModeRecord record{};
    record.SumGruz = c.capacity;
    ServiceState s;
    s.currentMode = c.mode;
    s.selectedSensor = c.sensor;
    EXPECT_EQ(zrt::SelectedSensorValues(normalisations, record, s), c.shown);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The span is nominal minus zero and needs more than 16 bits: -30000 - 30000 gives -60000, and
// 32767 - (-32768) gives 65535. The last text is the mode counted from one, as NegativeSpan shows
// with mode 1, sensor 2 and "2". The capacity has one decimal after a comma, and is blank when it
// is NaN or infinite.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, SelectedSensorValues,
    ::testing::Values(
        ValuesCase{"FirstModeFirstSensor", 0, 0, 1000, 11000, 10.0f, {"1000", "11000", "10000", "10,0", "1"}},
        ValuesCase{"LastModeLastSensor", 3, 3, 1303, 11303, 12.5f, {"1303", "11303", "10000", "12,5", "4"}},
        ValuesCase{"NegativeSpan", 1, 2, 30000, -30000, 0.0f, {"30000", "-30000", "-60000", "0,0", "2"}},
        ValuesCase{"FieldLimits", 2, 1, -32768, 32767, 5.0f, {"-32768", "32767", "65535", "5,0", "3"}},
        ValuesCase{"CapacityNoNumber", 0, 1, 0, 0, kNaN, {"0", "0", "0", "", "1"}},
        ValuesCase{"CapacityInfinite", 0, 1, 0, 0, kInfinity, {"0", "0", "0", "", "1"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The answer is true only when a request is pending and the mode is usable, so the four rows cover
// the whole table.
TEST(ZrtServiceRules, RecalculationRequestIsTakenAndServedOnlyInAModeWithRecords)
{
    const struct {
        bool requested;
        bool modeUsable;
        bool served;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "requested " << c.requested << ", usable " << c.modeUsable);
        ServiceState s;
        s.recalculationRequested = c.requested;
        EXPECT_EQ(zrt::TakeRecalculationRequest(s, c.modeUsable), c.served);
        // The request is also dropped when it is refused. Otherwise a press in a mode without
        // records would start a recalculation later, once a usable mode is entered.
        EXPECT_FALSE(s.recalculationRequested);
    }
}

// A profile whose messages differ from every program's, so that a refusal shows whose text it took.
windows::ServiceWindowProfile testProfile()
{
    return {
        .caption = QStringLiteral("Окно"),
        .requiredLoadLabel = QStringLiteral("Номинал"),
        .actualLoadLabel = QStringLiteral("Груз"),
        .zeroLoadMessage = QStringLiteral("нет груза"),
        .zeroRequiredLoadMessage = QStringLiteral("нет номинала"),
        .visibleOutputs = 8,
    };
}

// The four inputs are texts as typed into the fields, with a decimal comma, because reading them
// as numbers is part of what is tested.
struct RecalculationCase {
    const char* name;
    const char* zero;
    const char* nominal;
    const char* requiredLoad;
    const char* actualLoad;
    bool loaded;
    // Empty means that nothing may be written to the device. It also tells a success from a silent
    // refusal, since both have an empty message.
    std::optional<std::int16_t> written;
    const char* message; // the whole refusal
};

void PrintTo(const RecalculationCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecalculateNominal : public ::testing::TestWithParam<RecalculationCase>
{
};

TEST_P(RecalculateNominal, GivesTheNewNominalOrTheRefusal)
{
    const RecalculationCase& c = GetParam();
    ServiceState s;
    s.normalisationLoaded = c.loaded;
    const zrt::Recalculation r = zrt::RecalculateNominal(testProfile(), s,
                                                         {.zero = QString::fromUtf8(c.zero),
                                                          .nominal = QString::fromUtf8(c.nominal),
                                                          .requiredLoad = QString::fromUtf8(c.requiredLoad),
                                                          .actualLoad = QString::fromUtf8(c.actualLoad)});
    EXPECT_EQ(r.nominal, c.written);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
}

const char* const kNotANumber =
    "Значение в поле \"Номинальное нагрузка на датчик\" не является числом! Пересчёт не произведён.";
const char* const kNotLoaded = "Нормировки не загружены из прибора. Пересчёт не произведён.";
const char* const kOutOfRange =
    "Пересчитанная нормировка \"100%\" выходит за пределы -32768...32767. Пересчёт не "
    "произведён, в прибор ничего не записано.";

// The new nominal is zero + (nominal - zero) * required / actual: 1000 + 10000 * 10 / 8 = 13500,
// and with 12.5 as the actual load 9000. The range check is exact: 32767 and -32768 pass, while
// 32767 * 2 = 65534 and -16385 * 2 = -32770 are refused and not cut to 16 bits. An actual load
// that is no number gets the same message as zero, but a required load that is no number has its
// own; a lone space counts as empty.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, RecalculateNominal,
    ::testing::Values(
        RecalculationCase{"TestLoadBelowNominal", "1000", "11000", "10,0", "8,0", true, 13500, ""},
        RecalculationCase{"TestLoadAboveNominal", "1000", "11000", "10,0", "12,5", true, 9000, ""},
        RecalculationCase{"LargestCodeFits", "0", "32767", "1", "1", true, 32767, ""},
        RecalculationCase{"SmallestCodeFits", "0", "-32768", "1", "1", true, -32768, ""},
        RecalculationCase{"AboveTheField", "0", "32767", "2", "1", true, std::nullopt, kOutOfRange},
        RecalculationCase{"BelowTheField", "0", "-16385", "2", "1", true, std::nullopt, kOutOfRange},
        RecalculationCase{"ActualLoadEmpty", "1000", "11000", "10,0", "", true, std::nullopt, "нет груза"},
        RecalculationCase{"ActualLoadZero", "1000", "11000", "10,0", "0,0", true, std::nullopt, "нет груза"},
        RecalculationCase{"ActualLoadNoNumber", "1000", "11000", "10,0", "восемь", true, std::nullopt,
                          "нет груза"},
        RecalculationCase{"RequiredLoadNoNumber", "1000", "11000", "десять", "8,0", true, std::nullopt,
                          kNotANumber},
        RecalculationCase{"RequiredLoadEmpty", "1000", "11000", " ", "8,0", true, std::nullopt,
                          "нет номинала"},
        RecalculationCase{"RequiredLoadZero", "1000", "11000", "0", "8,0", true, std::nullopt,
                          "нет номинала"},
        RecalculationCase{"NormalisationsNotRead", "1000", "11000", "10,0", "8,0", false, std::nullopt,
                          kNotLoaded},
        RecalculationCase{"ZeroNoNumberRefusesSilently", "", "11000", "10,0", "8,0", true, std::nullopt, ""},
        RecalculationCase{"NominalNoNumberRefusesSilently", "1000", "x", "10,0", "8,0", true, std::nullopt,
                          ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The block is compared byte by byte with a copy in which just the two expected changes were made,
// so a write to a neighbouring mode, sensor or field is found as well.
TEST(ZrtServiceRules, StoringANominalSetsItAndTheDataVersionAndNothingElse)
{
    records::TNormalisationBlock block{};
    // A filler other than zero also reveals a stray write of zeros, which a cleared block would
    // hide.
    std::memset(&block, 0x5A, sizeof block);
    records::TNormalisationBlock expected = block;
    expected.Modes[2].Nominal[1] = -1234;
    std::memcpy(expected.DataVersion, records::TNormalisationBlock::kDataVersion,
                sizeof expected.DataVersion);
    zrt::StoreNominal(block, 2, 1, -1234);
    EXPECT_EQ(std::memcmp(&block, &expected, sizeof block), 0);
}

struct TakeCase {
    const char* name;
    bool zero;
    bool nominal;
    bool modeOutOfRange;
    // The action to send to the device, or empty when there is nothing to take in this tick.
    std::optional<std::uint8_t> action;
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

// One call hands out at most one action, so two pending presses need two calls. The flags
// afterwards show which press is still waiting.
TEST_P(TakeCodeRequest, TakesOnePressTheZeroFirst)
{
    const TakeCase& c = GetParam();
    ServiceState s;
    s.zeroRequested = c.zero;
    s.nominalRequested = c.nominal;
    s.modeOutOfRange = c.modeOutOfRange;
    EXPECT_EQ(zrt::TakeCodeRequest(s), c.action);
    EXPECT_EQ(s.zeroRequested, c.zeroAfter);
    EXPECT_EQ(s.nominalRequested, c.nominalAfter);
}

// With both pressed, the zero is returned and cleared while the nominal stays set for a later
// call. In a mode without records both presses are dropped, so neither is carried over into the
// next mode.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, TakeCodeRequest,
    ::testing::Values(TakeCase{"NothingPending", false, false, false, std::nullopt, false, false},
                      TakeCase{"Zero", true, false, false, device::kServiceTakeZero, false, false},
                      TakeCase{"Nominal", false, true, false, device::kServiceTakeNominal, false, false},
                      TakeCase{"BothTheZeroFirst", true, true, false, device::kServiceTakeZero, false, true},
                      TakeCase{"ModeWithoutRecordsTakesNothing", true, true, true, std::nullopt, false,
                               false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The code held here is out of date once the device has taken a new one. Setting reload makes a
// later BeginTick ask for the block, and the Wait step puts that read after the pause.
TEST(ZrtServiceRules, ATakenCodeReadsTheNormalisationsAgainAfterTheWait)
{
    ServiceState s;
    s.reload = false;
    EXPECT_EQ(zrt::CodeTaken(s), (TickStep{.next = TickGoesOn::Wait}));
    EXPECT_TRUE(s.reload);
}

records::TLiveStatus liveStatus(int mode, int sensor, std::uint16_t adc)
{
    // All other fields are zero, so there is no device error and the other sensors' codes read 0,
    // which exposes a wrong sensor index.
    records::TLiveStatus live{};
    live.mode = static_cast<std::uint8_t>(mode);
    live.adc[sensor] = adc;
    return live;
}

struct PollCase {
    const char* name;
    std::optional<records::TLiveStatus> live;
    int currentMode;
    int sensor;
    bool modeOutOfRange;
    bool modeConfigured;
    TickStep step;
    // True where the status was good and belonged to the current mode, even if it carried a device
    // error. A failed reply or a change of mode leaves the count alone.
    bool failuresEnd; // the run of failed ticks starts again
};

void PrintTo(const PollCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatusPolled : public ::testing::TestWithParam<PollCase>
{
};

TEST_P(StatusPolled, ShowsTheLiveCodeOrWaitsOrEntersAgain)
{
    const PollCase& c = GetParam();
    ServiceState s;
    s.currentMode = c.currentMode;
    s.selectedSensor = c.sensor;
    s.modeOutOfRange = c.modeOutOfRange;
    // Any count other than zero would do; it tells a reset from a count that was not touched.
    s.tickFailures = 3;
    EXPECT_EQ(zrt::StatusPolled(s, c.modeConfigured, c.live), c.step);
    EXPECT_EQ(s.tickFailures, c.failuresEnd ? 0 : 3);
    EXPECT_EQ(s.currentMode, c.currentMode); // only the entry follows the device's mode
}

// Sets one bit in one of the two error bytes, since a bit in either has to be enough to show the
// code. The status is taken by value, so the caller's own is not changed.
records::TLiveStatus withError(records::TLiveStatus live, int errorByte, std::uint8_t code)
{
    if (errorByte == 4)
        live.errors1 = 0x01;
    else
        live.errors2 = 0x01;
    live.errorCode = code;
    return live;
}

// The step shared by the rows in which the poll has something to show: a normal caption, the given
// text, then the wait.
TickStep shown(const char* liveCode)
{
    return {
        .next = TickGoesOn::Wait, .caption = ServiceCaption::Normal, .liveCode = QString::fromUtf8(liveCode)};
}

// liveStatus(1, 2, 31245) is shown as "2  Д3:31245": the mode and sensor from one, then the raw
// code, which is unsigned and so reaches 65535. The rows also fix the precedence: a device error
// is shown before an unknown mode, even when the mode is also not configured. Mode 53 polled while
// 53 is current just shows its text, but mode 0 polled while 53 is current means a new entry.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, StatusPolled,
    ::testing::Values(
        PollCase{"ModeSensorAndCode", liveStatus(1, 2, 31245), 1, 2, false, true, shown("2  Д3:31245"), true},
        PollCase{"LargestCode", liveStatus(0, 0, 65535), 0, 0, false, true, shown("1  Д1:65535"), true},
        PollCase{"LastModeLastSensor", liveStatus(3, 3, 0), 3, 3, false, true, shown("4  Д4:0"), true},
        PollCase{"DeviceErrorInTheFirstByte", withError(liveStatus(0, 0, 5000), 4, 42), 0, 0, false, true,
                 shown("E-42"), true},
        PollCase{"DeviceErrorInTheSecondByte", withError(liveStatus(0, 0, 5000), 5, 7), 0, 0, false, true,
                 shown("E-7"), true},
        PollCase{"ModeWithoutRecords", liveStatus(53, 0, 5000), 53, 0, true, true, shown("Режим ?"), true},
        PollCase{"DeviceErrorBeforeTheModesTrouble", withError(liveStatus(53, 0, 5000), 4, 9), 53, 0, true,
                 false, shown("E-9"), true},
        PollCase{"ModeNotConfigured", liveStatus(2, 0, 5000), 2, 0, false, false, shown("E - 13"), true},
        PollCase{"ReplyFailedItsCheck",
                 std::nullopt,
                 0,
                 0,
                 false,
                 true,
                 {.next = TickGoesOn::Wait, .caption = ServiceCaption::CrcError},
                 false},
        PollCase{"AnotherMode",
                 liveStatus(2, 0, 5000),
                 1,
                 0,
                 false,
                 true,
                 {.next = TickGoesOn::Reenter, .caption = ServiceCaption::Normal},
                 false},
        PollCase{"BackFromAModeWithoutRecords",
                 liveStatus(0, 0, 5000),
                 53,
                 0,
                 true,
                 true,
                 {.next = TickGoesOn::Reenter, .caption = ServiceCaption::Normal},
                 false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Ties three rules to the one flag modeRecordMissing. The mode is in range and a reload is
// pending, so nothing else in the state explains why the read and the presses are refused.
TEST(ZrtServiceRules, ModeWhoseRecordIsMissingReadsAndTakesNothingAndIsEnteredAgainInTheSameMode)
{
    ServiceState s;
    s.sensorEnabled = kAll;
    s.currentMode = 1;
    s.reload = true;
    s.modeRecordMissing = true;
    EXPECT_FALSE(zrt::BeginTick(s));

    // Both presses are dropped and not kept, so they cannot act once the record has been read
    // after all.
    s.zeroRequested = s.nominalRequested = true;
    EXPECT_EQ(zrt::TakeCodeRequest(s), std::nullopt);
    EXPECT_FALSE(s.zeroRequested || s.nominalRequested);

    // The polled mode equals the current one, so it is the missing record that causes the new
    // entry. The run of failures goes on, as it does for a change of mode.
    s.tickFailures = 3;
    EXPECT_EQ(zrt::StatusPolled(s, true, liveStatus(1, 0, 5000)),
              (TickStep{.next = TickGoesOn::Reenter, .caption = ServiceCaption::Normal}));
    EXPECT_EQ(s.tickFailures, 3);
}

// The state an entry starts from: another mode, pending presses, the last entry failed.
ServiceState stateBeforeEntry()
{
    ServiceState s;
    s.currentMode = 1;
    // Differs from the 0xA0 that a good status brings in a later test, so it is visible whether an
    // entry kept this byte or replaced it.
    s.entryOutputByte = 0x05;
    s.normalisationLoaded = true;
    s.modeOutOfRange = false;
    s.entryFailed = true;
    s.selectRequested = s.zeroRequested = s.nominalRequested = s.recalculationRequested = true;
    return s;
}

TEST(ZrtServiceRules, EntryStatusThatFailsItsCheckOffersNothingAndIsEnteredAgain)
{
    ServiceState s = stateBeforeEntry();
    // The empty QString blanks the live code, so no old reading stays on screen. The outputs byte,
    // the loaded flag, the failure flag and the mode keep their values, because there is no good
    // status to replace them.
    EXPECT_EQ(zrt::EntryStatusRead(s, std::nullopt),
              (EntryStep{.next = EntryGoesOn::StatusMissing, .caption = ServiceCaption::CrcError, .liveCode = QString()}));
    EXPECT_EQ(s.entryOutputByte, 0x05);
    EXPECT_TRUE(s.normalisationLoaded);
    EXPECT_TRUE(s.entryFailed);
    EXPECT_EQ(s.currentMode, 1);
    EXPECT_FALSE(s.modeUsable());
    EXPECT_FALSE(s.selectRequested || s.zeroRequested || s.nominalRequested || s.recalculationRequested);

    // The tick's next good status enters again, in the same mode as well; a good entry status ends it.
    records::TLiveStatus live{};
    live.mode = 1;
    // The device still reports mode 1, the current one, so comparing modes alone would never lead
    // to a new entry. The state has to remember that the last entry got no status.
    EXPECT_EQ(zrt::StatusPolled(s, true, live).next, zrt::TickGoesOn::Reenter);
    EXPECT_EQ(zrt::EntryStatusRead(s, live).next, EntryGoesOn::Next);
    EXPECT_TRUE(s.modeUsable());
}

struct EntryStatusCase {
    const char* name;
    int mode;
    // Records exist for modes 0 to 3, so 4 is the first mode without one.
    bool hasRecords;
};

void PrintTo(const EntryStatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class EntryStatusRead : public ::testing::TestWithParam<EntryStatusCase>
{
};

// A good entry status has two outcomes. With records the entry goes on to read the mode's record,
// and the pending presses and the current mode wait for that. Without records the entry ends here,
// so the mode is set and the presses are dropped at once.
TEST_P(EntryStatusRead, ModeWithRecordsGoesOnOtherwiseNothingIsOffered)
{
    const EntryStatusCase& c = GetParam();
    ServiceState s = stateBeforeEntry();
    s.modeRecordMissing = true; // the last entries could not read their record
    records::TLiveStatus live = liveStatus(c.mode, 0, 0);
    live.outputs = 0xA0;
    const EntryStep step = zrt::EntryStatusRead(s, live);
    EXPECT_EQ(s.entryOutputByte, 0xA0); // the next entry starts from these outputs
    // Normalisations loaded before the entry no longer count, whatever mode is reported, so a
    // recalculation cannot use them until a new block is read.
    EXPECT_FALSE(s.normalisationLoaded);
    EXPECT_EQ(s.modeOutOfRange, !c.hasRecords);
    // Only a record read ends a run of failed reads; a mode without records is followed instead.
    EXPECT_EQ(s.modeRecordMissing, c.hasRecords);
    if (c.hasRecords) {
        EXPECT_EQ(step, (EntryStep{.next = EntryGoesOn::Next, .caption = ServiceCaption::Normal}));
        EXPECT_EQ(s.currentMode, 1); // taken with the mode's record
        EXPECT_TRUE(s.zeroRequested && s.nominalRequested && s.selectRequested && s.recalculationRequested);
        EXPECT_TRUE(s.entryFailed);
        return;
    }
    EXPECT_EQ(step, (EntryStep{.next = EntryGoesOn::ModeWithoutRecord,
                               .caption = ServiceCaption::Normal,
                               .liveCode = QStringLiteral("Режим ?"),
                               .message = zrt::ModeWithoutRecordMessage(c.mode)}));
    // Following the mode here matters for the ticks after it: StatusPolled then finds the polled
    // mode equal to the current one and shows "Режим ?" in place of entering again each time.
    EXPECT_EQ(s.currentMode, c.mode);
    EXPECT_FALSE(s.zeroRequested || s.nominalRequested || s.selectRequested || s.recalculationRequested);
    EXPECT_FALSE(s.entryFailed);
}

INSTANTIATE_TEST_SUITE_P(ZrtServiceRules, EntryStatusRead,
                         ::testing::Values(EntryStatusCase{"FirstMode", 0, true},
                                           EntryStatusCase{"LastMode", 3, true},
                                           EntryStatusCase{"JustBeyondTheRecords", 4, false},
                                           EntryStatusCase{"LargestModeByte", 255, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(ZrtServiceRules, ModeWithoutRecordIsNamedFromOne)
{
    EXPECT_EQ(
        zrt::ModeWithoutRecordMessage(53),
        QStringLiteral("Прибор сообщил режим 54, для которого нет записи режима (допустимы режимы 1-4). "
                       "Нормировка в этом режиме невозможна."));
    // The number has to be worked out in a type wider than the mode byte: 255 + 1 is 256 here and
    // would wrap to 0 in eight bits.
    EXPECT_TRUE(zrt::ModeWithoutRecordMessage(255).startsWith(QStringLiteral("Прибор сообщил режим 256,")));
}

struct RecordReadCase {
    const char* name;
    device::BlockCheck check;
    bool missingBefore; // a run of failed reads is under way
    // The message is filled in only for the first failure of a run. As a failed entry is repeated
    // from the tick, the text would otherwise come back with each attempt.
    EntryStep step;
    bool missingAfter;
};

void PrintTo(const RecordReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModeRecordRead : public ::testing::TestWithParam<RecordReadCase>
{
};

// The flag modeRecordMissing is both input and result: its old value decides whether the message
// is given, its new one whether the mode is usable.
TEST_P(ModeRecordRead, IsTakenOnlyWhenGoodAndAFailedRunIsToldOnce)
{
    const RecordReadCase& c = GetParam();
    ServiceState s = stateBeforeEntry();
    s.modeRecordMissing = c.missingBefore;
    s.zeroRequested = s.nominalRequested = s.selectRequested = s.recalculationRequested = true;
    EXPECT_EQ(zrt::EntryModeRecordRead(s, c.check), c.step);
    EXPECT_EQ(s.modeRecordMissing, c.missingAfter);
    EXPECT_EQ(s.modeUsable(), !c.missingAfter);
    // A press made while the record was being read is not served for a mode that has none.
    EXPECT_EQ(s.zeroRequested || s.nominalRequested || s.selectRequested || s.recalculationRequested,
              !c.missingAfter);
}

const QString kModeNotLoaded = QStringLiteral("Режим не загружен! Повторите действие ещё раз.");

// Each failure comes twice, with the flag clear and then set, and the second time the message is
// gone while the rest of the step is the same. A bad CRC sets the error caption; a wrong echo
// leaves the caption as it is. Both blank the live code.
INSTANTIATE_TEST_SUITE_P(
    ZrtServiceRules, ModeRecordRead,
    ::testing::Values(
        RecordReadCase{"Good",
                       device::BlockCheck::Good,
                       false,
                       {.next = EntryGoesOn::Next, .caption = ServiceCaption::Normal},
                       false},
        RecordReadCase{"GoodEndsTheRun",
                       device::BlockCheck::Good,
                       true,
                       {.next = EntryGoesOn::Next, .caption = ServiceCaption::Normal},
                       false},
        RecordReadCase{"BadCrc",
                       device::BlockCheck::BadCrc,
                       false,
                       {.next = EntryGoesOn::RecordMissing,
                        .caption = ServiceCaption::CrcError,
                        .liveCode = QString(),
                        .message = kModeNotLoaded},
                       true},
        RecordReadCase{
            "BadCrcAgain",
            device::BlockCheck::BadCrc,
            true,
            {.next = EntryGoesOn::RecordMissing, .caption = ServiceCaption::CrcError, .liveCode = QString()},
            true},
        RecordReadCase{"WrongEcho",
                       device::BlockCheck::WrongBlock,
                       false,
                       {.next = EntryGoesOn::RecordMissing, .liveCode = QString(), .message = kModeNotLoaded},
                       true},
        RecordReadCase{"WrongEchoAgain",
                       device::BlockCheck::WrongBlock,
                       true,
                       {.next = EntryGoesOn::RecordMissing, .liveCode = QString()},
                       true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The state starts with the opposite of what is expected: one sensor enabled, sensor 2 selected,
// no reload, the last entry failed. Each check therefore proves that the entry set the field.
TEST(ZrtServiceRules, ConfiguredModeOffersItsSensorsWithTheDevicesOutputs)
{
    ServiceState s = stateBeforeEntry();
    s.sensorEnabled = {false, true, false, false};
    s.selectedSensor = 2;
    s.reload = false;
    records::TModeRecord record{};
    record.FlagsA = records::kModeConfigured;
    EXPECT_EQ(zrt::EntryModeRecordTaken(s, 3, record, 0x81), (EntryStep{.next = EntryGoesOn::Ready}));
    EXPECT_EQ(s.currentMode, 3);
    EXPECT_EQ(s.sensorEnabled, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(s.selectedSensor, 0);
    EXPECT_EQ(s.outputByte, 0x81);
    // With this request the first tick after the entry reads the normalisations of the new mode.
    EXPECT_TRUE(s.reload);
    EXPECT_FALSE(s.entryFailed);
}

// Counterpart of the test above: the mode is taken over, but sensors, selection, outputs and
// reload keep the values set here, and the entry still counts as failed.
TEST(ZrtServiceRules, ModeNotConfiguredIsFollowedButOffersNothing)
{
    ServiceState s = stateBeforeEntry();
    s.sensorEnabled = {false, true, false, false};
    s.selectedSensor = 2;
    s.outputByte = 0x11;
    s.reload = false;
    records::TModeRecord record{};
    // Sets every bit of the flags except the one tested, so a check for any non-zero value would
    // fail here. The cast is needed because ~ works on an int.
    record.FlagsA = static_cast<std::uint8_t>(~records::kModeConfigured);
    // The text is the one StatusPolled shows for a mode that is not configured, so the display
    // does not change between the entry and the ticks after it.
    EXPECT_EQ(zrt::EntryModeRecordTaken(s, 2, record, 0x81),
              (EntryStep{.next = EntryGoesOn::ModeNotConfigured, .liveCode = QStringLiteral("E - 13")}));
    EXPECT_EQ(s.currentMode, 2); // not entered again on every tick
    EXPECT_EQ(s.sensorEnabled, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(s.selectedSensor, 2);
    EXPECT_EQ(s.outputByte, 0x11);
    // No read is asked for, so BeginTick has no normalisations to fetch for a mode that offers
    // nothing.
    EXPECT_FALSE(s.reload);
    EXPECT_TRUE(s.entryFailed);
}

} // namespace
