/*
 * Checks what a transfer between NRV and the reader does to the document, the status panels and
 * the actions. Each test sets up the simulator or the expected prompts first, then triggers an
 * action; the transfer has finished when the action returns, so the checks follow directly.
 * Failed, refused and cancelled loads are held to one rule: the document stays exactly as it was
 * before. The last two tests cover the lock that keeps a second operation, or closing the window,
 * from cutting into a running transfer.
 */
#include "ReaderFixture.h"

#include <QAction>
#include <QToolButton>
#include <cstring>

#include "nrv/DataFiles.h"
#include "nrv/MainPage.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ServicePage.h"
#include "platform/LinkBusy.h"

using namespace nrv;
using nrvtest::ReaderFixture;

namespace
{

class ReaderLoadTest : public ReaderFixture
{
protected:
    // Compares the half-open byte range from..to of the document's image, so two adjoining ranges
    // can share kFilledSize as their border.
    bool imageEquals(const records::TRecorderImage& other, std::size_t from, std::size_t to)
    {
        return std::memcmp(viewer().document().image.data() + from, other.data() + from, to - from) == 0;
    }
};

TEST_F(ReaderLoadTest, AFullReadShowsTheReadersRecorderAndLeavesTheTailUntouched)
{
    // Whatever the tail held before stays: no reader fills it.
    for (std::size_t i = records::kFilledSize; i < records::kImageSize; ++i)
        viewer().document().image.data()[i] = static_cast<std::uint8_t>(i * 7);
    // Copied after the tail is patterned and before the load; the load replaces the document, and
    // this copy is what the tail is compared with.
    const records::TRecorderImage before = viewer().document().image;
    loadThroughReader();
    EXPECT_TRUE(imageEquals(image, 0, records::kFilledSize));
    EXPECT_TRUE(imageEquals(before, records::kFilledSize, records::kImageSize));
    EXPECT_EQ(panel(2), QStringLiteral("Ok"));
    EXPECT_FALSE(viewer().transferProgress->isVisible());
    EXPECT_TRUE(actions().loadFromReaderAction->isEnabled());
    EXPECT_TRUE(viewer().loadFromReaderButton->isEnabled());
    EXPECT_TRUE(actions().saveDataAction->isEnabled());
    // The decoding chain ran on the new image.
    EXPECT_EQ(viewer().mainPage->recorderSerialEdit->text(), image.recorderSerial());
    EXPECT_EQ(viewer().document().periodStartDate, image.get<std::int32_t>(kInstallDayOffset));
    EXPECT_GE(reader->requests().size(), 1412);
    EXPECT_EQ(windows->state().portName, reader->portPath());
}

// The port question belongs to loading: two loads raise the count to 2, and the write that follows
// leaves it there, going to the port already chosen.
TEST_F(ReaderLoadTest, EachLoadAsksForThePortAndAWriteAfterALoadDoesNot)
{
    loadThroughReader();
    EXPECT_EQ(portQuestions, 1);
    loadThroughReader();
    EXPECT_EQ(portQuestions, 2);
    // Expected ahead of the action, because the message comes up while writeToReader is still
    // running.
    prompts.expectMessage(QStringLiteral("Данные успешно записаны в память!"));
    viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("Петров"));
    actions().writeToReader();
    EXPECT_EQ(portQuestions, 2);
    EXPECT_EQ(writeRequests(), 9);
}

// One way for a read to fail, with the exact message it must raise. The block number picks the
// area: 40 lies in the parameter area, 600 in the operative one.
struct FailureCase {
    const char* name;
    sim::FaultRule fault;
    const char* message;
};

// The fault stays in force for every read of the block, so asking for the same block again cannot
// get past it.
sim::FaultRule always(sim::Fault kind, int block)
{
    return sim::FaultRule::On(kind, device::kvi::kOpRead, block, sim::FaultRule::kAlways);
}

TEST_F(ReaderLoadTest, AFailedReadLeavesTheShownRecorderAsItWas)
{
    // The messages differ between the areas by just singular or plural, and the two kinds of error
    // do it the opposite way round. Comparing whole texts therefore also proves which area
    // reported the failure.
    const FailureCase cases[] = {
        {"bad CRC in the parameter area", always(sim::Fault::BadCrc, 40), "Ошибка CRC."},
        {"wrong block in the parameter area", always(sim::Fault::WrongEcho, 40), "Ошибки загрузки данных."},
        {"bad CRC in the operative area", always(sim::Fault::BadCrc, 600), "Ошибки CRC."},
        {"wrong block in the operative area", always(sim::Fault::WrongEcho, 600), "Ошибка загрузки данных."},
    };
    // A recorder is shown; every failed read afterwards keeps it.
    loadThroughReader();
    const records::TRecorderImage shown = viewer().document().image;
    const QString serial = viewer().mainPage->recorderSerialEdit->text();
    // The simulator now serves a different recorder, so even a part of a failed read that reached
    // the document would show up in the comparison.
    reader->setImage(sim::RecorderImageBuilder::build(99));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the fault of the previous case would stay active and could strike first:
        // block 40 is read before block 600.
        reader->clearFaults();
        reader->addFault(c.fault);
        prompts.expectMessage(QString::fromUtf8(c.message));
        actions().loadFromReader();
        EXPECT_TRUE(viewer().document().image == shown);
        EXPECT_TRUE(viewer().document().loaded);
        EXPECT_EQ(viewer().mainPage->recorderSerialEdit->text(), serial);
        EXPECT_EQ(panel(0), QStringLiteral("Данные не загружены в программу"));
        EXPECT_TRUE(actions().loadFromReaderAction->isEnabled());
        EXPECT_FALSE(viewer().transferProgress->isVisible());
    }
}

