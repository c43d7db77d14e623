/*
 * Checks the window that draws one work cycle from the recorder's operative ring, and the hex page
 * that shows the whole image as bytes. The first tests build an image by hand: a marker byte, a
 * seven-byte stamp and then twelve-byte samples, written into the ring. The viewer gets the image
 * and a stamp, showCycle() finds and draws that cycle, and the checks follow. The tests on
 * ViewerWindowsTest start the whole program and reach the viewer and the hex page through its main
 * window.
 */
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>
#include <vector>

#include "ProgramFixture.h"
#include "nrv/DataFiles.h"
#include "nrv/ExtendedPage.h"
#include "nrv/ImageHexPage.h"
#include "nrv/OperativePage.h"
#include "nrv/OperativeViewer.h"
#include "nrv/ProgramWindows.h"
#include "nrv/RadioGroup.h"
#include "nrv/RecordLists.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/Modal.h"
#include "records/RecordBytes.h"
#include "sim/RecorderImageBuilder.h"
#include "tests/windows/ChartTexts.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/TestSupport.h"

using namespace records;
using namespace nrv;

namespace
{

// The stamps made here share one time and differ in the number alone. The fields run minute, hour,
// day, month and two-digit year, so the viewer shows this one as 05.06.2022 10:30.
TCycleStamp Stamp(std::uint16_t number)
{
    TCycleStamp s{};
    s.Number = number;
    s.Time = TRPTime{30, 10, 5, 6, 22};
    return s;
}

// An image holding one cycle of `seconds` samples at ring position 1000.
TRecorderImage CycleImage(const TCycleStamp& stamp, int seconds)
{
    TRecorderImage image;
    // One byte of marker, seven of stamp, twelve for each sample and one closing marker: 30
    // samples take 369 bytes, with the samples starting at byte 8 and the last marker at byte 368.
    std::vector<std::uint8_t> bytes(8 + 12 * static_cast<std::size_t>(seconds) + 1);
    bytes[0] = kOperCycleMarker;
    WriteRecord(bytes.data() + 1, stamp);
    for (int k = 0; k < seconds; ++k) {
        TOperSample s{};
        // The load climbs from 0 to 1600 and starts over every 17 samples. It is stored in
        // hundredths of a tonne, so a 30-sample cycle peaks at 16 t.
        s.Load = static_cast<std::uint16_t>(100 * (k % 17));
        s.Capacity = 2500;
        s.Radius = 1200;
        s.Relays = k > 10 ? kOperRelay1 : 0;
        WriteRecord(bytes.data() + 8 + 12 * static_cast<std::size_t>(k), s);
    }
    bytes.back() = kOperCycleMarker;
    image.writeOper(1000, bytes.data(), bytes.size());
    TCounterBlock counters = image.counterBlock();
    counters.OperPage = 5;
    counters.OperOffset = 0;
    image.setCounterBlock(counters);
    return image;
}

// A cycle that fills the whole ring: no closing marker, 39,600 samples.
TRecorderImage LongestCycleImage(const TCycleStamp& stamp)
{
    TRecorderImage image;
    std::vector<std::uint8_t> ring(kOperativeRingSize, 0);
    for (std::size_t k = 0; 8 + 12 * k + 12 <= ring.size(); ++k) {
        TOperSample s{};
        // 37 and 900 have no common factor, so each run of 900 samples takes every value from 1000
        // to 1899 once. The peak is thus a lone sample among 900, which careless thinning of the
        // points would lose.
        s.Load = static_cast<std::uint16_t>(1000 + (k * 37) % 900);
        s.Capacity = 2500;
        s.Radius = static_cast<std::uint16_t>(800 + k % 400);
        s.Relays = (k / 50) % 2 ? kOperRelay2 : 0;
        WriteRecord(ring.data() + 8 + 12 * k, s);
    }
    ring[0] = kOperCycleMarker;
    WriteRecord(ring.data() + 1, stamp);
    image.writeOper(0, ring.data(), ring.size());
    return image;
}

TEST(OperativeViewer, AThirtySecondCyclePagesByTwentySeconds)
{
    testsupport::Prompts prompts;
    const TCycleStamp stamp = Stamp(12);
    const TRecorderImage image = CycleImage(stamp, 30);
    OperativeViewer viewer(image, stamp, QStringLiteral("1"));
    EXPECT_EQ(viewer.objectName(), QStringLiteral("fOper"));
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Оперативная информация"));
    viewer.showCycle();
    ASSERT_TRUE(viewer.cycleFound());
    EXPECT_EQ(viewer.title(),
              QStringLiteral("Метка времени: 00012 / 05.06.2022 10:30    Длительность: 0 мин 29 с       Режим №1"));
    // The chart title has no-break spaces in place of ordinary ones, because runs of ordinary
    // spaces collapse when text is laid out as HTML.
    EXPECT_EQ(viewer.chartView->chart()->title(), QString(viewer.title()).replace(QLatin1Char(' '), QChar(0x00A0)));
    // "Цикл" is preselected: one page, no paging.
    EXPECT_EQ(viewer.pageSizeGroup->itemIndex(), 2);
    EXPECT_EQ(viewer.pageLabel->text(), QStringLiteral("1:1"));
    EXPECT_FALSE(viewer.previousPageButton->isEnabled());
    EXPECT_FALSE(viewer.nextPageButton->isEnabled());
    EXPECT_EQ(viewer.visibleRange(), (std::pair<double, double>{0, 29}));
    EXPECT_FALSE(viewer.valueMarksShown());
    EXPECT_TRUE(viewer.timeLabelsShown());

    viewer.pageSizeGroup->setItemIndex(0); // "20 секунд"
    EXPECT_EQ(viewer.pageCount(), 2);
    EXPECT_EQ(viewer.pageLabel->text(), QStringLiteral("1:2"));
    // The buttons go by the number of pages, not by the place: with two pages the previous button
    // is enabled on page 1 as well.
    EXPECT_TRUE(viewer.previousPageButton->isEnabled());
    EXPECT_TRUE(viewer.nextPageButton->isEnabled());
    EXPECT_EQ(viewer.visibleRange(), (std::pair<double, double>{0, 19}));
    EXPECT_TRUE(viewer.valueMarksShown());
    viewer.nextPageButton->click();
    EXPECT_EQ(viewer.pageLabel->text(), QStringLiteral("2:2"));
    // A page keeps its full width: page 2 spans 20 to 39 although the samples end at 29.
    EXPECT_EQ(viewer.visibleRange(), (std::pair<double, double>{20, 39}));
    viewer.nextPageButton->click(); // no page beyond the last
    EXPECT_EQ(viewer.page(), 2);
    viewer.previousPageButton->click();
    EXPECT_EQ(viewer.pageLabel->text(), QStringLiteral("1:2"));

    viewer.pageSizeGroup->setItemIndex(1); // "1 минута"
    EXPECT_EQ(viewer.pageLabel->text(), QStringLiteral("1:1"));
    EXPECT_FALSE(viewer.nextPageButton->isEnabled());
    viewer.pageSizeGroup->setItemIndex(2);
    EXPECT_FALSE(viewer.previousPageButton->isEnabled());
    EXPECT_FALSE(viewer.nextPageButton->isEnabled());
}

// A series starts checked if the cycle holds data for it. CycleImage() fills load, capacity,
// radius and, from sample 11, relay 1, so series 0 to 3 are checked. The test then hides and shows
// series and follows the left axis, which depends on what is visible.
TEST(OperativeViewer, TheChecksFollowTheDataAndShowTheirSeries)
{
    testsupport::Prompts prompts;
    const TCycleStamp stamp = Stamp(3);
    const TRecorderImage image = CycleImage(stamp, 30);
    OperativeViewer viewer(image, stamp, QStringLiteral("2"));
    viewer.showCycle();
    ASSERT_EQ(viewer.seriesChecks->count(), kOperSeriesCount);
    EXPECT_EQ(viewer.seriesChecks->item(0)->text(), QStringLiteral("Нагрузка"));
    EXPECT_EQ(viewer.seriesChecks->item(12)->text(), QStringLiteral("Обрыв датчика"));
    for (int s = 0; s < kOperSeriesCount; ++s) {
        const bool expected = s <= 3; // load, capacity, radius, relay 1
        EXPECT_EQ(viewer.seriesChecks->item(s)->checkState() == Qt::Checked, expected) << s;
        EXPECT_EQ(viewer.seriesShown(s), expected) << s;
    }
    // Largest shown value: the capacity 25 t; K = 25.
    EXPECT_EQ(viewer.cycle().k, 25);
    // The axis ends 13 above the largest visible value: 38 with the capacity of 25, 29 once the
    // load's 16 is the largest, and 13 with nothing shown.
    EXPECT_DOUBLE_EQ(viewer.leftAxisMaximum(), 25 + 13);
    viewer.seriesChecks->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(viewer.seriesShown(1));
    EXPECT_DOUBLE_EQ(viewer.leftAxisMaximum(), 16 + 13); // the load's peak
    viewer.hideAllButton->click();
    for (int s = 0; s < kOperSeriesCount; ++s) {
        EXPECT_FALSE(viewer.seriesShown(s));
        EXPECT_EQ(viewer.seriesChecks->item(s)->checkState(), Qt::Unchecked);
    }
    EXPECT_DOUBLE_EQ(viewer.leftAxisMaximum(), 13);
    viewer.seriesChecks->item(3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(viewer.seriesShown(3));
    // A relay is drawn at 0.26 of K, here 6.5, so the axis ends at 19.5. K is still 25 although
    // the capacity is hidden: it belongs to the cycle, not to the visible series.
    EXPECT_DOUBLE_EQ(viewer.leftAxisMaximum(), 0.26 * 25 + 13);
    // The relay trace holds its value as a step.
    const QList<QPointF> relay = viewer.drawnPoints(3);
    // Two points at x = 11 make the vertical edge. Without the one at 0 the line would slope from
    // second 10 up to second 11.
    EXPECT_TRUE(relay.contains(QPointF(11, 0)));
    EXPECT_TRUE(relay.contains(QPointF(11, 0.26 * 25)));

    // The load axis runs to 19,5 t now: its labels step in fractions, written with the decimal comma as
    // the value marks are.
    const QStringList texts = testsupport::AxisTexts(*viewer.chartView);
    EXPECT_TRUE(texts.contains("Нагрузка, т")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(testsupport::Fractions(texts, u',').isEmpty()) << texts.join(" | ").toStdString();
    EXPECT_TRUE(testsupport::Fractions(texts, u'.').isEmpty()) << texts.join(" | ").toStdString();
    EXPECT_TRUE(viewer.chartView->chart()->localizeNumbers());
}

// The image holds number 1 and the viewer is asked for number 2 with the same time, so the number
// alone must tell them apart. The expected message is queued first because showCycle() raises it.
TEST(OperativeViewer, AStampNotInTheMemoryIsReportedAndLeavesTheChartEmpty)
{
    testsupport::Prompts prompts;
    const TRecorderImage image = CycleImage(Stamp(1), 30);
    const TCycleStamp other = Stamp(2);
    prompts.expectMessage(QStringLiteral("Записей с меткой времени <00002 / 05.06.2022 10:30> в оперативной памяти "
                                         "не найдено!"));
    OperativeViewer viewer(image, other, QStringLiteral("1"));
    viewer.showCycle();
    EXPECT_FALSE(viewer.cycleFound());
    for (int s = 0; s < kOperSeriesCount; ++s)
        EXPECT_TRUE(viewer.drawnPoints(s).isEmpty());
    EXPECT_FALSE(viewer.nextPageButton->isEnabled());
}

TEST(OperativeViewer, TheLongestCycleIsDrawnWithAtMostTwoPointsPerColumn)
{
    testsupport::Prompts prompts;
    const TCycleStamp stamp = Stamp(77);
    const TRecorderImage image = LongestCycleImage(stamp);
    OperativeViewer viewer(image, stamp, QStringLiteral("1"));
    viewer.resize(1000, 620);
    viewer.showCycle();
    ASSERT_EQ(viewer.cycle().pointCount(), kMaxOperSamples);
    // The limit follows the chart view's own width, not the window's 1000 pixels. The 8 leaves
    // room for a few points on top of two per column.
    const int width = viewer.chartView->width();
    for (int s = 0; s < kOperSeriesCount; ++s)
        EXPECT_LE(viewer.drawnPoints(s).size(), 2 * width + 8) << s;
    // The largest load is among the drawn points.
    double peak = 0;
    for (const QPointF& p : viewer.drawnPoints(0))
        peak = std::max(peak, p.y());
    EXPECT_DOUBLE_EQ(peak, *std::max_element(viewer.cycle().values[0].begin(), viewer.cycle().values[0].end()));
    EXPECT_FALSE(viewer.timeLabelsShown());
    // A 20-second page holds its own points only.
    viewer.pageSizeGroup->setItemIndex(0);
    // 39,600 samples by 20 make 1980 full pages. The next check allows two points more than the
    // page's 20 samples.
    EXPECT_EQ(viewer.pageCount(), 1980);
    EXPECT_LE(viewer.drawnPoints(0).size(), 22);
    EXPECT_TRUE(viewer.timeLabelsShown());
}

TEST(OperativeViewer, PrintAndSaveTheChart)
{
    testsupport::Prompts prompts;
    platform::RecordingPrinter printer;
    const TCycleStamp stamp = Stamp(3);
    const TRecorderImage image = CycleImage(stamp, 30);
    OperativeViewer viewer(image, stamp, QStringLiteral("1"));
    viewer.showCycle();
    viewer.printButton->click();
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_FALSE(printer.jobs[0].pictureSize.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart"));
    prompts.answerSaveFile(path);
    viewer.saveButton->click();
    EXPECT_TRUE(QFileInfo(path + QStringLiteral(".bmp")).size() > 0);
    prompts.answerSaveFile(QString());
    viewer.saveButton->click();
}

using ViewerWindowsTest = nrvtest::ShownProgramFixture;

TEST_F(ViewerWindowsTest, AMarkedCycleRowOpensTheOperativeViewerModallyOnItsCycle)
{
    const TRecorderImage image = sim::RecorderImageBuilder::build(3);
    load(image);
    const QAbstractItemModel& rows = *form->operativePage->workCycleList->model();
    QModelIndex marked;
    for (int row = 0; row < rows.rowCount() && !marked.isValid(); ++row) {
        const QModelIndex item = rows.index(row, 0);
        if (item.data(kStateImageRole).toInt() == kStateImageOperative && !item.data().toString().isEmpty())
            marked = item;
    }
    ASSERT_TRUE(marked.isValid());
    QString title;
    int points = 0;
    // The hook takes the place of the modal loop: it receives the dialog, reads what the test
    // needs while the viewer exists, and closes it. title and points are captured by reference, so
    // they can be checked once the call has returned.
    platform::SetModalHook([&](QDialog* dialog) {
        auto* viewer = qobject_cast<OperativeViewer*>(dialog);
        // EXPECT and an explicit return are used because an ASSERT macro returns without a value,
        // which a lambda returning int cannot do.
        EXPECT_TRUE(viewer);
        if (!viewer)
            return 0;
        dialog->show(); // shown: it finds and draws its cycle
        title = viewer->title();
        points = viewer->cycle().pointCount();
        viewer->exitButton->click();
        return 0;
    });
    form->operativePage->workCycleList->setCurrentIndex(marked);
    form->operativePage->openOperativeData(form->operativePage->workCycleList);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Метка времени: ") + marked.data().toString()))
        << title.toStdString();
    EXPECT_GT(points, 0);
}

TEST_F(ViewerWindowsTest, TheHexViewShowsTheOpenedImageAndWritesEditsBack)
{
    const TRecorderImage image = sim::RecorderImageBuilder::build(4);
    load(image);
    ImageHexPage& page = *form->extendedPage->imageHexPage;
    EXPECT_EQ(page.grid->objectName(), QStringLiteral("sgRAM"));
    // Sixteen bytes a row: the last row starts at 44291 * 16 = 708656, which is AD030 in hex.
    ASSERT_EQ(page.model->rowCount(), 44292);
    EXPECT_EQ(page.model->cellText(44291, 0), QStringLiteral("AD030"));

    // Addresses are read as hex, with or without the H, and rows count from 1: 100H is byte 256,
    // so row 256 / 16 + 1 = 17. An address past the end goes to the last row.
    page.addressEdit->setText(QStringLiteral("100H"));
    page.jumpButton->click();
    EXPECT_EQ(page.currentRow(), 17);
    page.addressEdit->setText(QStringLiteral("FFFFFF"));
    page.jumpButton->click();
    EXPECT_EQ(page.currentRow(), 44292);
    page.legendShapes[0]->pressed();
    EXPECT_EQ(page.currentRow(), 1);
    page.legendShapes[15]->pressed(); // "Оперативная информация"
    EXPECT_EQ(page.currentRow(), 131072 / 16 + 1);

    // Toggling without edits leaves the image as it was.
    page.editDataButton->click();
    EXPECT_TRUE(page.editDataButton->isChecked());
    page.editDataButton->click();
    EXPECT_FALSE(page.editDataButton->isChecked());
    EXPECT_TRUE(form->document().image == image);

    page.editDataButton->click();
    // Column 0 holds the address, so cell (0, 1) is byte 0 and cell (2, 3) is byte 2 * 16 + 2 =
    // 34. On release 1FF keeps its low byte, FF, and text that is no hex number becomes 0.
    ASSERT_TRUE(page.model->setData(page.model->index(0, 1), QStringLiteral("1FF")));
    ASSERT_TRUE(page.model->setData(page.model->index(2, 3), QStringLiteral("x")));
    EXPECT_TRUE(form->document().image == image); // nothing reaches the image before the toggle is released
    page.editDataButton->click();
    TRecorderImage expected = image;
    expected.data()[0] = 0xFF;
    expected.data()[34] = 0;
    EXPECT_TRUE(form->document().image == expected);
    EXPECT_EQ(page.model->editedCells(), 0);
    EXPECT_EQ(page.model->cellText(0, 1), QStringLiteral("FF"));
    // Not editable again.
    EXPECT_FALSE(page.model->setData(page.model->index(0, 1), QStringLiteral("00")));
}

TEST_F(ViewerWindowsTest, TheEditToggleOfAnEmptyGridWritesNothing)
{
    ImageHexPage& page = *form->extendedPage->imageHexPage;
    // The grid has no rows, yet the document's image holds a byte that is set by hand. If the
    // toggle wrote an empty grid back, that byte would be lost.
    form->document().image.data()[5] = 0x42;
    const TRecorderImage before = form->document().image;
    page.editDataButton->click();
    page.editDataButton->click();
    EXPECT_TRUE(form->document().image == before);
    EXPECT_EQ(page.model->rowCount(), 0);
    page.addressEdit->setText(QStringLiteral("100"));
    page.jumpButton->click(); // nothing to jump to
    EXPECT_EQ(page.currentRow(), 0);
}

} // namespace
