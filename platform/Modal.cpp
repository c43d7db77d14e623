/*
 * Passes a dialog to the installed hook, or to exec() when the hook is empty; a null dialog counts
 * as rejected.
 */
#include "platform/Modal.h"

#include <QDialog>

namespace platform
{

namespace
{
ModalHook& hook()
{
    static ModalHook h;
    return h;
}
} // namespace

int ShowModal(QDialog* dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (hook())
        return hook()(dialog);
    return dialog->exec();
}

void SetModalHook(ModalHook h)
{
    hook() = std::move(h);
}

} // namespace platform
