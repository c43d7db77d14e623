// zrt-sim: a ZRT device on 127.0.0.1 for trying ZRT_WIFI without a crane.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <optional>

#include "sim/RecorderImageBuilder.h"
#include "sim/ZrtDevice.h"
#include "sim/StopSignals.h"

namespace
{

// What the command line asks of the simulated device.
struct Options {
    quint16 port = 8888;
    int latencyMs = 0;
    quint32 seed = 1;
    QString imagePath;
    QList<sim::FaultRule> faults;
    std::optional<QByteArray> model;
    std::optional<QByteArray> versionBytes;
    std::optional<QByteArray> probeReply;
    int deviceError = -1; // none
};

int fail(const QString& text)
{
    std::fprintf(stderr, "zrt-sim: %s\n", qPrintable(text));
    return 2;
}

// Reads the options; false with a reason when one of them is not usable.
bool parseOptions(const QCoreApplication& app, Options& out, QString& error)
{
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
                                         QStringLiteral("RULE"));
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
    const QCommandLineOption deviceErrorOption(
        QStringLiteral("device-error"),
        QStringLiteral("Report a device error with this code (status bytes 4-5 and 19)."), QStringLiteral("CODE"));
    parser.addOptions({portOption, latencyOption, imageOption, seedOption, faultOption, modelOption,
                       versionOption, probeOption, deviceErrorOption});
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        error = QStringLiteral("bad port \"%1\"").arg(parser.value(portOption));
        return false;
    }
    out.port = static_cast<quint16>(port);
    out.latencyMs = parser.value(latencyOption).toInt(&ok);
    if (!ok || out.latencyMs < 0) {
        error = QStringLiteral("bad latency \"%1\"").arg(parser.value(latencyOption));
        return false;
    }
    out.seed = parser.value(seedOption).toUInt(&ok);
    if (!ok) {
        error = QStringLiteral("bad seed \"%1\"").arg(parser.value(seedOption));
        return false;
    }
    out.imagePath = parser.value(imageOption);
    for (const QString& text : parser.values(faultOption)) {
        sim::FaultRule rule;
        if (!sim::ParseFaultRule(text, rule, &error))
            return false;
        out.faults.append(rule);
    }
    if (parser.isSet(modelOption))
        out.model = parser.value(modelOption).toLatin1();
    if (parser.isSet(versionOption))
        out.versionBytes = QByteArray::fromHex(parser.value(versionOption).toLatin1());
    if (parser.isSet(probeOption))
        out.probeReply = QByteArray::fromHex(parser.value(probeOption).toLatin1());
    if (parser.isSet(deviceErrorOption)) {
        out.deviceError = parser.value(deviceErrorOption).toInt(&ok);
        if (!ok || out.deviceError < 0 || out.deviceError > 255) {
            error = QStringLiteral("bad device error code \"%1\"").arg(parser.value(deviceErrorOption));
            return false;
        }
    }
    return true;
}

// The generated image of the seed, or the data file's bytes over a zero image.
bool loadImage(const Options& options, records::TRecorderImage& image, QString& error)
{
    image = sim::RecorderImageBuilder::build(options.seed);
    if (options.imagePath.isEmpty())
        return true;
    QFile file(options.imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    image.fromBytes(file.read(static_cast<qint64>(records::kImageSize)));
    return true;
}

void configure(sim::ZrtDevice& device, const Options& options)
{
    device.setLatencyMs(options.latencyMs);
    if (options.model)
        device.setModelText(*options.model);
    if (options.versionBytes)
        device.setVersionBytes(*options.versionBytes);
    if (options.probeReply)
        device.setProbeReply(*options.probeReply);
    for (const sim::FaultRule& rule : options.faults)
        device.addFault(rule);
    device.setDeviceError(options.deviceError);
}

} // namespace

int main(int argc, char** argv)
{
    sim::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zrt-sim"));

    Options options;
    QString error;
    if (!parseOptions(app, options, error))
        return fail(error);
    records::TRecorderImage image;
    if (!loadImage(options, image, error))
        return fail(error);

    std::unique_ptr<sim::ZrtDevice> device;
    try {
        device = std::make_unique<sim::ZrtDevice>(image, options.port);
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    configure(*device, options);

    std::printf("zrt-sim listening on 127.0.0.1:%u\n", static_cast<unsigned>(device->port()));
    std::fflush(stdout);
    stopSignals.wait();
    return 0;
}
