/*
 * Drives the program's main window through read-out, upload and erase against a simulated device,
 * then checks the requests the device logged, the data folder and the state the window is left in.
 * The fixture gives each test its own folder, INI, fixed clock and device; connectDevice() makes
 * the connection and empties the request log, so later counts start at the transfer. Expected
 * dialogs are queued in prompts before the call that opens them, and faults are added before the
 * transfer they disturb. Image bytes are compared with the device's up to kFilled; behind that a
 * read-out must leave zeros.
 */
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

#include "device/ZrtLink.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "sim/RecorderImageBuilder.h"
#include "sim/ZrtDevice.h"
#include "tests/zrt_wifi/TraceListener.h"
#include "testsupport/RecordingShell.h"
#include "testsupport/TestSupport.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ProgramWindows.h"
#include "zrt_wifi/RecorderTransfer.h"

using records::TRecorderImage;
using sim::Fault;
using sim::FaultRule;
using testsupport::hex;
using testsupport::toHex;

namespace
{

// The access code of the test INI; it exists only in the test's own folder.
const QString kCode = QStringLiteral("bench-code-42");
const QDateTime kWhen(QDate(2024, 3, 5), QTime(14, 7, 31));
// Follows from the default serial in recorder() and from kWhen: 0012 gives the number, 14:07:31 on
// 5 March 2024 gives 05.03.2024 14.07. The seconds are not in the name, so two read-outs within
// one minute share a file.
const QString kSerialName = QStringLiteral("РП ЗРТ-4.750 №0012 файл данных от 05.03.2024 14.07.nrv2");
const QString kLinkBroken = QStringLiteral("Нарушена линия связи!");
const QString kConnected = QStringLiteral("Статус: ПОДКЛЮЧЕНО");
const QKeySequence kCtrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
const QKeySequence kCtrlAltD(Qt::CTRL | Qt::ALT | Qt::Key_D);
// Signed copies of the image sizes, so that they compare with QByteArray sizes without mixing
// signed and unsigned.
constexpr qsizetype kFilled = static_cast<qsizetype>(records::kFilledSize);
constexpr qsizetype kWhole = static_cast<qsizetype>(records::kImageSize);

// Clears the whole 16-byte field first, so a shorter serial is followed by zeros and not by the
// builder's bytes; a longer one is cut at 16 and cannot run into the next field.
void putSerialBytes(TRecorderImage& image, const QByteArray& bytes)
{
    std::memset(image.data() + records::kSerialNumberOffset, 0, 16);
    std::memcpy(image.data() + records::kSerialNumberOffset, bytes.constData(),
                std::min<qsizetype>(16, bytes.size()));
}

// A full recorder image whose contents depend on the seed; tests use different seeds where they
// must tell two images apart. The default serial is four digits and twelve zeros, which fills the
// 16-byte field exactly.
TRecorderImage recorder(quint32 seed, const QByteArray& serial = QByteArray("0012") + QByteArray(12, '\0'))
{
    TRecorderImage image = sim::RecorderImageBuilder::build(seed, sim::RecorderImageBuilder::full());
    putSerialBytes(image, serial);
    return image;
}

QByteArray bytesOf(const TRecorderImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), kWhole);
}

// A file that cannot be opened gives an empty array, which fails the size checks and cannot equal
// a filled image.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sub-command is compared as well, because the probe that opens a read-out is no block read
// and must not be counted as one.
bool isBlockRead(const sim::ZrtDevice::Request& r)
{
    return r.fields().operation == device::kOpRead && r.fields().subCommand == device::kReadBlock;
}

bool isWrite(const sim::ZrtDevice::Request& r)
{
    return r.fields().operation == device::kOpWrite;
}

