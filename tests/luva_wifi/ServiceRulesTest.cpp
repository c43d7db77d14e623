#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "luva_wifi/ServiceRules.h"
#include "windows/ServiceNormalisationWindow.h"

namespace
{

records::TLuvaSettings settingsWith(std::uint8_t sensors, std::int8_t configuration)
{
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
    if (!state.skipDisabledSensors())
        return order;
    for (int i = 0; i <= presses; ++i) {
        order.push_back(state.selectedSensor + 1);
        state.advanceSensor();
        state.skipDisabledSensors();
    }
    return order;
}

struct SelectionCase {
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
    EXPECT_EQ(selectionOrder(enabled, static_cast<int>(c.order.size()) - 1), c.order);
}

INSTANTIATE_TEST_SUITE_P(Settings, SensorSelection,
                         ::testing::Values(SelectionCase{"ThreeAndFourAlternate", 0x0C, 0, {3, 4, 3, 4, 3}},
                                           SelectionCase{"PistonRodSkipsSensorTwo", 0x0F, 1, {1, 3, 4, 1}},
                                           SelectionCase{"AllFourInTurn", 0x0F, 3, {1, 2, 3, 4, 1}},
                                           SelectionCase{"DeviceBitsAboveFourIgnored", 0xF4, 0, {3, 3, 3}},
                                           SelectionCase{"PistonRodWithOnlySensorTwoHasNone", 0x02, 1, {}},
                                           SelectionCase{"NoneEnabled", 0xF0, 0, {}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST(ServiceMode, OnlyTheTwoModesOfTheRecordsAreInRange)
{
    EXPECT_TRUE(luva::ModeInRange(0));
    EXPECT_TRUE(luva::ModeInRange(1));
    EXPECT_FALSE(luva::ModeInRange(2));
    EXPECT_FALSE(luva::ModeInRange(255));
    EXPECT_FALSE(luva::ModeInRange(-1));
}

struct RecalculationCase {
    const char* name;
    const char* zero;
    const char* nominal;
    const char* need;
    const char* real;
    int expected; // -1: refused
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
        EXPECT_FALSE(r.nominal.has_value()) << *r.nominal;
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.messageStart))) << r.message.toStdString();
        EXPECT_TRUE(r.message.endsWith(QStringLiteral("Пересчёт не произведён."))) << r.message.toStdString();
    } else {
        ASSERT_TRUE(r.nominal.has_value()) << r.message.toStdString();
        EXPECT_EQ(*r.nominal, c.expected);
        EXPECT_TRUE(r.message.isEmpty());
    }
}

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
    status[8] = 31245 & 0xFF;
    status[9] = 31245 >> 8;
    EXPECT_EQ(luva::AdcText(status, 1), QStringLiteral("1  Д2:31245"));
    status[5] = 1;
    EXPECT_EQ(luva::AdcText(status, 1), QStringLiteral("2  Д2:31245"));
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
    EXPECT_EQ(luva::CapacityText(3.0e38f), QString());
}

TEST(ServiceMode, StoringANominalSetsTheMarkerAndNothingElse)
{
    records::TLuvaNormir normir{};
    for (auto& b : normir.Reserved32)
        b = 0x33;
    normir.Marker[0] = 7;
    normir.Marker[1] = 8;
    normir.Reserved43[4] = 0x44;
    records::TLuvaNormir expected = normir;
    expected.Modes[1].Nominal[2] = 26000;
    expected.Marker[0] = 0;
    expected.Marker[1] = 0;
    expected.Marker[2] = 1;
    luva::StoreNominal(normir, 1, 2, 26000);
    EXPECT_EQ(std::memcmp(&normir, &expected, sizeof normir), 0);
}

} // namespace
