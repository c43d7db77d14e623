#pragma once
#include <QDialog>

namespace zrt
{

class TFormNormir : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNormir(QWidget* parent = nullptr);
};

extern TFormNormir* FormNormir;

// Sends the restart command and reads its reply; a link error is ignored (the device may drop the
// link as it restarts).
void RestartDevice();

} // namespace zrt
