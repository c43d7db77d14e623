// zrt-sim: a ZRT device on 127.0.0.1 for trying ZRT_WIFI without a crane.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>

#include "sim/RecorderImageBuilder.h"
#include "sim/ZrtDevice.h"

namespace
{

int fail(const QString& text)
{
    std::fprintf(stderr, "zrt-sim: %s\n", qPrintable(text));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // No thread may take the stop signals: the main thread waits for them and shuts down cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zrt-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated ZRT device: answers the device's command table on 127.0.0.1 from an "
                       "in-memory recorder image, until interrupted (Ctrl+C).\n\n") +
        sim::FaultHelp());
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 8888; 0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("8888"));
    const QCommandLineOption latencyOption(QStringLiteral("latency-ms"),
                                           QStringLiteral("Pause before every reply, in ms (default 0)."),
                                           QStringLiteral("L"), QStringLiteral("0"));
    const QCommandLineOption imageOption(
        QStringLiteral("image"),
        QStringLiteral("Recorder data file (.nrv2) to serve; a shorter file leaves the rest zero."),
        QStringLiteral("FILE"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the generated image (default 1)."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("A fault to inject (repeatable), see above."),
                                         QStringLiteral("SPEC"));
    const QCommandLineOption modelOption(
        QStringLiteral("model"), QStringLiteral("Model text of the identification (default ZRT4-750)."),
        QStringLiteral("TEXT"));
    const QCommandLineOption versionOption(
        QStringLiteral("version-bytes"),
        QStringLiteral("The 4 version bytes of the identification, hexadecimal (default 01020A00)."),
        QStringLiteral("HEX"));
    const QCommandLineOption probeOption(
        QStringLiteral("probe-reply"),
        QStringLiteral("Reply to the ready probe, hexadecimal (default AABB00)."), QStringLiteral("HEX"));
    parser.addOptions({portOption, latencyOption, imageOption, seedOption, faultOption, modelOption,
                       versionOption, probeOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return fail(QStringLiteral("bad port \"%1\"").arg(parser.value(portOption)));
    const int latency = parser.value(latencyOption).toInt(&ok);
    if (!ok || latency < 0)
        return fail(QStringLiteral("bad latency \"%1\"").arg(parser.value(latencyOption)));
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("bad seed \"%1\"").arg(parser.value(seedOption)));

    records::TRecorderImage image = sim::RecorderImageBuilder::build(seed);
    if (parser.isSet(imageOption)) {
        QFile file(parser.value(imageOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        image.fromBytes(file.read(static_cast<qint64>(records::kImageSize)));
    }

    QList<sim::FaultRule> faults;
    for (const QString& spec : parser.values(faultOption)) {
        sim::FaultRule rule;
        QString error;
        if (!sim::ParseFaultRule(spec, rule, &error))
            return fail(error);
        faults.append(rule);
    }

    std::unique_ptr<sim::ZrtDevice> device;
    try {
        device = std::make_unique<sim::ZrtDevice>(image, static_cast<quint16>(port));
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    device->setLatencyMs(latency);
    if (parser.isSet(modelOption))
        device->setModelText(parser.value(modelOption).toLatin1());
    if (parser.isSet(versionOption))
        device->setVersionBytes(QByteArray::fromHex(parser.value(versionOption).toLatin1()));
    if (parser.isSet(probeOption))
        device->setProbeReply(QByteArray::fromHex(parser.value(probeOption).toLatin1()));
    for (const sim::FaultRule& rule : faults)
        device->addFault(rule);

    std::printf("zrt-sim listening on 127.0.0.1:%u\n", static_cast<unsigned>(device->port()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return 0;
}
