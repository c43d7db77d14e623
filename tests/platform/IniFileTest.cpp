/*
 * Tests IniFile on real files in a temporary folder, comparing both the values read back and the
 * bytes on disk, so that layout, line ends, encoding and file mode are pinned too. Each write
 * reaches the disk at once without a separate save, which is why the tests look at the file, or
 * open a second IniFile on it, straight after writing.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFile.h"

#include <sys/stat.h>

using namespace platform;

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built from dir, so it has to stay declared after it.
    QString path = dir.filePath("ZRT_WIFI.INI");

    void put(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Gives 0 if stat fails, a mode that no check expects.
    static unsigned mode(const QString& file)
    {
        struct stat st {
        };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }
    QByteArray content() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(IniFileTest, WritesReadBackAndLandInTheFileAsWritten)
{
    IniFile ini(path);
    ini.WriteString("Main", "Name", "Кран КС-45717");
    ini.WriteInteger("Main", "Count", -42);
    ini.WriteBool("Main", "On", true);
    ini.WriteBool("Main", "Off", false);
    ini.WriteFloat("Main", "K", 1.5);
    ini.WriteString("Net", "IP", "192.168.4.1");

    // Booleans are stored as 1 and 0 and the fraction with a decimal comma. A blank line parts the
    // sections, and none follows the last.
    EXPECT_EQ(content(), QByteArray("[Main]\nName=Кран КС-45717\nCount=-42\nOn=1\nOff=0\nK=1,5\n\n"
                                    "[Net]\nIP=192.168.4.1\n"));
    // A second object has to parse the file, so values held by the first cannot satisfy the
    // checks.
    IniFile again(path);
    EXPECT_EQ(again.ReadString("Main", "Name", ""), "Кран КС-45717");
    EXPECT_EQ(again.ReadInteger("Main", "Count", 0), -42);
    EXPECT_TRUE(again.ReadBool("Main", "On", false));
    EXPECT_FALSE(again.ReadBool("Main", "Off", true));
    EXPECT_DOUBLE_EQ(again.ReadFloat("Main", "K", 0), 1.5);
    // Sections and keys are found whatever their case.
    EXPECT_EQ(again.ReadString("net", "ip", ""), "192.168.4.1");
    EXPECT_TRUE(again.ValueExists("Net", "IP"));
    EXPECT_FALSE(again.ValueExists("Net", "Port"));
}

TEST_F(IniFileTest, AbsentOrGarbageValuesGiveTheDefault)
{
    put("[S]\nNum=abc\nFlt=1.5x\nBool=yes\nEmpty=\nHex=$1F\n  Spaced  =  7  \nQuoted=\"a b \"\n;Gone=1\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "Num", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "Missing", 6), 6);
    EXPECT_EQ(ini.ReadInteger("Other", "Num", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "Empty", 8), 8);
    // The $ marks a hexadecimal number: 1F is 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("S", "Spaced", 0), 7);
    // The trailing x spoils the whole number; the 1.5 before it is not used.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("S", "Flt", 2.5), 2.5);
    // Read with both defaults, because a single read could not tell the default from a parsed
    // value.
    EXPECT_TRUE(ini.ReadBool("S", "Bool", true));
    EXPECT_FALSE(ini.ReadBool("S", "Bool", false));
    // The key exists, so its empty text is returned and not the default, whereas the integer read
    // of the same key above falls back to 8.
    EXPECT_EQ(ini.ReadString("S", "Empty", "d"), "");
    // The enclosing quotes are dropped, and the blank they protect is kept.
    EXPECT_EQ(ini.ReadString("S", "Quoted", ""), "a b ");
    EXPECT_EQ(ini.ReadString("S", "Gone", "d"), "d");
    EXPECT_EQ(ini.ReadString("S", "Missing", "d"), "d");

    IniFile none(dir.filePath("absent.INI"));
    EXPECT_EQ(none.ReadString("S", "K", "d"), "d");
    EXPECT_FALSE(none.SectionExists("S"));
}

TEST_F(IniFileTest, UpdatesKeepOtherLinesAndTheirOrder)
{
    put("; settings\r\n[A]\r\nB=2\r\nA=1\r\nC=3\r\n\r\n[Z]\r\nX=9\r\n");
    IniFile ini(path);
    // Matches the existing A, whose line is replaced where it stands and takes the new spelling of
    // the key.
    ini.WriteInteger("A", "a", 10);
    // A new key goes after the last one of its section, ahead of the blank line before [Z], and
    // gets the file's CRLF line end.
    ini.WriteString("A", "D", "4");
    ini.WriteString("Z", "Y", "8");
    EXPECT_EQ(content(),
              QByteArray("; settings\r\n[A]\r\nB=2\r\na=10\r\nC=3\r\nD=4\r\n\r\n[Z]\r\nX=9\r\nY=8\r\n"));
    EXPECT_EQ(ini.ReadSection("A"), QStringList({"B", "a", "C", "D"}));
    ini.DeleteKey("A", "C");
    ini.EraseSection("Z");
    EXPECT_EQ(content(), QByteArray("; settings\r\n[A]\r\nB=2\r\na=10\r\nD=4\r\n\r\n"));
}

TEST_F(IniFileTest, ReadsWindows1251AndRewritesAsUtf8)
{
    // These four bytes spell Кран in Windows-1251 and are not valid UTF-8.
    put("[Access]\r\nName=\xCA\xF0\xE0\xED\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Access", "Name", ""), "Кран");
    // Writing one key converts the whole file, including the Name line that was not touched.
    ini.WriteString("Access", "Other", "ё");
    EXPECT_EQ(content(), QByteArray("[Access]\r\nName=Кран\r\nOther=ё\r\n"));
    EXPECT_EQ(ini.ReadString("Access", "Name", ""), "Кран");
}

TEST_F(IniFileTest, PrivateFilesAreOwnerOnly)
{
    IniFile open(path);
    open.WriteString("S", "K", "v");
    EXPECT_EQ(mode(path), 0644u);

    // The file already exists with mode 0644, so this shows a private write narrowing it; the next
    // case creates its file.
    IniFile secret(path);
    secret.SetPrivate(true);
    secret.WriteString("Access", "ServiceAccessCode", "x");
    EXPECT_EQ(mode(path), 0600u);

    IniFile fresh(dir.filePath("new.INI"));
    fresh.SetPrivate(true);
    fresh.WriteString("Access", "WiFiKeyDefault", "y");
    EXPECT_EQ(mode(fresh.path()), 0600u);

    // An ordinary write later keeps the file private.
    IniFile later(fresh.path());
    // SetPrivate was not called on this object, so what keeps the mode at 0600 has to come from
    // the file itself.
    later.WriteString("Main", "IP", "1");
    EXPECT_EQ(mode(fresh.path()), 0600u);
}

TEST_F(IniFileTest, FailedWriteThrowsAndLeavesNothing)
{
    // Construction accepts a path whose folder is missing. The write does not create that folder,
    // so it is the write that throws.
    IniFile ini(dir.filePath("missing/folder/X.INI"));
    EXPECT_THROW(ini.WriteString("S", "K", "v"), IniFileError);
    EXPECT_FALSE(QFile::exists(ini.path()));
}
