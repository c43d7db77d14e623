#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QValueAxis>
#include <cstring>
#include <memory>
#include <set>

#include "OperativeStamps.h"
#include "ProgramFixture.h"
#include "tests/windows/ChartTexts.h"
#include "testsupport/ShownText.h"

#include "nrv/SettingsSheets.h"
#include "nrv/DataFiles.h"
#include "nrv/Distributions.h"
#include "nrv/ExtendedPage.h"
#include "nrv/Identification.h"
#include "nrv/MainPage.h"
#include "nrv/OperativePage.h"
#include "nrv/PageControls.h"
#include "nrv/ProgramWindows.h"
#include "nrv/RadioGroup.h"
#include "nrv/StatisticsPage.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/Regional.h"
#include "platform/Text1251.h"
#include "platform/Version.h"
#include "records/RecordBytes.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/RecordingPrinter.h"
#include "testsupport/TestSupport.h"

using namespace records;
using namespace nrv;

namespace
{

const QString kNoClock =
    QStringLiteral("Нет данных из часов реального времени! Необходимо установить часы реального времени.");
const QString kPeriod =
    QStringLiteral("Внимание! Не соответствие даты начала периода регистрации данных с датой его окончания.");
const QString kClassifyFailed = QStringLiteral("Ошибка при обработке данных!\nПроверьте введенные значения.");

// A recorder image as a device leaves it: both rings wrapped, the operative memory used throughout.
const TRecorderImage& FullImage()
{
    // Built on first use and then shared by the tests, which is why it is handed out as const; a
    // test that changes bytes works on its own copy.
    static const TRecorderImage image =
        sim::RecorderImageBuilder::build(11, sim::RecorderImageBuilder::full());
    return image;
}

QStringList Texts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int c = 0; c < item->columnCount(); ++c)
        texts << item->text(c);
    return texts;
}

// The text a list's model shows in a cell.
QString CellText(const QAbstractItemModel& rows, int row, int column)
{
    return rows.index(row, column).data().toString();
}

QAreaSeries* Series(QChartView* chart, int index)
{
    // Gives null when the chart has no series at this index, since value() returns a null pointer
    // past the end, and also when that series is not an area.
    return qobject_cast<QAreaSeries*>(chart->chart()->series().value(index));
}

double LeftMax(QChartView* chart)
{
    return qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).first())->max();
}

void Type(QWidget* widget, const QString& keys)
{
    // The event goes straight to the widget, without focus or the event queue, so its effect is
    // complete when the call returns. Presses are sent without releases.
    for (const QChar ch : keys) {
        // Letters and digits have their upper-case character code as Qt key code, and backspace
        // needs its own constant. A carriage return goes out as key 13 with the text \r, not as
        // Qt::Key_Return, so its receiver has to go by the text.
        const int key = ch == QLatin1Char('\b') ? int(Qt::Key_Backspace) : int(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
    }
}

using DecodePagesTest = nrvtest::ShownProgramFixture;

} // namespace

