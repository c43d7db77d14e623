/*
 * Declares a plain dialog class and the global pointer to its shared instance.
 */
#pragma once
#include <QDialog>

namespace common
{

class TForm11 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm11(QWidget* parent = nullptr);
};

extern TForm11* Form11;

} // namespace common
