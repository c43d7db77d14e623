// The hex view of a full recorder image: filling the table from the image and jumping to its last row,
// drawn offscreen each time. Filling creates no object per cell: the table reads the bytes it was given.
// Last line: "ms <median milliseconds>" of fill plus jump.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "nrv/ImageHexPage.h"
#include "sim/RecorderImageBuilder.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    records::TRecorderImage image = sim::RecorderImageBuilder::build(1, sim::RecorderImageBuilder::full());
    nrv::ImageHexPage page(image);
    page.resize(900, 600);
    page.show();
    QApplication::processEvents();

    constexpr int kRuns = 15;
    std::vector<double> fills, jumps, totals;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        page.fill(0, image.data(), records::TRecorderImage::size());
        page.grid->viewport()->repaint();
        const double fill = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        page.addressEdit->setText(QStringLiteral("AD03F"));
        page.jumpToAddress();
        page.grid->viewport()->repaint();
        const double jump = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        fills.push_back(fill);
        jumps.push_back(jump);
        totals.push_back(fill + jump);
        std::printf("run %2d: fill %.2f ms, jump to row %d %.2f ms\n", run + 1, fill, page.currentRow(), jump);
        page.jumpToRow(1);
        QApplication::processEvents();
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("rows %d, fill %.2f ms, jump %.2f ms (medians)\n", page.model->rowCount(), median(fills),
                median(jumps));
    std::printf("ms %.2f\n", median(totals));
    return page.currentRow() == 1 ? 0 : 1;
}
