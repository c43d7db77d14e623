/*
 * Checks how a recorder image goes to and from disk: the serial taken from it, the file name built
 * from a serial, the save, and the load of a file for upload. Images filled with a salted pattern
 * are compared byte for byte with files in a temporary folder that goes away with its test. Save
 * and load report failure through a false result and a reason text.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/Text1251.h"
#include "zrt_wifi/RecorderTransfer.h"

using records::TRecorderImage;

namespace
{

void putSerialBytes(TRecorderImage& image, const QByteArray& bytes)
{
    // Clearing the 16 bytes first leaves zeros behind a shorter serial; longer input is cut at 16.
    std::memset(image.data() + records::kSerialNumberOffset, 0, 16);
    std::memcpy(image.data() + records::kSerialNumberOffset, bytes.constData(),
                std::min<qsizetype>(16, bytes.size()));
}

TRecorderImage patternImage(std::uint8_t salt)
{
    TRecorderImage image;
    // Neighbouring salts differ in some bytes only: at i = 2, salt 1 gives 63 >> 3 = 7 and salt 2
    // gives 64 >> 3 = 8.
    for (std::size_t i = 0; i < records::kImageSize; ++i)
        image.data()[i] = static_cast<std::uint8_t>((i * 31 + salt) >> 3);
    return image;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which cannot equal a full image.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray imageBytes(const TRecorderImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), records::kImageSize);
}

TEST(RecorderFileTest, SerialIsDecodedAndTrimmedOfBlanksAndControlCharacters)
{
    // A length is given where a zero byte would end the string early. Split literals keep an
    // escape from swallowing the next characters, as in \x02A. Only the ends are trimmed: the zero
    // between 12 and 34 stays.
    const struct {
        QByteArray bytes;
        QString serial;
    } cases[] = {
        {QByteArray("0012") + QByteArray(12, '\0'), QStringLiteral("0012")},
        {QByteArray("  0012\t\r\n"), QStringLiteral("0012")},
        {QByteArray("\x01\x02"
                    "A-17 \x1f",
                    8),
         QStringLiteral("A-17")},
        {platform::ToCp1251(QStringLiteral("ЗРТ №5")), QStringLiteral("ЗРТ №5")},
        {QByteArray("12\0"
                    "34",
                    5),
         QStringLiteral("12") + QChar(0) + QStringLiteral("34")},
        {QByteArray(16, '\0'), QString()},
        {QByteArray("1234567890ABCDEF"), QStringLiteral("1234567890ABCDEF")},
    };
    for (const auto& c : cases) {
        TRecorderImage image;
        putSerialBytes(image, c.bytes);
        EXPECT_EQ(zrt::RecorderSerial(image), c.serial) << c.bytes.toHex(' ').toStdString();
    }
}

TEST(RecorderFileTest, FileNameKeepsTheSerialInsideItsFolder)
{
    // Separators, reserved and control characters each become one underscore. Dots stay inside a
    // longer name, but a bare . or .. would mean a folder and becomes a single underscore.
    const struct {
        QString text;
        QString safe;
    } cases[] = {
        {QStringLiteral("0012"), QStringLiteral("0012")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("C:\\Windows\\x"), QStringLiteral("C__Windows_x")},
        {QStringLiteral("a*b?c\"d<e>f|g"), QStringLiteral("a_b_c_d_e_f_g")},
        {QStringLiteral("12") + QChar(0) + QStringLiteral("34\x7f"), QStringLiteral("12_34_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("ЗРТ №5"), QStringLiteral("ЗРТ №5")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zrt::FileNameSafe(c.text), c.safe) << c.text.toStdString();

    // The seconds are dropped, 09:07:59 giving 09.07, so two saves of one serial within a minute
    // share a name.
    const QString name =
        zrt::DataFileName(QStringLiteral("7/8:9"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 59)));
    EXPECT_EQ(name, QStringLiteral("РП ЗРТ-4.750 №7_8_9 файл данных от 05.03.2024 09.07.nrv2"));
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
}

TEST(RecorderFileTest, SaveWritesTheWholeImageAndReplacesAnOlderFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("РП ЗРТ-4.750 №1 файл данных от 01.01.2024 00.00.nrv2"));
    QString reason;

    ASSERT_TRUE(zrt::SaveImageFile(path, patternImage(1), &reason)) << reason.toStdString();
    EXPECT_EQ(fileBytes(path), imageBytes(patternImage(1)));
    ASSERT_TRUE(zrt::SaveImageFile(path, patternImage(2), &reason)) << reason.toStdString();
    EXPECT_EQ(fileBytes(path), imageBytes(patternImage(2)));
    // Hidden and system files are listed too, so a temporary file left beside the target would be
    // counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

TEST(RecorderFileTest, SaveIntoAFolderThatCannotBeMadeLeavesNothingAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file takes the folder's name, so the folder cannot be created whatever rights the
    // test has.
    QFile blocker(dir.filePath(QStringLiteral("Data files")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QString reason;
    EXPECT_FALSE(
        zrt::SaveImageFile(dir.filePath(QStringLiteral("Data files/x.nrv2")), patternImage(3), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Data files")});
}

TEST(RecorderFileTest, UploadFileMustHoldExactlyOneImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TRecorderImage source = patternImage(4);
    const QByteArray whole = imageBytes(source);
    // One byte short and one byte long: a check for only a minimum or only a maximum size would
    // fail one of them.
    const struct {
        const char* name;
        QByteArray content;
        bool accepted;
    } cases[] = {
        {"exact", whole, true},
        {"short", whole.left(whole.size() - 1), false},
        {"long", whole + QByteArray(1, '\0'), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        // Closed before the load, so that buffered bytes have reached the file.
        file.close();

        // Starts from a pattern unlike the source, which shows that a refused file leaves the
        // image as it was.
        TRecorderImage image = patternImage(9);
        QString reason;
        EXPECT_EQ(zrt::LoadUploadFile(path, image, &reason), c.accepted) << c.name;
        EXPECT_EQ(imageBytes(image), imageBytes(c.accepted ? source : patternImage(9))) << c.name;
        EXPECT_EQ(reason.isEmpty(), c.accepted) << c.name;
    }

    TRecorderImage image;
    QString reason;
    EXPECT_FALSE(zrt::LoadUploadFile(dir.filePath(QStringLiteral("missing.nrv2")), image, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
