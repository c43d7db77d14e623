/*
 * Shows the work cycles and limiter trips stored in the recorder image, together with the summary
 * figures, and opens the operative data behind a row. The builder creates two list views over
 * their own models; showSummaryAndRecords later fills these models and the index operativeMarks,
 * which is shared by both lists and by hasOperativeData. A click or Enter in a list leads to
 * openOperativeData, which turns the selected row back into a record and passes its stamp to the
 * viewer callback.
 */
#include "nrv/CycleListModel.h"
#include "nrv/PageControls.h"
#include "nrv/StatisticsPage.h"
#include "nrv/ViewerWindow.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Regional.h"

namespace nrv
{

using namespace controls;

namespace
{

const QStringList kRingColumns = {QStringLiteral("Дата и время"), QStringLiteral("Грузоподъёмность"),
                                  QStringLiteral("Нагрузка"),     QStringLiteral("Вылет"),
                                  QStringLiteral("Угол стрелы"),  QStringLiteral("Угол рукояти"),
                                  QStringLiteral("Состояние")};
constexpr int kHiddenRingColumns = 4;

// Returns the view and hands its model out through the reference parameter, so that the caller can
// fill the model later.
QTreeView* RingList(QWidget* parent, const char* name, CycleListModel*& model)
{
    QStringList columns = kRingColumns;
    for (int i = 0; i < kHiddenRingColumns; ++i)
        columns << QString();
    // Set up as the report-style lists of the other pages are, over the ring's model.
    auto* list = new QTreeView(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    // Lets the view take one row's height for all rows instead of measuring each, which matters
    // for long lists.
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(false);
    model = new CycleListModel(columns, list);
    list->setModel(model);
    list->setIconSize(QSize(32, 16));
    // The extra columns follow the seven captioned ones, so indexes 7 to 10 are hidden. Hiding and
    // resizing need the header sections, which exist only once the model is set.
    for (int i = 0; i < kHiddenRingColumns; ++i)
        list->setColumnHidden(static_cast<int>(kRingColumns.size()) + i, true);
    list->header()->resizeSection(0, 240);
    list->header()->resizeSection(1, 130);
    return list;
}

} // namespace

void ViewerWindow::buildOperativePage()
{
    auto* layout = new QVBoxLayout(operativePage);
    workCyclesGroup = makeGroup(operativePage, "gbLast", QStringLiteral(" Рабочие циклы "));
    limiterTripsGroup = makeGroup(operativePage, "gbStop", QStringLiteral(" Срабатывания ограничителя "));
    workCycleList = RingList(workCyclesGroup, "lvLast", workCycleRows);
    limiterTripList = RingList(limiterTripsGroup, "lvStop", limiterTripRows);
    (new QVBoxLayout(workCyclesGroup))->addWidget(workCycleList);
    (new QVBoxLayout(limiterTripsGroup))->addWidget(limiterTripList);
    layout->addWidget(workCyclesGroup, 3);
    layout->addWidget(limiterTripsGroup, 2);

    // The period list of the statistics page gets the same handlers, so statisticsPage and its
    // list must be created before this page.
    for (QTreeView* list :
         {workCycleList, limiterTripList, static_cast<QTreeView*>(statisticsPage->periodCycleList)}) {
        connect(list, &QTreeView::clicked, this, [this, list] { openOperativeData(list); });
        bindKeyPress(list, &ViewerWindow::openOperativeDataOnEnter);
    }
}

// Answers from the index that showSummaryAndRecords builds, without searching the image again.
bool ViewerWindow::hasOperativeData(const records::TCycleStamp& stamp) const
{
    return operativeMarks.contains(stamp);
}

void ViewerWindow::showSummaryAndRecords()
{
    if (!document_.loaded)
        return;
    try {
        const TUnitClassification& crane = classification.Units[0];
        const records::TCounterBlock counters = image.counterBlock();
        craneCharacteristicEdit->setText(platform::FormatFloat(QStringLiteral("0.00"), crane.S));
        loadFactorEdit->setText(platform::FormatFloat(QStringLiteral("0.00"), crane.Kp));
        loadingClassEdit->setText(QStringLiteral("Q") + QString::number(crane.Q));
        usageClassEdit->setText(QStringLiteral("U") + QString::number(crane.U));
        craneClassEdit->setText(QStringLiteral("A") + QString::number(crane.A));
        totalLoadEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), crane.Mass));
        limiterTripsEdit->setText(QString::number(counters.LimiterTrips));
        cycleCountEdit->setText(QString::number(counters.CycleTotal));
        // The counters hold minutes and the page shows hours: 90 minutes appear as 1.5, with the
        // regional decimal separator.
        workTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.WorkMinutes / 60.0));
        loadedTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.LoadMinutes[0] / 60.0));

        statisticsPage->showCraneLoadDistribution();

        QString info = image.limiterText();
        info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        limiterInfoText->setPlainText(info);

        // One index of the operative memory serves every row of both lists.
        operativeMarks.build(image);
        // Both fills read operativeMarks, so the index has to be built first; otherwise the rows
        // would be marked from the previous image.
        workCycleRows->fill(image, records::CycleRing::WorkCycles, operativeMarks);
        limiterTripRows->fill(image, records::CycleRing::LimiterTrips, operativeMarks);
    } catch (const std::exception& e) {
        // What was filled stays; the lists are left as far as they got, and the user learns they are
        // incomplete.
        platform::ShowMessage(
            QStringLiteral("Ошибка вывода списков рабочих циклов и срабатываний ограничителя: ") +
            QString::fromUtf8(e.what()));
    }
}

// Works on the list's selection, not on the clicked index, so mouse and keyboard share one path.
// Each condition that is not met ends the call silently.
void ViewerWindow::openOperativeData(QObject* sender)
{
    if (!document_.loaded)
        return;
    auto* list = qobject_cast<QAbstractItemView*>(sender);
    if (!list || !list->selectionModel())
        return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // Whole rows are selected, so the first index may lie in any column; the caption and the state
    // image are both read from column 0.
    const QModelIndex row = selected.first().siblingAtColumn(0);
    const QString caption = row.data().toString();
    const std::optional<FoundRecord> found = FindRecordByCaption(image, caption);
    // A row captioned "0" is refused even if the search returns a record for it.
    if (!found || caption == QLatin1String("0"))
        return;
    const QVariant stateImage = row.data(kStateImageRole);
    // Only rows whose state image marks operative data go further.
    if (!stateImage.isValid() || stateImage.toInt() != kStateImageOperative)
        return;
    const records::TCycleStamp stamp = found->record.Stamp;
    // The callback may be unset; the row then opens nothing.
    if (showOperativeViewer)
        showOperativeViewer(stamp, RecordModeNumber(found->record));
}

void ViewerWindow::openOperativeDataOnEnter(QObject* sender, QChar& key)
{
    // Code 13 is Enter. The key is left unchanged, so the list still gets it.
    if (key == QChar(13))
        openOperativeData(sender);
}

} // namespace nrv
