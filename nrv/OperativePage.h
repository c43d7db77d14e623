#pragma once
#include <QString>
#include <QWidget>
#include <functional>

#include "nrv/RecordLists.h"
#include "records/RecorderImage.h"

class QGroupBox;
class QTreeView;
class QTreeWidget;

namespace nrv
{

class CycleListModel;
struct RecorderDocument;

// The page "Оперативные данные": the rings of work cycles and limiter trips; a row with operative data
// opens the operative-data viewer on its cycle.
class OperativePage : public QWidget
{
    Q_OBJECT
public:
    // The tab sheet "tsOper", empty until build().
    OperativePage(RecorderDocument& document, QWidget* parent);
    // periodCycleList: the statistics page's cycle list, which opens operative data as the rings do.
    void build(QTreeWidget* periodCycleList);

    // The cycle and trip lists, each over the rows of its ring.
    QGroupBox* workCyclesGroup = nullptr;
    QGroupBox* limiterTripsGroup = nullptr;
    QTreeView* workCycleList = nullptr;
    QTreeView* limiterTripList = nullptr;
    CycleListModel* workCycleRows = nullptr;
    CycleListModel* limiterTripRows = nullptr;

    // Cycle stamps with operative data, indexed once per decoded image.
    OperativeMarkIndex operativeMarks;
    // Opens the operative-data viewer on a cycle's stamp with the mode number ("1" or "2"), modally.
    std::function<void(const records::TCycleStamp&, const QString&)> showOperativeViewer;

    // Both rings of the image, their rows marked where operative data exist; throws when the image cannot
    // give them, leaving the lists as far as they got.
    void showRecords();
    bool hasOperativeData(const records::TCycleStamp& stamp) const;
    void openOperativeData(QObject* sender);
    void openOperativeDataOnEnter(QObject* sender, QChar& key);

private:
    RecorderDocument& document_;
};

} // namespace nrv
