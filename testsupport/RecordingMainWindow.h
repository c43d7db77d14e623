#pragma once
#include <QStringList>

#include "platform/TcpClient.h"
#include "windows/MainWindowLink.h"

namespace testsupport
{

// Stands in for a configurator's main window where shared code needs one: owns the client and records
// what the code did to the window.
class RecordingMainWindow : public windows::MainWindowLink
{
public:
    platform::TcpClient tcp;
    QStringList statuses;
    QStringList traces;
    int disconnects = 0;
    bool panel = false;
    bool readButton = false;
    bool progressVisible = true;

    platform::TcpClient& client() override { return tcp; }
    bool deviceReady() const override { return true; }
    bool compatible() const override { return true; }
    void runDisconnect() override
    {
        ++disconnects;
        tcp.Disconnect();
    }
    void setPanelEnabled(bool enabled) override { panel = enabled; }
    bool panelEnabled() const override { return panel; }
    void setReadButtonEnabled(bool enabled) override { readButton = enabled; }
    void setProgressVisible(bool visible) override { progressVisible = visible; }
    void setProgress(int, int) override {}
    void setStatus(const QString& text) override { statuses << text; }
    QString adjusterName() const override { return QStringLiteral("Тестов"); }
    bool confirmWrites() const override { return false; }
    int pollInterval() const override { return 300; }
    void trace(const QString& word) override { traces << word; }
};

} // namespace testsupport