// The main window against a simulated device, in a folder of its own that stands for the program's.
class RecorderTransferTest : public ::testing::Test
{
protected:
    // The order matters: the folder override and the INI must be in place before ProgramWindows is
    // made, because the program finds its settings, the access code among them, through that
    // folder. The address and port come last, when both the window and the device exist.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("ZRT_WIFI.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Main]\nNName=Тестов Т.Т.\n[Access]\nServiceAccessCode=%1\n")
                      .arg(kCode)
                      .toUtf8());
        ini.close();

        // The clock is one object shared by the whole process; it is kept here and put back in
        // TearDown(), or later tests would go on naming files by kWhen.
        savedClock = zrt::DataFileClock();
        zrt::DataFileClock() = [] { return kWhen; };

        device = std::make_unique<sim::ZrtDevice>(recorder(3));
        program = std::make_unique<zrt::ProgramWindows>(); // as main() makes it
        form = &program->mainWindow();
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        // A read-out sends a request for each of several hundred blocks, so the pauses between
        // them are set to nothing and the retry pause to 1 to keep a test short.
        form->transferSettings = {.probeSettleMs = 0, .blockPauseMs = 0, .link = {.writePauseMs = 0, .retryPauseMs = 1}};
        form->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->portSpin->setValue(device->port());
    }

    void TearDown() override
    {
        // form points into program and is cleared before its owner goes. The program is destroyed
        // while the device still exists, so its connection has a partner to the end; the shared
        // clock and path override are restored after both.
        form = nullptr;
        program.reset();
        device.reset();
        zrt::DataFileClock() = savedClock;
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // Connects through the connect button; the first connection of a run asks for the access code, unless
    // the program entered it at start (the service edition does).
    void connectDevice(bool askCode = true)
    {
        // The answer has to be queued before the connect call, since the dialog opens inside it.
        // Pass false for a second connection in the same test, when the code has already been
        // given.
        if (askCode && !form->AccessGranted())
            prompts.answerInput(kCode);
        form->connectOrDisconnect();
        ASSERT_TRUE(form->tcpClient->Connected());
        // Drops the handshake from the log, so that a test can count its own requests from zero.
        device->clearLog();
    }

    QString dataDir() const { return QDir(dir.path()).filePath(QStringLiteral("Data files")); }
    // Hidden and system entries are listed too, so a temporary file left behind by a save shows up
    // as an extra name and fails the comparison.
    QStringList dataFiles() const
    {
        return QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot);
    }
    QString dataFile(const QString& name) const { return QDir(dataDir()).filePath(name); }

    // Picks the logged requests that match the predicate, in the order the device received them;
    // callers rely on that order when they look at the first, the last or the n-th one.
    QList<sim::ZrtDevice::Request> requests(bool (*kind)(const sim::ZrtDevice::Request&)) const
    {
        QList<sim::ZrtDevice::Request> out;
        for (const auto& r : device->requests())
            if (kind(r))
                out << r;
        return out;
    }

    // The state that has to return after any transfer, whether it succeeded, was refused or
    // failed: controls usable, progress bar hidden, link released. A link still held would block
    // the next transfer.
    void expectControlsBack()
    {
        EXPECT_TRUE(form->mainPanel->isEnabled());
        EXPECT_TRUE(form->readRecorderButton->isEnabled());
        EXPECT_TRUE(form->progressBar->isHidden());
        EXPECT_FALSE(platform::LinkBusy::held());
    }

    QTemporaryDir dir;
    std::function<QDateTime()> savedClock;
    testsupport::Prompts prompts;
    platform::RecordingShell shell;
    std::unique_ptr<sim::ZrtDevice> device;
    std::unique_ptr<zrt::ProgramWindows> program;
    zrt::MainWindow* form = nullptr; // program's main window while the program runs
};

