/*
 * Lists the work cycles and limiter trips of the loaded image and passes a chosen row's cycle on
 * to the viewer. build creates the lists and their models, so it must run before showRecords,
 * which indexes the operative memory and then fills both. A click or Enter in a list, the
 * statistics page's included, ends in openOperativeData, which works back from the row's caption
 * to the record and hands its stamp and mode number to showOperativeViewer.
 */
#include "nrv/OperativePage.h"

#include "nrv/CycleListModel.h"
#include "nrv/ExtendedPage.h"
#include "nrv/PageControls.h"
#include "nrv/ProgramState.h"
#include "nrv/StatisticsPage.h"
#include "nrv/ViewerWindow.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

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

QTreeView* RingList(QWidget* parent, const char* name, CycleListModel*& model)
{
    // The blank titles stand for the hidden columns: after the 7 titles of kRingColumns they take
    // indexes 7 to 10, the ones hidden below.
    QStringList columns = kRingColumns;
    for (int i = 0; i < kHiddenRingColumns; ++i)
        columns << QString();
    // Set up as the report-style lists of the other pages are, over the ring's model.
    auto* list = new QTreeView(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsClickable(false);
    model = new CycleListModel(columns, list);
    list->setModel(model);
    list->setIconSize(QSize(32, 16));
    for (int i = 0; i < kHiddenRingColumns; ++i)
        list->setColumnHidden(static_cast<int>(kRingColumns.size()) + i, true);
    list->header()->resizeSection(0, 240);
    list->header()->resizeSection(1, 130);
    return list;
}

} // namespace

OperativePage::OperativePage(RecorderDocument& document, QWidget* parent)
    : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("tsOper"));
}

void OperativePage::build(QTreeWidget* periodCycleList)
{
    auto* layout = new QVBoxLayout(this);
    workCyclesGroup = makeGroup(this, "gbLast", QStringLiteral(" Рабочие циклы "));
    limiterTripsGroup = makeGroup(this, "gbStop", QStringLiteral(" Срабатывания ограничителя "));
    workCycleList = RingList(workCyclesGroup, "lvLast", workCycleRows);
    limiterTripList = RingList(limiterTripsGroup, "lvStop", limiterTripRows);
    (new QVBoxLayout(workCyclesGroup))->addWidget(workCycleList);
    (new QVBoxLayout(limiterTripsGroup))->addWidget(limiterTripList);
    layout->addWidget(workCyclesGroup, 3);
    layout->addWidget(limiterTripsGroup, 2);

    // The cast gives the braced list one element type, so that the statistics page's tree widget
    // goes through the same loop.
    for (QTreeView* list :
         {workCycleList, limiterTripList, static_cast<QTreeView*>(periodCycleList)}) {
        connect(list, &QTreeView::clicked, this, [this, list] { openOperativeData(list); });
        bindKeyPress(list, this, &OperativePage::openOperativeDataOnEnter);
    }
}

bool OperativePage::hasOperativeData(const records::TCycleStamp& stamp) const
{
    return operativeMarks.contains(stamp);
}

void OperativePage::showRecords()
{
    // One index of the operative memory serves every row of both lists.
    operativeMarks.build(document_.image);
    // fill reads the index just built; with one left from an earlier image, rows would be marked
    // by the wrong cycles.
    workCycleRows->fill(document_.image, records::CycleRing::WorkCycles, operativeMarks);
    limiterTripRows->fill(document_.image, records::CycleRing::LimiterTrips, operativeMarks);
}

// Takes the row from the selection and not from the clicked index, so mouse and keyboard share one
// path. It returns silently when no image is loaded, nothing is selected or the row has no
// operative data.
void OperativePage::openOperativeData(QObject* sender)
{
    if (!document_.loaded)
        return;
    auto* list = qobject_cast<QAbstractItemView*>(sender);
    if (!list || !list->selectionModel())
        return;
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    // A selected row yields an index per visible column, so column 0, which holds the caption and
    // the state image, is fetched explicitly.
    const QModelIndex row = selected.first().siblingAtColumn(0);
    const QString caption = row.data().toString();
    const std::optional<FoundRecord> found = FindRecordByCaption(document_.image, caption);
    if (!found || caption == QLatin1String("0"))
        return;
    const QVariant stateImage = row.data(kStateImageRole);
    if (!stateImage.isValid() || stateImage.toInt() != kStateImageOperative)
        return;
    const records::TCycleStamp stamp = found->record.Stamp;
    if (showOperativeViewer)
        showOperativeViewer(stamp, RecordModeNumber(found->record));
}

void OperativePage::openOperativeDataOnEnter(QObject* sender, QChar& key)
{
    // 13 is the carriage return that the Enter key sends as its text.
    if (key == QChar(13))
        openOperativeData(sender);
}

} // namespace nrv
