// kvi-sim: a KVI reader with a recorder attached, on a pseudo-terminal, for trying NRV without one.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "sim/KviReader.h"
#include "sim/RecorderImageBuilder.h"
#include "sim/SimOptions.h"
#include "sim/StopSignals.h"

namespace
{

// Case and surrounding spaces do not count, so " On " is true. Any other text, the empty one
// included, returns false and leaves out as it was.
bool parseSwitch(const QString& text, bool& out)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("on") || t == QLatin1String("1") || t == QLatin1String("yes") ||
        t == QLatin1String("true")) {
        out = true;
        return true;
    }
    if (t == QLatin1String("off") || t == QLatin1String("0") || t == QLatin1String("no") ||
        t == QLatin1String("false")) {
        out = false;
        return true;
    }
    return false;
}

// What the command line asks for, checked.
struct Options {
    records::TRecorderImage image;
    bool realSpeed = true;
    int latencyMs = 0;
    QList<sim::FaultRule> faults;
    QByteArray ack; // empty: the reader's own
    QString link;
    QString saveFile;
};

// The options into out; a message (and false) for the first one that is wrong.
bool parseOptions(const QCoreApplication& app, Options& out, QString& error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral(
            "Simulated KVI reader with a recorder attached: answers NRV's block reads and writes on a "
            "pseudo-terminal from an in-memory recorder image, until interrupted (Ctrl+C). It prints the "
            "terminal's path; start NRV with that path in NRV_EXTRA_PORTS (several separated by ':'), "
            "e.g.\n  NRV_EXTRA_PORTS=/dev/pts/5 ./run.sh NRV\n"
            "Faults as for zrt-sim, with the reader's own numbers: op=1 reads, op=2 writes; block 0 to 511 "
            "the parameter area, 512 to 1411 the operative pages. Here wrong-echo names the previous block, "
            "surplus may carry bytes=HEX, and drop hangs the reader up (NRV's port fails).\n\n") +
        sim::FaultHelp());
    parser.addHelpOption();
    const QCommandLineOption imageOption = sim::ImageOption();
    const QCommandLineOption seedOption = sim::SeedOption();
    const QCommandLineOption speedOption(
        QStringLiteral("real-speed"),
        QStringLiteral("Pace the replies as a 460,800-baud 8N2 line carries them: on or off (default on)."),
        QStringLiteral("on|off"), QStringLiteral("on"));
    const QCommandLineOption latencyOption = sim::LatencyOption();
    const QCommandLineOption faultOption = sim::FaultOption(QStringLiteral("SPEC"));
    const QCommandLineOption ackOption(
        QStringLiteral("ack-reply"),
        QStringLiteral("Reply to an accepted block write, hexadecimal (default AABB00)."),
        QStringLiteral("HEX"));
    const QCommandLineOption linkOption(
        QStringLiteral("link"),
        QStringLiteral(
            "Also make a symbolic link with this path to the terminal (replaced if it is a link)."),
        QStringLiteral("PATH"));
    const QCommandLineOption saveOption(
        QStringLiteral("save-on-exit"),
        QStringLiteral("Write the recorder's memory, with the blocks NRV wrote, to this file at exit."),
        QStringLiteral("FILE"));
    parser.addOptions({imageOption, seedOption, speedOption, latencyOption, faultOption, ackOption,
                       linkOption, saveOption});
    // Ends the program itself for the help option or an unknown one, so the checks below see only
    // options the parser knows.
    parser.process(app);

    quint32 seed = 0;
    if (!sim::ReadSeed(parser, seedOption, seed, error))
        return false;
    if (!parseSwitch(parser.value(speedOption), out.realSpeed)) {
        error = QStringLiteral("bad --real-speed \"%1\" (on or off)").arg(parser.value(speedOption));
        return false;
    }
    if (!sim::ReadLatency(parser, latencyOption, out.latencyMs, error))
        return false;
    // The image is built from the seed even when a file is named; the file is then read over it,
    // and one that cannot be read is an error, with no falling back to the built image.
    out.image = sim::RecorderImageBuilder::build(seed);
    if (parser.isSet(imageOption) && !sim::ReadImageFile(parser.value(imageOption), out.image, error))
        return false;
    if (!sim::ReadFaults(parser, faultOption, out.faults, error))
        return false;
    if (parser.isSet(ackOption)) {
        // fromHex() skips characters that are not hexadecimal digits, so "AA BB" gives two bytes,
        // and only a text without a single digit, such as "xyz", is refused here.
        out.ack = QByteArray::fromHex(parser.value(ackOption).toLatin1());
        if (out.ack.isEmpty()) {
            error = QStringLiteral("bad --ack-reply \"%1\"").arg(parser.value(ackOption));
            return false;
        }
    }
    // Both are empty when the option is not given, which main() takes as no link and no saving.
    out.link = parser.value(linkOption);
    out.saveFile = parser.value(saveOption);
    return true;
}

