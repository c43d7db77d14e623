// luva-sim: a LUVA device on 127.0.0.1 for trying LUVA_WIFI without a crane.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>

#include "sim/LuvaDevice.h"
#include "sim/SimOptions.h"
#include "sim/StopSignals.h"

// Every option is checked before the device starts, so a bad value ends the program through
// sim::Fail without a port being opened. The device is then set up, its port is announced, and
// main waits on the stop signals.
int main(int argc, char** argv)
{
    // Declared first and therefore destroyed last, after the device and the application object.
    sim::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("luva-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated LUVA device: keeps the normalisation, settings and identification structures, "
            "answers their reads and writes and the status on 127.0.0.1, until interrupted (Ctrl+C).\n"
            "The status moves as a crane lifting a load: the loads on sensors 1 and 2 pass through every "
            "zone of the display board about every 100 status requests.\n"
            "Service commands (op 4) switch the service mode on and off, set the outputs and take a "
            "sensor's zero or nominal from its live code.\n"
            "Fault rules match op (1 read, 2 write, 3 status) and block (the structure number); "
            "e.g. --fault bad-crc:op=3,skip=20,times=5 spoils the check byte of five status replies.\n\n") +
        sim::FaultHelp());
    parser.addHelpOption();
    const QCommandLineOption portOption = sim::PortOption();
    const QCommandLineOption latencyOption = sim::LatencyOption();
    const QCommandLineOption faultOption = sim::FaultOption(QStringLiteral("SPEC"));
    const QCommandLineOption modeOption(QStringLiteral("mode"),
                                        QStringLiteral("Current mode in status byte 5, from 0 (default 0)."),
                                        QStringLiteral("M"), QStringLiteral("0"));
    const QCommandLineOption errorOption(
        QStringLiteral("error"),
        QStringLiteral("Error bits of status byte 4 and the code of byte 16, as BITS[:CODE] (default 0:0)."),
        QStringLiteral("BITS:CODE"), QStringLiteral("0:0"));
    parser.addOptions({portOption, latencyOption, faultOption, modeOption, errorOption});
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only option names it has declared.
    parser.process(app);

    QString error;
    quint16 port = 0;
    int latency = 0;
    if (!sim::ReadPort(parser, portOption, port, error) || !sim::ReadLatency(parser, latencyOption, latency, error))
        return sim::Fail(error);
    bool ok = false;
    const uint mode = parser.value(modeOption).toUInt(&ok);
    // The limit keeps the later cast to std::uint8_t lossless; without it 256 would become mode 0.
    if (!ok || mode > 255)
        return sim::Fail(QStringLiteral("bad mode \"%1\"").arg(parser.value(modeOption)));
    const QStringList errorParts = parser.value(errorOption).split(QLatin1Char(':'));
    // With no colon there is no code to convert, so codeOk must start out true: "3" gives bits 3
    // and code 0. "3:" is refused because an empty code does not convert.
    bool codeOk = errorParts.size() == 1;
    // Base 0 follows the C prefixes, so "0x10" is 16 and "010" is 8. The code after the colon is
    // read as plain decimal.
    const uint errorBits = errorParts.value(0).toUInt(&ok, 0);
    const uint errorCode = errorParts.size() == 2 ? errorParts.value(1).toUInt(&codeOk) : 0;
    if (!ok || !codeOk || errorParts.size() > 2 || errorBits > 255 || errorCode > 255)
        return sim::Fail(QStringLiteral("bad error \"%1\"").arg(parser.value(errorOption)));
    QList<sim::FaultRule> faults;
    if (!sim::ReadFaults(parser, faultOption, faults, error))
        return sim::Fail(error);

    const std::unique_ptr<sim::LuvaDevice> device = sim::StartDevice<sim::LuvaDevice>(error, port);
    if (!device)
        return sim::Fail(error);
    // These settings go in before the port is announced, so a client that waits for the
    // announcement meets a device already set up.
    sim::ApplyLatencyAndFaults(*device, latency, faults);
    device->setMode(static_cast<std::uint8_t>(mode));
    device->setError(static_cast<std::uint8_t>(errorBits), static_cast<std::uint8_t>(errorCode));

    sim::AnnounceListening(device->port());
    stopSignals.wait();
    return 0;
}