TEST_F(DecodePagesTest, ALoadedImageFillsIdentificationSummaryChartAndLists)
{
    const TRecorderImage& image = FullImage();
    load(image);
    ViewerWindow& m = *form;

    // Decoding the same bytes directly gives the expected texts, so this test checks that each
    // text lands in its own edit rather than how it is decoded.
    const IdentificationTexts t = DecodeIdentification(image);
    const std::pair<QLineEdit*, QString> edits[] = {
        {m.mainPage->craneTypeEdit, t.craneType},
        {m.mainPage->craneSerialEdit, t.craneSerial},
        {m.mainPage->craneYearEdit, t.craneYear},
        {m.mainPage->craneMakerEdit, t.craneMaker},
        {m.mainPage->craneOwnerEdit, t.craneOwner},
        {m.mainPage->serviceLifeEdit, t.serviceLife},
        {m.mainPage->craneGroupEdit, t.craneGroup},
        {m.mainPage->winchGroupEdit, t.winchGroup},
        {m.mainPage->mechanismGroupEdit, t.mechanismGroup},
        {m.mainPage->commissioningDateEdit, t.commissioningDate},
        {m.mainPage->recorderTypeEdit, t.recorderType},
        {m.mainPage->recorderSerialEdit, t.recorderSerial},
        {m.mainPage->recorderMakerEdit, t.recorderMaker},
        {m.mainPage->recorderYearEdit, t.recorderYear},
        {m.mainPage->installerNameEdit, t.installerName},
        {m.mainPage->passportChangeEdit, t.passportChange},
        {m.mainPage->clockSetEdit, t.clockSet},
        {m.mainPage->programChangeEdit, t.programChange},
        {m.mainPage->normalisationChangeEdit, t.normalisationChange},
        {m.mainPage->readingDateEdit, t.readingDate}};
    for (const auto& [edit, text] : edits) {
        EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
        // Two empty strings would compare equal, so the texts must also be non-empty, except for
        // the two edits named here, which may stay blank.
        EXPECT_FALSE(text.isEmpty() && edit != m.mainPage->programChangeEdit &&
                     edit != m.mainPage->normalisationChangeEdit)
            << edit->objectName().toStdString();
    }
    EXPECT_EQ(m.mainPage->serviceLifeEdit->text(), QStringLiteral("20,0"));
    EXPECT_EQ(m.mainPage->installationDateEdit->date(), t.installationDate);
    EXPECT_EQ(m.mainPage->inspectionDateEdit->date(), t.inspectionDate);
    // installed, with an adjuster's name
    EXPECT_FALSE(m.mainPage->installationDateEdit->isEnabledTo(m.mainPage->recorderGroup));
    EXPECT_EQ(m.mainPage->programVersionLabel->text(), t.programVersion);
    // RegSetup is a day number, not a packed date: 45356 stands for 05.03.2024 and 0 for
    // 30.12.1899.
    EXPECT_EQ(m.mainPage->periodStartEdit->text(),
              platform::DateToStr(DayNumberToDate(image.identBlock().RegSetup)));
    // The edit hands its text back with plain line feeds, so the CR LF pairs of the image are
    // converted before comparing.
    QString info = image.limiterText();
    info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(m.extendedPage->limiterInfoText->toPlainText(), info);
    // Four rows make one mode, so row / 4 + 1 gives mode 1 for rows 0 to 3 and mode 2 from row 4.
    // Column 0 holds the mode and the decoded texts follow from column 1, hence mid(1).
    for (int row = 0; row < kCalibrationRows; ++row) {
        const QTreeWidgetItem* item = m.mainPage->calibrationList->topLevelItem(row);
        EXPECT_EQ(item->text(0), QStringLiteral("Режим №%1").arg(row / 4 + 1));
        EXPECT_EQ(Texts(item).mid(1), t.calibration[static_cast<std::size_t>(row)]) << row;
        EXPECT_EQ(item->text(5).isEmpty(), row >= 4) << row; // "Qтек" only in mode 1
    }

    // The classification the summary shows (the service life comes from the float: byte 306 is 0).
    const ClassificationResults expected = classify(image, m.document().periodStartDate);
    const TUnitClassification& crane = m.document().classification.Units[0];
    EXPECT_EQ(crane.N, expected.Units[0].N);
    // Without this and the next check, an image that gives no cycles would let the comparisons
    // pass with zeros on both sides.
    EXPECT_GT(crane.N, 0u);
    EXPECT_GT(crane.C, 0);
    EXPECT_EQ(crane.A, expected.Units[0].A);
    EXPECT_EQ(m.document().classification.MechanismHours, expected.MechanismHours);
    EXPECT_EQ(m.mainPage->craneCharacteristicEdit->text(),
              platform::FormatFloat(QStringLiteral("0.00"), crane.S));
    EXPECT_EQ(m.mainPage->loadFactorEdit->text(), platform::FormatFloat(QStringLiteral("0.00"), crane.Kp));
    EXPECT_EQ(m.mainPage->loadingClassEdit->text(), QStringLiteral("Q%1").arg(crane.Q));
    EXPECT_EQ(m.mainPage->usageClassEdit->text(), QStringLiteral("U%1").arg(crane.U));
    EXPECT_EQ(m.mainPage->craneClassEdit->text(), QStringLiteral("A%1").arg(crane.A));
    const TCounterBlock counters = image.counterBlock();
    EXPECT_EQ(m.mainPage->totalLoadEdit->text(),
              platform::FormatFloat(QStringLiteral("0.0"), counters.Mass[0]));
    EXPECT_EQ(m.mainPage->limiterTripsEdit->text(), QString::number(counters.LimiterTrips));
    EXPECT_EQ(m.mainPage->cycleCountEdit->text(), QString::number(counters.CycleTotal));
    EXPECT_EQ(m.mainPage->workTimeEdit->text(),
              platform::FormatFloat(QStringLiteral("0.0"), counters.WorkMinutes / 60.0));
    EXPECT_EQ(m.mainPage->loadedTimeEdit->text(),
              platform::FormatFloat(QStringLiteral("0.0"), counters.LoadMinutes[0] / 60.0));

    // The crane's view with the preselected step of 20.
    const DistributionView view = BuildDistributionView(DistributionKind::Crane, image, 20);
    // ASSERT stops the test here, because topLevelItem() returns null for a row the list lacks and
    // the lines below use it at once.
    ASSERT_EQ(m.statisticsPage->craneLoadList->topLevelItemCount(), view.rows.size());
    EXPECT_EQ(m.statisticsPage->craneLoadList->topLevelItem(0)->text(1), QStringLiteral("от 1% до 20%"));
    for (int row = 0; row < view.rows.size(); ++row)
        EXPECT_EQ(Texts(m.statisticsPage->craneLoadList->topLevelItem(row)).mid(0, 3), view.rows[row]);
    QAreaSeries* craneSeries = Series(m.statisticsPage->craneLoadChart, 0);
    EXPECT_EQ(craneSeries->name(), QStringLiteral("Кран      "));
    EXPECT_TRUE(craneSeries->isVisible());
    EXPECT_EQ(craneSeries->upperSeries()->count(), static_cast<int>(SteppedOutline(view.series[0]).size()));
    double largest = 0;
    for (const DistributionPoint& p : view.series[0])
        largest = std::max(largest, p.y);
    // The axis ends 10 % above the largest count, which leaves room over the curve.
    EXPECT_DOUBLE_EQ(LeftMax(m.statisticsPage->craneLoadChart), largest * 1.1);
    EXPECT_FALSE(Series(m.statisticsPage->craneLoadChart, 1)->isVisible());
    EXPECT_FALSE(m.statisticsPage->craneLoadChart->chart()->legend()->isVisible());

    // Both rings newest first, each row marked when its cycle has operative data.
    ASSERT_EQ(m.operativePage->workCycleList->model()->rowCount(), kCycleRingSlots);
    ASSERT_EQ(m.operativePage->limiterTripList->model()->rowCount(), kTripRingSlots);
    // These stamps come from a test helper and not from the page, so the marks are checked against
    // a second way of finding them.
    const std::set<QByteArray> scanned = nrvtest::ScanOperativeStamps(image);
    for (const auto& [list, ring] : {std::pair{m.operativePage->workCycleList, CycleRing::WorkCycles},
                                     std::pair{m.operativePage->limiterTripList, CycleRing::LimiterTrips}}) {
        int marked = 0;
        // The vector maps a row to a ring slot: row 0 is the newest record, whatever slot the ring
        // stopped at.
        const std::vector<int> order = RingOrder(image, ring);
        EXPECT_EQ(order[0], image.ringNewestSlot(ring));
        const QAbstractItemModel& rows = *list->model();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const TCycleRecord record = image.ringRecord(ring, order[static_cast<std::size_t>(row)]);
            const TCycleStamp stamp = record.Stamp;
            ASSERT_EQ(CellText(rows, row, 0), stamp.ToString()) << row;
            const bool hasData = scanned.count(nrvtest::StampBytes(stamp)) > 0;
            EXPECT_EQ(rows.index(row, 0).data(kStateImageRole).toInt() == kStateImageOperative, hasData)
                << row;
            marked += hasData ? 1 : 0;
            EXPECT_EQ(CellText(rows, row, 6), CycleStateText(record.Flags)) << row;
        }
        // Both kinds of row must occur, or one half of the check above would never have been put
        // to use.
        EXPECT_GT(marked, 0);
        EXPECT_LT(marked, rows.rowCount());
    }
    EXPECT_TRUE(prompts.records().isEmpty());
}