// Follows one read-out from the click to the file and the sent requests, then repeats it with
// another recorder under the same clock.
TEST_F(RecorderTransferTest, ReadoutWritesTheRecorderIntoANamedFileAndASecondInTheSameMinuteReplacesIt)
{
    connectDevice();
    // Bytes an earlier upload could have left in the program's image must not reach a read-out's file.
    TRecorderImage earlier;
    std::memset(earlier.data(), 0x5A, records::kImageSize);
    form->recorderImage() = earlier;

    form->readRecorderButton->click();

    ASSERT_EQ(dataFiles(), QStringList{kSerialName});
    const QByteArray written = fileBytes(dataFile(kSerialName));
    ASSERT_EQ(written.size(), kWhole);
    EXPECT_TRUE(written.left(kFilled) == bytesOf(device->image()).left(kFilled));
    // The part behind kFilled does not come from the device. Zeros here, and not 0x5A, show that
    // the read-out does not build on the image the program already held.
    EXPECT_TRUE(written.mid(kFilled) == QByteArray(kWhole - kFilled, '\0'));
    EXPECT_TRUE(bytesOf(form->recorderImage()) == written);
    EXPECT_EQ(shell.opened, QStringList{dataDir()});
    EXPECT_EQ(form->StatusText(0), kConnected);
    EXPECT_EQ(form->progressBar->maximum(), zrt::kReadoutBlocks);
    EXPECT_EQ(form->progressBar->value(), zrt::kReadoutBlocks);
    expectControlsBack();

    const auto sent = device->requests();
    // One probe and then exactly one request for each block: with no faults set, nothing is asked
    // twice.
    ASSERT_EQ(sent.size(), 1 + zrt::kReadoutBlocks);
    EXPECT_EQ(toHex(sent[0].header), toHex(hex("0B 01 00 00 01 00 00 A4 0D 0A")));
    EXPECT_EQ(toHex(sent[1].header), toHex(hex("0B 01 00 00 00 05 01 A4 0D 0A")));
    EXPECT_EQ(toHex(sent[1 + 512].header), toHex(hex("0B 01 64 80 00 15 02 4E 0D 0A")));
    // The parameter blocks come first and in rising order, so block k is request 1 + k; the 1 is
    // the probe.
    for (int k = 0; k < device::kParamBlockCount; ++k) {
        EXPECT_EQ(sent[1 + k].fields().block, k);
        EXPECT_EQ(sent[1 + k].fields().length, device::kBlockFrameLength);
    }
    // The pages follow the 512 parameter blocks: page 0 is request 513, page 1 request 514. Their
    // numbers on the link come from PageBlock() and do not simply continue from 511, and their
    // frames have a length of their own.
    for (int p = 0; p < device::kOperativePageCount; ++p) {
        EXPECT_EQ(sent[1 + 512 + p].fields().block, device::PageBlock(p));
        EXPECT_EQ(sent[1 + 512 + p].fields().length, device::kPageFrameLength);
    }

    // Same minute and same serial but different contents: the name stays, and the file must now
    // hold the second recorder's bytes.
    device->setImage(recorder(4));
    form->readRecorder();
    ASSERT_EQ(dataFiles(), QStringList{kSerialName});
    EXPECT_TRUE(fileBytes(dataFile(kSerialName)).left(kFilled) == bytesOf(device->image()).left(kFilled));
}

// The save and the opening of the folder are separate steps; a failure of the second must leave
// the written file alone and only be reported.
TEST_F(RecorderTransferTest, DataFolderTheDesktopDoesNotOpenIsReportedAfterTheSavedReadout)
{
    connectDevice();
    shell.failure = QStringLiteral("нет программы для папок");
    prompts.expectMessage(QStringLiteral("Папка файлов данных не открыта.\n") + shell.failure);
    form->readRecorderButton->click();
    ASSERT_EQ(dataFiles(), QStringList{kSerialName});
    // The report may come after click() has returned, so the test waits for it in up to 2000 short
    // delays and leaves as soon as it is there.
    for (int i = 0; i < 2000 && prompts.messages().isEmpty(); ++i)
        platform::Delay(5);
    EXPECT_EQ(prompts.messages().size(), 1);
    expectControlsBack();
}

TEST_F(RecorderTransferTest, OnlyASavedReadoutIsTraced)
{
    zrttest::TraceListener listener;
    ASSERT_TRUE(listener.start(*form));
    connectDevice();
    // Block 17 is damaged on every attempt, so the retries run out, the read-out is given up and
    // no file may appear.
    device->addFault(FaultRule::On(Fault::BadCrc, device::kOpRead, 17, FaultRule::kAlways));
    prompts.expectMessage(kLinkBroken);
    form->readRecorder();
    ASSERT_TRUE(dataFiles().isEmpty());

    device->clearFaults();
    // The connect button toggles, so this call connects only because the failed read-out has
    // closed the link; the code was already given.
    connectDevice(false);
    form->readRecorder();
    ASSERT_EQ(dataFiles(), QStringList{kSerialName});
    // One start, two connections and a single read-out: the failed attempt must add nothing
    // between the two connects.
    const QByteArray expected("WiFiStartWiFiConnectWiFiConnectWiFiReadRegistr");
    EXPECT_EQ(listener.received(expected.size()), expected);
}

