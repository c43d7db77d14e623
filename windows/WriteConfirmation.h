#pragma once

namespace windows
{

// Asks "Подтвердждаете запись данных в прибор? " (Yes/No, information icon, "Внимание!"); true on Yes.
bool ConfirmWrite();

// Whether a write may go out: the confirm-writes setting is off, or the user confirmed.
bool WriteConfirmed(bool confirmWrites);

} // namespace windows
