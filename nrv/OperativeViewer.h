#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "nrv/OperativeData.h"
#include "records/RecorderImage.h"

class QAbstractSeries;
class QCategoryAxis;
class QChartView;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QValueAxis;
class QXYSeries;

namespace nrv
{

class RadioGroup;

// The operative-data viewer "Оперативная информация": the per-second samples of one cycle of the
// operative memory as a chart, paged by 20 s, 1 min or the whole cycle. It only reads the image.
class OperativeViewer : public QDialog
{
    Q_OBJECT
public:
    // mode: the mode number text of the cycle's record ("1" crane, "2" excavator).
    OperativeViewer(const records::TRecorderImage& image, const records::TCycleStamp& stamp,
                    const QString& mode, QWidget* parent = nullptr);
    ~OperativeViewer() override;

    QChartView* chartView = nullptr;            // ChartOper
    QGroupBox* seriesGroup = nullptr;           // " Отображать "
    QListWidget* seriesChecks = nullptr;        // chbShow
    QPushButton* hideAllButton = nullptr;       // sButton1
    RadioGroup* pageSizeGroup = nullptr;        // rgPages
    RadioGroup* view3DGroup = nullptr;          // rgView3D
    QPushButton* previousPageButton = nullptr;  // bbPrev
    QPushButton* nextPageButton = nullptr;      // bbNext
    QPushButton* printButton = nullptr;         // bbPrint
    QPushButton* saveButton = nullptr;          // bbSave
    QPushButton* exitButton = nullptr;          // bbExit
    QLabel* pageLabel = nullptr;                // lPage

    // Finds the cycle and fills the chart; runs when the window is shown.
    void showCycle();
    // Each series is shown exactly when its item is ticked.
    void showCheckedSeries();
    void hideAllSeries();
    // Points per page from the page group; back to the first page.
    void changePageSize();
    void previousPage();
    void nextPage();
    void printChart();
    void saveChartPicture();
    void switchView3D();
    void clearSeries();

    // What the chart shows, for the handlers and their callers.
    const OperativeCycle& cycle() const { return cycle_; }
    bool cycleFound() const { return found_; }
    int page() const { return page_; }
    int pageCount() const;
    int pointsPerPage() const;
    QString title() const;
    std::pair<double, double> visibleRange() const;
    double leftAxisMaximum() const;
    bool valueMarksShown() const { return marksShown_; }
    bool timeLabelsShown() const { return labelsShown_; }
    // The points the chart holds for a series now (at most two per pixel column).
    QList<QPointF> drawnPoints(int series) const;
    bool seriesShown(int series) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildChart();
    void showPage(int page);
    void redrawVisibleRange();
    void updateTimeLabels(double first, double last);
    void updatePageLabel();
    void scaleLeftAxis();
    int plotColumns() const;

    const records::TRecorderImage& image_;
    records::TCycleStamp stamp_;
    QString mode_;
    OperativeCycle cycle_;
    bool found_ = false;
    bool filled_ = false;
    bool shownOnce_ = false;
    int page_ = 1;
    bool marksShown_ = false;
    bool labelsShown_ = false;
    bool updatingChecks_ = false;

    std::array<QAbstractSeries*, kOperSeriesCount> series_{};
    std::array<QXYSeries*, kOperSeriesCount> lines_{}; // the line of each series (upper line of an area)
    std::array<ChartTrace, kOperSeriesCount> traces_{};
    QCategoryAxis* bottomAxis_ = nullptr;
    QValueAxis* leftAxis_ = nullptr;
    QValueAxis* rightAxis_ = nullptr;
};

} // namespace nrv
