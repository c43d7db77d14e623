#include <gtest/gtest.h>

#include "tests/windows/LoadCharacteristicEditorChecks.h"
#include "tests/windows/ModePageProfileChecks.h"
#include "tests/windows/ServiceWindowProfileChecks.h"
#include "zrt_wifi/WindowProfiles.h"

namespace
{

TEST(WindowProfiles, TheEditorsModePageStoresEveryFieldAndMarksItsApply)
{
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
    loadeditortest::ExpectLoadEditorReacts(zrt::kLoadCharacteristicEditorProfile,
                                           {.followsTyping = false, .calculatesOnlyAfterAnEdit = false});
}

TEST(WindowProfiles, TheServiceWindowSaysTonnesAndSwitchesEightOutputs)
{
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

} // namespace
