/*
 * Builds the statistics tabs of the viewer window and fills them from the loaded recorder image.
 * buildRegDataPage() has to run first, since the other methods use the controls it creates. A Show
 * method has RebuildView() read the chosen step, compute the distribution and refill the list and
 * the chart series; the check box handler then decides which series are seen and scales the left
 * axis. Changing the step repeats the whole path, while ticking a box only repeats the last part.
 * Classification is separate and stores its result in the window; printing and saving take a
 * picture of the crane chart.
 */
#include "nrv/ViewerActions.h"
#include "nrv/Distributions.h"
#include "nrv/ViewerWindow.h"
#include "nrv/PageControls.h"
#include "nrv/RadioGroup.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <vector>

#include "platform/Delay.h"
#include "platform/Dialogs.h"

namespace nrv
{

using namespace controls;

namespace
{

const QString kClassifyFailedMessage =
    QStringLiteral("Ошибка при обработке данных!\nПроверьте введенные значения.");
// The captions are also data: RebuildView() passes the selected text to DistributionStep().
// kPreselectedStep is an index into this list, so the two have to be changed together.
const QStringList kStepItems = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"),
                                QStringLiteral("20")};
constexpr int kPreselectedStep = 3; // "20"

// Returns null when the chart has no axis on that side or the first one is not a value axis; the
// callers test for this.
QValueAxis* Axis(QChartView* view, Qt::Orientation orientation)
{
    const QList<QAbstractAxis*> axes = view->chart()->axes(orientation);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// The series come in the order they were added to the chart. RebuildView() and ApplyVisibility()
// depend on it, because they match series to units and check boxes by position alone.
QList<QAreaSeries*> AreaSeries(QChartView* view)
{
    QList<QAreaSeries*> list;
    for (QAbstractSeries* s : view->chart()->series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            list << area;
    }
    return list;
}

// A chart of stepped areas, one per unit, legend hidden until two series are shown.
QChartView* DistributionChart(QWidget* parent, const char* name, const QStringList& titles,
                              const QString& leftTitle)
{
    auto* chart = new QChart();
    chart->legend()->setVisible(false);
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* bottom = new QValueAxis(chart);
    bottom->setTitleText(QStringLiteral("Нагрузка, %"));
    bottom->setLabelFormat(QStringLiteral("%d"));
    // Both ranges are only starting values for an empty chart; RebuildView() sets new ones from
    // the data.
    bottom->setRange(0, 120);
    auto* left = new QValueAxis(chart);
    left->setTitleText(leftTitle);
    left->setRange(0, 1);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    for (const QString& title : titles) {
        // The chart deletes its series; the upper line of each area is the chart's child.
        auto* upper = new QLineSeries(chart);
        // With no lower line given, the area is filled from the upper line down to the horizontal
        // axis.
        auto* area = new QAreaSeries(upper);
        area->setName(title);
        chart->addSeries(area);
        // A series can be attached only to axes of the chart it belongs to, so the axes and the
        // series are added to the chart before this.
        area->attachAxis(bottom);
        area->attachAxis(left);
    }
    // The view takes ownership of the chart, and with it of the axes and series, so deleting the
    // view frees them all.
    auto* view = new QChartView(chart, parent);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    return view;
}

// The largest value of the shown series, times 1.1; a chart without values keeps a range of 1.
void ScaleLeftAxis(QChartView* view)
{
    // Hidden series are left out, so unticking the tallest unit lets the lower ones use the full
    // height. If the highest shown value is 50, the axis ends at 55; with nothing to show it runs
    // from 0 to 1, which avoids an empty range.
    double largest = 0;
    for (QAreaSeries* s : AreaSeries(view)) {
        if (!s->isVisible())
            continue;
        for (const QPointF& p : s->upperSeries()->points())
            largest = std::max(largest, p.y());
    }
    if (QValueAxis* left = Axis(view, Qt::Vertical))
        left->setRange(0, largest > 0 ? largest * 1.1 : 1.0);
}

// Box i controls series i, so the caller has to pass the boxes in the order in which the chart's
// series were created. If the counts differ, the extra boxes or series are left untouched.
void ApplyVisibility(QChartView* view, const std::vector<QCheckBox*>& boxes)
{
    const QList<QAreaSeries*> series = AreaSeries(view);
    int ticked = 0;
    for (std::size_t i = 0; i < boxes.size() && i < static_cast<std::size_t>(series.size()); ++i) {
        const bool on = boxes[i]->isChecked();
        QAreaSeries* s = series[static_cast<qsizetype>(i)];
        s->setVisible(on);
        // The legend entry is switched together with its series, so the legend does not name a
        // unit that is not drawn.
        for (QLegendMarker* marker : view->chart()->legend()->markers(s))
            marker->setVisible(on);
        ticked += on ? 1 : 0;
    }
    // Scaling has to follow the loop, because it reads the visibility just set.
    ScaleLeftAxis(view);
    // One shown series needs no key: with a single box ticked the legend stays hidden, with two it
    // appears.
    view->chart()->legend()->setVisible(ticked >= 2);
}

QTreeWidget* DistributionList(QWidget* parent, const char* name, const QString& unitCaption)
{
    // Two fixed columns and four unit columns make six. The caption holds a %1 marker, so
    // "Механизм %1" gives "Механизм 1" to "Механизм 4". RebuildView() fills the cells by position,
    // so the columns must keep the order of the row texts.
    QStringList columns = {QStringLiteral("№"), QStringLiteral("Нагрузка, %")};
    for (int k = 1; k <= 4; ++k)
        columns << unitCaption.arg(k);
    return ListView(parent, name, columns);
}

RadioGroup* StepGroup(QWidget* parent, const char* name)
{
    auto* group = new RadioGroup(QStringLiteral(" Шаг, % "), kStepItems, parent);
    group->setObjectName(QLatin1String(name));
    // The choice is made before buildRegDataPage() connects the group's Click signal, so it cannot
    // start a rebuild while controls are still missing.
    group->setItemIndex(kPreselectedStep);
    return group;
}

// Rebuilds one view: its list rows, its series, and (mechanisms and winches) the boxes of units with data.
void RebuildView(DistributionKind kind, const records::TRecorderImage& image, QTreeWidget* list,
                 QChartView* chart, const RadioGroup* stepGroup, const std::array<QCheckBox*, 4>* boxes)
{
    // The step is read from the control on every rebuild and is not stored, so a step chosen
    // before an image is loaded still applies once there is one.
    const int step = DistributionStep(stepGroup->itemText(stepGroup->itemIndex()));
    const DistributionView view = BuildDistributionView(kind, image, step);

    // Clearing deletes the old items. The new rows are collected first and inserted in one call,
    // which spares the list an update for each row.
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(view.rows.size());
    for (const QStringList& row : view.rows)
        items << new QTreeWidgetItem(row);
    list->addTopLevelItems(items);
    for (int column = 0; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);

    const QList<QAreaSeries*> series = AreaSeries(chart);
    // Collects the largest load over all units, including those whose boxes are unticked, so the
    // horizontal axis stays put when series are shown or hidden.
    double lastX = 0;
    for (std::size_t unit = 0; unit < view.series.size() && unit < static_cast<std::size_t>(series.size());
         ++unit) {
        QList<QPointF> points;
        for (const DistributionPoint& p : SteppedOutline(view.series[unit])) {
            points << QPointF(p.x, p.y);
            lastX = std::max(lastX, p.x);
        }
        // Replacing the whole outline at once removes the old points and makes the chart update
        // once per series, not once per point.
        series[static_cast<qsizetype>(unit)]->upperSeries()->replace(points);
        // Boxes are only ticked here, never unticked, so a unit without data keeps the user's
        // choice. A box that changes runs its visibility handler at once, while later units may
        // still hold their old points; the handler call that follows in the Show method settles
        // the final state.
        if (boxes && view.hasData[unit])
            (*boxes)[unit]->setChecked(true);
    }
    if (QValueAxis* bottom = Axis(chart, Qt::Horizontal)) {
        bottom->setRange(0, lastX);
        // Dynamic ticks are placed from the anchor by the interval; with the default fixed ticks
        // the interval would be ignored.
        bottom->setTickType(QValueAxis::TicksDynamic);
        bottom->setTickAnchor(0);
        // A step of 1 would crowd the labels, so it is marked every 10; steps 5, 10 and 20 are
        // used as they are. With step 20 and a range up to 120 the ticks stand at 0, 20, 40 and so
        // on to 120.
        bottom->setTickInterval(step < 5 ? 10 : step);
    }
    ScaleLeftAxis(chart);
}

} // namespace

// Creates every control before the signals are connected at the end, because the handlers use the
// charts, lists and boxes without testing for null. The page widget itself must already exist.
void ViewerWindow::buildRegDataPage()
{
    auto* layout = new QVBoxLayout(tsRegData);
    PageControl3 = new QTabWidget(tsRegData);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    layout->addWidget(PageControl3);
    sTabSheetLoad = Sheet(PageControl3, "sTabSheetLoad", QStringLiteral("Распределение нагрузки"));
    sTabSheetMech = Sheet(PageControl3, "sTabSheetMech", QStringLiteral("Работа механизмов "));
    sTabSheetLebs = Sheet(PageControl3, "sTabSheetLebs", QStringLiteral("Работа лебёдок"));
    sTabSheetPeriod = Sheet(PageControl3, "sTabSheetPeriod", QStringLiteral("Данные за период"));
    // Only the tabs are hidden. Their controls are built as usual, so the Show methods and
    // handlers can work on them.
    for (QWidget* hidden : {sTabSheetMech, sTabSheetLebs, sTabSheetPeriod})
        PageControl3->setTabVisible(PageControl3->indexOf(hidden), false);

    // The crane's cycles per load.
    auto* crane = new QGridLayout(sTabSheetLoad);
    lvLoad = ListView(sTabSheetLoad, "lvLoad",
                      {QStringLiteral("№"), QStringLiteral("Нагрузка, %"), QStringLiteral("Кран"), QString(),
                       QString(), QString(), QString()});
    lvLoad->setMinimumWidth(260);
    // This order is fixed by chbKranClick(): series 0 is the crane and series 1 to 4 are the
    // winches.
    Chart1 = DistributionChart(sTabSheetLoad, "Chart1",
                               {QStringLiteral("Кран      "), QStringLiteral("Лебёдка №1"),
                                QStringLiteral("Лебёдка №2"), QStringLiteral("Лебёдка №3"),
                                QStringLiteral("Лебёдка №4")},
                               QStringLiteral("Количество циклов"));
    rgStep = StepGroup(sTabSheetLoad, "rgStep");
    rgView3D = new RadioGroup(QStringLiteral(" 3D вид "), {QStringLiteral("Выкл."), QStringLiteral("Вкл. ")},
                               sTabSheetLoad);
    rgView3D->setObjectName(QStringLiteral("rgView3D"));
    rgView3D->setItemIndex(1);
    chbKran = CheckBox(sTabSheetLoad, "chbKran", QStringLiteral("Кран"));
    auto* craneBoxes = new QHBoxLayout;
    craneBoxes->addWidget(chbKran);
    for (int k = 0; k < 4; ++k) {
        chbLeb[static_cast<std::size_t>(k)] =
            CheckBox(sTabSheetLoad, QStringLiteral("chbLeb%1").arg(k + 1).toLatin1(),
                     QStringLiteral("Лебёдка №%1").arg(k + 1));
        // A hidden box still counts: its checked state decides in chbKranClick() whether the
        // winch's series is drawn.
        chbLeb[static_cast<std::size_t>(k)]->setVisible(false);
        craneBoxes->addWidget(chbLeb[static_cast<std::size_t>(k)]);
    }
    craneBoxes->addStretch(1);
    bbPrintImage = new QPushButton(QStringLiteral("Печать"), sTabSheetLoad);
    bbPrintImage->setObjectName(QStringLiteral("bbPrintImage"));
    bbSaveImage = new QPushButton(QStringLiteral("Сохранить"), sTabSheetLoad);
    bbSaveImage->setObjectName(QStringLiteral("bbSaveImage"));
    craneBoxes->addWidget(bbPrintImage);
    craneBoxes->addWidget(bbSaveImage);
    auto* groups = new QHBoxLayout;
    groups->addWidget(rgStep);
    groups->addWidget(rgView3D);
    groups->addStretch(1);
    // The list spans all three rows on the left. The groups, the boxes and the chart share the
    // right column, where the chart's row and column take the spare space.
    crane->addWidget(lvLoad, 0, 0, 3, 1);
    crane->addLayout(groups, 0, 1);
    crane->addLayout(craneBoxes, 1, 1);
    crane->addWidget(Chart1, 2, 1);
    crane->setColumnStretch(1, 1);
    crane->setRowStretch(2, 1);

    // Hours of the mechanisms and of the winches per load.
    const auto unitView = [this](QWidget* sheet, const char* listName, const QString& listCaption,
                                 const char* chartName, const QString& seriesTitle, const char* stepName,
                                 const char* boxName, const QString& boxCaption,
                                 std::array<QCheckBox*, 4>& boxes, QTreeWidget*& list, QChartView*& chart,
                                 RadioGroup*& step) {
        // Builds the same layout for mechanisms and winches. The boxes, list, chart and step group
        // are written through the reference parameters into the window's members, which the
        // connections below then use.
        auto* grid = new QGridLayout(sheet);
        list = DistributionList(sheet, listName, listCaption);
        list->setMinimumWidth(360);
        QStringList titles;
        for (int k = 1; k <= 4; ++k)
            titles << seriesTitle.arg(k);
        chart = DistributionChart(sheet, chartName, titles, QStringLiteral("Время работы, моточасы"));
        step = StepGroup(sheet, stepName);
        auto* row = new QHBoxLayout;
        row->addWidget(step);
        for (int k = 0; k < 4; ++k) {
            // The object name is put together from the prefix and the number, so "chbMeh" and k =
            // 0 give "chbMeh1". The temporary Latin-1 text lives until the CheckBox call has
            // returned.
            boxes[static_cast<std::size_t>(k)] =
                CheckBox(sheet, QStringLiteral("%1%2").arg(QLatin1String(boxName)).arg(k + 1).toLatin1(),
                         boxCaption.arg(k + 1));
            row->addWidget(boxes[static_cast<std::size_t>(k)]);
        }
        row->addStretch(1);
        grid->addWidget(list, 0, 0, 2, 1);
        grid->addLayout(row, 0, 1);
        grid->addWidget(chart, 1, 1);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(1, 1);
    };
    unitView(sTabSheetMech, "lvTimes", QStringLiteral("Механизм %1"), "Chart2",
             QStringLiteral("Механизм №%1"), "rgStep2", "chbMeh", QStringLiteral("Механизм %1"), chbMeh,
             lvTimes, Chart2, rgStep2);
    unitView(sTabSheetLebs, "lvLebs", QStringLiteral("Лебёдка %1"), "Chart3", QStringLiteral("Лебёдка №%1"),
             "rgStep3", "chbL", QStringLiteral("Лебёдка %1"), chbL, lvLebs, Chart3, rgStep3);

    // The period's cycles: nothing in the viewer fills this list.
    auto* period = new QVBoxLayout(sTabSheetPeriod);
    lvLasts = ListView(sTabSheetPeriod, "lvLasts",
                       {QStringLiteral("Дата и время"), QStringLiteral("Лебёдка 1"),
                        QStringLiteral("Лебёдка 2"), QStringLiteral("Лебёдка 3"), QStringLiteral("Лебёдка 4"),
                        QStringLiteral("Кран"), QStringLiteral("Состояние")});
    period->addWidget(lvLasts);

    // Each step group rebuilds only its own view, so the three tabs can show different steps.
    connect(rgStep, &RadioGroup::Click, this, &ViewerWindow::rgStepClick);
    connect(rgStep2, &RadioGroup::Click, this, &ViewerWindow::rgStep2Click);
    connect(rgStep3, &RadioGroup::Click, this, &ViewerWindow::rgStep3Click);
    connect(rgView3D, &RadioGroup::Click, this, &ViewerWindow::rgView3DClick);
    // A box set by the code runs its handler too, as the form's check boxes did.
    connect(chbKran, &QCheckBox::toggled, this, &ViewerWindow::chbKranClick);
    // The boxes of one chart share a handler. It reads all of them again, so it does not need to
    // know which one changed.
    for (std::size_t k = 0; k < 4; ++k) {
        connect(chbLeb[k], &QCheckBox::toggled, this, &ViewerWindow::chbKranClick);
        connect(chbMeh[k], &QCheckBox::toggled, this, &ViewerWindow::chbMeh1Click);
        connect(chbL[k], &QCheckBox::toggled, this, &ViewerWindow::chbL1Click);
    }
    connect(bbPrintImage, &QPushButton::clicked, this, &ViewerWindow::bbPrintImageClick);
    connect(bbSaveImage, &QPushButton::clicked, this, &ViewerWindow::bbSaveImageClick);
    // The 3D choice was preselected before its signal was connected, so it is applied to the chart
    // here.
    rgView3DClick();
}

// Works on the image and the start date of the period. Failure is not returned to the caller: an
// exception derived from std::exception ends in a message, and other types pass through.
void ViewerWindow::ClassifyCrane()
{
    if (!ImageLoaded)
        return;
    platform::ProcessMessages();
    try {
        ClassificationResults = classify(Image, PeriodStartDate);
    } catch (const std::exception&) {
        // Nothing is stored: the results of the previous image stay.
        platform::ShowMessage(kClassifyFailedMessage);
    }
}

void ViewerWindow::ShowCraneLoadDistribution()
{
    if (!ImageLoaded)
        return;
    // No boxes are passed, so crane data never ticks anything; what is drawn depends on the state
    // of chbKran and the winch boxes alone.
    RebuildView(DistributionKind::Crane, Image, lvLoad, Chart1, rgStep, nullptr);
    chbKranClick();
}

void ViewerWindow::ShowMechanismDistribution()
{
    if (!ImageLoaded)
        return;
    RebuildView(DistributionKind::Mechanisms, Image, lvTimes, Chart2, rgStep2, &chbMeh);
    // Called explicitly because toggled() is sent only when a box changes. If all boxes were
    // already ticked, or no unit has data, nothing else would apply the visibility to the chart.
    chbMeh1Click();
}

void ViewerWindow::ShowWinchDistribution()
{
    if (!ImageLoaded)
        return;
    // Follows the mechanisms' path with the winch boxes; the two views share no controls, so
    // rebuilding one leaves the other unchanged.
    RebuildView(DistributionKind::Winches, Image, lvLebs, Chart3, rgStep3, &chbL);
    chbL1Click();
}

void ViewerWindow::rgStepClick()
{
    // A new step needs the distribution computed again from the image, not just a redraw. Without
    // a loaded image the call does nothing.
    ShowCraneLoadDistribution();
}

void ViewerWindow::rgStep2Click()
{
    ShowMechanismDistribution();
}

void ViewerWindow::rgStep3Click()
{
    ShowWinchDistribution();
}

void ViewerWindow::chbKranClick()
{
    ApplyVisibility(Chart1, {chbKran, chbLeb[0], chbLeb[1], chbLeb[2], chbLeb[3]});
}

void ViewerWindow::chbMeh1Click()
{
    // The braces build a vector from the iterator pair. The iterators do not convert to
    // QCheckBox*, so they cannot be taken for two list elements.
    ApplyVisibility(Chart2, {chbMeh.begin(), chbMeh.end()});
}

void ViewerWindow::chbL1Click()
{
    ApplyVisibility(Chart3, {chbL.begin(), chbL.end()});
}

void ViewerWindow::rgView3DClick()
{
    // The chart component has no depth; a shadowed chart stands for the three-dimensional look.
    const bool view3D = rgView3D->itemIndex() > 0;
    // The property only records the choice on the view; the drop shadow is what the user sees.
    // Item 0 is off and item 1 is on, and having no selection also counts as off.
    Chart1->setProperty("View3D", view3D);
    Chart1->chart()->setDropShadowEnabled(view3D);
}

void ViewerWindow::bbPrintImageClick()
{
    // Without a display there is no print dialog to confirm.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QPrinter printer;
    // Set before the dialog opens, so landscape is the proposal and the user can still change it
    // there.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The picture is taken from the widget as it stands on screen, so it holds only the ticked
    // series and has the widget's pixel size.
    const QPixmap picture = Chart1->grab();
    // Declared after the printer and therefore destroyed before it, which ends the print job while
    // the printer still exists.
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Enlarges or shrinks the picture to fit the page without distortion. An 800 by 400 picture on
    // a 3000 by 2000 page grows 3.75 times to 3000 by 1500 and is placed at the top left.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
}

void ViewerWindow::bbSaveImageClick()
{
    // The actions object may be absent, so the dialog has settings of its own to fall back on.
    const FileDialogSettings dialog =
        viewerActions ? viewerActions->SavePictureDialog1
                    : FileDialogSettings{QStringLiteral("Сохранение графика"),
                                          QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp")};
    QString path = platform::dialogs().saveFileName(dialog.title, dialog.filter, QString(), QString());
    if (path.isEmpty())
        return;
    // Only a name without a suffix is completed: "load" becomes "load.bmp", while "load.old" stays
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + dialog.defaultExt;
    const QImage picture = Chart1->grab().toImage();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). The condition
    // stops at the first step that fails, so a failed open or write leaves an existing picture
    // with that name unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit())
        platform::ShowMessage(QStringLiteral("Не удалось сохранить график в файл ") + path +
                              QStringLiteral(": ") + file.errorString());
}

} // namespace nrv
