// zrt-sim: a ZRT device on 127.0.0.1 for trying ZRT_WIFI without a crane.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <memory>
#include <optional>

#include "sim/RecorderImageBuilder.h"
#include "sim/SimOptions.h"
#include "sim/StopSignals.h"
#include "sim/ZrtDevice.h"

namespace
{

// What the command line asks of the simulated device.
struct Options {
    quint16 port = 8888;
    int latencyMs = 0;
    quint32 seed = 1;
    QString imagePath;
    QList<sim::FaultRule> faults;
    // An unset optional leaves the device's own value in place, while a given but empty one is
    // still passed on: --model "" sets an empty text. The same holds for the two members below.
    std::optional<QByteArray> model;
    std::optional<QByteArray> versionBytes;
    std::optional<QByteArray> probeReply;
    // Lies outside the accepted codes 0 to 255, so it cannot be confused with a real one. Code 0
    // given on the command line still counts as a code.
    int deviceError = -1; // none
};

// Reads the options; false with a reason when one of them is not usable.
bool parseOptions(const QCoreApplication& app, Options& out, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated ZRT device: answers the device's command table on 127.0.0.1 from an "
                       "in-memory recorder image, until interrupted (Ctrl+C).\n\n") +
        sim::FaultHelp());
    parser.addHelpOption();
    const QCommandLineOption portOption = sim::PortOption();
    const QCommandLineOption latencyOption = sim::LatencyOption();
    const QCommandLineOption imageOption = sim::ImageOption();
    const QCommandLineOption seedOption = sim::SeedOption();
    const QCommandLineOption faultOption = sim::FaultOption(QStringLiteral("RULE"));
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

    // The chain stops at the first option that fails, so error holds the reason for that one
    // alone. Options read before it have already been stored in out, which the caller must not use
    // after false.
    if (!sim::ReadPort(parser, portOption, out.port, error) ||
        !sim::ReadLatency(parser, latencyOption, out.latencyMs, error) ||
        !sim::ReadSeed(parser, seedOption, out.seed, error))
        return false;
    out.imagePath = parser.value(imageOption);
    if (!sim::ReadFaults(parser, faultOption, out.faults, error))
        return false;
    if (parser.isSet(modelOption))
        out.model = parser.value(modelOption).toLatin1();
    // fromHex skips characters that are not hexadecimal digits, so "01 02 0A 00" and "01020A00"
    // both give the same four bytes.
    if (parser.isSet(versionOption))
        out.versionBytes = QByteArray::fromHex(parser.value(versionOption).toLatin1());
    if (parser.isSet(probeOption))
        out.probeReply = QByteArray::fromHex(parser.value(probeOption).toLatin1());
    if (parser.isSet(deviceErrorOption)) {
        bool ok = false;
        out.deviceError = parser.value(deviceErrorOption).toInt(&ok);
        // ok has to be tested as well as the range, because a failed conversion returns 0, which
        // is itself a valid code.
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
    // The image is generated in either case, so it is already filled when no file is named.
    image = sim::RecorderImageBuilder::build(options.seed);
    // An empty path succeeds at once, without a file being opened or error being touched.
    // Otherwise the result and the reason are those of ReadImageFile.
    return options.imagePath.isEmpty() || sim::ReadImageFile(options.imagePath, image, error);
}

// Passes on only what the command line gave, apart from the latency, the faults and the error
// code, which are set each time. The error code is -1 when none was asked for.
void configure(sim::ZrtDevice& device, const Options& options)
{
    sim::ApplyLatencyAndFaults(device, options.latencyMs, options.faults);
    if (options.model)
        device.setModelText(*options.model);
    if (options.versionBytes)
        device.setVersionBytes(*options.versionBytes);
    if (options.probeReply)
        device.setProbeReply(*options.probeReply);
    device.setDeviceError(options.deviceError);
}

} // namespace

// Options are parsed first, then the image is loaded, and only then is the device started, so a
// bad option or an unreadable file ends the program before a port is opened. Each of these steps
// reports through the same error string, which sim::Fail turns into the exit code.
int main(int argc, char** argv)
{
    // Declared ahead of the application and the device, so it outlives both when main returns.
    sim::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zrt-sim"));

    Options options;
    QString error;
    if (!parseOptions(app, options, error))
        return sim::Fail(error);
    records::TRecorderImage image;
    if (!loadImage(options, image, error))
        return sim::Fail(error);

    const std::unique_ptr<sim::ZrtDevice> device = sim::StartDevice<sim::ZrtDevice>(error, image, options.port);
    if (!device)
        return sim::Fail(error);
    // Done between starting and announcing, so that a client which waits for the announcement does
    // not meet the default model, version or probe reply.
    configure(*device, options);

    sim::AnnounceListening(device->port());
    stopSignals.wait();
    return 0;
}
