/*
 * Holds the nrv settings of two windows fixed, the mode page and the load characteristic editor:
 * each test hands a profile, together with what is expected of it, to a check helper that lives
 * with the tests of the windows.
 */
#include <gtest/gtest.h>

#include "nrv/WindowProfiles.h"
#include "tests/windows/LoadCharacteristicEditorChecks.h"
#include "tests/windows/ModePageProfileChecks.h"

namespace
{

TEST(WindowProfiles, TheViewersModePageKeepsWhatItDoesNotRecompute)
{
    // The expected texts, start values and switches are literals, so an intended change of the
    // profile has to be repeated here.
    modepagetest::ExpectModePage(
        nrv::kModePageProfile,
        {.correctionSheet = "Поправка на вылет",
         .functionsGroup = " Функции управления реле Р1, Р2, Р3 ,P4",
         .geometryGroup = "Стрела, м",
         .hiddenPerekosLabel = "Запрет по значению Qmax",
         .applyFailed = "Ошибка при обработке данных!\nПроверьте введенные значения.",
         .equipmentItem1 = "1 - Крюк",
         .startValues = {90, 110, 120, 90, 90, 30, -4, 6, 5, -4, 5},
         .showsAutoCorrection = true,
         .setsFlagB5 = false,
         .recomputesCorrections = false,
         .storesModeCoefficient = false});
}

TEST(WindowProfiles, TheLoadEditorFollowsTypingAndCalculatesAfterAnEdit)
{
    loadeditortest::ExpectLoadEditorReacts(nrv::kLoadCharacteristicEditorProfile,
                                           {.followsTyping = true, .calculatesOnlyAfterAnEdit = true});
}

} // namespace
