/*
 * Declares a plain dialog class and the global pointer to its shared instance.
 */
#pragma once
#include <QDialog>

namespace common
{

class TfTablo : public QDialog
{
    Q_OBJECT
public:
    explicit TfTablo(QWidget* parent = nullptr);
};

extern TfTablo* fTablo;

} // namespace common
