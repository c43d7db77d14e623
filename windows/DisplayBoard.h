#pragma once
#include <QDialog>

namespace windows
{

class DisplayBoard : public QDialog
{
    Q_OBJECT
public:
    explicit DisplayBoard(QWidget* parent = nullptr);
};

extern DisplayBoard* displayBoard;

} // namespace windows
