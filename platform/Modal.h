#pragma once
#include <functional>

class QDialog;

namespace platform
{

// Shows a window modally and returns its result code. Every modal window of the programs goes through
// here, so that tests can replace the modal loop (a modal loop would block a test).
int ShowModal(QDialog* dialog);

// Replaces the modal loop; an empty hook restores QDialog::exec.
using ModalHook = std::function<int(QDialog*)>;
void SetModalHook(ModalHook hook);

} // namespace platform
