#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include "device/TraceMirror.h"
#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/Skins.h"
#include "tests/zrt_wifi/MainWindowFixture.h"

using platform::SkinManager;

namespace
{

const QString kMain = QStringLiteral("Main");

using SettingsTest = zrttest::MainWindowFixture;

TEST_F(SettingsTest, WithoutAnIniFileTheDesignDefaultsHold)
{
    form = std::make_unique<zrt::MainWindow>();
    zrt::MainWindow& f = *form;
    EXPECT_EQ(f.pos(), QPoint(0, 0));
    EXPECT_EQ(f.eIP->text(), zrt::kDefaultHost);
    EXPECT_EQ(f.ePort->value(), 8888);
    EXPECT_EQ(f.sSpinEdit1->value(), 300);
    EXPECT_TRUE(f.cbCheck->isChecked());
    EXPECT_TRUE(f.confirmWrites());
    EXPECT_TRUE(f.cbOnMemo->isChecked());
    EXPECT_TRUE(f.chbSkin->isChecked());
    EXPECT_TRUE(f.sSkinManager1->Active());
    EXPECT_EQ(f.SkinIndex(), 0);
    EXPECT_TRUE(f.adjusterName().isEmpty());
    EXPECT_TRUE(f.Timer2->isActive());
    EXPECT_EQ(f.Timer2->interval(), 1000);
    EXPECT_FALSE(f.Timer1->isActive());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("data"))).exists());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Data files"))).exists());

    f.FormShow();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ZRT-4.750 Wi-Fi v2.2"));
    EXPECT_EQ(f.sBitBtn10->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К ") + zrt::kDefaultHost);
    EXPECT_EQ(f.StatusText(0), QStringLiteral("Статус: НЕ ПОДКЛЮЧЕНО"));
    EXPECT_FALSE(f.sBitBtn5->isVisibleTo(&f));
    EXPECT_FALSE(f.sSpeedButton1->isVisibleTo(&f));
    EXPECT_FALSE(f.sPanel0->isVisibleTo(&f));
}

TEST_F(SettingsTest, SettingsSurviveARestartInTheirOrder)
{
    {
        form = std::make_unique<zrt::MainWindow>();
        zrt::MainWindow& f = *form;
        f.move(30, 40);
        f.chbSkin->setChecked(false);
        f.sSpinEdit1->setValue(1234);
        f.cbCheck->setChecked(false);
        f.eNaladchik->setText(QStringLiteral(" Сидоров С.С. "));
        f.eIP->setText(QStringLiteral("10.0.0.7"));
        f.ePort->setValue(9000);
        f.sBitBtn4Click();
        f.sBitBtn4Click();
        EXPECT_TRUE(f.FormCloseQuery());
        form.reset();
    }
    const platform::IniFile file = ini();
    EXPECT_EQ(file.ReadSection(kMain),
              QStringList({"Top", "Left", "Skin", "Interval", "Check", "OnMemo", "NName", "Host", "Port"}));
    EXPECT_EQ(file.ReadSection(QStringLiteral("Skin")), QStringList({"NumSkin"}));
    EXPECT_EQ(file.ReadString(kMain, QStringLiteral("Skin"), {}), QStringLiteral("0"));
    EXPECT_EQ(file.ReadString(kMain, QStringLiteral("NName"), {}), QStringLiteral("Сидоров С.С."));
    EXPECT_FALSE(file.SectionExists(QStringLiteral("Access"))) << "the settings never carry the code";

    form = std::make_unique<zrt::MainWindow>();
    zrt::MainWindow& f = *form;
    EXPECT_EQ(f.pos(), QPoint(30, 40));
    EXPECT_FALSE(f.chbSkin->isChecked());
    EXPECT_FALSE(f.sSkinManager1->Active());
    EXPECT_EQ(f.sSpinEdit1->value(), 1234);
    EXPECT_EQ(f.pollInterval(), 1234);
    EXPECT_FALSE(f.cbCheck->isChecked());
    EXPECT_FALSE(f.confirmWrites());
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Сидоров С.С."));
    EXPECT_EQ(f.eIP->text(), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(f.ePort->value(), 9000);
    EXPECT_EQ(f.SkinIndex(), 2);
    EXPECT_EQ(f.sSkinManager1->CurrentSkin(), SkinManager::SkinName(2));
}

TEST_F(SettingsTest, PositionIsKeptOnTheDesktopAndOnlyWhenAsked)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    platform::IniFile file = ini();
    file.WriteInteger(kMain, QStringLiteral("Top"), desktop.height() + 3000);
    file.WriteInteger(kMain, QStringLiteral("Left"), desktop.width() + 10);
    form = std::make_unique<zrt::MainWindow>();
    EXPECT_EQ(form->pos().y() + form->frameGeometry().height(), desktop.height());
    EXPECT_EQ(form->pos().x() + form->frameGeometry().width(), desktop.width());

    file.WriteInteger(kMain, QStringLiteral("Top"), 100);
    file.WriteInteger(kMain, QStringLiteral("Left"), 50);
    form = std::make_unique<zrt::MainWindow>();
    EXPECT_EQ(form->pos(), QPoint(50, 100));

    file.WriteBool(kMain, QStringLiteral("OnMemo"), false);
    form = std::make_unique<zrt::MainWindow>();
    EXPECT_FALSE(form->cbOnMemo->isChecked());
    EXPECT_EQ(form->pos(), QPoint(0, 0));
}

