#include <gtest/gtest.h>

#include "tests/windows/LoadCharacteristicEditorChecks.h"
#include "tests/windows/ModePageProfileChecks.h"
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

} // namespace
