/*
 * Declares a titled dialog and the program-wide pointer to it.
 */
#pragma once
#include <QDialog>

namespace zrt
{

class TForm10 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
};

extern TForm10* Form10;

} // namespace zrt
