/*
 * Compares two window profiles with expectations written out in full. Each test takes a profile
 * from its luva function and passes it, together with the expected texts and numbers, to a checker
 * from tests/windows. A deliberate change to a profile therefore has to be repeated here.
 */
#include <gtest/gtest.h>

#include "luva_wifi/WindowProfiles.h"
#include "tests/windows/MonitoringProfileChecks.h"
#include "tests/windows/ServiceWindowProfileChecks.h"
#include "testsupport/TestSupport.h"

namespace
{

TEST(WindowProfiles, TheServiceWindowSwitchesTwoOutputs)
{
    // Both messages quote a field label word for word, so renaming a label means changing its own
    // entry and the message that names it.
    servicewindowtest::ExpectServiceWindow(
        luva::serviceWindowProfile(),
        {.caption = "Нормировка датчиков",
         .requiredLoadLabel = "Номинальное нагрузка на датчик",
         .actualLoadLabel = "Реально нагружено",
         .zeroLoadMessage = "Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                            "Пересчёт не произведён.",
         .zeroRequiredLoadMessage = "Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                    "или равно нулю! Пересчёт не произведён.",
         .visibleOutputs = 2});
}

TEST(WindowProfiles, TheMonitoringWindowPollsThroughTheStructureLinkAndKeepsTheLabelsOfItsFiveLists)
{
    // The folder name is the only input of the profile; it has to come back unchanged in
    // labelFolder.
    const windows::MonitoringProfile profile = luva::statusMonitoringProfile(QStringLiteral("labels"));
    EXPECT_EQ(profile.labelFolder, QStringLiteral("labels"));
    // Some row labels end in a blank, such as "Датчик 2 АЦП ", while "Датчик 1 АЦП" does not;
    // trimming them changes the expected text. The numbers in the group rows run 3, 0, 1, 2, 4, so
    // they cannot be derived from a row's place in the list.
    monitoringtest::ExpectMonitoringWindow(
        profile,
        {.statusSize = 32,
         .pollRequest = testsupport::hex("0B 03 01 00 00 00 A2 01 0D 0A"),
         .ownPoll = true,
         .sensorRows = {"Датчик 1 АЦП", "Датчик 2 АЦП ", "Датчик 3 АЦП", "Датчик 4 АЦП ", "Нагрузка на Д1,% ",
                        "Нагрузка на Д2,% ", "Нагрузка на Д3,% ", "Нагрузка на Д4,% "},
         .valueRows = {"Режим", "Индикатор 1", "Код ошибки", "Счётчик опросов"},
         .groups = {{"sGroupBox4", "Состояние", "sCheckListBox4", "Блокировка", 3, "Box4"},
                    {"", "Входы", "sCheckListBox5", "Вход 1", 0, "Box5"},
                    {"", "Выходы", "sCheckListBox6", "Выход 1", 1, "Box6"},
                    {"", "Звуки 1", "sCheckListBox7", "Сингал 1", 2, "Box7"},
                    {"", "Ошибки 1", "sCheckListBox8", "Нет нормировок", 4, "Box8"}},
         .logRows = 8,
         .pollArmsDisplay = true,
         .pollSwitchShown = false});
}

} // namespace
