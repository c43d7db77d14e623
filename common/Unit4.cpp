/*
 * Defines an empty named dialog and its global pointer, initially null.
 */
#include "common/Unit4.h"

namespace common
{

TfTablo* fTablo = nullptr;

TfTablo::TfTablo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fTablo"));
}

} // namespace common