// Hours are rounded from their decimal value, as the engineer works them out: 29 859 minutes are
// 497.65 hours and show 497,7 (497.649999... in binary would give 497,6).
// A passport text as long as its field stores is shown whole at any width of the window, its smallest and
// laptop and desktop widths; the page arranges its groups for the room and never scrolls sideways.
TEST_F(DecodePagesTest, PassportTextsAsLongAsTheirFieldsAreShownWhole)
{
    TRecorderImage image = FullImage();
    TIdentBlock ident = image.identBlock();
    // The phrase is cut to as many characters as the field has bytes, which fills a shorter field
    // to its end; a field longer than the phrase gets the whole phrase.
    const auto fill = [](std::uint8_t* field, std::size_t width) {
        const QString words = QStringLiteral("Открытое акционерное общество «Подъёмно-транспортное машиностроение»");
        platform::WriteFixedText(field, width, words.left(static_cast<qsizetype>(width)));
    };
    fill(ident.Marka, sizeof(ident.Marka));
    fill(ident.Number, sizeof(ident.Number));
    fill(ident.Prod, sizeof(ident.Prod));
    fill(ident.Owner, sizeof(ident.Owner));
    fill(ident.RegType, sizeof(ident.RegType));
    fill(ident.RegNum, sizeof(ident.RegNum));
    fill(ident.RegProd, sizeof(ident.RegProd));
    fill(ident.RegSetupName, sizeof(ident.RegSetupName));
    // The block was copied into a local, so the changes reach the image only through this call.
    image.setIdentBlock(ident);
    form->show();
    load(image);
    auto* scroll = form->mainPage->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The sizes are taken once, before the first resize, so form->size() is the window's starting
    // size.
    for (const QSize size : {form->size(), form->minimumSize(), QSize(1024, 740), QSize(1270, 990)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        form->resize(size);
        // The new layout is finished only when the pending events have been handled, and the
        // widths below depend on it.
        QCoreApplication::processEvents();
        for (QLineEdit* edit : {form->mainPage->craneTypeEdit, form->mainPage->craneSerialEdit,
                                form->mainPage->craneMakerEdit, form->mainPage->craneOwnerEdit,
                                form->mainPage->recorderTypeEdit, form->mainPage->recorderSerialEdit,
                                form->mainPage->recorderMakerEdit, form->mainPage->installerNameEdit}) {
            // Guards against a short text, which would fit at any width and prove nothing.
            EXPECT_GE(edit->text().size(), 15) << edit->objectName().toStdString();
            EXPECT_LE(testsupport::ValueWidthOf(*edit), testsupport::TextRoomOf(*edit))
                << edit->objectName().toStdString();
        }
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    }
}

TEST_F(DecodePagesTest, WorkingHoursAreRoundedAsTheEngineerExpects)
{
    // Halves go up in decimal: 29853 minutes are 497.55 hours and show 497,6, and 9 minutes are
    // 0.15, which has no exact binary form, and show 0,2.
    const struct {
        std::uint32_t minutes;
        const char* shown;
    } cases[] = {{29859, "497,7"}, {29853, "497,6"}, {3, "0,1"}, {9, "0,2"}, {0, "0,0"}};
    for (const auto& c : cases) {
        TRecorderImage image = sim::RecorderImageBuilder::build(5);
        TCounterBlock counters = image.counterBlock();
        counters.WorkMinutes = c.minutes;
        counters.LoadMinutes[0] = c.minutes;
        image.setCounterBlock(counters);
        load(image);
        EXPECT_EQ(form->mainPage->workTimeEdit->text(), QString::fromLatin1(c.shown)) << c.minutes;
        EXPECT_EQ(form->mainPage->loadedTimeEdit->text(), QString::fromLatin1(c.shown)) << c.minutes;
    }
}

TEST_F(DecodePagesTest, AMarkedRowOpensTheOperativeViewerOnItsCycle)
{
    load(FullImage());
    ViewerWindow& m = *form;
    QList<std::pair<QString, QString>> opened;
    // Replacing the callback records what would be opened, so the test sees the stamp and mode
    // without a viewer window.
    m.operativePage->showOperativeViewer = [&opened](const TCycleStamp& stamp, const QString& mode) {
        opened << std::pair{stamp.ToString(), mode};
    };
    const QAbstractItemModel& rows = *m.operativePage->workCycleList->model();
    QModelIndex markedRow;
    QModelIndex plainRow;
    // Picks the first row with the mark and the first one without it. The second must have a
    // caption, so that later its missing mark, and not an empty record, is the reason nothing
    // opens.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QModelIndex item = rows.index(row, 0);
        const bool marked = item.data(kStateImageRole).toInt() == kStateImageOperative;
        if (marked && !markedRow.isValid())
            markedRow = item;
        if (!marked && !plainRow.isValid() && !item.data().toString().isEmpty())
            plainRow = item;
    }
    ASSERT_TRUE(markedRow.isValid() && plainRow.isValid());
    // The caption leads back to the stored record, whose excavator flag decides the expected mode:
    // 2 when it is set, 1 otherwise.
    const auto found = FindRecordByCaption(m.document().image, markedRow.data().toString());
    ASSERT_TRUE(found);

    m.operativePage->workCycleList->setCurrentIndex(markedRow);
    m.operativePage->openOperativeData(m.operativePage->workCycleList);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, markedRow.data().toString());
    EXPECT_EQ(opened[0].second,
              (found->record.Flags & kCycleExcavator) ? QStringLiteral("2") : QStringLiteral("1"));

    // Enter on the list does what a click does.
    Type(m.operativePage->workCycleList, QStringLiteral("\r"));
    EXPECT_EQ(opened.size(), 2);

    m.operativePage->workCycleList->setCurrentIndex(plainRow);
    m.operativePage->openOperativeData(m.operativePage->workCycleList);
    EXPECT_EQ(opened.size(), 2);

    // Nothing selected, or no image: nothing opens.
    m.operativePage->workCycleList->setCurrentIndex(markedRow);
    // The image stays in place and only the flag is cleared, so the flag alone keeps the viewer
    // shut. It is set again so that the next call tests the selection.
    form->document().loaded = false;
    m.operativePage->openOperativeData(m.operativePage->workCycleList);
    form->document().loaded = true;
    // clearSelection() leaves the current index where it is, so opening has to look at the
    // selection and not at the current row.
    m.operativePage->workCycleList->clearSelection();
    m.operativePage->openOperativeData(m.operativePage->workCycleList);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(m.statisticsPage->periodCycleList->topLevelItemCount(), 0);
}

