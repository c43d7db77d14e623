#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/Text1251.h"

using namespace platform;

namespace
{

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(Shell, HtmlFilesDecodeByTheirDeclaredCharset)
{
    QTemporaryDir dir;
    const QString protocol = dir.filePath("$temp$.html");
    put(protocol, ToCp1251("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                           "charset=windows-1251\"></HEAD><BODY>Протокол №1</BODY></HTML>\r\n"));
    EXPECT_TRUE(ReadHtmlFile(protocol).contains("Протокол №1"));

    const QString utf8 = dir.filePath("u.html");
    put(utf8, QString("<html><body>Журнал</body></html>").toUtf8());
    EXPECT_TRUE(ReadHtmlFile(utf8).contains("Журнал"));

    EXPECT_TRUE(ReadHtmlFile(dir.filePath("absent.html")).isNull());
}

TEST(Shell, PrintsHtmlOntoPrinterPages)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    ASSERT_TRUE(PrintHtml("<h1>Протокол</h1><p>Кран</p>", printer));
    QFile pdf(dir.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST(Shell, HeadlessRunsNeverStartAnotherProgram)
{
    QTemporaryDir dir;
    put(dir.filePath("a.html"), "<html></html>");
    QtShell qt;
    EXPECT_FALSE(qt.openDocument(dir.filePath("a.html")));
    EXPECT_FALSE(qt.printDocument(dir.filePath("a.html")));
}

TEST(Sound, PlaysOnlyAnAvailableSoundAndIsSilentHeadless)
{
    QTemporaryDir dir;
    // A tiny valid PCM wave: 1 channel, 8 kHz, 8 bits, 4 samples.
    QByteArray wav("RIFF");
    const QByteArray fmtAndData =
        QByteArray("WAVEfmt ") +
        QByteArray("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0", 20) +
        QByteArray("data\x04\0\0\0\x80\x80\x80\x80", 12);
    const quint32 riffSize = static_cast<quint32>(fmtAndData.size());
    wav.append(reinterpret_cast<const char*>(&riffSize), 4).append(fmtAndData);
    put(dir.filePath("pik.wav"), wav);

    EXPECT_FALSE(Sound::Enabled());
    Sound alarm(dir.filePath("pik.wav"));
    EXPECT_TRUE(alarm.IsAvailable());
    alarm.Play();
    alarm.Play();
    EXPECT_EQ(alarm.PlayCount(), 2);
    EXPECT_FALSE(alarm.IsPlaying());

    Sound missing(":/sounds/none.wav");
    EXPECT_FALSE(missing.IsAvailable());
    missing.Play();
    EXPECT_EQ(missing.PlayCount(), 0);
}
