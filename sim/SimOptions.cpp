/*
 * Defines the shared command-line options and turns their text into checked values. A program
 * registers the options, processes its parser and then calls the readers, which return false with
 * a message in error; Fail prints such a message and supplies the exit code.
 */
#include "sim/SimOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "records/RecorderImage.h"

namespace sim
{

QCommandLineOption PortOption()
{
    // The default is text because value() returns it when the option is absent, so ReadPort parses
    // it like typed input.
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("TCP port (default 8888; 0 picks a free one)."),
                              QStringLiteral("N"), QStringLiteral("8888"));
}

QCommandLineOption LatencyOption()
{
    return QCommandLineOption(QStringLiteral("latency-ms"),
                              QStringLiteral("Pause before every reply, in ms (default 0)."),
                              QStringLiteral("L"), QStringLiteral("0"));
}

QCommandLineOption FaultOption(const QString& valueName)
{
    // Has no default, so without the option values() is empty and ReadFaults adds nothing.
    return QCommandLineOption(QStringLiteral("fault"),
                              QStringLiteral("A fault to inject (repeatable), see above."), valueName);
}

QCommandLineOption ImageOption()
{
    return QCommandLineOption(
        QStringLiteral("image"),
        QStringLiteral("Recorder data file (.nrv2) to serve; a shorter file leaves the rest zero."),
        QStringLiteral("FILE"));
}

QCommandLineOption SeedOption()
{
    return QCommandLineOption(QStringLiteral("seed"),
                              QStringLiteral("Seed of the generated image (default 1)."), QStringLiteral("N"),
                              QStringLiteral("1"));
}

bool ReadPort(const QCommandLineParser& parser, const QCommandLineOption& option, quint16& port,
              QString& error)
{
    bool ok = false;
    const uint value = parser.value(option).toUInt(&ok);
    // The range is checked before the cast, which would turn 65536 into 0. On failure port keeps
    // its old value.
    if (!ok || value > 65535) {
        error = QStringLiteral("bad port \"%1\"").arg(parser.value(option));
        return false;
    }
    port = static_cast<quint16>(value);
    return true;
}

bool ReadLatency(const QCommandLineParser& parser, const QCommandLineOption& option, int& latencyMs,
                 QString& error)
{
    bool ok = false;
    // Written before the check: "abc" leaves 0 and "-5" leaves -5, so the result counts only after
    // true.
    latencyMs = parser.value(option).toInt(&ok);
    if (!ok || latencyMs < 0) {
        error = QStringLiteral("bad latency \"%1\"").arg(parser.value(option));
        return false;
    }
    return true;
}

bool ReadSeed(const QCommandLineParser& parser, const QCommandLineOption& option, quint32& seed,
              QString& error)
{
    bool ok = false;
    seed = parser.value(option).toUInt(&ok);
    if (!ok) {
        error = QStringLiteral("bad seed \"%1\"").arg(parser.value(option));
        return false;
    }
    return true;
}

bool ReadFaults(const QCommandLineParser& parser, const QCommandLineOption& option, QList<FaultRule>& faults,
                QString& error)
{
    for (const QString& text : parser.values(option)) {
        FaultRule rule;
        // Rules are added in command-line order; those before a bad one stay in the list.
        if (!ParseFaultRule(text, rule, &error))
            return false;
        faults.append(rule);
    }
    return true;
}

bool ReadImageFile(const QString& path, records::TRecorderImage& image, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Reads at most one image's worth of bytes, so anything beyond that in a longer file is
    // ignored.
    image.fromBytes(file.read(static_cast<qint64>(records::kImageSize)));
    return true;
}

int Fail(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(text));
    return 2;
}

void AnnounceListening(quint16 port)
{
    std::printf("%s listening on 127.0.0.1:%u\n", qPrintable(QCoreApplication::applicationName()),
                static_cast<unsigned>(port));
    // Output to a pipe is normally buffered, so without the flush a waiting parent process might
    // not see the line.
    std::fflush(stdout);
}

} // namespace sim
