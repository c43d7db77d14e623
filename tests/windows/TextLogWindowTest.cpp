/*
 * Exercises the text log window through its public calls: lines go in with appendLine and are read
 * back through lines(), the clipboard or the saved file. The fixture gives each of its tests a
 * fresh window and a temporary folder set as the program's folder, so saves land there and
 * numbering starts from an empty folder. Saves announce the file name in a message, which a test
 * registers with Prompts before it calls saveToDisk. The last test needs no window and checks the
 * static helpers for file bytes and names.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextCursor>

#include "platform/AppPaths.h"
#include "platform/Text1251.h"
#include "testsupport/TestSupport.h"
#include "windows/TextLogWindow.h"

namespace
{

class TextLogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
    }
    // Runs even when the assertion in SetUp fails, and before dir is destroyed, so the override
    // does not outlast its folder.
    void TearDown() override { platform::AppPaths::OverrideExe(QString(), QString()); }

    QByteArray file(const QString& name) const
    {
        QFile f(QDir(dir.path()).filePath(name));
        // The marker keeps an absent file distinct from an empty one, which the empty log test
        // relies on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    // Constructed before SetUp runs, so the folder override is not yet in place in the window's
    // constructor.
    windows::TextLogWindow log;
};

TEST_F(TextLogWindowTest, StartsEmptyWithLoggingOff)
{
    EXPECT_FALSE(log.loggingOn());
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Текст лог"));
    EXPECT_GE(log.minimumWidth(), 550);
    log.loggingSwitch->setChecked(true);
    EXPECT_TRUE(log.loggingOn());
}

TEST_F(TextLogWindowTest, OpensOverTheMiddleOfItsOwnerAndWhollyOnTheOwnersScreen)
{
    // Owners the size of a collapsed main window, in the corners and the middle of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize ownerSize(420, 86);
    // QRect::bottomRight() is the last pixel inside, hence the added (1, 1): on a 1280x1024 screen
    // at 0,0 the owner goes to 860,938 and covers x 860 to 1279.
    const struct {
        const char* where;
        QPoint at;
    } cases[] = {
        {"top left", screen.topLeft()},
        {"bottom right", screen.bottomRight() - QPoint(ownerSize.width(), ownerSize.height()) + QPoint(1, 1)},
        {"middle", screen.center() - QPoint(ownerSize.width() / 2, ownerSize.height() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        QWidget owner;
        owner.resize(ownerSize);
        owner.move(c.at);
        owner.show();
        // Declared after owner so that it is destroyed first; a child still alive on the stack
        // would be deleted by its parent.
        windows::TextLogWindow over(&owner);
        over.show();
        const QRect placed = over.frameGeometry();
        EXPECT_TRUE(screen.contains(placed))
            << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        // As near the owner's middle as the screen allows.
        const QPoint offset = placed.center() - owner.frameGeometry().center();
        // Moving back by offset gives the exactly centred position. Only where that fits the
        // screen must the window be centred, with one pixel left for integer rounding.
        if (screen.contains(placed.translated(-offset))) {
            EXPECT_LE(offset.manhattanLength(), 1);
        }
        over.hide();
    }
}

TEST_F(TextLogWindowTest, KeepsTheNewestHundredThousandLines)
{
    // Appended a thousand lines a call: line by line takes minutes under the sanitizers, and the limit
    // counts lines however they arrive.
    const int surplus = 5;
    const int total = windows::TextLogWindow::kMaxLines + surplus;
    for (int first = 0; first < total; first += 1000) {
        QStringList batch;
        for (int i = first; i < std::min(first + 1000, total); ++i)
            batch << QStringLiteral("строка ") + QString::number(i);
        log.appendLine(batch.join(QLatin1Char('\n')));
    }
    const QStringList kept = log.lines();
    // The literal pins the limit itself, and the assertion stops the test before front() and
    // back() could touch an empty list.
    ASSERT_EQ(kept.size(), 100000);
    EXPECT_EQ(kept.front(), QStringLiteral("строка ") + QString::number(surplus));
    EXPECT_EQ(kept.back(), QStringLiteral("строка ") + QString::number(100000 + surplus - 1));
    // What is saved is what is kept.
    testsupport::Prompts prompts;
    prompts.expectMessage(QStringLiteral("Сохранено в ADCLog0.txt"));
    log.saveToDisk();
    EXPECT_TRUE(file(QStringLiteral("ADCLog0.txt")).startsWith(platform::ToCp1251(kept.front()) + "\r\n"));
}

TEST_F(TextLogWindowTest, TwoSavesWriteTheNextNumberEachWithEveryLineEndedByCrLf)
{
    // The logging switch is still off here; appendLine keeps the lines regardless.
    log.appendLine(QStringLiteral("10:00:00.000\t15210\t16384\t17020\t16050"));
    log.appendLine(QStringLiteral("10:00:00.305\t15211\t16385\t17021\t16051"));
    {
        testsupport::Prompts prompts;
        prompts.expectMessage(QStringLiteral("Сохранено в ADCLog0.txt"));
        log.saveToDisk();
    }
    log.appendLine(QStringLiteral("Датчик"));
    {
        testsupport::Prompts prompts;
        prompts.expectMessage(QStringLiteral("Сохранено в ADCLog1.txt"));
        log.saveToDisk();
    }
    const QByteArray first = "10:00:00.000\t15210\t16384\t17020\t16050\r\n10:00:00.305\t15211\t16385\t17021\t16051\r\n";
    EXPECT_EQ(file(QStringLiteral("ADCLog0.txt")), first);
    // The second file holds the first's lines and the newer one, in the ANSI code page.
    EXPECT_EQ(file(QStringLiteral("ADCLog1.txt")), first + QByteArray("\xC4\xE0\xF2\xF7\xE8\xEA\r\n"));
}

TEST_F(TextLogWindowTest, AnEmptyLogSavesAnEmptyFileAndAGapIsFilledFirst)
{
    // An empty file is enough to occupy number 1, so the two saves take 0 and then 2.
    QFile taken(QDir(dir.path()).filePath(QStringLiteral("ADCLog1.txt")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    testsupport::Prompts prompts;
    prompts.expectMessage(QStringLiteral("Сохранено в ADCLog0.txt")).expectMessage(QStringLiteral("Сохранено в ADCLog2.txt"));
    log.saveToDisk();
    log.saveToDisk();
    EXPECT_EQ(file(QStringLiteral("ADCLog0.txt")), QByteArray());
    EXPECT_EQ(file(QStringLiteral("ADCLog2.txt")), QByteArray());
}

TEST_F(TextLogWindowTest, ClearEmptiesTheMemoAndCopyPutsEveryLineOnTheClipboard)
{
    log.appendLine(QStringLiteral("a"));
    log.appendLine(QStringLiteral("b"));
    log.copyToClipboard();
    // Line breaks only separate the lines here, while in the saved file they also end the last
    // one.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\nb"));
    EXPECT_EQ(log.logMemo->textCursor().position(), 0);
    log.clearLog();
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(TextLogFile, LinesAreWindows1251WithCrLf)
{
    EXPECT_EQ(windows::TextLogWindow::LogFileBytes({}), QByteArray());
    // An empty line still yields its CR LF, unlike an empty list, which yields no bytes.
    EXPECT_EQ(windows::TextLogWindow::LogFileBytes({QString(), QStringLiteral("Я")}), QByteArray("\r\n\xDF\r\n"));
    EXPECT_EQ(windows::TextLogWindow::LogFileName(12), QStringLiteral("ADCLog12.txt"));
}

} // namespace