TEST_F(RecorderTransferTest, SerialWithPathCharactersNamesAFileInsideDataFiles)
{
    // Each character that could lead out of the folder or is not allowed in a name becomes an
    // underscore, while dots and digits stay: ../7/8:9\* turns into .._7_8_9__ in the expected
    // name.
    device->setImage(recorder(5, QByteArray("../7/8:9\\*")));
    connectDevice();
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    form->readRecorder();

    const QString name = QStringLiteral("РП ЗРТ-4.750 №.._7_8_9__ файл данных от 05.03.2024 14.07.nrv2");
    EXPECT_EQ(dataFiles(), QStringList{name});
    // The listing one level up must be unchanged, which shows that the leading dots did not place
    // a file outside the data folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(fileBytes(dataFile(name)).size(), kWhole);
}

// Each reply has only one of the bytes AA and BB in its place, or has the two swapped. None may
// count as ready: the read-out ends after the one probe with a message, and the connection stays
// open.
TEST_F(RecorderTransferTest, DeviceNotReadyAtTheProbeStopsBeforeAnyBlock)
{
    connectDevice();
    for (const char* reply : {"AA 00 00", "00 BB 00", "BB AA 00"}) {
        device->setProbeReply(hex(reply));
        // Emptied in each round, so the size of 1 below counts this attempt alone.
        device->clearLog();
        prompts.expectMessage(zrt::kDeviceNotReadyText);

        form->readRecorder();

        const auto sent = device->requests();
        ASSERT_EQ(sent.size(), 1) << reply;
        EXPECT_EQ(toHex(sent[0].header), toHex(hex("0B 01 00 00 01 00 00 A4 0D 0A")));
        EXPECT_TRUE(dataFiles().isEmpty());
        expectControlsBack();
        EXPECT_TRUE(form->tcpClient->Connected());
    }
}

TEST_F(RecorderTransferTest, BadRepliesOnAFewBlocksAreRetriedAndTheFileIsStillIdentical)
{
    connectDevice();
    // A reply read whole despite the fault is used at once; a damaged or missing one is asked again. (The
    // second answer to a late one may cost a later block a retry; the file must not notice.)
    const struct {
        // Each row sets a fault on one block and the number of reads that block should then cost.
        // For a damaged or missing reply that is times + 1: two bad replies on block 3 make three
        // requests. Replies in pieces or with surplus bytes still cost one.
        Fault kind;
        int block; // as sent
        int times;
        // Its meaning depends on the kind; for the late reply it is a delay chosen beyond the read
        // time-out, so the first attempt has already been given up.
        int param;
        int requests;
    } faults[] = {
        {Fault::BadCrc, 3, 2, 0, 3},
        {Fault::WrongEcho, 200, 1, 0, 2},
        {Fault::Silence, device::PageBlock(5), 1, 0, 2},
        {Fault::LateReply, 300, 1, testsupport::kReplyTimeoutMs + 500, 2}, // after the read time-out
        {Fault::ShortReply, device::PageBlock(899), 2, 0, 3},
        {Fault::BadCrc, device::PageBlock(0), 3, 0, 4},
        {Fault::Pieces, device::PageBlock(10), 1, 64, 1},
        {Fault::SurplusBytes, 9, 1, 0, 1},
    };
    for (const auto& f : faults) {
        FaultRule rule = FaultRule::On(f.kind, device::kOpRead, f.block, f.times);
        rule.param = f.param;
        device->addFault(rule);
    }

    form->readRecorder();

    ASSERT_EQ(dataFiles(), QStringList{kSerialName});
    const QByteArray written = fileBytes(dataFile(kSerialName));
    ASSERT_EQ(written.size(), kWhole);
    EXPECT_TRUE(written.left(kFilled) == bytesOf(device->image()).left(kFilled));
    EXPECT_TRUE(written.mid(kFilled) == QByteArray(kWhole - kFilled, '\0'));
    for (const auto& f : faults) {
        int asked = 0;
        // Counting block reads only keeps the probe out of the sum.
        for (const auto& r : requests(isBlockRead))
            asked += r.fields().block == f.block;
        EXPECT_EQ(asked, f.requests) << "block " << f.block;
    }
    EXPECT_EQ(form->StatusText(0), kConnected);
    expectControlsBack();
}