TEST_F(SettingsTest, DamagedValuesFallBackToTheirDefaultsOrLimits)
{
    platform::IniFile file = ini();
    file.WriteString(kMain, QStringLiteral("Port"), QStringLiteral("abc"));
    file.WriteString(kMain, QStringLiteral("Interval"), QStringLiteral("99999"));
    file.WriteString(kMain, QStringLiteral("Host"), QStringLiteral("192.168.100.200-and-more"));
    form = std::make_unique<zrt::MainWindow>();
    EXPECT_EQ(form->ePort->value(), 8888);
    EXPECT_EQ(form->sSpinEdit1->value(), 10000);
    EXPECT_EQ(form->eIP->text(), QStringLiteral("192.168.100.200")) << "at most 15 characters";
}

TEST_F(SettingsTest, SkinNumberOutsideTheListSelectsTheFirstAndTheButtonWrapsAround)
{
    const int last = SkinManager::SkinCount() - 1;
    struct Case {
        int numSkin;
        int expected;
    };
    for (const Case c : {Case{99, 0}, Case{-3, 0}, Case{last, last}, Case{1, 1}}) {
        SCOPED_TRACE(c.numSkin);
        ini().WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), c.numSkin);
        form = std::make_unique<zrt::MainWindow>();
        EXPECT_EQ(form->SkinIndex(), c.expected);
        EXPECT_EQ(form->sSkinManager1->CurrentSkin(), SkinManager::SkinName(c.expected));
    }
    form->sBitBtn4Click();
    EXPECT_EQ(form->SkinIndex(), 2);

    ini().WriteInteger(QStringLiteral("Skin"), QStringLiteral("NumSkin"), last);
    form = std::make_unique<zrt::MainWindow>();
    form->sBitBtn4Click();
    EXPECT_EQ(form->SkinIndex(), 0);
    EXPECT_EQ(form->sSkinManager1->CurrentSkin(), SkinManager::SkinName(0));

    form->chbSkin->setChecked(false);
    EXPECT_FALSE(form->sSkinManager1->Active());
    form->chbSkin->setChecked(true);
    EXPECT_TRUE(form->sSkinManager1->Active());
}

