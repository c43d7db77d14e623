// flood-server: a peer on 127.0.0.1 that sends without being asked, for trying the configurators against
// a wrong device or one in a debug mode.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>
#include <stdexcept>

#include "sim/FloodServer.h"
#include "sim/SimOptions.h"
#include "sim/StopSignals.h"

int main(int argc, char** argv)
{
    // Made before the application and the server, so that threads they start inherit the blocked
    // signals.
    sim::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("flood-server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sends filler bytes (0xEE) to the newest client from the moment it connects and "
                       "ignores what it sends, until interrupted (Ctrl+C)."));
    parser.addHelpOption();
    const QCommandLineOption portOption = sim::PortOption();
    const QCommandLineOption rateOption(
        QStringLiteral("rate"),
        QStringLiteral("Bytes a second; 0 (default): as fast as the client takes them."),
        QStringLiteral("BYTES"), QStringLiteral("0"));
    parser.addOptions({portOption, rateOption});
    // Ends the program itself for the help option or an unknown one.
    parser.process(app);

    QString error;
    quint16 port = 0;
    if (!sim::ReadPort(parser, portOption, port, error))
        return sim::Fail(error);
    bool ok = false;
    // Text that is no whole number, or one too large for 64 bits, leaves ok false; 0 is valid and
    // means no limit.
    const qint64 rate = parser.value(rateOption).toLongLong(&ok);
    if (!ok || rate < 0)
        return sim::Fail(QStringLiteral("bad rate \"%1\"").arg(parser.value(rateOption)));

    // Declared outside the try block so that the server lives until main() returns.
    std::unique_ptr<sim::FloodServer> server;
    try {
        server = std::make_unique<sim::FloodServer>(port, rate);
    } catch (const std::runtime_error& e) {
        return sim::Fail(QString::fromUtf8(e.what()));
    }
    sim::AnnounceListening(server->port());
    // No event loop runs here: main() sleeps until a stop signal comes, and returning then
    // destroys the server.
    stopSignals.wait();
    return 0;
}
