#include "windows/PortDialog.h"

namespace windows
{

PortDialog* portDialog = nullptr;

PortDialog::PortDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
}

} // namespace windows
