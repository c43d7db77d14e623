#pragma once
// The shared windows as this program shows them.
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"
#include "windows/ServiceNormalisationWindow.h"

namespace zrt
{

// The parameter editor's mode page: it stores every field it shows and marks the record with bit 5 of
// byte 22.
inline const windows::ModePageProfile kModePageProfile{
    .correctionSheetCaption = "Поправка крена платформы к вылету",
    .functionsGroupTitle = " Функции управления программой",
    .geometryGroupTitle = "Геометрия стрелы, м",
    .hiddenPerekosCaption = "Второй стоп стрела",
    .applyFailedMessage = "Ошибка при обработке данных!\nПроверьте введёные значения.",
    .equipmentNames = records::EquipmentNames,
    .stopMaxStart = 125,
    .perekosStart = 120,
    .stopUnloadStart = -2,
    .cycleStartStart = 5,
    .cycleEndStart = 4,
    .showsAutoCorrection = false,
    .setsFlagB5 = true,
    .recomputesCorrectionsAlways = true,
    .storesModeCoefficient = true,
};

// The grid takes a cell when its editor closes; "Вычислить" is always there.
inline constexpr windows::LoadCharacteristicEditorProfile kLoadCharacteristicEditorProfile{
    .followsTyping = false,
    .calculatesOnlyAfterAnEdit = false,
};

// The service-mode normalisation window: capitals in its caption, tonnes in its labels, all eight outputs.
inline windows::ServiceWindowProfile serviceWindowProfile()
{
    return {
        .caption = QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик, т"),
        .actualLoadLabel = QStringLiteral("Реально нагружено, т"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не будет произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не будет произведён."),
        .visibleOutputs = windows::kServiceOutputs,
    };
}

} // namespace zrt
