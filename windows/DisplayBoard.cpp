#include "windows/DisplayBoard.h"

namespace windows
{

DisplayBoard* displayBoard = nullptr;

DisplayBoard::DisplayBoard(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fTablo"));
}

} // namespace windows