TEST_F(DecodePagesTest, StepGroupsAndBoxesRebuildAndShowTheViews)
{
    const TRecorderImage& image = FullImage();
    load(image);
    ViewerWindow& m = *form;

    // Choosing another item rebuilds the crane view at once. The crane's ranges start at 1 %, so
    // with a step of 5 row 1 covers 6 % to 10 %.
    m.statisticsPage->craneStepGroup->setItemIndex(1); // 5 %
    const DistributionView five = BuildDistributionView(DistributionKind::Crane, image, 5);
    ASSERT_EQ(m.statisticsPage->craneLoadList->topLevelItemCount(), five.rows.size());
    EXPECT_EQ(m.statisticsPage->craneLoadList->topLevelItem(1)->text(1), QStringLiteral("от 6% до 10%"));

    // The mechanism view is built only by its own step group; it ticks the boxes of units with data.
    EXPECT_EQ(m.statisticsPage->mechanismList->topLevelItemCount(), 0);
    m.statisticsPage->mechanismStepGroup->setItemIndex(2); // 10 %
    const DistributionView mech = BuildDistributionView(DistributionKind::Mechanisms, image, 10);
    ASSERT_EQ(m.statisticsPage->mechanismList->topLevelItemCount(), mech.rows.size());
    EXPECT_EQ(Texts(m.statisticsPage->mechanismList->topLevelItem(0)), mech.rows[0]);
    int ticked = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(m.statisticsPage->mechanismChecks[k]->isChecked(), mech.hasData[k]) << k;
        EXPECT_EQ(Series(m.statisticsPage->mechanismChart, static_cast<int>(k))->isVisible(), mech.hasData[k])
            << k;
        ticked += mech.hasData[k] ? 1 : 0;
    }
    EXPECT_GE(ticked, 1);
    // The legend appears only from two visible series on; a single one is shown without it.
    EXPECT_EQ(m.statisticsPage->mechanismChart->chart()->legend()->isVisible(), ticked >= 2);

    // Selecting the item that is already selected raises no change, so the list stays empty until
    // changeWinchStep() is called directly.
    m.statisticsPage->winchStepGroup->setItemIndex(3); // already selected: no rebuild
    EXPECT_EQ(m.statisticsPage->winchList->topLevelItemCount(), 0);
    m.statisticsPage->changeWinchStep();
    const DistributionView winch = BuildDistributionView(DistributionKind::Winches, image, 20);
    ASSERT_EQ(m.statisticsPage->winchList->topLevelItemCount(), winch.rows.size());
    // The winch ranges begin at 0 %, unlike those of the crane, so the first row with step 20 ends
    // at 19 %.
    EXPECT_EQ(m.statisticsPage->winchList->topLevelItem(0)->text(1), QStringLiteral("от 0% до 19%"));
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(m.statisticsPage->winchChecks[k]->isChecked(), winch.hasData[k]) << k;

    // Boxes of the crane chart: a hidden series drops out of the axis; two boxes show the legend.
    m.statisticsPage->craneCheck->setChecked(false);
    EXPECT_FALSE(Series(m.statisticsPage->craneLoadChart, 0)->isVisible());
    // No series is visible now, so there is no largest value to scale by and the axis falls back
    // to 1.
    EXPECT_DOUBLE_EQ(LeftMax(m.statisticsPage->craneLoadChart), 1.0);
    m.statisticsPage->craneCheck->setChecked(true);
    m.statisticsPage->craneWinchChecks[0]->setChecked(true);
    EXPECT_TRUE(m.statisticsPage->craneLoadChart->chart()->legend()->isVisible());
    m.statisticsPage->craneWinchChecks[0]->setChecked(false);
    EXPECT_FALSE(m.statisticsPage->craneLoadChart->chart()->legend()->isVisible());

    EXPECT_TRUE(m.statisticsPage->craneLoadChart->property("View3D").toBool());
    m.statisticsPage->view3DGroup->setItemIndex(0);
    EXPECT_FALSE(m.statisticsPage->craneLoadChart->property("View3D").toBool());
}

