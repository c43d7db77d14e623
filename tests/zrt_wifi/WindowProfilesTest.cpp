/*
 * Checks four window profiles of zrt_wifi against the texts, start values and behaviour expected
 * of them. Each test hands a profile and a structure of expected values to a checker from
 * tests/windows, which does the comparing. The tests share no state, so they can run in any order
 * and fail one by one.
 */
#include <gtest/gtest.h>

#include "tests/windows/LoadCharacteristicEditorChecks.h"
#include "tests/windows/ModePageProfileChecks.h"
#include "tests/windows/MonitoringProfileChecks.h"
#include "tests/windows/ServiceWindowProfileChecks.h"
#include "testsupport/TestSupport.h"
#include "zrt_wifi/WindowProfiles.h"

namespace
{

TEST(WindowProfiles, TheEditorsModePageStoresEveryFieldAndMarksItsApply)
{
    // Designated initialisers must follow the order in which the fields are declared, and a field
    // left out silently takes its default. A new field in the expectation therefore has to be
    // added here by hand.
    modepagetest::ExpectModePage(
        zrt::kModePageProfile,
        {.correctionSheet = "Поправка крена платформы к вылету",
         .functionsGroup = " Функции управления программой",
         .geometryGroup = "Геометрия стрелы, м",
         .hiddenPerekosLabel = "Второй стоп стрела",
         .applyFailed = "Ошибка при обработке данных!\nПроверьте введёные значения.",
         .equipmentItem1 = "1 - Ковш-Крюк",
         .startValues = {90, 110, 125, 90, 90, 120, -2, 5, 4, -4, 5},
         .showsAutoCorrection = false,
         .setsFlagB5 = true,
         .recomputesCorrections = true,
         .storesModeCoefficient = true});
}

TEST(WindowProfiles, TheLoadEditorTakesCellsAsTheyCloseAndAlwaysCalculates)
{
    // With both flags false, a value is expected to count only when its cell closes, and the
    // calculation is expected to run even if nothing was edited first.
    loadeditortest::ExpectLoadEditorReacts(zrt::kLoadCharacteristicEditorProfile,
                                           {.followsTyping = false, .calculatesOnlyAfterAnEdit = false});
}

TEST(WindowProfiles, TheServiceWindowSaysTonnesAndSwitchesEightOutputs)
{
    // Adjacent literals join into one string, so the space at the end of a first piece is what
    // separates the words across the break.
    servicewindowtest::ExpectServiceWindow(
        zrt::serviceWindowProfile(),
        {.caption = "НОРМИРОВКА ДАТЧИКОВ",
         .requiredLoadLabel = "Номинальное нагрузка на датчик, т",
         .actualLoadLabel = "Реально нагружено, т",
         .zeroLoadMessage = "Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                            "Пересчёт не будет произведён.",
         .zeroRequiredLoadMessage = "Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                    "или равно нулю! Пересчёт не будет произведён.",
         .visibleOutputs = 8});
}

TEST(WindowProfiles, TheMonitoringWindowPollsTheLiveStatusAndShowsSevenListsTheUserSwitches)
{
    // The poll request is the whole ten-byte message, final bytes included. Each entry of groups
    // describes one list, seven in all; only the last two name a group box in their first field.
    monitoringtest::ExpectMonitoringWindow(
        zrt::liveMonitoringProfile(),
        {.statusSize = 64,
         .pollRequest = testsupport::hex("0B 03 00 00 00 00 A2 D2 0D 0A"),
         .ownPoll = false,
         .sensorRows = {"Датчик 1 АЦП", "Датчик 2 АЦП ", "Датчик 3 АЦП ", "Датчик 4 АЦП "},
         .valueRows = {"Грузоподъёмность", "Нагрузка", "Вылет основной стрелы", "Вылет рукояти",
                       "Вылет общий", "Угол стрелы", "Угол рукояти", "Угол крана", "Режим", "Индикатор 1",
                       "Индикатор 2"},
         .groups = {{"", "Выходы", "sCheckListBox6", "Подъём груза", 1, ""},
                    {"", "Входы", "sCheckListBox5", "Вход1", 0, ""},
                    {"", "Звуки 1", "sCheckListBox7", "Сингал 1", 2, ""},
                    {"", "Ошибки 1", "sCheckListBox8", "Нет нормировок", 4, ""},
                    {"", "Ошибки 2", "CheckListBox1", "Нет даты", 5, ""},
                    {"sGroupBox3", "Ошибки 3", "sCheckListBox1", "- Датчик 1", 36, ""},
                    {"sGroupBox4", "Дополнительно", "sCheckListBox4", "Блокировка", 3, ""}},
         .logRows = 4,
         .pollArmsDisplay = false,
         .pollSwitchShown = true});
}

} // namespace
