/*
 * Puts the write question to the user through a modal message box; a result other than Yes counts
 * as a refusal.
 */
#include "windows/WriteConfirmation.h"

#include <QString>

#include "platform/Dialogs.h"

namespace windows
{

bool ConfirmWrite()
{
    return platform::MessageBox(QStringLiteral("Подтвердждаете запись данных в прибор? "),
                                QStringLiteral("Внимание!"), platform::MsgButtons::YesNo,
                                platform::MsgIcon::Information) == platform::MsgResult::Yes;
}

bool WriteConfirmed(bool confirmWrites)
{
    // With confirmWrites false, short-circuiting skips the dialog.
    return !confirmWrites || ConfirmWrite();
}

} // namespace windows
