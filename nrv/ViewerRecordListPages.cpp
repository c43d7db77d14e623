#include "nrv/PageControls.h"
#include "nrv/ViewerWindow.h"

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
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

// The state image (operative data) beside the row image (stop or break, service), as one decoration.
QIcon RowDecoration(int stateImage, int rowImage)
{
    static QHash<int, QIcon> cache;
    const int key = (stateImage + 1) * 8 + rowImage + 1;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // A row without marks gets an empty picture of the same size, so that every row's text starts at
    // the same place.
    QIcon icon;
    {
        const QStyle* style = QApplication::style();
        QPixmap pixmap(32, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        if (stateImage == kStateImageOperative)
            painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16));
        if (rowImage == kRowImageStop)
            painter.drawPixmap(16, 0, style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
        else if (rowImage == kRowImageService)
            painter.drawPixmap(16, 0, style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        painter.end();
        icon = QIcon(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}

QTreeWidget* RingList(QWidget* parent, const char* name)
{
    QStringList columns = kRingColumns;
    for (int i = 0; i < kHiddenRingColumns; ++i)
        columns << QString();
    QTreeWidget* list = makeListView(parent, name, columns);
    list->setIconSize(QSize(32, 16));
    for (int i = 0; i < kHiddenRingColumns; ++i)
        list->setColumnHidden(static_cast<int>(kRingColumns.size()) + i, true);
    list->header()->resizeSection(0, 240);
    list->header()->resizeSection(1, 130);
    return list;
}

void FillRingList(QTreeWidget* list, const std::vector<CycleRow>& rows)
{
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const CycleRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        if (row.valid) {
            item->setText(0, row.caption);
            for (int i = 0; i < row.subItems.size(); ++i)
                item->setText(i + 1, row.subItems[i]);
        }
        item->setData(0, kStateImageRole, row.stateImage);
        item->setData(0, kRowImageRole, row.rowImage);
        item->setIcon(0, RowDecoration(row.stateImage, row.rowImage));
        items << item;
    }
    list->addTopLevelItems(items);
    list->setUpdatesEnabled(true);
}

} // namespace

void ViewerWindow::buildOperativePage()
{
    auto* layout = new QVBoxLayout(operativePage);
    workCyclesGroup = makeGroup(operativePage, "gbLast", QStringLiteral(" Рабочие циклы "));
    limiterTripsGroup = makeGroup(operativePage, "gbStop", QStringLiteral(" Срабатывания ограничителя "));
    workCycleList = RingList(workCyclesGroup, "lvLast");
    limiterTripList = RingList(limiterTripsGroup, "lvStop");
    (new QVBoxLayout(workCyclesGroup))->addWidget(workCycleList);
    (new QVBoxLayout(limiterTripsGroup))->addWidget(limiterTripList);
    layout->addWidget(workCyclesGroup, 3);
    layout->addWidget(limiterTripsGroup, 2);

    for (QTreeWidget* list : {workCycleList, limiterTripList, periodCycleList}) {
        connect(list, &QTreeWidget::itemClicked, this, [this, list] { openOperativeData(list); });
        bindKeyPress(list, &ViewerWindow::openOperativeDataOnEnter);
    }
}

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
        workTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.WorkMinutes / 60.0));
        loadedTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.LoadMinutes[0] / 60.0));

        showCraneLoadDistribution();

        QString info = image.limiterText();
        info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        limiterInfoText->setPlainText(info);

        // One index of the operative memory serves every row of both lists.
        operativeMarks.build(image);
        FillRingList(workCycleList, BuildRingRows(image, records::CycleRing::WorkCycles, operativeMarks));
        FillRingList(limiterTripList, BuildRingRows(image, records::CycleRing::LimiterTrips, operativeMarks));
    } catch (const std::exception& e) {
        // What was filled stays; the lists are left as far as they got, and the user learns they are
        // incomplete.
        platform::ShowMessage(
            QStringLiteral("Ошибка вывода списков рабочих циклов и срабатываний ограничителя: ") +
            QString::fromUtf8(e.what()));
    }
}

void ViewerWindow::openOperativeData(QObject* sender)
{
    if (!document_.loaded)
        return;
    auto* list = qobject_cast<QTreeWidget*>(sender);
    if (!list)
        return;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* row = selected.first();
    const QString caption = row->text(0);
    const std::optional<FoundRecord> found = FindRecordByCaption(image, caption);
    if (!found || caption == QLatin1String("0"))
        return;
    const QVariant stateImage = row->data(0, kStateImageRole);
    if (!stateImage.isValid() || stateImage.toInt() != kStateImageOperative)
        return;
    const records::TCycleStamp stamp = found->record.Stamp;
    if (showOperativeViewer)
        showOperativeViewer(stamp, RecordModeNumber(found->record));
}

void ViewerWindow::openOperativeDataOnEnter(QObject* sender, QChar& key)
{
    if (key == QChar(13))
        openOperativeData(sender);
}

} // namespace nrv