TEST_F(RecorderTransferTest, SaveThatFailsSaysWhereAndWhyAndLeavesNoFile)
{
    connectDevice();
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A plain file takes the folder's name, so the folder cannot be made again and the save has to
    // fail. The name also keeps the listing of the parent equal to the one taken before.
    ASSERT_TRUE(QDir(dataDir()).removeRecursively());
    QFile blocker(dataDir()); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    prompts.expectMessage();

    form->readRecorder();

    ASSERT_EQ(prompts.messages().size(), 1);
    const QString message = prompts.messages().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось записать файл данных ")))
        << message.toStdString();
    // The message has to show the full path in the platform's own notation, so the user can see
    // which place was refused.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(dataFile(kSerialName)))) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QFileInfo(dataDir()).size(), 0);
    EXPECT_TRUE(shell.opened.isEmpty());
    // A failed save is no link failure: the status and the connection stay as they were, and the
    // folder is not opened.
    EXPECT_EQ(form->StatusText(0), kConnected);
    EXPECT_TRUE(form->tcpClient->Connected());
    expectControlsBack();
}

TEST_F(RecorderTransferTest, NothingElseRunsWhileAReadoutHoldsTheLink)
{
    connectDevice();
    // The starting values are the opposite of what is expected, so the checks fail if the timer
    // does not fire while the read-out runs.
    bool busyThen = false;
    bool closeAllowed = true;
    int heightThen = 0;
    // Fires from the event loop that the read-out keeps running while it waits for the device.
    // Every entry point a user or timer could reach is called from inside; each must see that the
    // link is taken and return.
    QTimer::singleShot(5, form, [&] {
        busyThen = platform::LinkBusy::held();
        form->readRecorder();
        form->uploadDataFile();
        form->eraseRecorder();
        form->connectOrDisconnect();
        form->onShortcut(kCtrlAltR);
        for (int i = 0; i < 100; ++i)
            form->onKeepAliveTick();
        closeAllowed = form->saveSettingsOnClose();
        heightThen = form->Height();
    });

    form->readRecorder();

    EXPECT_TRUE(busyThen);
    EXPECT_FALSE(closeAllowed);
    // The shortcut would have switched to the height with the upload button; the unchanged height
    // shows it was ignored.
    EXPECT_EQ(heightThen, zrt::kHeightExpanded);
    const auto sent = device->requests();
    // The exact total proves that neither the nested calls nor the hundred keep-alive ticks sent a
    // byte of their own between the block reads.
    EXPECT_EQ(sent.size(), 1 + zrt::kReadoutBlocks);
    for (qsizetype i = 1; i < sent.size(); ++i)
        ASSERT_TRUE(isBlockRead(sent[i])) << toHex(sent[i].header).toStdString();
    EXPECT_EQ(dataFiles(), QStringList{kSerialName});
    EXPECT_TRUE(form->tcpClient->Connected());
    expectControlsBack();
}

class RecorderLinkDeathTest : public RecorderTransferTest, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(RecorderLinkDeathTest, LinkThatDiesEndsTheReadoutWithoutAFileAndClosesTheConnection)
{
    form->show();
    // Measured on the shown window before connecting, to be compared with the height after the
    // link is lost.
    const int collapsedPixels = form->height();
    connectDevice();
    const TRecorderImage before = recorder(9);
    form->recorderImage() = before;
    // The link dies at page 450, when all parameter blocks and many pages have been read, so a
    // partial image exists that must be thrown away.
    device->addFault(FaultRule::On(GetParam(), device::kOpRead, device::PageBlock(450)));
    prompts.expectMessage(kLinkBroken);

    form->readRecorder();