// Held for a whole message, so lines from the reader's callbacks and from announce() do not mix.
std::mutex printLock; // the reader's thread prints the written blocks

// Called before announce(), so speed, faults and replies are set by the time the terminal's path
// is printed.
void configure(sim::KviReader& reader, const Options& options)
{
    reader.setRealSpeed(options.realSpeed);
    sim::ApplyLatencyAndFaults(reader, options.latencyMs, options.faults);
    if (!options.ack.isEmpty())
        reader.setAckReply(options.ack);
    // The callbacks capture nothing and use only the global lock, so they do not depend on how
    // long options lives. The flush shows each line at once even when the output goes to a pipe.
    reader.setWriteObserver([](int block) {
        std::lock_guard lock(printLock);
        std::printf("kvi-sim: block %d written\n", block);
        std::fflush(stdout);
    });
    reader.setRefusalSink([](const QString& line) {
        std::lock_guard lock(printLock);
        std::fprintf(stderr, "kvi-sim: %s\n", qPrintable(line));
    });
}

// A symbolic link named link to the reader's terminal; an existing link of that name is replaced.
bool makeLink(const sim::KviReader& reader, const QString& link)
{
    // Only a symbolic link is removed, also one whose terminal is gone, as an earlier run may
    // leave behind. An ordinary file of that name stays, and QFile::link() then fails because it
    // does not overwrite.
    if (QFileInfo(link).isSymLink())
        QFile::remove(link);
    return QFile::link(reader.portPath(), link);
}

// The suggested command uses the link when there is one, since the terminal's own path may differ
// from run to run.
void announce(const sim::KviReader& reader, const QString& link)
{
    std::lock_guard lock(printLock);
    std::printf("kvi-sim on %s\n", qPrintable(reader.portPath()));
    if (!link.isEmpty())
        std::printf("kvi-sim linked as %s\n", qPrintable(link));
    std::printf("try: NRV_EXTRA_PORTS=%s ./run.sh NRV\n", qPrintable(link.isEmpty() ? reader.portPath() : link));
    std::fflush(stdout);
}

// The recorder's memory, with what NRV wrote, into path; false (and said) when it cannot be written.
bool saveImage(const sim::KviReader& reader, const QString& path)
{
    QFile out(path);
    // Success needs all kImageSize bytes accepted; a failed open and a short write both end in the
    // message below. Opening empties a file that already exists.
    if (out.open(QIODevice::WriteOnly) && out.write(reader.image().toBytes()) == qint64(records::kImageSize))
        return true;
    std::fprintf(stderr, "kvi-sim: cannot write %s: %s\n", qPrintable(path), qPrintable(out.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes before the reader, so the reader's thread inherits the blocked signals and cannot be
    // stopped by one halfway through a reply.
    sim::StopSignals stopSignals;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvi-sim"));
    Options options;
    QString error;
    if (!parseOptions(app, options, error))
        return sim::Fail(error);

    // An empty pointer means that the start failed, with the reason in error.
    std::unique_ptr<sim::KviReader> reader = sim::StartDevice<sim::KviReader>(error, options.image);
    if (!reader)
        return sim::Fail(error);
    configure(*reader, options);
    if (!options.link.isEmpty() && !makeLink(*reader, options.link))
        return sim::Fail(QStringLiteral("cannot make the link %1").arg(options.link));
    announce(*reader, options.link);
    // main() sleeps here while the reader's own thread does the answering.
    stopSignals.wait();

    // Saved while the reader still exists, because the image is read from it. A failed save only
    // turns the exit code into 1; the clean-up below still runs.
    const int result = options.saveFile.isEmpty() || saveImage(*reader, options.saveFile) ? 0 : 1;
    // The reader ends first and its link is removed after it, so no link to a closed terminal
    // stays behind. The link is this run's own, as main() has already returned if it could not be
    // made.
    reader.reset();
    if (!options.link.isEmpty())
        QFile::remove(options.link);
    return result;
}