TEST_F(SettingsTest, OptionsPanelCoversTheWindowAndGivesItsHeightBack)
{
    zrt::MainWindow& f = makeForm();
    f.show(); // runs FormShow
    const int collapsedPixels = f.height();
    f.bOptionsClick();
    EXPECT_TRUE(f.sPanel0->isVisibleTo(&f));
    EXPECT_EQ(f.Height(), zrt::kHeightExpanded);
    EXPECT_GT(f.height(), collapsedPixels);
    f.eIP->setText(QStringLiteral("10.1.1.1"));
    f.sSpeedButton2Click();
    EXPECT_FALSE(f.sPanel0->isVisibleTo(&f));
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(f.height(), collapsedPixels) << "the window shrinks back to its connect row";
    EXPECT_EQ(f.sBitBtn10->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К 10.1.1.1"));

    f.sButton1Click();
    EXPECT_EQ(f.eIP->text(), zrt::kDefaultHost);

    f.eNaladchik->setText(QStringLiteral("  Пётр  "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Наладчик: Пётр"));
    EXPECT_EQ(f.adjusterName(), QStringLiteral("Пётр"));
    f.eNaladchik->setText(QStringLiteral("   "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("LUVA-Online Wi-Fi"));

    f.cbCheck->setChecked(false);
    EXPECT_FALSE(f.confirmWrites());
    f.cbCheck->setChecked(true);
    EXPECT_TRUE(f.confirmWrites());
}

TEST_F(SettingsTest, OptionsPanelLeavesAConnectedButtonAlone)
{
    zrt::MainWindow& f = connectedForm();
    ASSERT_EQ(f.Height(), zrt::kHeightExpanded);
    f.bOptionsClick();
    f.eIP->setText(QStringLiteral("10.1.1.1"));
    f.sSpeedButton2Click();
    EXPECT_EQ(f.Height(), zrt::kHeightExpanded);
    EXPECT_EQ(f.sBitBtn10->text(), QStringLiteral("ОТКЛЮЧИТЬСЯ"));
}

TEST_F(SettingsTest, UploadRowOpensOnlyFromTheExpandedWindow)
{
    const QKeySequence ctrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
    zrt::MainWindow& f = makeForm();
    f.FormShow();
    f.ApplicationEvents1ShortCut(ctrlAltR);
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.sSpeedButton1->isVisibleTo(&f));
    form.reset();

    zrt::MainWindow& g = connectedForm();
    ASSERT_EQ(g.Height(), zrt::kHeightExpanded);
    g.ApplicationEvents1ShortCut(QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(g.Height(), zrt::kHeightExpanded);
    g.ApplicationEvents1ShortCut(ctrlAltR);
    EXPECT_EQ(g.Height(), zrt::kHeightWithUpload);
    EXPECT_TRUE(g.sSpeedButton1->isVisibleTo(&g));
    EXPECT_EQ(g.sSpeedButton1->text(), QStringLiteral("Записать файл в прибор"));
    g.ApplicationEvents1ShortCut(ctrlAltR);
    EXPECT_EQ(g.Height(), zrt::kHeightWithUpload);

    g.sBitBtn10Click();
    EXPECT_EQ(g.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(g.sSpeedButton1->isVisibleTo(&g));
}

TEST_F(SettingsTest, OptionsPanelClosedAfterTheLinkWentDownShowsOnlyTheConnectRow)
{
    const QKeySequence ctrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
    zrt::MainWindow& f = connectedForm();
    ASSERT_EQ(f.Height(), zrt::kHeightExpanded);
    f.bOptionsClick();
    device.addFault(sim::FaultRule::On(sim::Fault::Silence, device::kOpKeepAlive));
    for (int i = 0; i < 90; ++i)
        f.Timer2Timer();
    ASSERT_FALSE(f.IdTCPClient1->Connected());

    f.sSpeedButton2Click();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.sBitBtn12->isVisibleTo(&f));
    EXPECT_FALSE(f.sBitBtn3->isVisibleTo(&f));
    f.ApplicationEvents1ShortCut(ctrlAltR);
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.sSpeedButton1->isVisibleTo(&f));

    // The options panel has the expanded height of its own; the upload row opened over it goes when
    // the panel gives the collapsed window back.
    f.bOptionsClick();
    f.ApplicationEvents1ShortCut(ctrlAltR);
    ASSERT_EQ(f.Height(), zrt::kHeightWithUpload);
    f.sSpeedButton2Click();
    EXPECT_EQ(f.Height(), zrt::kHeightCollapsed);
    EXPECT_FALSE(f.sSpeedButton1->isVisibleTo(&f));
}

TEST_F(SettingsTest, ResetAndClosingTheOptionsReachTheListenerBackToBack)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    zrt::MainWindow& f = makeForm();
    f.TraceMirror1->setPort(listener.serverPort());
    QWidget proverka;
    proverka.setWindowTitle(QStringLiteral("Proverka"));
    proverka.show();

    f.FormShow(); // "WiFiStart" opens the connection and is itself dropped
    QTcpSocket* peer = nullptr;
    QByteArray got;
    for (int i = 0; i < 1000 && got.size() < 9; ++i) {
        platform::Delay(5);
        if (!peer && listener.hasPendingConnections())
            peer = listener.nextPendingConnection();
        if (peer)
            got += peer->readAll();
    }
    ASSERT_EQ(got, QByteArray("WiFiStart"));
    f.bOptionsClick();
    f.sButton1Click();
    f.sSpeedButton2Click();
    for (int i = 0; i < 1000 && got.size() < 21; ++i) {
        platform::Delay(5);
        got += peer->readAll();
    }
    EXPECT_EQ(got, QByteArray("WiFiStartIPDefOptions"));
}

TEST_F(SettingsTest, ConnectingTracesItsWordAndNeverTheCode)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    zrt::MainWindow& f = makeForm();
    f.TraceMirror1->setPort(listener.serverPort());
    QWidget proverka;
    proverka.setWindowTitle(QStringLiteral("Proverka"));
    proverka.show();
    f.FormShow();
    QTcpSocket* peer = nullptr;
    QByteArray got;
    for (int i = 0; i < 1000 && got.size() < 9; ++i) {
        platform::Delay(5);
        if (!peer && listener.hasPendingConnections())
            peer = listener.nextPendingConnection();
        if (peer)
            got += peer->readAll();
    }
    ASSERT_EQ(got, QByteArray("WiFiStart"));

    {
        testsupport::Prompts prompts;
        prompts.answerInput(QStringLiteral("Иванов И.И.")).answerInput(zrttest::kTestCode);
        f.sBitBtn10Click();
    }
    ASSERT_TRUE(f.AccessGranted());
    for (int i = 0; i < 1000 && got.size() < 20; ++i) {
        platform::Delay(5);
        got += peer->readAll();
    }
    EXPECT_EQ(got, QByteArray("WiFiStartWiFiConnect"));
    EXPECT_FALSE(got.contains(zrttest::kTestCode.toLatin1()));
}

TEST(VersionedCopy, NameCarriesTheBuildDigits)
{
    const QString v = QStringLiteral("0.0.0.41");
    EXPECT_EQ(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), v, false),
              QStringLiteral("ZRT-4.750_WIFI Build_00041"));
    EXPECT_EQ(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), v, true),
              QStringLiteral("ZRT-4.750_WIFI Build_00041_Full"));
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("zrt_wifi"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI.exe"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT-4.750_WIFI Build_00041"), v, false).isEmpty());
    EXPECT_TRUE(zrt::VersionedCopyName(QStringLiteral("ZRT_WIFI"), QString(), false).isEmpty());
}

TEST(VersionedCopy, CopyReplacesAnOlderOneAndNothingHappensUnderOtherNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray program = QByteArray(300000, '\x7f') + "end";
    {
        QFile exe(dir.filePath(QStringLiteral("ZRT_WIFI")));
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.write(program);
        exe.close();
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString copyPath = dir.filePath(QStringLiteral("ZRT-4.750_WIFI Build_00041"));
    {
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

    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(zrt::MakeVersionedCopy(dir.path(), QStringLiteral("ZRT-4.750_WIFI Build_00041"),
                                        QStringLiteral("0.0.0.41"), false));
    EXPECT_FALSE(zrt::MakeVersionedCopy(dir.filePath(QStringLiteral("missing")), QStringLiteral("ZRT_WIFI"),
                                        QStringLiteral("0.0.0.41"), false));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

} // namespace
