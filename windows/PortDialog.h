#pragma once
#include <QDialog>

namespace windows
{

class PortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortDialog(QWidget* parent = nullptr);
};

extern PortDialog* portDialog;

} // namespace windows
