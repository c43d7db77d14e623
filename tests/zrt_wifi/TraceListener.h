#pragma once
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <memory>

#include "device/TraceMirror.h"
#include "platform/Delay.h"
#include "testsupport/TestSupport.h"
#include "zrt_wifi/MainWindow.h"

namespace zrttest
{

// A trace listener with its "Proverka" window, on a port of the test's own, followed by the main
// window's mirror.
class TraceListener
{
public:
    // Opens the mirror connection through a word that is itself dropped; true once "WiFiStart" came.
    bool start(zrt::MainWindow& form)
    {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            return false;
        form.traceMirror->setPort(server_.serverPort());
        window_ = std::make_unique<QWidget>();
        window_->setWindowTitle(QStringLiteral("Proverka"));
        window_->show();
        form.traceMirror->send(QStringLiteral("opens"));
        testsupport::WaitUntil([&] {
            if (server_.hasPendingConnections())
                peer_ = server_.nextPendingConnection();
            return peer_ != nullptr;
        });
        return peer_ && received(9) == QByteArray("WiFiStart");
    }

    // Everything received so far, waiting a while for at least size bytes.
    QByteArray received(qsizetype size)
    {
        if (peer_)
            testsupport::WaitUntil([&] {
                got_ += peer_->readAll();
                return got_.size() >= size;
            });
        return got_;
    }

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
    std::unique_ptr<QWidget> window_;
    QByteArray got_;
};

} // namespace zrttest
