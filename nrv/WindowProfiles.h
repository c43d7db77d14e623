#pragma once
// The shared windows as this program shows them.
#include <QStringList>

#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"

namespace nrv
{

// The load-handling devices as the viewer names them: item 1 is the hook.
inline QStringList ViewerEquipmentNames()
{
    QStringList names = records::EquipmentNames();
    names[1] = QStringLiteral("1 - Крюк");
    return names;
}

// The viewer's mode page: it keeps the stored reach corrections until the axis offset is edited, leaves the
// mode coefficient as stored and shows the automatic-correction box.
inline const windows::ModePageProfile kModePageProfile{
    .correctionSheetCaption = "Поправка на вылет",
    .functionsGroupTitle = " Функции управления реле Р1, Р2, Р3 ,P4",
    .geometryGroupTitle = "Стрела, м",
    .hiddenPerekosCaption = "Запрет по значению Qmax",
    .applyFailedMessage = "Ошибка при обработке данных!\nПроверьте введенные значения.",
    .equipmentNames = ViewerEquipmentNames,
    .stopMaxStart = 120,
    .perekosStart = 30,
    .stopUnloadStart = -4,
    .cycleStartStart = 6,
    .cycleEndStart = 5,
    .showsAutoCorrection = true,
    .setsFlagB5 = false,
    .recomputesCorrectionsAlways = false,
    .storesModeCoefficient = false,
};

// The grid follows every keystroke, the first two loads move together, and "Вычислить" waits for an edit.
inline constexpr windows::LoadCharacteristicEditorProfile kLoadCharacteristicEditorProfile{
    .followsTyping = true,
    .calculatesOnlyAfterAnEdit = true,
};

} // namespace nrv
