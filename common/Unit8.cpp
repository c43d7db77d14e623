/*
 * Defines an empty named dialog and its global pointer, initially null.
 */
#include "common/Unit8.h"

namespace common
{

TForm8* Form8 = nullptr;

TForm8::TForm8(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
}

} // namespace common