// The connection drops at block 700, well into the read. Nothing was loaded before, so the
// document must still equal a default image: the blocks already received are not kept. No message
// is expected here, the status panel alone reports the failure.
TEST_F(ReaderLoadTest, AReaderThatHangsUpMidReadLoadsNothing)
{
    reader->addFault(sim::FaultRule::On(sim::Fault::DropConnection, device::kvi::kOpRead, 700));
    actions().loadFromReader();
    EXPECT_FALSE(viewer().document().loaded);
    EXPECT_TRUE(viewer().document().image == records::TRecorderImage());
    EXPECT_EQ(panel(0), QStringLiteral("Данные не загружены в программу"));
    EXPECT_TRUE(actions().loadFromReaderAction->isEnabled());
}

TEST_F(ReaderLoadTest, ARefusedDataVersionKeepsTheShownRecorderAndTheStatus)
{
    loadThroughReader();
    const records::TRecorderImage shown = viewer().document().image;
    records::TRecorderImage other = sim::RecorderImageBuilder::build(5);
    other.data()[74] = 1; // data version 4, 3, 1
    reader->setImage(other);
    // Marker texts that no load writes; finding them unchanged proves that a refusal leaves both
    // panels alone, unlike a failed read, which sets panel 0.
    viewer().setPanelText(0, QStringLiteral("before"));
    viewer().setPanelText(2, QStringLiteral("title"));
    prompts.expectMessage(kWrongVersionMessage);
    actions().loadFromReader();
    EXPECT_TRUE(viewer().document().image == shown);
    EXPECT_TRUE(viewer().document().loaded);
    EXPECT_EQ(panel(0), QStringLiteral("before"));
    EXPECT_EQ(panel(2), QStringLiteral("title"));

    // "/try" takes it as it is.
    windows->state().skipVersionCheck = true;
    actions().loadFromReader();
    // Compared up to kFilledSize, since a load does not fill the tail.
    EXPECT_TRUE(std::memcmp(viewer().document().image.data(), other.data(), records::kFilledSize) == 0);
    EXPECT_EQ(viewer().mainPage->recorderSerialEdit->text(), other.recorderSerial());
}

// Two ways to end before any exchange: cancelling the port dialog, which is reported in panel 0,
// and choosing a port that cannot be opened, which is reported in a message box. The simulator
// must see no request in either case.
TEST_F(ReaderLoadTest, NoPortChosenOrAPortThatCannotBeOpened)
{
    choosePort = false;
    actions().loadFromReader();
    EXPECT_EQ(panel(0), QStringLiteral("Модуль КВИ не обнаружен!"));
    EXPECT_TRUE(reader->requests().isEmpty());

    const QString missing = dir.filePath(QStringLiteral("no-such-port"));
    // The variable holds a colon-separated list. The missing port has to be in it, or the dialog
    // would have no such item to select.
    qputenv("NRV_EXTRA_PORTS", (reader->portPath() + QLatin1Char(':') + missing).toLocal8Bit());
    choosePort = true;
    portToChoose = missing;
    prompts.answerBox(platform::MsgResult::Ok);
    actions().loadFromReader();
    ASSERT_FALSE(prompts.records().isEmpty());
    EXPECT_EQ(prompts.records().back().text, kPortOpenFailedMessage);
    EXPECT_FALSE(viewer().document().loaded);
    EXPECT_TRUE(reader->requests().isEmpty());
}

TEST_F(ReaderLoadTest, ALoadWhileAnotherTransferRunsDoesNothing)
{
    // Marks the link as busy for the rest of the test. The port count of 0 shows that the load
    // gives up before it asks anything.
    platform::LinkBusy busy;
    actions().loadFromReader();
    EXPECT_EQ(portQuestions, 0);
    EXPECT_TRUE(reader->requests().isEmpty());
}

TEST_F(ReaderLoadTest, TheWindowAndTheFileActionsWaitWhileATransferRuns)
{
    viewer().show();
    // Starts as true so that the test also fails if the progress never reaches 100 and the close
    // is never tried.
    bool closedDuringRead = true;
    // The window is asked to close while the read runs (from the progress shown after a block).
    QObject::connect(viewer().transferProgress, &QProgressBar::valueChanged, &viewer(), [&](int value) {
        // This runs inside the read, called from the progress bar's signal, so close() meets a
        // transfer that is really under way.
        if (value == 100)
            closedDuringRead = viewer().close();
    });
    // Nor do the file actions run meanwhile: no dialog comes up (an unexpected one fails the test).
    QObject::connect(viewer().transferProgress, &QProgressBar::valueChanged, &viewer(), [&](int value) {
        if (value == 200) {
            actions().openDataFile();
            actions().saveDataFile();
            actions().openPeriodStartFile();
            actions().writeToReader();
        }
    });
    // Both handlers fire during this call, which must still succeed in spite of them. Afterwards
    // the same close() is accepted.
    loadThroughReader();
    EXPECT_FALSE(closedDuringRead);
    EXPECT_TRUE(viewer().isVisible());
    EXPECT_TRUE(viewer().close());
}

} // namespace
