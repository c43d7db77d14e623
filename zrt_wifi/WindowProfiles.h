#pragma once
// The shared windows as this program shows them.
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"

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

} // namespace zrt
