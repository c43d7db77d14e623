#pragma once
// The shared windows as this program shows them.
#include "windows/ServiceNormalisationWindow.h"

namespace luva
{

// The service-mode normalisation window: two outputs to switch by hand.
inline windows::ServiceWindowProfile serviceWindowProfile()
{
    return {
        .caption = QStringLiteral("Нормировка датчиков"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик"),
        .actualLoadLabel = QStringLiteral("Реально нагружено"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не произведён."),
        .visibleOutputs = 2,
    };
}

} // namespace luva
