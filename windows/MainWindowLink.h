#pragma once
#include <QString>

namespace platform
{
class TcpClient;
}

namespace windows
{

// What the shared windows and transfers need of a configurator's main window (MainWindow of ZRT_WIFI or
// LUVA_WIFI). Each program's MainWindow implements it and hands itself to the windows that use it;
// nothing includes another program's main window.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    virtual platform::TcpClient& client() = 0;      // the one connection of the program
    virtual bool deviceReady() const = 0;           // set by an intact identification handshake
    virtual bool compatible() const = 0;            // firmware fits: transfers and writes allowed
    virtual void runDisconnect() = 0;               // the disconnect action of the connect button
    virtual void setPanelEnabled(bool enabled) = 0; // the main button panel
    virtual bool panelEnabled() const = 0;
    virtual void setReadButtonEnabled(bool enabled) = 0; // the recorder read-out button
    virtual void setProgressVisible(bool visible) = 0;   // the transfer progress bar
    virtual void setProgress(int position, int maximum) = 0;
    virtual void setStatus(const QString& text) = 0; // status bar panel 0 ("Статус: ...")
    virtual QString adjusterName() const = 0;
    virtual bool confirmWrites() const = 0; // ask before every write to the device
    virtual int pollInterval() const = 0;   // between direct polls, ms
    // A word for the program's trace mirror; dropped when nothing listens.
    virtual void trace(const QString& word) = 0;
};

} // namespace windows