TEST_F(DecodePagesTest, ReadingDateMessagesAndTheInstallationDateEdit)
{
    TRecorderImage image = FullImage();
    TLongTermBlock longTerm = image.longTermBlock();
    longTerm.ReadingDate = TRPTime{0, 25, 1, 1, 24}; // hour 25: no clock
    image.setLongTermBlock(longTerm);
    TIdentBlock ident = image.identBlock();
    ident.RegSetup = 0;
    image.setIdentBlock(ident);
    // Two boxes come from one load, one for the unusable reading date and one for setup day 0, and
    // both have to be queued first.
    prompts.expectMessage(kNoClock);
    prompts.expectMessage(nrv::kMissingSetupDateMessage);
    load(image);
    EXPECT_TRUE(form->mainPage->readingDateEdit->text().isEmpty());
    // isEnabledTo() asks about the state up to recorderGroup, so a disabled group does not hide
    // the answer. With setup day 0 the edit can be used, while in the full image, which has a
    // setup day, it cannot.
    EXPECT_TRUE(form->mainPage->installationDateEdit->isEnabledTo(form->mainPage->recorderGroup));
    EXPECT_EQ(form->mainPage->periodStartEdit->text(), QStringLiteral("30.12.1899"));

    // Read one minute before the installation day began.
    ident.RegSetup = 45356; // 05.03.2024
    image.setIdentBlock(ident);
    // The year is counted from 2000, and the time is 23:59 on the day before day 45356, so the
    // reading lies just before the period begins.
    longTerm.ReadingDate = TRPTime{59, 23, 4, 3, 24};
    image.setLongTermBlock(longTerm);
    prompts.expectMessage(kPeriod);
    load(image);
    EXPECT_EQ(form->mainPage->readingDateEdit->text(), QStringLiteral("04.03.2024  23:59"));

    // Same day, later time: no message.
    longTerm.ReadingDate = TRPTime{1, 0, 5, 3, 24};
    image.setLongTermBlock(longTerm);
    load(image);
    EXPECT_EQ(prompts.pending(), 0);
}

TEST_F(DecodePagesTest, AFailedClassificationKeepsThePreviousResults)
{
    load(FullImage());
    // Taken by value, because the next load works on the same document.
    const TUnitClassification before = form->document().classification.Units[0];
    TRecorderImage image = FullImage();
    // One thousand more cycles would change the results if the classification ran through, so
    // unchanged values show that the old ones were kept.
    image.setLoadCount(0, 50, image.loadCount(0, 50) + 1000);
    TLongTermBlock longTerm = image.longTermBlock();
    longTerm.ReadingDate = TRPTime{0, 10, 31, 2, 24}; // 31 February
    image.setLongTermBlock(longTerm);
    prompts.expectMessage(kClassifyFailed);
    load(image);
    EXPECT_EQ(form->document().classification.Units[0].N, before.N);
    EXPECT_EQ(form->document().classification.Units[0].S, before.S);
    // The edit shows the stored fields as they are, so even a day that February lacks appears.
    EXPECT_EQ(form->mainPage->readingDateEdit->text(), QStringLiteral("31.02.2024  10:00"));
    // The lists still show the new image.
    EXPECT_EQ(form->operativePage->workCycleList->model()->rowCount(), kCycleRingSlots);
}

TEST_F(DecodePagesTest, WithoutALoadedImageTheStepsChangeNothing)
{
    ViewerWindow& m = *form;
    // The image is assigned directly, past the load, so its bytes are complete but the loaded flag
    // stays false; every step below has to go by the flag.
    m.document().image = FullImage();
    ASSERT_FALSE(form->document().loaded);
    EXPECT_FALSE(m.showIdentification());
    m.classifyCrane();
    m.showSummaryAndRecords();
    m.statisticsPage->craneStepGroup->setItemIndex(0);
    EXPECT_TRUE(m.mainPage->craneTypeEdit->text().isEmpty());
    EXPECT_EQ(m.document().classification.Units[0].N, 0u);
    EXPECT_TRUE(m.mainPage->craneCharacteristicEdit->text().isEmpty());
    EXPECT_EQ(m.operativePage->workCycleList->model()->rowCount(), 0);
    EXPECT_EQ(m.statisticsPage->craneLoadList->topLevelItemCount(), 0);
    EXPECT_EQ(m.mainPage->calibrationList->topLevelItem(0)->text(2), QStringLiteral("-1"));
}

