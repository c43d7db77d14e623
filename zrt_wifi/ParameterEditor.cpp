#include "zrt_wifi/ParameterEditor.h"

namespace zrt
{

ParameterEditor* parameterEditor = nullptr;

ParameterEditor::ParameterEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("ИЗМЕНЕНИЕ ПАПАМЕТРОВ"));
}

} // namespace zrt
