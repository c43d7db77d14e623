#pragma once
#include <QObject>
#include <QString>

class QTcpSocket;

namespace device
{

// Lets a listening program on this computer follow what the engineer does: short ASCII words sent,
// unframed and without reply, to 127.0.0.1:33568, only while a window titled "Proverka" exists.
// The main window owns the one mirror of the program; the windows send through the main window.
class TraceMirror : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kPort = 33568;
    static inline const QString kListenerTitle = QStringLiteral("Proverka");

    explicit TraceMirror(QObject* parent = nullptr);
    ~TraceMirror() override;

    // Words are dropped when there is no listener window or no connection yet.
    void send(const QString& word);
    // The socket's connected event.
    void onConnected();

    bool mirrorOn() const { return mirror_; }    // the "Proverka" window was found at the last send
    void setPort(quint16 port) { port_ = port; } // tests listen on a port of their own
    quint16 port() const { return port_; }

    QTcpSocket* socket = nullptr;

private:
    quint16 port_ = kPort;
    bool mirror_ = false;
};

} // namespace device
