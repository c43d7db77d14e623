/*
 * Exercises a 2048-byte configuration image that is composed from three records, saved, loaded
 * back and named. The records sit at fixed places: normir at 0 (48 bytes), settings at 48 and
 * again at 80 (32 bytes per copy), ident at 112 (384 bytes), so the structures end at 496 and the
 * rest is a tail. Tests that touch the disk work in a QTemporaryDir of their own and compare raw
 * bytes. A buffer object keeps its bytes between calls, so the order of Load, Compose and Save
 * within a test matters.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>
#include <QTemporaryDir>
#include <cstring>

#include "platform/Text1251.h"
#include "records/LuvaConfigFile.h"
#include "sim/LuvaDevice.h"

using records::LuvaConfigBuffer;
using records::TLuvaIdent;
using records::TLuvaNormir;
using records::TLuvaSettings;

namespace
{

// Copies the object's memory as it lies, so two records compare equal only if reserved bytes match
// too. T has to be a plain record without pointers or virtual functions.
template <class T> QByteArray bytesOf(const T& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// A file that cannot be opened gives the same empty array as an empty file, so a failed save shows
// up as a size or content mismatch in the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(LuvaConfigFile, WrittenAndLoadedGivesAllThreeRecordsBackByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wcf"));
    const TLuvaNormir normir = sim::LuvaDevice::DefaultNormir();
    const TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    const TLuvaIdent ident = sim::LuvaDevice::DefaultIdent();

    LuvaConfigBuffer written;
    written.Compose(normir, settings, ident);
    written.Save(path);

    const QByteArray file = readAll(path);
    // Stops here on a wrong size, because the offsets below assume the full image: 48 + 32 + 32 +
    // 384 = 496, and 496 + 1552 = 2048.
    ASSERT_EQ(file.size(), 2048);
    EXPECT_EQ(file.mid(0, 48), bytesOf(normir));
    EXPECT_EQ(file.mid(48, 32), bytesOf(settings));
    EXPECT_EQ(file.mid(80, 32), bytesOf(settings));
    EXPECT_EQ(file.mid(112, 384), bytesOf(ident));
    // This buffer has loaded nothing, so its tail is still zero.
    EXPECT_EQ(file.mid(496), QByteArray(1552, '\0'));
    const QFileDevice::Permissions mode = QFile::permissions(path);
    EXPECT_TRUE(mode & QFileDevice::ReadOwner);
    EXPECT_TRUE(mode & QFileDevice::WriteOwner);
    EXPECT_FALSE(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                         QFileDevice::WriteOther))
        << "owner-only: it holds an access code";

    // A second buffer, so that the records can come from the file alone and not from what Compose
    // left in memory.
    LuvaConfigBuffer loaded;
    loaded.Load(path);
    EXPECT_EQ(bytesOf(loaded.Normir()), bytesOf(normir));
    EXPECT_EQ(bytesOf(loaded.Settings()), bytesOf(settings));
    EXPECT_EQ(bytesOf(loaded.Ident()), bytesOf(ident));
}

TEST(LuvaConfigFile, TheSettingsCopyAt48IsIgnoredOnLoading)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.wcf"));
    QByteArray file(2048, '\0');
    TLuvaSettings atEighty = sim::LuvaDevice::DefaultSettings();
    TLuvaSettings atFortyEight = atEighty;
    // The two copies must differ, or the test could not tell which of them Load had taken.
    atFortyEight.StopMax = 7;
    atFortyEight.Gruz1 = 1.0f;
    file.replace(48, 32, bytesOf(atFortyEight));
    file.replace(80, 32, bytesOf(atEighty));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing flushes QFile's own buffer; Load opens the path separately and could otherwise find
    // too few bytes.
    out.close();

    LuvaConfigBuffer loaded;
    loaded.Load(path);
    EXPECT_EQ(bytesOf(loaded.Settings()), bytesOf(atEighty));
}

TEST(LuvaConfigFile, ShortFileLeavesTheRestZeroAndTheTailOfTheLastLoadGoesOutAgain)
{
    QTemporaryDir dir;
    const QString full = dir.filePath(QStringLiteral("full.wcf"));
    const QString shorter = dir.filePath(QStringLiteral("short.wcf"));
    QByteArray bytes(2048, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 13 + 1);
    // The pattern alone would be refused: byte 97, the configuration number, would be 97 * 13 + 1
    // = 1262, low byte 238, which is -18 as a signed byte and outside 0..4.
    bytes.replace(80, 32, bytesOf(sim::LuvaDevice::DefaultSettings())); // settings that can be loaded
    // 600 bytes is short of the full image but past the 496 that the structures need, so the file
    // is accepted. Each QFile is flushed and closed at the end of its turn.
    for (const auto& [path, size] : {std::pair{full, 2048}, std::pair{shorter, 600}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(size));
    }

    LuvaConfigBuffer buffer;
    buffer.Load(full);
    // Compose replaces the first 496 bytes and leaves the tail that Load brought in, which is what
    // Save then writes out.
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), sim::LuvaDevice::DefaultSettings(),
                   sim::LuvaDevice::DefaultIdent());
    const QString saved = dir.filePath(QStringLiteral("saved.wcf"));
    buffer.Save(saved);
    EXPECT_EQ(readAll(saved).mid(496), bytes.mid(496)) << "the bytes of the file loaded last";

    // The buffer still holds the 2048 bytes of before; bytes 600 to 2047 must become zero and not
    // keep the older tail.
    buffer.Load(shorter);
    EXPECT_EQ(buffer.Bytes().left(600), bytes.left(600));
    EXPECT_EQ(buffer.Bytes().mid(600), QByteArray(2048 - 600, '\0'));
}

TEST(LuvaConfigFile, AFileThatCannotBeOpenedOrWrittenSaysSoAndChangesNothing)
{
    QTemporaryDir dir;
    LuvaConfigBuffer buffer;
    // Gives the buffer contents that are not zero, so that a failed Load which cleared it would be
    // noticed.
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), sim::LuvaDevice::DefaultSettings(),
                   sim::LuvaDevice::DefaultIdent());
    const QByteArray before = buffer.Bytes();
    EXPECT_THROW(buffer.Load(dir.filePath(QStringLiteral("missing.wcf"))), records::LuvaConfigFileError);
    EXPECT_EQ(buffer.Bytes(), before);
    // Save does not create the folders of a path, so a missing one makes it throw.
    EXPECT_THROW(buffer.Save(dir.filePath(QStringLiteral("no/such/folder/x.wcf"))),
                 records::LuvaConfigFileError);
}

TEST(LuvaConfigFile, NameIsTheSerialAndTheTimeAndNeverLeavesTheFolder)
{
    // The 59 seconds show that the time is cut to the minute and not rounded: 09:05:59 gives
    // 09.05.
    const QDateTime when(QDate(2026, 12, 7), QTime(9, 5, 59));
    struct Case {
        QByteArray serial;
        const char* name;
    };
    // Characters that file names cannot hold, and the control byte 0x01, turn into underscores one
    // for one. Dots stay inside a longer serial, but a serial that is just ".." becomes "__".
    const Case cases[] = {
        {"00417", "Configfile_00417 09.05_07.12.2026.wcf"},
        {"0123456789ABCDEF", "Configfile_0123456789ABCDEF 09.05_07.12.2026.wcf"},
        {"../x/y\\z", "Configfile_.._x_y_z 09.05_07.12.2026.wcf"},
        {"a:b*c?d\"e<f>g|\x01", "Configfile_a_b_c_d_e_f_g__ 09.05_07.12.2026.wcf"},
        {"", "Configfile_ 09.05_07.12.2026.wcf"},
        {"..", "Configfile___ 09.05_07.12.2026.wcf"},
    };
    for (const Case& c : cases) {
        TLuvaIdent ident{};
        // Copies no terminating zero. Shorter serials end at the zeros of the cleared record,
        // while the 16-character one fills its field, so a case here must not be longer than 16
        // bytes.
        std::memcpy(ident.RegNum, c.serial.constData(), static_cast<std::size_t>(c.serial.size()));
        // 0x4141 reads as "AA" in either byte order, so an overrun after the 16-character serial
        // would show in the name.
        ident.RegYear = 0x4141; // the bytes after the field are not part of the name
        const QString name = records::LuvaConfigFileName(ident, when);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_FALSE(name.contains(QLatin1Char('/')));
    }
    TLuvaIdent cyrillic{};
    // Stored as Windows-1251, so the name is right only if the serial is decoded from that code
    // page.
    platform::WriteFixedText(cyrillic.RegNum, 16, QStringLiteral("ЛВ-17"));
    EXPECT_EQ(records::LuvaConfigFileName(cyrillic, when),
              QStringLiteral("Configfile_ЛВ-17 09.05_07.12.2026.wcf"));
}

TEST(LuvaConfigFile, SavingTwiceUnderOneNameReplacesTheFirstFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("same.wcf"));
    LuvaConfigBuffer buffer;
    TLuvaSettings settings = sim::LuvaDevice::DefaultSettings();
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), settings, sim::LuvaDevice::DefaultIdent());
    buffer.Save(path);
    // Makes the second image differ from the first, so that the file's contents tell which save
    // won.
    settings.PsSound = 42;
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), settings, sim::LuvaDevice::DefaultIdent());
    buffer.Save(path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("same.wcf")});
    EXPECT_EQ(readAll(path).mid(80, 32), bytesOf(settings));
}

// A file whose three structures are those of a plausible device, the rest zero.
QByteArray goodFile()
{
    records::LuvaConfigBuffer buffer;
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), sim::LuvaDevice::DefaultSettings(),
                   sim::LuvaDevice::DefaultIdent());
    return buffer.Bytes();
}

// Takes the image by value and edits the settings at 80, the copy that Load uses; the copy at 48
// keeps its old values. The record is copied out and back because the byte array promises no
// alignment for it.
QByteArray withSettings(QByteArray file, const std::function<void(TLuvaSettings&)>& change)
{
    TLuvaSettings settings{};
    std::memcpy(&settings, file.constData() + 80, sizeof settings);
    change(settings);
    file.replace(80, 32, bytesOf(settings));
    return file;
}

struct BadFile {
    const char* name;
    // A function, so that an image is built when its case runs.
    std::function<QByteArray()> bytes;
    const char* reason; // a part of the message that says what is wrong
};

TEST(LuvaConfigFile, FilesThatDoNotHoldThreeShowableStructuresAreRefusedAndChangeNothing)
{
    const BadFile cases[] = {
        {"empty", [] { return QByteArray(); }, "в файле 0 байт,"},
        {"three bytes", [] { return goodFile().left(3); }, "в файле 3 байта,"},
        {"495 bytes", [] { return goodFile().left(495); }, "в файле 495 байт,"},
        {"random, configuration outside 0..4",
         [] {
             QByteArray file(2048, '\0');
             // A fixed seed gives the same noise on each run, so a failure can be repeated.
             std::uint32_t x = 0x2545F491u;
             for (char& c : file) {
                 x ^= x << 13;
                 x ^= x >> 17;
                 x ^= x << 5;
                 c = static_cast<char>(x >> 24);
             }
             // Must follow the loop. The noise might by chance give an allowed configuration
             // number; -3 in byte 97 makes the reason certain.
             file[80 + 17] = static_cast<char>(-3);
             return file;
         },
         "номер конфигурации -3"},
        {"configuration 99",
         [] { return withSettings(goodFile(), [](TLuvaSettings& s) { s.Configuration = 99; }); },
         "номер конфигурации 99"},
        {"capacity not a number",
         [] {
             return withSettings(goodFile(),
                                 [](TLuvaSettings& s) { s.Gruz2 = std::numeric_limits<float>::quiet_NaN(); });
         },
         "грузоподъёмность режима/зоны 2"},
        {"ratio infinite",
         [] {
             return withSettings(goodFile(),
                                 [](TLuvaSettings& s) { s.Porsh_Shtok = std::numeric_limits<float>::infinity(); });
         },
         "Поршень/Шток"},
    };
    QTemporaryDir dir;
    records::LuvaConfigBuffer buffer;
    buffer.Compose(sim::LuvaDevice::DefaultNormir(), sim::LuvaDevice::DefaultSettings(),
                   sim::LuvaDevice::DefaultIdent());
    const QByteArray before = buffer.Bytes();
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.wcf"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes());
        f.close();
        // Stays empty if Load accepts the file, and then both message checks below fail. An
        // exception of another type leaves the test and fails it.
        QString message;
        try {
            buffer.Load(path);
        } catch (const records::LuvaConfigFileRefused& refused) {
            message = QString::fromUtf8(refused.what());
        }
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.reason))) << message.toStdString();
        // One buffer serves all the cases, so a change made by a refused file would also be seen
        // in the cases after it.
        EXPECT_EQ(buffer.Bytes(), before);
    }
}

TEST(LuvaConfigFile, ALongFileIsReadUpToItsFirst2048Bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.wcf"));
    QByteArray file = goodFile();
    // Fills the tail with bytes that vary, so that a lost or shifted part would show.
    for (int i = 496; i < file.size(); ++i)
        file[i] = static_cast<char>(i * 7 + 3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.write(QByteArray(5 * 1024 * 1024 - file.size(), '\x7F'));
    f.close();
    // Makes sure that the filler really reached the disk, or the test would pass on a file of
    // ordinary length.
    ASSERT_EQ(QFileInfo(path).size(), 5 * 1024 * 1024);
    records::LuvaConfigBuffer buffer;
    buffer.Load(path);
    EXPECT_EQ(buffer.Bytes(), file);
}

// A short file is refused with its size in words a Russian reader expects: "байт" or "байта" after the
// number as its last digits ask.
TEST(LuvaConfigFile, AShortFileIsRefusedWithItsSizeInTheRightPlural)
{
    struct Case {
        int size;
        const char* words;
    };
    // "байта" follows a last digit of 2 to 4, except when the last two digits are 12 to 14: 22 and
    // 122 take it, 12 and 112 do not.
    const Case cases[] = {
        {0, "0 байт"},      {1, "1 байт"},     {2, "2 байта"},    {3, "3 байта"},    {4, "4 байта"},
        {5, "5 байт"},      {11, "11 байт"},   {12, "12 байт"},   {14, "14 байт"},   {20, "20 байт"},
        {21, "21 байт"},    {22, "22 байта"},  {24, "24 байта"},  {25, "25 байт"},   {101, "101 байт"},
        {102, "102 байта"}, {111, "111 байт"}, {112, "112 байт"}, {114, "114 байт"}, {122, "122 байта"},
        {494, "494 байта"}, {495, "495 байт"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The fill byte does not matter, as the size is reported before the contents are judged.
        EXPECT_EQ(records::LuvaConfigFileProblem(QByteArray(c.size, '\x11')),
                  QStringLiteral("в файле ") + QString::fromUtf8(c.words) +
                      QStringLiteral(", три структуры занимают 496 байт"));
    }
}

} // namespace
