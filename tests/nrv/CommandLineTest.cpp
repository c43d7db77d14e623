/*
 * Checks how the program's parameters split into a file to open and a set of switches. A parameter
 * naming an existing file is taken as the file and its text is not searched; the remaining
 * parameters are searched for switch texts. The test therefore creates real files in a temporary
 * directory before it runs its table through ParseCommandLine.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "nrv/CommandLine.h"

using namespace nrv;

namespace
{

// Creates an empty file, with its parent directories first because opening for writing does not
// create them. The file is closed when f goes out of scope.
QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

} // namespace

TEST(CommandLine, FilesAndSwitches)
{
    // Must outlive the loop below: its destructor deletes the directory, and the paths would then
    // no longer name existing files.
    QTemporaryDir dir;
    // Paths that hold switch texts: they are files, not switches.
    const QString plain = touch(dir.filePath(QStringLiteral("a.nrv2")));
    // Contains "/try", "/ext" and "/alt", so searching this path would set flags that its rows
    // expect to be false.
    const QString tricky = touch(dir.filePath(QStringLiteral("data/try/ext/alt.nrv2")));
    const QString other = touch(dir.filePath(QStringLiteral("b.txt")));
    const QString missing = QStringLiteral("/nonexistent-nrv/gone.nrv2");

    // Rows are filled by position; the five flags follow the order in which the loop checks them.
    // Switches are case-sensitive, and of two existing files the first is taken while the second
    // is not searched either.
    const struct {
        QStringList args;
        QString file;
        bool service, ext, d, tryv, alt;
    } cases[] = {
        {{}, {}, false, false, false, false, false},
        {{plain}, plain, false, false, false, false, false},
        {{tricky}, tricky, false, false, false, false, false},
        {{tricky, QStringLiteral("/try")}, tricky, false, false, false, true, false},
        {{QStringLiteral("/alt"), plain}, plain, false, false, false, false, true},
        {{other}, other, false, false, false, false, false},
        {{QStringLiteral("/debug")}, {}, false, false, true, false, false},
        {{QStringLiteral("/D")}, {}, false, false, false, false, false},
        {{QStringLiteral("/Jgoblin")}, {}, true, false, false, false, false},
        {{QStringLiteral("/jgoblin")}, {}, false, false, false, false, false},
        {{QStringLiteral("/ext")}, {}, false, true, false, false, false},
        {{QStringLiteral("/alt"), QStringLiteral("/try")}, {}, false, false, false, true, true},
        // Parameters are joined without separator, so a switch may span two of them.
        {{QStringLiteral("/t"), QStringLiteral("ry")}, {}, false, false, false, true, false},
        // A path that does not exist is searched like any other parameter.
        {{missing}, {}, false, false, false, false, false},
        {{plain, tricky}, plain, false, false, false, false, false},
        {{dir.path()}, {}, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        // The joined text only labels failures; the parser gets the separate parameters.
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(cl.file, c.file) << what;
        EXPECT_EQ(cl.serviceMode, c.service) << what;
        EXPECT_EQ(cl.extendedPage, c.ext) << what;
        EXPECT_EQ(cl.fileButton, c.d) << what;
        EXPECT_EQ(cl.skipVersionCheck, c.tryv) << what;
        EXPECT_EQ(cl.altSkin, c.alt) << what;
    }
}
