/*
 * Declares a plain dialog class and the global pointer to its shared instance.
 */
#pragma once
#include <QDialog>

namespace common
{

class TForm8 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
};

extern TForm8* Form8;

} // namespace common
