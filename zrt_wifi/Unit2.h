/*
 * Declares a titled dialog and the program-wide pointer to it.
 */
#pragma once
#include <QDialog>

namespace zrt
{

class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;

} // namespace zrt
