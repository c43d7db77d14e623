#include <gtest/gtest.h>

#include "luva_wifi/WindowProfiles.h"
#include "tests/windows/ServiceWindowProfileChecks.h"

namespace
{

TEST(WindowProfiles, TheServiceWindowSwitchesTwoOutputs)
{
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

} // namespace
