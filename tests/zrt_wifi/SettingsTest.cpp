/*
 * Drives a real main window through a test fixture and checks that its settings, skins, options
 * panel, upload row and trace words behave as expected. The settings tests share one pattern:
 * write INI keys or edit widgets, start the program, then read back both the widgets and the
 * values derived from them. The INI file carries state from one start to the next, so keys are
 * written before the start that should see them. Trace tests attach a listener before acting and
 * compare the accumulated bytes. The last two tests need no window and check the naming and making
 * of a versioned program copy.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>

#include "device/ZrtLink.h"
#include "platform/Skins.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "tests/zrt_wifi/TraceListener.h"

using platform::SkinManager;

namespace
{

// INI section that holds the window's own settings; the skin number lives apart, in the section
// "Skin".
const QString kMain = QStringLiteral("Main");

using SettingsTest = zrttest::MainWindowFixture;

TEST_F(SettingsTest, WithoutAnIniFileTheDesignDefaultsHold)
{
    zrt::MainWindow& f = startProgram();
    EXPECT_EQ(f.pos(), QPoint(0, 0));
    EXPECT_EQ(f.addressEdit->text(), zrt::kDefaultHost);
    EXPECT_EQ(f.portSpin->value(), 8888);
    EXPECT_EQ(f.pollIntervalSpin->value(), 300);
    EXPECT_TRUE(f.confirmWritesCheck->isChecked());
    // The check box and the value the program works with are checked separately, so a box that is
    // set without passing its state on would fail here.
    EXPECT_TRUE(f.confirmWrites());
    EXPECT_TRUE(f.rememberPositionCheck->isChecked());
    EXPECT_TRUE(f.skinCheck->isChecked());
    EXPECT_TRUE(f.skinManager->Active());
    EXPECT_EQ(f.SkinIndex(), 0);
    EXPECT_TRUE(f.adjusterName().isEmpty());
    EXPECT_TRUE(f.keepAliveTimer->isActive());
    EXPECT_EQ(f.keepAliveTimer->interval(), 1000);
    EXPECT_FALSE(f.restartPauseTimer->isActive());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("data"))).exists());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Data files"))).exists());

    // The height, title, button caption and status text below are checked after this call, which
    // is the step before the window is first shown.
    f.prepareFirstShow();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ZRT-4.750 Wi-Fi v2.2"));
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К ") + zrt::kDefaultHost);
    EXPECT_EQ(f.StatusText(0), QStringLiteral("Статус: НЕ ПОДКЛЮЧЕНО"));
    EXPECT_FALSE(f.displayBoardButton->isVisibleTo(&f));
    EXPECT_FALSE(f.uploadButton->isVisibleTo(&f));
    EXPECT_FALSE(f.optionsPanel->isVisibleTo(&f));
}

TEST_F(SettingsTest, SettingsSurviveARestartInTheirOrder)
{
    {
        zrt::MainWindow& f = startProgram();
        f.move(30, 40);
        f.skinCheck->setChecked(false);
        f.pollIntervalSpin->setValue(1234);
        f.confirmWritesCheck->setChecked(false);
        // The blanks around the name are deliberate: both the stored NName and the name after the
        // restart are expected without them.
        f.adjusterEdit->setText(QStringLiteral(" Сидоров С.С. "));
        f.addressEdit->setText(QStringLiteral("10.0.0.7"));
        f.portSpin->setValue(9000);
        // Two steps from skin 0 lead to skin 2, the index expected after the restart.
        f.nextSkin();
        f.nextSkin();
        // Saving comes before closing, and the INI file is read back only after both.
        EXPECT_TRUE(f.saveSettingsOnClose());
        closeProgram();
    }
    const platform::IniFile file = ini();
    // The list comparison is sensitive to order as well as content, so a new or moved key in this
    // section has to be reflected here.
    EXPECT_EQ(file.ReadSection(kMain),
              QStringList({"Top", "Left", "Skin", "Interval", "Check", "OnMemo", "NName", "Host", "Port"}));
    EXPECT_EQ(file.ReadSection(QStringLiteral("Skin")), QStringList({"NumSkin"}));
    // A cleared check box is stored as the text "0".
    EXPECT_EQ(file.ReadString(kMain, QStringLiteral("Skin"), {}), QStringLiteral("0"));
    EXPECT_EQ(file.ReadString(kMain, QStringLiteral("NName"), {}), QStringLiteral("Сидоров С.С."));
    EXPECT_FALSE(file.SectionExists(QStringLiteral("Access"))) << "the settings never carry the code";

    zrt::MainWindow& f = startProgram();
    // Left is x and Top is y: the window was moved to x 30, y 40, so swapped keys would show up as
    // (40, 30).
    EXPECT_EQ(f.pos(), QPoint(30, 40));
    EXPECT_FALSE(f.skinCheck->isChecked());
    EXPECT_FALSE(f.skinManager->Active());
    EXPECT_EQ(f.pollIntervalSpin->value(), 1234);
    EXPECT_EQ(f.pollInterval(), 1234);
    EXPECT_FALSE(f.confirmWritesCheck->isChecked());
    EXPECT_FALSE(f.confirmWrites());
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Сидоров С.С."));
    EXPECT_EQ(f.addressEdit->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(f.portSpin->value(), 9000);
    EXPECT_EQ(f.SkinIndex(), 2);
    EXPECT_EQ(f.skinManager->CurrentSkin(), SkinManager::SkinName(2));
}

TEST_F(SettingsTest, PositionIsKeptOnTheDesktopAndOnlyWhenAsked)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    platform::IniFile file = ini();
    // Both values lie beyond the desktop, so the window is expected to be pulled back until its
    // bottom and right edges meet the desktop's.
    file.WriteInteger(kMain, QStringLiteral("Top"), desktop.height() + 3000);
    file.WriteInteger(kMain, QStringLiteral("Left"), desktop.width() + 10);
    startProgram();
    // Placed when it is made, before it has a frame; the frame it may have by now does not count.
    EXPECT_EQ(form->pos().y() + form->geometry().height(), desktop.height());
    EXPECT_EQ(form->pos().x() + form->geometry().width(), desktop.width());

    file.WriteInteger(kMain, QStringLiteral("Top"), 100);
    file.WriteInteger(kMain, QStringLiteral("Left"), 50);
    startProgram();
    EXPECT_EQ(form->pos(), QPoint(50, 100));

    // Top 100 and Left 50 are still in the file, so landing at (0, 0) shows that the saved
    // position is ignored when OnMemo is off.
    file.WriteBool(kMain, QStringLiteral("OnMemo"), false);
    startProgram();
    EXPECT_FALSE(form->rememberPositionCheck->isChecked());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
}

// Saved positions that put the window partly or wholly off the screen (a monitor removed, a hand-edited
// INI file) bring it to the nearest place wholly on the screen.
TEST_F(SettingsTest, PositionOffTheScreenComesBackToTheNearestPlaceOnIt)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int left, top;
        bool keepsLeft, keepsTop; // otherwise the edge meets the screen's left or top (false, near) edge
        bool farLeft, farTop;     // the window goes to the screen's right or bottom edge instead
    };
    // In the first case Left -5000 is off the screen while Top 100 is kept, giving x = area.left()
    // and y = 100. In the fourth, Left is the last screen column, so the window moves left until
    // its right edge fits.
    const Case cases[] = {
        {-5000, 100, false, true, false, false},        {50, -99999999, true, false, false, false},
        {-5000, -99999999, false, false, false, false}, {area.right(), 100, false, true, true, false},
        {50, area.bottom(), true, false, false, true},
    };
    for (const Case& c : cases) {
        platform::IniFile file = ini();
        file.WriteInteger(kMain, QStringLiteral("Left"), c.left);
        file.WriteInteger(kMain, QStringLiteral("Top"), c.top);
        zrt::MainWindow& f = startProgram();
        const QSize size = f.geometry().size();
        // QRect::right() is left + width - 1, hence the + 1. On an area from 0 to 1919, a window
        // 400 wide goes to 1919 + 1 - 400 = 1520 and covers columns 1520 to 1919.
        const int x = c.keepsLeft ? c.left : c.farLeft ? area.right() + 1 - size.width() : area.left();
        const int y = c.keepsTop ? c.top : c.farTop ? area.bottom() + 1 - size.height() : area.top();
        EXPECT_EQ(f.pos(), QPoint(x, y)) << "saved Left=" << c.left << " Top=" << c.top;
        EXPECT_TRUE(area.contains(QRect(f.pos(), size))) << "saved Left=" << c.left << " Top=" << c.top;
    }
}

TEST_F(SettingsTest, DamagedValuesFallBackToTheirDefaultsOrLimits)
{
    platform::IniFile file = ini();
    // Three kinds of damage: text that is no number gives the default port 8888, a number above
    // the range is cut to the limit 10000, and a host that is too long keeps its first 15
    // characters.
    file.WriteString(kMain, QStringLiteral("Port"), QStringLiteral("abc"));
    file.WriteString(kMain, QStringLiteral("Interval"), QStringLiteral("99999"));
    file.WriteString(kMain, QStringLiteral("Host"), QStringLiteral("192.168.100.200-and-more"));
    startProgram();
    EXPECT_EQ(form->portSpin->value(), 8888);
    EXPECT_EQ(form->pollIntervalSpin->value(), 10000);
    EXPECT_EQ(form->addressEdit->text(), QStringLiteral("192.168.100.200")) << "at most 15 characters";
}

TEST_F(SettingsTest, SkinNumberOutsideTheListSelectsTheFirstAndTheButtonWrapsAround)
{
    const int last = SkinManager::SkinCount() - 1;
    struct Case {
        int numSkin;
        int expected;
    };
    // Indexes run from 0 to last; 99 and -3 fall outside and select 0. The case {1, 1} must stay
    // at the end, because the nextSkin() check after the loop starts from the skin it leaves
    // behind.
    for (const Case c : {Case{99, 0}, Case{-3, 0}, Case{last, last}, Case{1, 1}}) {
        SCOPED_TRACE(c.numSkin);
        ini().WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), c.numSkin);
        startProgram();
        EXPECT_EQ(form->SkinIndex(), c.expected);
        EXPECT_EQ(form->skinManager->CurrentSkin(), SkinManager::SkinName(c.expected));
    }
    form->nextSkin();
    EXPECT_EQ(form->SkinIndex(), 2);

    // Starting on the last skin makes a single step show the wrap back to 0.
    ini().WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), last);
    startProgram();
    form->nextSkin();
    EXPECT_EQ(form->SkinIndex(), 0);
    EXPECT_EQ(form->skinManager->CurrentSkin(), SkinManager::SkinName(0));

    form->skinCheck->setChecked(false);
    EXPECT_FALSE(form->skinManager->Active());
    form->skinCheck->setChecked(true);
    EXPECT_TRUE(form->skinManager->Active());
}

TEST_F(SettingsTest, OptionsPanelCoversTheWindowAndGivesItsHeightBack)
{
    zrt::MainWindow& f = makeForm();
    f.show(); // runs prepareFirstShow
    // height() is Qt's height in pixels, while Height() is compared with the kHeight constants.
    // Pixels are therefore compared only with pixels taken earlier from the same window.
    const int collapsedPixels = f.height();
    f.openOptions();
    EXPECT_TRUE(f.optionsPanel->isVisibleTo(&f));
    EXPECT_EQ(f.Height(), zrt::kHeightExpanded);
    EXPECT_GT(f.height(), collapsedPixels);
    f.addressEdit->setText(QStringLiteral("10.1.1.1"));
    f.closeOptions();
    EXPECT_FALSE(f.optionsPanel->isVisibleTo(&f));
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(f.height(), collapsedPixels) << "the window shrinks back to its connect row";
    // The address was edited while the panel was open; after closing, the connect button has to
    // name the new one.
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К 10.1.1.1"));

    f.resetAddress();
    EXPECT_EQ(f.addressEdit->text(), zrt::kDefaultHost);

    f.adjusterEdit->setText(QStringLiteral("  Пётр  "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Наладчик: Пётр"));
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Пётр"));
    // A name of blanks alone counts as no name, so the title drops the adjuster prefix and shows
    // the program's name.
    f.adjusterEdit->setText(QStringLiteral("   "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("LUVA-Online Wi-Fi"));

    f.confirmWritesCheck->setChecked(false);
    EXPECT_FALSE(f.confirmWrites());
    f.confirmWritesCheck->setChecked(true);
    EXPECT_TRUE(f.confirmWrites());
}

TEST_F(SettingsTest, OptionsPanelLeavesAConnectedButtonAlone)
{
    zrt::MainWindow& f = connectedForm();
    ASSERT_EQ(f.Height(), zrt::kHeightExpanded);
    f.openOptions();
    // While connected the button offers to disconnect, so a changed address must not put the
    // connect caption back when the panel closes.
    f.addressEdit->setText(QStringLiteral("10.1.1.1"));
    f.closeOptions();
    EXPECT_EQ(f.Height(), zrt::kHeightExpanded);
    EXPECT_EQ(f.connectButton->text(), QStringLiteral("ОТКЛЮЧИТЬСЯ"));
}

TEST_F(SettingsTest, UploadRowOpensOnlyFromTheExpandedWindow)
{
    const QKeySequence ctrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
    zrt::MainWindow& f = makeForm();
    f.prepareFirstShow();
    // In the collapsed window the shortcut is expected to change nothing.
    f.onShortcut(ctrlAltR);
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.uploadButton->isVisibleTo(&f));
    // The first window is closed before the connected one is made; f must not be used from here
    // on.
    closeProgram();

    zrt::MainWindow& g = connectedForm();
    ASSERT_EQ(g.Height(), zrt::kHeightExpanded);
    // The same key without Alt must not open the row.
    g.onShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(g.Height(), zrt::kHeightExpanded);
    g.onShortcut(ctrlAltR);
    EXPECT_EQ(g.Height(), zrt::kHeightWithUpload);
    EXPECT_TRUE(g.uploadButton->isVisibleTo(&g));
    EXPECT_EQ(g.uploadButton->text(), QStringLiteral("Записать файл в прибор"));
    // A second press leaves the row open: the shortcut opens and does not toggle.
    g.onShortcut(ctrlAltR);
    EXPECT_EQ(g.Height(), zrt::kHeightWithUpload);

    // The window is connected at this point, so this call disconnects, which must collapse it and
    // hide the upload row too.
    g.connectOrDisconnect();
    EXPECT_EQ(g.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(g.uploadButton->isVisibleTo(&g));
}

TEST_F(SettingsTest, OptionsPanelClosedAfterTheLinkWentDownShowsOnlyTheConnectRow)
{
    const QKeySequence ctrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
    zrt::MainWindow& f = connectedForm();
    ASSERT_EQ(f.Height(), zrt::kHeightExpanded);
    f.openOptions();
    // The simulated device stops answering keep-alives while the options panel is open, so the
    // link drops underneath the panel.
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpKeepAlive));
    // The ticks are called directly instead of waiting for the timer. At its 1000 ms interval, 90
    // ticks would stand for a minute and a half.
    for (int i = 0; i < 90; ++i)
        f.onKeepAliveTick();
    ASSERT_FALSE(f.tcpClient->Connected());

    f.closeOptions();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.monitoringButton->isVisibleTo(&f));
    EXPECT_FALSE(f.serviceNormalisationButton->isVisibleTo(&f));
    // With the link down and the window collapsed, the shortcut has to be refused just as before a
    // first connection.
    f.onShortcut(ctrlAltR);
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.uploadButton->isVisibleTo(&f));

    // The options panel has the expanded height of its own; the upload row opened over it goes when
    // the panel gives the collapsed window back.
    f.openOptions();
    f.onShortcut(ctrlAltR);
    ASSERT_EQ(f.Height(), zrt::kHeightWithUpload);
    f.closeOptions();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.uploadButton->isVisibleTo(&f));
}

TEST_F(SettingsTest, ResetAndClosingTheOptionsReachTheListenerBackToBack)
{
    zrt::MainWindow& f = makeForm();
    f.prepareFirstShow();
    zrttest::TraceListener listener;
    ASSERT_TRUE(listener.start(f));
    f.openOptions();
    f.resetAddress();
    f.closeOptions();
    // The listener keeps what it has already read, so the "WiFiStart" from start() is still in
    // front: 9 bytes plus 12 for "IPDefOptions" make 21. The words arrive with no separator
    // between them.
    EXPECT_EQ(listener.received(21), QByteArray("WiFiStartIPDefOptions"));
}

TEST_F(SettingsTest, ConnectingTracesItsWordAndNeverTheCode)
{
    zrt::MainWindow& f = makeForm();
    f.prepareFirstShow();
    zrttest::TraceListener listener;
    ASSERT_TRUE(listener.start(f));

    {
        // Answers are queued before connecting because the prompts come up inside
        // connectOrDisconnect(): first the adjuster's name, then the code.
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("Иванов И.И."));
        answerCodePrompt(prompts);
        f.connectOrDisconnect();
    }
    ASSERT_TRUE(f.AccessGranted());
    // 9 bytes of "WiFiStart" and 11 of "WiFiConnect" make 20. The call waits for at least that
    // many and returns everything read, so surplus bytes read along with them fail the comparison.
    const QByteArray got = listener.received(20);
    EXPECT_EQ(got, QByteArray("WiFiStartWiFiConnect"));
    EXPECT_FALSE(got.contains(zrttest::kTestCode.toLatin1()));
}

TEST(VersionedCopy, NameCarriesTheBuildDigits)
{
    // The last part of the version is the build number, padded to five digits: 41 becomes 00041.
    const QString v = QStringLiteral("0.0.0.41");
    EXPECT_EQ(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), v, false),
              QStringLiteral("ZRT-4.750_WIFI Build_00041"));
    EXPECT_EQ(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), v, true),
              QStringLiteral("ZRT-4.750_WIFI Build_00041_Full"));
    // The program name has to match exactly, including case and the lack of an extension. A name
    // that is already versioned also yields an empty result, so a copy does not produce further
    // copies; an empty version gives none either.
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("zrt_wifi"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI.exe"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT-4.750_WIFI Build_00041"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), QString(), false).isEmpty());
}

TEST(VersionedCopy, CopyReplacesAnOlderOneAndNothingHappensUnderOtherNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The content is 300003 bytes long, and its distinct ending makes a copy that stops short
    // differ from the source.
    const QByteArray program = QByteArray(300000, '\x7f') + "end";
    {
        QFile exe(dir.filePath(QStringLiteral("ZRT_WIFI")));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write(program);
        exe.close();
        // The owner's execute right is set on the source so that the check further down can show
        // the copy keeps it.
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString copyPath = dir.filePath(QStringLiteral("ZRT-4.750_WIFI Build_00041"));
    {
        // An older file already sits at the target path. QFile::copy does not overwrite an
        // existing file, so replacing it is a case of its own. Leaving the block closes the file
        // and flushes its text before the copy is made.
        QFile old(copyPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older build");
    }

    EXPECT_TRUE(
        zrt::MakeVersionedCopy(dir.path(), QStringLiteral("ZRT_WIFI"), QStringLiteral("0.0.0.41"), false));
    QFile copy(copyPath);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), program);
    EXPECT_TRUE(copy.permissions() & QFile::ExeOwner);
    copy.close();

    // The file names are recorded after the successful copy; the two refused calls, one under a
    // versioned name and one in a missing folder, must leave this list unchanged.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(zrt::MakeVersionedCopy(dir.path(), QStringLiteral("ZRT-4.750_WIFI Build_00041"),
                                        QStringLiteral("0.0.0.41"), false));
    EXPECT_FALSE(zrt::MakeVersionedCopy(dir.filePath(QStringLiteral("missing")), QStringLiteral("ZRT_WIFI"),
                                        QStringLiteral("0.0.0.41"), false));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

} // namespace