    EXPECT_TRUE(dataFiles().isEmpty()) << dataFiles().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shell.opened.isEmpty());
    // The program's image changes only after a complete read-out; one that breaks off leaves the
    // earlier image whole.
    EXPECT_TRUE(bytesOf(form->recorderImage()) == bytesOf(before));
    EXPECT_FALSE(form->tcpClient->Connected());
    EXPECT_FALSE(form->deviceReady());
    EXPECT_EQ(form->connectButton->text(), QStringLiteral("ПОДКЛЮЧИТЬСЯ К 127.0.0.1"));
    EXPECT_EQ(form->Height(), zrt::kHeightCollapsed);
    EXPECT_EQ(form->height(), collapsedPixels) << "no strip is left where the progress bar was";
    expectControlsBack();
    // No block after the one that broke the link may have been asked for.
    EXPECT_EQ(requests(isBlockRead).back().fields().block, device::PageBlock(450));
}

INSTANTIATE_TEST_SUITE_P(Drops, RecorderLinkDeathTest,
                         ::testing::Values(Fault::DropConnection, Fault::DropMidFrame));

TEST_F(RecorderTransferTest, UploadSendsEveryBlockOfTheFileAndRepeatsARefusedBlockWithTheSameBytes)
{
    const TRecorderImage fileImage = recorder(21);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("прибор.nrv2"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytesOf(fileImage));
    }
    connectDevice();
    // The upload button stays hidden until this shortcut shows it; the click below needs it.
    form->onShortcut(kCtrlAltR);
    ASSERT_EQ(form->Height(), zrt::kHeightWithUpload);
    ASSERT_FALSE(form->uploadButton->isHidden());
    // The device refuses block 7 twice, so it is sent three times in all, which explains the two
    // extra writes in the count below.
    device->addFault(FaultRule::On(Fault::BadAck, device::kOpWrite, 7, 2));
    prompts.answerOpenFile(path);

    form->uploadButton->click();

    const auto& dialog = prompts.records().back();
    EXPECT_EQ(dialog.kind, platform::ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(dialog.text, zrt::kDataFileFilter);
    EXPECT_TRUE(bytesOf(device->image()).left(kFilled) == bytesOf(fileImage).left(kFilled));
    EXPECT_TRUE(bytesOf(form->recorderImage()) == bytesOf(fileImage));
    const auto writes = requests(isWrite);
    ASSERT_EQ(writes.size(), zrt::kReadoutBlocks + 2);

    auto blockBytes = [&](int k) {
        return QByteArray(reinterpret_cast<const char*>(fileImage.block(k).data()), device::kBlockDataSize);
    };
    // Blocks 0 to 6 take writes 0 to 6, the three attempts at block 7 take 7, 8 and 9, and block 8
    // follows as write 10. Each attempt must carry the same frame.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(toHex(writes[7 + attempt].header), toHex(device::WriteBlockRequest(7)));
        EXPECT_TRUE(writes[7 + attempt].frame == device::BuildDataFrame(7, blockBytes(7))) << attempt;
    }
    EXPECT_TRUE(writes[10].frame == device::BuildDataFrame(8, blockBytes(8)));
    for (int p = 0; p < device::kOperativePageCount; ++p) {
        // From here the index is shifted by the two repeats: page 0 is write 514 and not 512.
        const auto& w = writes[2 + 512 + p];
        EXPECT_EQ(w.fields().block, device::PageBlock(p));
        // The number stands both in the request and at the head of the data frame, and the two
        // must agree.
        EXPECT_EQ(device::FrameHead(w.frame).block, device::PageBlock(p));
        EXPECT_EQ(w.frame.size(), device::kPageFrameLength + 2);
    }
    EXPECT_EQ(form->progressBar->value(), zrt::kReadoutBlocks);
    EXPECT_EQ(form->StatusText(0), kConnected);
    expectControlsBack();
}

