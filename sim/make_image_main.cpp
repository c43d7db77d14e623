// make-image: writes a built recorder image (a recorder data file) to the given path.
#include "sim/RecorderImageBuilder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QTextStream>

// Returns 2 when the command line is not usable, 1 when the file cannot be written and 0 on
// success, so a script can tell these apart.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("make-image"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a plausible recorder image of 708,672 bytes."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Seed of the image (default 1)."), QStringLiteral("N"),
                                        QStringLiteral("1"));
    const QCommandLineOption serialOption(QStringLiteral("serial"), QStringLiteral("Recorder serial number."),
                                          QStringLiteral("TEXT"));
    const QCommandLineOption fullOption(QStringLiteral("full"),
                                        QStringLiteral("Full rings, power log and operative pages."));
    parser.addOptions({seedOption, serialOption, fullOption});
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("File to write."));
    parser.process(app);

    QTextStream err(stderr);
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 1) {
        err << "usage: make-image [--seed N] [--serial TEXT] [--full] PATH\n";
        return 2;
    }
    bool ok = false;
    const quint32 seed = parser.value(seedOption).toUInt(&ok);
    // toUInt clears ok for text, for a negative number and for anything above 32 bits, and returns
    // 0 then, which would otherwise pass for a real seed.
    if (!ok) {
        err << "make-image: the seed must be a whole number from 0 to 4294967295\n";
        return 2;
    }
    sim::RecorderImageBuilder::Options options;
    if (parser.isSet(fullOption))
        options = sim::RecorderImageBuilder::full();
    // Set after the choice of full(), because that assignment replaces the whole Options object
    // and would wipe a serial stored earlier. Without --serial the value is an empty string.
    options.serial = parser.value(serialOption);

    const QByteArray bytes = sim::RecorderImageBuilder::build(seed, options).toBytes();
    QSaveFile file(paths.first());
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so a failed or
    // short write leaves an existing file at that path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        err << "make-image: cannot write " << paths.first() << ": " << file.errorString() << "\n";
        return 1;
    }
    return 0;
}