TEST_F(DecodePagesTest, KeyFiltersOfTheYearAndDecimalEdits)
{
    ViewerWindow& m = *form;
    // Needed because a disabled widget ignores key presses.
    m.mainPage->cranePassportGroup->setEnabled(true);
    // The letter and the minus are refused and the backspace takes back the 7: the text goes 19,
    // 197, 19, then 198.
    Type(m.mainPage->craneYearEdit, QStringLiteral("19a-7\b8"));
    EXPECT_EQ(m.mainPage->craneYearEdit->text(), QStringLiteral("198"));

    QLineEdit decimal;
    // The filter is tried on a free edit. It judges each key alone: the point turns into the
    // decimal comma, x is dropped, and a second comma passes, giving 1,5,2.
    controls::bindKeyPress(&decimal, m.mainPage, &MainPage::filterNumberKey);
    Type(&decimal, QStringLiteral("1.5x,2"));
    EXPECT_EQ(decimal.text(), QStringLiteral("1,5,2"));
    platform::SetDecimalSeparator(QLatin1Char('.'));
    QChar key = QLatin1Char(',');
    m.mainPage->filterNumberKey(nullptr, key);
    EXPECT_EQ(key, QLatin1Char('.'));
    // Reset because the separator is set through a free function and would outlast this test.
    platform::SetDecimalSeparator(QChar());
}

TEST_F(DecodePagesTest, TheCraneChartIsSavedAsABitmap)
{
    load(FullImage());
    const QString base = dir.filePath(QStringLiteral("chart"));
    // The answer has no extension, so the file name below shows that .bmp is added.
    prompts.answerSaveFile(base);
    form->statisticsPage->saveChartPicture();
    ASSERT_EQ(prompts.records().size(), 1);
    EXPECT_EQ(prompts.records()[0].title, QStringLiteral("Сохранение графика"));
    QImage picture;
    ASSERT_TRUE(picture.load(base + QStringLiteral(".bmp"), "BMP"));
    EXPECT_FALSE(picture.isNull());

    // An empty file name is the answer of a cancelled dialog, and the folder still holds the one
    // bitmap from before.
    prompts.answerSaveFile(QString());
    form->statisticsPage->saveChartPicture();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.bmp")}).size(), 1);

    // A folder that is not there: the box names the file and says why in Russian.
    const QString missing = dir.filePath(QStringLiteral("missing/chart.bmp"));
    prompts.answerSaveFile(missing).expectMessage();
    form->statisticsPage->saveChartPicture();
    ASSERT_FALSE(prompts.messages().isEmpty());
    const QString message = prompts.messages().constLast();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось сохранить график в файл ") + missing + QStringLiteral(": ")))
        << message.toStdString();
    // The reason starts after the last colon and space, and + 2 steps over these two characters.
    // This also keeps the path, which has Latin letters, out of the check below.
    const QString reason = message.mid(message.lastIndexOf(QStringLiteral(": ")) + 2);
    EXPECT_FALSE(reason.isEmpty()) << message.toStdString();
    EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << reason.toStdString();
}

TEST_F(DecodePagesTest, TheCraneChartIsPrintedOnALandscapePage)
{
    load(FullImage());
    // Created before the click so that the job lands in its list.
    platform::RecordingPrinter printer;
    form->statisticsPage->printChartButton->click();
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_EQ(printer.jobs[0].orientation, QPageLayout::Landscape);
    EXPECT_EQ(printer.jobs[0].pictureSize, form->statisticsPage->craneLoadChart->grab().size());
    EXPECT_TRUE(printer.jobs[0].html.isEmpty());

    // A cancelled print dialog changes nothing and tells nothing.
    printer.result = false;
    form->statisticsPage->printChart();
    // The job is counted even when the dialog is cancelled, so 2 means only that printing was
    // asked for again.
    EXPECT_EQ(printer.jobs.size(), 2);
}