TEST_F(RecorderTransferTest, UploadSendsNothingUnlessAWholeImageGoesToACompatibleDevice)
{
    prompts.expectMessage(zrt::kNoCompatibleDeviceText);
    form->uploadDataFile(); // not connected: no dialog either
    form->readRecorder();      // not ready: does nothing

    connectDevice();
    const QByteArray whole = bytesOf(recorder(22));
    const struct {
        const char* name;
        // One byte too few and sixteen too many: the size must match exactly, and the message has
        // to name the required number of bytes.
        QByteArray content;
    } files[] = {{"short.nrv2", whole.left(kWhole - 1)}, {"long.nrv2", whole + QByteArray(16, '\x01')}};
    for (const auto& f : files) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.content);
        file.close();
        prompts.answerOpenFile(path).expectMessage();
        form->uploadDataFile();
        EXPECT_TRUE(prompts.messages().back().contains(QStringLiteral("708672"))) << f.name;
    }
    prompts.answerOpenFile(QDir(dir.path()).filePath(QStringLiteral("missing.nrv2"))).expectMessage();
    form->uploadDataFile();
    // A dialog closed without a choice ends the upload quietly; no message is queued for it.
    prompts.answerOpenFile(QString());
    form->uploadDataFile();

    // The log was emptied on connecting, so none of the refused files led even to a first request.
    EXPECT_TRUE(device->requests().isEmpty());
    EXPECT_TRUE(form->tcpClient->Connected());
    expectControlsBack();
}

TEST_F(RecorderTransferTest, IncompatibleDeviceKeepsTheLinkButGetsNoTransfer)
{
    device->setModelText("ZRT4-751");
    // Queued before connecting, since the model text is checked during the handshake.
    prompts.expectMessage(QStringLiteral("ПРОГРАММА НЕ СОВМЕСТИМА С ДАННОЙ ВЕРСИЕЙ ПРОШИВКИ ПРИБОРА!!!"));
    connectDevice();
    // Ready and compatible are separate states. The device has answered and the link stays, yet
    // each of the three transfers is refused with its own message before anything is sent.
    ASSERT_TRUE(form->deviceReady());
    ASSERT_FALSE(form->compatible());

    prompts.expectMessage(zrt::kNoCompatibleDeviceText)
        .expectMessage(zrt::kNoCompatibleDeviceText)
        .expectMessage(zrt::kNoCompatibleDeviceText);
    form->readRecorder();
    form->uploadDataFile();
    form->eraseRecorder();

    EXPECT_TRUE(device->requests().isEmpty());
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(form->tcpClient->Connected());
}

TEST_F(RecorderTransferTest, EraseZeroesEverythingButTheFirstEightBlocks)
{
    // A copy taken before the erase, as the device's image is changed by it.
    const TRecorderImage original = device->image();
    connectDevice();
    // Answering no must leave the device untouched: not even a probe is sent.
    prompts.answerBox(platform::MsgResult::No);
    form->eraseRecorder();
    EXPECT_TRUE(device->requests().isEmpty());
#ifndef FULL_BUILD
    form->onShortcut(kCtrlAltD); // the erase belongs to the service edition only
    EXPECT_TRUE(device->requests().isEmpty());
#endif

    prompts.answerBox(platform::MsgResult::Yes);
    form->eraseRecorder();

    const auto& box = prompts.records().back();
    EXPECT_EQ(box.text, zrt::kEraseQuestion);
    EXPECT_EQ(box.title, QStringLiteral("Внимание!"));
    const auto writes = requests(isWrite);
    ASSERT_EQ(writes.size(), zrt::kEraseBlocks);
    // The writes start behind the kept blocks and run to the last page, so the blocks before
    // kFirstErasedBlock are not even rewritten.
    EXPECT_EQ(writes.front().fields().block, zrt::kFirstErasedBlock);
    EXPECT_EQ(writes.back().fields().block, device::PageBlock(899));
    const TRecorderImage erased = device->image();
    const QByteArray before = bytesOf(original);
    const QByteArray after = bytesOf(erased);
    const qsizetype kept = 8 * device::kBlockDataSize;
    EXPECT_TRUE(after.left(kept) == before.left(kept));
    // The kept part ends after eight blocks; from there to kFilled each byte must be zero.
    EXPECT_TRUE(after.mid(kept, kFilled - kept) == QByteArray(kFilled - kept, '\0'));
    EXPECT_EQ(form->progressBar->maximum(), zrt::kEraseBlocks);
    EXPECT_EQ(form->progressBar->value(), zrt::kEraseBlocks);
    EXPECT_EQ(form->StatusText(0), kConnected);
    expectControlsBack();
}

} // namespace
