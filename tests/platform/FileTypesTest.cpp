/*
 * Exercises the registration of a file type with the desktop: RegisterFileType writes a MIME
 * package and a desktop entry below the user's data folder, returns the paths it wrote and asks
 * for the matching caches to be refreshed. The fixture points XDG_DATA_HOME at a temporary folder
 * and puts a recorder in place of the cache refresher, so the tests can compare the commands
 * requested. Repeated calls, an unusable data folder and the quoting of the Exec line are covered
 * too.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/FileTypes.h"
#include "testsupport/ScopedEnvironment.h"

using namespace platform;

namespace
{

class FileTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dataHome.emplace("XDG_DATA_HOME", dir.path().toLocal8Bit());
        // Captures this, so TearDown has to take it out again before the fixture is destroyed.
        // Each request is kept as one text, the program followed by its arguments.
        SetCacheRefresher([this](const QString& program, const QStringList& args) {
            refreshed << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        });
    }
    void TearDown() override
    {
        SetCacheRefresher({});
        dataHome.reset(); // also undoes what a test set
    }

    // Gives empty bytes if the file cannot be opened, so a missing file fails the content checks
    // of the caller.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The program path holds a blank, which is what makes the quotes in the Exec line matter.
    FileTypeRegistration reg{QStringLiteral("nrv2"),        QStringLiteral("application/x-nrv2file"),
                             QStringLiteral("Файл данных"), QStringLiteral("nrv2file"),
                             QStringLiteral("NRV"),         QStringLiteral("/opt/crane tools/NRV")};
    QTemporaryDir dir;
    std::optional<testsupport::ScopedEnvironment> dataHome;
    QStringList refreshed;
};

} // namespace

TEST_F(FileTypesTest, WritesBothFilesUnderDataHomeOnceAndRefreshesCaches)
{
    const FileTypeFiles files = FileTypePaths(QStringLiteral("nrv2file"));
    EXPECT_EQ(files.mimePackage, dir.path() + QStringLiteral("/mime/packages/nrv2file.xml"));
    EXPECT_EQ(files.desktopEntry, dir.path() + QStringLiteral("/applications/nrv2file.desktop"));

    // The order is compared as well: the MIME package comes first, then the desktop entry.
    EXPECT_EQ(RegisterFileType(reg), QStringList({files.mimePackage, files.desktopEntry}));
    // The MIME tool is given the mime folder, not the packages folder below it where the file
    // lies.
    EXPECT_EQ(refreshed,
              QStringList({QStringLiteral("update-mime-database ") + dir.path() + "/mime",
                           QStringLiteral("update-desktop-database ") + dir.path() + "/applications"}));

    const QString xml = QString::fromUtf8(readAll(files.mimePackage));
    EXPECT_TRUE(xml.contains(QStringLiteral("<mime-type type=\"application/x-nrv2file\">")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<glob pattern=\"*.nrv2\"/>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<comment>Файл данных</comment>")));

    const QString entry = QString::fromUtf8(readAll(files.desktopEntry));
    EXPECT_TRUE(entry.startsWith(QStringLiteral("[Desktop Entry]\n")));
    // The quotes keep the path with its blank as one argument. The desktop replaces %f with the
    // chosen file, and that code has to stand outside the quotes.
    EXPECT_TRUE(entry.contains(QStringLiteral("\nExec=\"/opt/crane tools/NRV\" %f\n")))
        << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("\nMimeType=application/x-nrv2file;\n")));

    // Unchanged content is neither rewritten nor refreshed again.
    const auto stamp = QFileInfo(files.desktopEntry).lastModified();
    // Forgets the requests of the first call, so that the check below sees only those of the
    // second.
    refreshed.clear();
    EXPECT_TRUE(RegisterFileType(reg).isEmpty());
    EXPECT_TRUE(refreshed.isEmpty());
    EXPECT_EQ(QFileInfo(files.desktopEntry).lastModified(), stamp);

    // The program moved: only the desktop entry changes.
    reg.exePath = QStringLiteral("/usr/local/bin/NRV");
    // The package does not hold the program's path, so its content is the same as before and the
    // MIME cache is left alone.
    EXPECT_EQ(RegisterFileType(reg), QStringList({files.desktopEntry}));
    EXPECT_EQ(refreshed,
              QStringList({QStringLiteral("update-desktop-database ") + dir.path() + "/applications"}));
    EXPECT_TRUE(QString::fromUtf8(readAll(files.desktopEntry))
                    .contains(QStringLiteral("\nExec=\"/usr/local/bin/NRV\" %f\n")));
}

TEST_F(FileTypesTest, FailureToWriteIsIgnored)
{
    // A plain file where the data folder should be: nothing can be created below it.
    const QString blocker = dir.path() + QStringLiteral("/blocked");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    qputenv("XDG_DATA_HOME", blocker.toLocal8Bit());
    // The failure must not surface as an exception: the list is empty, and with nothing written no
    // cache is refreshed.
    EXPECT_TRUE(RegisterFileType(reg).isEmpty());
    EXPECT_TRUE(refreshed.isEmpty());
}

TEST_F(FileTypesTest, RelativeDataHomeIsIgnored)
{
    // The XDG base directory specification has relative paths ignored, so the default below the
    // home folder applies.
    qputenv("XDG_DATA_HOME", "relative/share");
    EXPECT_EQ(UserDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
}

TEST(FileTypes, ExecArgumentQuotesAndEscapes)
{
    // Two levels of escaping meet here. Inside the quotes a quote, backtick, dollar or backslash
    // takes a backslash before it, and then the desktop entry's string form doubles every
    // backslash. One backslash in the path thus becomes two and then four, and a dollar ends up
    // behind two. A percent sign is doubled so that it is not read as a field code.
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/opt/NRV", "\"/opt/NRV\""},
        {"/opt/my tools/NRV", "\"/opt/my tools/NRV\""},
        {"/opt/a\"b/NRV", "\"/opt/a\\\\\"b/NRV\""},
        {"/opt/$HOME/NRV", "\"/opt/\\\\$HOME/NRV\""},
        {"/opt/100%/NRV", "\"/opt/100%%/NRV\""},
        {"/opt/back\\slash/NRV", "\"/opt/back\\\\\\\\slash/NRV\""},
        {"/opt/`x`/NRV", "\"/opt/\\\\`x\\\\`/NRV\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}
