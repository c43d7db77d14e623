/*
 * Tests HTML reading, opening documents, printing and sound while keeping clear of the real
 * desktop, printer and speakers. Recorder objects replace the installed service for as long as
 * they are in scope and keep what was asked of them, so they must exist before the call under
 * test. The real QtShell is also run, with small scripts in a temporary folder acting as the
 * desktop's opener. Its results arrive through the event loop, so those cases pump events up to a
 * time limit before judging.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QPixmap>

#include "platform/Printing.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/Text1251.h"
#include "testsupport/LogCapture.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/RecordingSound.h"

using namespace platform;

namespace
{

// The file is closed when f goes out of scope, so the content is complete on disk once put
// returns. A failed ASSERT leaves put alone, and the calling case goes on.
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
    // The text is stored as windows-1251 bytes, which do not form valid UTF-8 here, so the
    // Cyrillic survives only if the declared charset is followed.
    put(protocol, ToCp1251("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                           "charset=windows-1251\"></HEAD><BODY>Протокол №1</BODY></HTML>\r\n"));
    EXPECT_TRUE(ReadHtmlFile(protocol).contains("Протокол №1"));

    const QString utf8 = dir.filePath("u.html");
    // No charset is declared in this one, and UTF-8 is expected.
    put(utf8, QString("<html><body>Журнал</body></html>").toUtf8());
    EXPECT_TRUE(ReadHtmlFile(utf8).contains("Журнал"));

    // A null string tells a file that cannot be read from one that is empty.
    EXPECT_TRUE(ReadHtmlFile(dir.filePath("absent.html")).isNull());
}

TEST(Shell, PrintsHtmlOntoPrinterPages)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    ASSERT_TRUE(PrintHtml("<h1>Протокол</h1><p>Кран</p>", printer));
    // The printer object is still alive at this point, so the output must have reached the file by
    // the time PrintHtml returns.
    QFile pdf(dir.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST(Shell, TestsNeverReachTheDesktop)
{
    // The test run installs recorders for the desktop, the printer and the sound output.
    EXPECT_NE(dynamic_cast<RecordingShell*>(&shell()), nullptr);
    // Casting a pointer gives null for any other type of service, so a missing recorder shows as a
    // failed check and not as an exception.
    EXPECT_NE(dynamic_cast<RecordingPrinter*>(&printing()), nullptr);
    EXPECT_NE(dynamic_cast<RecordingSound*>(&soundOutput()), nullptr);
}

TEST(Shell, RequestsGoToTheInstalledServiceAndItsPredecessorReturns)
{
    // Remembered by address, to see that the end of the inner block puts the same service back.
    ShellService* before = &shell();
    {
        RecordingShell recorder;
        // Makes the recorder answer the request with this reason.
        recorder.failure = QStringLiteral("нет программы");
        QStringList reasons;
        OpenDocument("/tmp/a.html", nullptr, [&reasons](const QString& reason) { reasons << reason; });
        Beep();
        EXPECT_EQ(recorder.opened, QStringList{"/tmp/a.html"});
        EXPECT_EQ(recorder.beeps, 1);
        // The reason may come through the event loop after OpenDocument has returned. A round ends
        // as soon as no events are waiting, so 1000 limits the number of rounds, not the time.
        for (int i = 0; i < 1000 && reasons.isEmpty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(reasons, QStringList{QStringLiteral("нет программы")});
    }
    EXPECT_EQ(&shell(), before);
}

// The desktop's opener as the real service runs it, played by a script: it waits until the test lets it
// go (or gives up after a few seconds), then says something on its error output and ends with the given
// status.
TEST(Shell, OpenIsJudgedByTheOpenersExitStatusWithoutWaitingForIt)
{
    QTemporaryDir dir;
    // In a shell command line the dollar signs would be expanded, so the name also shows whether
    // the path reaches the opener's checks unchanged.
    const QString document = dir.filePath(QStringLiteral("$temp$.html"));
    put(document, "<HTML></HTML>\r\n");
    // While this file is absent the scripts keep waiting; creating it lets them end.
    const QString release = dir.filePath(QStringLiteral("go"));
    int openers = 0;
    // Writes a new numbered script for each call and returns its path. The script gives up after
    // 500 sleeps of 0.01 s, about 5 seconds. Each arg() fills the lowest marker left, so the order
    // must stay: release file, status, message.
    const auto opener = [&](int status, const char* says = "no method available for opening") {
        const QString script = dir.filePath(QStringLiteral("opener%1.sh").arg(++openers));
        put(script,
            QStringLiteral(
                "#!/bin/sh\nn=0\nwhile [ ! -e '%1' ] && [ $n -lt 500 ]; do sleep 0.01; n=$((n+1)); done\n"
                "echo '%3' >&2\nexit %2\n")
                .arg(release)
                .arg(status)
                .arg(QLatin1String(says))
                .toUtf8());
        // The system needs the execute right to start the script, and the shell named on its first
        // line needs the read right.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return script;
    };
    // Two rows end with status 3 but say different things, and the same reason is expected of
    // both: the status picks the text for the user, while the opener's words go to the log.
    const struct {
        const char* name;
        QString opener;
        QString path;
        // True when an opener process is expected to run. It is false for a missing opener and for
        // a missing document, where the failure is found before anything runs.
        bool starts;
        // True when exactly one reason must be reported; a successful opening reports nothing.
        bool fails;
        QStringList reasonHolds;
        QString logged; // what the log of the shell holds; empty: nothing
    } cases[] = {
        {"opened", opener(0), document, true, false, {}, QString()},
        {"no program for the type",
         opener(3),
         document,
         true,
         true,
         {QStringLiteral("Не удалось открыть"), QStringLiteral("нет программы, которая открывает")},
         QStringLiteral("no method available")},
        {"no browser",
         opener(3, "/usr/bin/xdg-open: 882: x-www-browser: not found"),
         document,
         true,
         true,
         {QStringLiteral("Не удалось открыть"), QStringLiteral("нет программы, которая открывает")},
         QStringLiteral("x-www-browser: not found")},
        {"document gone",
         opener(2, "file does not exist"),
         document,
         true,
         true,
         {QStringLiteral("файл или папка не найдены")},
         QStringLiteral("file does not exist")},
        {"program failed",
         opener(4, "action failed"),
         document,
         true,
         true,
         {QStringLiteral("не смогла его открыть")},
         QStringLiteral("action failed")},
        {"other status",
         opener(9, "odd"),
         document,
         true,
         true,
         {QStringLiteral("завершилась с кодом 9")},
         QStringLiteral("odd")},
        {"no opener",
         dir.filePath(QStringLiteral("absent-opener")),
         document,
         false,
         true,
         {QStringLiteral("не запускается")},
         QStringLiteral("absent-opener")},
        {"no document",
         opener(0),
         dir.filePath(QStringLiteral("absent.html")),
         false,
         true,
         {QStringLiteral("Файл не найден")},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous turn left this file behind. Were it still there, the script would end at
        // once and the check that it is running would become a race.
        QFile::remove(release);
        testsupport::LogCapture log;
        // A new shell and a new log capture for each turn, so counts and lines from an earlier row
        // cannot mix in.
        QtShell desktop;
        desktop.opener = c.opener;
        QStringList reasons;
        // Declared after the list of reasons and therefore destroyed before it, so the callback's
        // receiver is gone before the list it writes to.
        QObject context;
        desktop.openDocument(c.path, &context, [&](const QString& reason) { reasons << reason; });
        // The call came back while the opener still waits: nothing is judged yet.
        if (c.starts) {
            EXPECT_EQ(desktop.openersRunning(), 1);
            EXPECT_TRUE(reasons.isEmpty());
        }
        // The script looks for this file about every 10 ms, so it ends soon after.
        put(release, "");
        // The opener's end is seen from the event loop; give it ample time.
        QElapsedTimer waited;
        waited.start();
        // Ten seconds is twice the script's own limit, so even a script that missed the release
        // file would end in time. When no opener is running the loop does not turn at all, and the
        // reason must already have been given.
        while (waited.elapsed() < 10000 && desktop.openersRunning() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_EQ(desktop.openersRunning(), 0);
        // Stops the case here if the count is wrong, since reasons[0] is read below.
        ASSERT_EQ(reasons.size(), c.fails ? 1 : 0);
        // Must come before the paths are cut out below, because remove() edits reasons[0] in
        // place.
        for (const QString& part : c.reasonHolds)
            EXPECT_TRUE(reasons[0].contains(part)) << reasons[0].toStdString();
        if (c.fails) {
            // The opener's English words stay in the log; the folder's path is the only Latin in the text.
            const QString shown = reasons[0].remove(QDir::toNativeSeparators(c.path)).remove(c.opener);
            EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
                << shown.toStdString();
        }
        // Rows without an expected log text demand silence from this category: a missing document
        // is told to the user but not logged. For the other rows the opener's words must appear in
        // one line, no more.
        if (c.logged.isEmpty())
            EXPECT_TRUE(log.linesWith("platform.shell", QString()).isEmpty());
        else
            EXPECT_EQ(log.linesWith("platform.shell", c.logged).size(), 1)
                << log.lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(Shell, AnOpenerEndingAfterItsWindowHasGoneReportsToNobody)
{
    QTemporaryDir dir;
    const QString document = dir.filePath(QStringLiteral("a.html"));
    put(document, "x");
    const QString script = dir.filePath(QStringLiteral("opener.sh"));
    put(script, "#!/bin/sh\nexit 4\n");
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QtShell desktop;
    desktop.opener = script;
    // Lives longer than the context below, so a late report would be counted and show up as a
    // failure.
    int reports = 0;
    {
        // The context is destroyed right after the request, while the opener's end has yet to be
        // handled by the event loop.
        QObject context;
        desktop.openDocument(document, &context, [&reports](const QString&) { ++reports; });
    }
    // The control: the same script with a context that stays alive must report once. Without it, a
    // count of 0 for the first request could also mean that no reports come at all.
    QObject live;
    int liveReports = 0;
    desktop.openDocument(document, &live, [&liveReports](const QString&) { ++liveReports; });
    QElapsedTimer waited;
    waited.start();
    // Both openers must have ended before the counts mean anything.
    while (waited.elapsed() < 10000 && desktop.openersRunning() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(desktop.openersRunning(), 0);
    EXPECT_EQ(liveReports, 1);
    EXPECT_EQ(reports, 0);
}

TEST(Printing, DocumentFilesGoToThePrintServiceDecoded)
{
    QTemporaryDir dir;
    const QString protocol = dir.filePath("$temp$.html");
    put(protocol, ToCp1251("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                           "charset=windows-1251\"></HEAD><BODY>Протокол №1</BODY></HTML>\r\n"));
    RecordingPrinter printer;
    // With a path set, the recorder also writes a real PDF, so the output can be checked as well
    // as the request.
    printer.pdfPath = dir.filePath("out.pdf");
    ASSERT_TRUE(PrintDocument(protocol).printed());
    ASSERT_EQ(printer.jobs.size(), 1);
    // The job carries the file name without its folder.
    EXPECT_EQ(printer.jobs[0].documentName, "$temp$.html");
    EXPECT_TRUE(printer.jobs[0].html.contains("Протокол №1"));
    QFile pdf(printer.pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // A file that cannot be read is never printed, and the failure names it.
    const PrintResult absent = PrintDocument(dir.filePath("absent.html"));
    EXPECT_EQ(absent.status, PrintResult::Failed);
    EXPECT_TRUE(absent.failure.contains("absent.html")) << absent.failure.toStdString();
    // The count has not moved, so the failure came before the print service was asked.
    EXPECT_EQ(printer.jobs.size(), 1);
    // A file the printer cannot write fails after the dialog, and says which file.
    printer.pdfPath = dir.filePath("missing/out.pdf");
    // The folder "missing" was not created, so the PDF cannot be written there.
    const PrintResult unwritable = PrintDocument(protocol);
    EXPECT_EQ(unwritable.status, PrintResult::Failed);
    EXPECT_TRUE(unwritable.failure.contains("missing/out.pdf")) << unwritable.failure.toStdString();
    // A cancelled print dialog prints nothing and is no failure.
    printer.result = false;
    // The unwritable path is cleared so that the cancelled dialog alone decides the result.
    printer.pdfPath.clear();
    EXPECT_EQ(PrintDocument(protocol).status, PrintResult::Cancelled);
}

TEST(Printing, PicturesFillOnePageKeepingTheirProportions)
{
    QTemporaryDir dir;
    QPixmap chart(400, 200);
    chart.fill(Qt::white);
    RecordingPrinter printer;
    printer.pdfPath = dir.filePath("chart.pdf");
    ASSERT_TRUE(printing().printPicture(chart, QPageLayout::Landscape, "chart").printed());
    ASSERT_EQ(printer.jobs.size(), 1);
    // The service receives the picture in its own size, 400 by 200, with no scaling beforehand.
    EXPECT_EQ(printer.jobs[0].pictureSize, QSize(400, 200));
    EXPECT_EQ(printer.jobs[0].orientation, QPageLayout::Landscape);
    QFile pdf(printer.pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));

    // An empty picture prints nothing.
    QPrinter direct;
    direct.setOutputFormat(QPrinter::PdfFormat);
    direct.setOutputFileName(dir.filePath("empty.pdf"));
    // This calls PrintPicture on a printer directly, without the service. A null pixmap is 0 by 0,
    // which leaves no proportions to scale by, and the call must return false.
    EXPECT_FALSE(PrintPicture(QPixmap(), direct));
}

TEST(Sound, PlaysOnlyAnAvailableSoundOnTheInstalledOutput)
{
    QTemporaryDir dir;
    // A tiny valid PCM wave: 1 channel, 8 kHz, 8 bits, 4 samples.
    QByteArray wav("RIFF");
    // The lengths 20 and 12 are written out because these pieces hold zero bytes, at which a plain
    // C string would end.
    const QByteArray fmtAndData =
        QByteArray("WAVEfmt ") +
        QByteArray("\x10\0\0\0\x01\0\x01\0\x40\x1F\0\0\x40\x1F\0\0\x01\0\x08\0", 20) +
        QByteArray("data\x04\0\0\0\x80\x80\x80\x80", 12);
    // RIFF counts the bytes that follow its size field: 8 + 20 + 12 = 40.
    const quint32 riffSize = static_cast<quint32>(fmtAndData.size());
    wav.append(reinterpret_cast<const char*>(&riffSize), 4).append(fmtAndData);
    put(dir.filePath("pik.wav"), wav);

    // In place before the Sound is created, so that loading the file is recorded too.
    RecordingSound output;
    Sound alarm(dir.filePath("pik.wav"));
    EXPECT_TRUE(alarm.IsAvailable());
    alarm.Play();
    alarm.Play();
    EXPECT_EQ(alarm.PlayCount(), 2);
    EXPECT_FALSE(alarm.IsPlaying());
    // Loaded once although played twice: Play reuses what was loaded.
    EXPECT_EQ(output.loaded, QStringList{dir.filePath("pik.wav")});
    EXPECT_EQ(output.played(), QStringList({dir.filePath("pik.wav"), dir.filePath("pik.wav")}));

    Sound missing(":/sounds/none.wav");
    EXPECT_FALSE(missing.IsAvailable());
    // Playing an unavailable sound does nothing: it is not counted, and the output still holds the
    // two earlier plays.
    missing.Play();
    EXPECT_EQ(missing.PlayCount(), 0);
    EXPECT_EQ(output.played().size(), 2);
}
