#pragma once
#include <QDialog>

namespace windows
{

class ServiceNormalisationWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ServiceNormalisationWindow(QWidget* parent = nullptr);
};

extern ServiceNormalisationWindow* serviceNormalisationWindow;

// Sends the restart command and reads its reply; a link error is ignored (the device may drop the
// link as it restarts).
void RestartDevice();

} // namespace windows