TEST_F(DecodePagesTest, DamagedImagesDecodeWithoutFaultAndListEverySlot)
{
    ViewerWindow& m = *form;
    int opened = 0;
    m.operativePage->showOperativeViewer = [&opened](const TCycleStamp&, const QString&) { ++opened; };
    std::uint32_t seed = 20240305;
    const auto next = [&seed] {
        // A linear generator with a fixed start gives the same bytes in each run. The unsigned
        // product may wrap, and the top byte is taken because the low bits of such a generator
        // repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    for (const bool erased : {true, false}) {
        SCOPED_TRACE(erased ? "erased" : "random");
        // Every position, count, ring position and text taken from the image is out of its range.
        TRecorderImage image;
        for (std::size_t i = 0; i < TRecorderImage::size(); ++i)
            image.data()[i] = erased ? 0xFF : next();
        // The version bytes are put back to 4, 3, 0, the value HasDataVersion() accepts, so that
        // the rest of the damage is what gets tested.
        const std::uint8_t version[3] = {4, 3, 0};
        std::memcpy(image.data() + kDataVersionOffset, version, 3);
        // Erased bytes make a reading date of 255 in each field, which counts as no clock. The
        // random image gets a real date and a setup day before it, 45000 being 15.03.2023, so that
        // no box comes up.
        if (erased) {
            prompts.expectMessage(kNoClock);
        } else {
            TLongTermBlock longTerm = image.longTermBlock();
            longTerm.ReadingDate = TRPTime{7, 14, 5, 3, 24};
            image.setLongTermBlock(longTerm);
            TIdentBlock ident = image.identBlock();
            ident.RegSetup = 45000;
            image.setIdentBlock(ident);
        }
        load(image);
        EXPECT_TRUE(m.document().image == image);
        ASSERT_EQ(m.operativePage->workCycleList->model()->rowCount(), kCycleRingSlots);
        ASSERT_EQ(m.operativePage->limiterTripList->model()->rowCount(), kTripRingSlots);
        // Row 0 must agree with ringNewestSlot() although the stored ring position is damaged, so
        // a position out of range has to be turned into a usable slot.
        EXPECT_EQ(
            CellText(*m.operativePage->workCycleList->model(), 0, 0),
            TCycleStamp(
                image.ringRecord(CycleRing::WorkCycles, image.ringNewestSlot(CycleRing::WorkCycles)).Stamp)
                .ToString());
        if (erased) {
            EXPECT_TRUE(CellText(*m.operativePage->limiterTripList->model(), 0, 0).isEmpty());
        }
        for (int step = 0; step < 4; ++step) {
            m.statisticsPage->craneStepGroup->setItemIndex(step);
            m.statisticsPage->mechanismStepGroup->setItemIndex(step);
            m.statisticsPage->winchStepGroup->setItemIndex(step);
            const int percent = DistributionStep(m.statisticsPage->craneStepGroup->itemText(step));
            EXPECT_EQ(m.statisticsPage->craneLoadList->topLevelItemCount(),
                      BuildDistributionView(DistributionKind::Crane, image, percent).rows.size());
        }
        for (QTreeView* list : {m.operativePage->workCycleList, m.operativePage->limiterTripList}) {
            for (int row = 0; row < list->model()->rowCount(); row += 37) {
                list->setCurrentIndex(list->model()->index(row, 0));
                m.operativePage->openOperativeData(list);
            }
        }
        // A start of the period that differs from the image everywhere but in its identification.
        TRecorderImage start = image;
        // Starts behind the identification, because SameRecorder() refuses a start with a
        // different one. The complement makes every later byte differ.
        for (std::size_t i = kIdentOffset + kIdentSize; i < TRecorderImage::size(); ++i)
            start.data()[i] = static_cast<std::uint8_t>(~start.data()[i]);
        TLongTermBlock startTerm = start.longTermBlock();
        // The complement has also turned the reading date over, so a real one is written: the
        // first minute of 2000, earlier than the date of the random image.
        startTerm.ReadingDate = TRPTime{0, 0, 1, 1, 0};
        start.setLongTermBlock(startTerm);
        const QString startPath = dir.filePath(QStringLiteral("start.nrv2"));
        QString error;
        ASSERT_TRUE(WriteDataFile(startPath, start, error));
        if (erased)
            prompts.expectMessage(kWrongPeriodFileMessage); // no reading date: never later than the start
        // The random image is read later than the start and is accepted; the erased one has no
        // valid date, which counts as 0 and is never later.
        EXPECT_EQ(m.loadPeriodStartFile(startPath), !erased);
        EXPECT_EQ(m.operativePage->workCycleList->model()->rowCount(), kCycleRingSlots);
    }
    EXPECT_EQ(opened, 0) << "no random bytes make a marked row here";
}

