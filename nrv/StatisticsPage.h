#pragma once
#include <QWidget>
#include <array>

class QChartView;
class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace nrv
{

struct RecorderDocument;
class RadioGroup;

// The page "Статистическая информация": the load distributions of the crane, its mechanisms and its winches,
// each a list and a chart over the shown recorder's image.
class StatisticsPage : public QWidget
{
    Q_OBJECT
public:
    // document: the shown recorder; the page reads its image and stores the crane's classification in it.
    explicit StatisticsPage(RecorderDocument& document, QWidget* parent = nullptr);

    // Makes the page's controls; the window calls it after the pages before this one are built.
    void build();

    // The load distribution views.
    QTabWidget* statisticsPages = nullptr;
    QWidget* loadDistributionSheet = nullptr;
    QWidget* mechanismSheet = nullptr; // "Работа механизмов ", tab never shown
    QWidget* winchSheet = nullptr;     // "Работа лебёдок", tab never shown
    QWidget* periodSheet = nullptr;    // "Данные за период", tab never shown
    QCheckBox* craneCheck = nullptr;
    std::array<QCheckBox*, 4> craneWinchChecks{}; // chbLeb1..chbLeb4, hidden
    std::array<QCheckBox*, 4> mechanismChecks{};  // chbMeh1..chbMeh4
    std::array<QCheckBox*, 4> winchChecks{};      // chbL1..chbL4
    QChartView* craneLoadChart = nullptr;
    QChartView* mechanismChart = nullptr;
    QChartView* winchChart = nullptr;
    QTreeWidget* craneLoadList = nullptr;
    QTreeWidget* mechanismList = nullptr;
    QTreeWidget* winchList = nullptr;
    RadioGroup* craneStepGroup = nullptr;
    RadioGroup* mechanismStepGroup = nullptr;
    RadioGroup* winchStepGroup = nullptr;
    RadioGroup* view3DGroup = nullptr;
    QPushButton* printChartButton = nullptr;
    QPushButton* saveChartButton = nullptr;
    QTreeWidget* periodCycleList = nullptr;

    // Classification of crane, winches and mechanisms over the document's period into the document (the
    // window's classifyCrane).
    void classifyCrane();

    void showCraneLoadDistribution();
    void showMechanismDistribution();
    void showWinchDistribution();
    void changeCraneStep();
    void changeMechanismStep();
    void changeWinchStep();
    void showCraneSeries();
    void showMechanismSeries();
    void showWinchSeries();
    void switchView3D();
    void printChart();
    void saveChartPicture();

private:
    void buildCraneLoadSheet();
    void connectHandlers();

    RecorderDocument& document_;
};

} // namespace nrv