TEST_F(DecodePagesTest, TheCountAxisShowsWholeNumbersAndNegativeCountsOfAPeriod)
{
    TRecorderImage image = FullImage();
    // The crane's counts of a period: more cycles at 30 %, fewer at 60 % than at the period's start.
    for (int bin = 0; bin < 128; ++bin)
        image.put<std::int32_t>(kLoadDistributionOffset + 4 * static_cast<std::size_t>(bin), 0);
    // A bin is one percent of load, so index 30 is 30 %, and 4 bytes per count give the offset.
    // The other crane bins are 0, which leaves one peak and one dip.
    image.put<std::int32_t>(kLoadDistributionOffset + 4 * 30, 9117);
    image.put<std::int32_t>(kLoadDistributionOffset + 4 * 60, -250);
    load(image);
    ViewerWindow& m = *form;

    auto* left =
        qobject_cast<QValueAxis*>(m.statisticsPage->craneLoadChart->chart()->axes(Qt::Vertical).first());
    ASSERT_NE(left, nullptr);
    // 10 % is added on both sides: the axis runs from -275 to 10028.7.
    EXPECT_DOUBLE_EQ(left->max(), 9117 * 1.1);
    EXPECT_DOUBLE_EQ(left->min(), -250 * 1.1) << "a negative count is drawn below zero";
    // Dynamic ticks are laid out from the anchor by whole intervals, so anchor 0 puts a label at
    // zero although the axis starts below it.
    EXPECT_EQ(left->tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(left->tickAnchor(), 0.0);
    EXPECT_GE(left->tickInterval(), 1.0);
    EXPECT_DOUBLE_EQ(left->tickInterval(), std::round(left->tickInterval())) << "counts are whole";
    // The area lies between the counts and zero.
    QAreaSeries* crane = Series(m.statisticsPage->craneLoadChart, 0);
    // Without a lower series Qt fills the area down to the bottom of the plot, which would now be
    // below zero.
    ASSERT_NE(crane->lowerSeries(), nullptr);
    for (const QPointF& p : crane->lowerSeries()->points())
        EXPECT_DOUBLE_EQ(p.y(), 0.0);

    // What the engineer reads on the axes: whole numbers, the counts in steps from zero, the load in steps
    // of 20 %.
    m.pageControl->setCurrentWidget(m.statisticsPage);
    const QStringList numbers = testsupport::AxisTexts(*m.statisticsPage->craneLoadChart)
                                    .filter(QRegularExpression(QStringLiteral("^-?[0-9]")));
    for (const char* label : {"0", "5000", "10000", "20", "60", "120"})
        EXPECT_TRUE(numbers.contains(QLatin1String(label))) << label << " in " << numbers.join(' ').toStdString();
    // The whole text must be digits, so a label such as 5000.0 fails here.
    for (const QString& number : numbers)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?[0-9]+$")).match(number).hasMatch())
            << number.toStdString();

    // A chart without values keeps 0 to 1.
    m.statisticsPage->craneCheck->setChecked(false);
    EXPECT_DOUBLE_EQ(left->min(), 0.0);
    EXPECT_DOUBLE_EQ(left->max(), 1.0);
}

TEST_F(DecodePagesTest, TheCountAxisTitleHasRoomOnTheChart)
{
    auto* left =
        qobject_cast<QValueAxis*>(form->statisticsPage->craneLoadChart->chart()->axes(Qt::Vertical).first());
    // The title runs along the vertical axis, so its width in pixels is compared with the plot's
    // height.
    const int title = QFontMetrics(left->titleFont()).horizontalAdvance(left->titleText());
    form->show();
    QCoreApplication::processEvents();
    EXPECT_GT(form->statisticsPage->craneLoadChart->chart()->plotArea().height(), title)
        << "at the window's starting size the title along the axis is whole";
    // The page comes to the front and the events run before positions are read, so that the chart
    // has its final place in the sheet.
    form->pageControl->setCurrentWidget(form->statisticsPage);
    QCoreApplication::processEvents();
    const QRect chartInSheet(form->statisticsPage->craneLoadChart->mapTo(
                                 form->statisticsPage->loadDistributionSheet, QPoint(0, 0)),
                             form->statisticsPage->craneLoadChart->size());
    EXPECT_TRUE(form->statisticsPage->loadDistributionSheet->rect().contains(chartInSheet))
        << "the chart, and the load axis' title under it, are not cut by the sheet";
}

// The lists show, cell by cell, the rows BuildRingRows makes of the rings; the hidden columns stay empty.
TEST_F(DecodePagesTest, ListCellsAreTheRingRowsTexts)
{
    load(FullImage());
    const OperativeMarkIndex marks(form->document().image);
    for (const auto& [list, ring] :
         {std::pair{form->operativePage->workCycleList, CycleRing::WorkCycles},
          std::pair{form->operativePage->limiterTripList, CycleRing::LimiterTrips}}) {
        const std::vector<CycleRow> expected = BuildRingRows(form->document().image, ring, marks);
        const QAbstractItemModel& rows = *list->model();
        ASSERT_EQ(rows.rowCount(), static_cast<int>(expected.size()));
        ASSERT_EQ(rows.columnCount(), 11);
        int empty = 0;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const CycleRow& want = expected[static_cast<std::size_t>(row)];
            ASSERT_EQ(CellText(rows, row, 0), want.caption) << row;
            // Column 0 is the caption, so column 1 is sub-item 0. value() gives an empty text past
            // the end, which is what the columns without data must show.
            for (int column = 1; column < rows.columnCount(); ++column)
                ASSERT_EQ(CellText(rows, row, column), want.subItems.value(column - 1))
                    << row << " " << column;
            EXPECT_EQ(rows.index(row, 0).data(kStateImageRole).toInt(), want.stateImage) << row;
            EXPECT_EQ(rows.index(row, 0).data(kRowImageRole).toInt(), want.rowImage) << row;
            // Rows without a valid record are counted; if all were such, the comparisons above
            // would have met no real record.
            empty += want.valid ? 0 : 1;
        }
        EXPECT_LT(empty, rows.rowCount());
    }
    const QStringList headers = {QStringLiteral("Дата и время"), QStringLiteral("Грузоподъёмность"),
                                 QStringLiteral("Нагрузка"),     QStringLiteral("Вылет"),
                                 QStringLiteral("Угол стрелы"),  QStringLiteral("Угол рукояти"),
                                 QStringLiteral("Состояние")};
    for (QTreeView* list : {form->operativePage->workCycleList, form->operativePage->limiterTripList}) {
        // The headers end at column 6, so value() gives an empty text for 7 to 10, the hidden
        // columns.
        for (int column = 0; column < 11; ++column) {
            EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headers.value(column));
            EXPECT_EQ(list->isColumnHidden(column), column >= 7) << column;
        }
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
}

TEST_F(DecodePagesTest, RowsWithoutTheOperativeMarkStartTheirTextWhereMarkedRowsDo)
{
    load(FullImage());
    int marked = 0, unmarked = 0;
    const QAbstractItemModel& rows = *form->operativePage->workCycleList->model();
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QModelIndex row = rows.index(i, 0);
        // A view leaves room for an icon only in rows that have one, so unmarked rows carry an
        // icon of the same 32 by 16 as the marked ones; otherwise their text would begin further
        // left.
        const QIcon icon = row.data(Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 16)) << i;
        (row.data(kStateImageRole).toInt() == kStateImageOperative ? marked : unmarked) += 1;
    }
    EXPECT_GT(marked, 0);
    EXPECT_GT(unmarked, 0);
}
