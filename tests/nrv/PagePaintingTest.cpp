/*
 * Compares the pixels the screen shows of the main window with a fresh drawing of that window, so
 * that remains of an earlier paint turn up as a differing area. The test opens the correction
 * sheet under each mix of window size, editing and scroll position, then visits the visible tabs
 * and compares on each of them. The window has to be on a screen and uncovered, because the first
 * picture is taken from there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>

#include "ProgramFixture.h"
#include "nrv/ModesPage.h"
#include "nrv/ServicePage.h"
#include "nrv/ViewerWindow.h"
#include "sim/RecorderImageBuilder.h"
#include "windows/ModePage.h"

namespace
{

using PagePaintingTest = nrvtest::ShownProgramFixture;

void Settle()
{
    // Handling one event may post others, such as a repaint after a new layout, so one round may
    // not be enough.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// What the screen shows of the window.
QImage Shown(QWidget& window)
{
    Settle();
    const QRect at = window.geometry();
    return window.screen()
        ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where the screen shows the window otherwise than the window draws itself now: what a paint left
// behind, outside the place it was meant for.
QRect StaleArea(QWidget& window)
{
    const QImage shown = Shown(window);
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect at = window.geometry();
    // Pictures of different size cannot be compared pixel by pixel, so the whole window counts as
    // stale.
    if (drawn.size() != shown.size())
        return QRect(QPoint(0, 0), at.size());
    // Each differing pixel widens the rectangle: pixels (2, 3) and (10, 5) give 2,3 9x3. With no
    // difference it stays null, which the test takes as success.
    QRect stale;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != shown.pixel(x, y))
                stale |= QRect(x, y, 1, 1);
    return stale;
}

std::string Text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

// The correction sheet of the modes page, opened in every way the engineer can come to it, leaves nothing
// drawn outside it: the tool bar, the page tabs and every other page look as they are.
TEST_F(PagePaintingTest, TheCorrectionSheetLeavesNothingBehindOnTheWindow)
{
    load(sim::RecorderImageBuilder::build(7, sim::RecorderImageBuilder::full()));
    nrv::ViewerWindow& m = *form;
    m.show();
    windows::ModePage& modes = *m.modesPage->modeSettings;
    auto* scroll = m.modesPage->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(StaleArea(m).isEmpty()) << "the screen shows the window as it draws itself";
    const QImage mainPage = Shown(m);
    m.pageControl->setCurrentWidget(m.modesPage);
    // Proves that the grab follows the window; a picture that never changed would make the
    // comparisons worthless.
    ASSERT_NE(Shown(m), mainPage) << "what the screen shows follows the window";

    for (const QSize size : {m.size(), m.minimumSize()}) {
        for (const bool editing : {false, true}) {
            for (const bool scrolledDown : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1x%2, editing %3, scrolled %4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(editing)
                                 .arg(scrolledDown)
                                 .toStdString());
                m.resize(size);
                m.servicePage->programParametersCheck->setChecked(editing);
                m.pageControl->setCurrentWidget(m.modesPage);
                // Going back to the first sheet makes the later switch a real opening of the
                // correction sheet in each round. The scroll bar is set after Settle(), since its
                // maximum depends on the new layout.
                modes.tableSheets->setCurrentIndex(0);
                Settle();
                scroll->verticalScrollBar()->setValue(scrolledDown ? scroll->verticalScrollBar()->maximum() : 0);
                modes.tableSheets->setCurrentWidget(modes.deltaSheet);
                EXPECT_EQ(StaleArea(m), QRect()) << Text(StaleArea(m));
                for (int page = 0; page < m.pageControl->count(); ++page) {
                    if (!m.pageControl->isTabVisible(page))
                        continue;
                    m.pageControl->setCurrentIndex(page);
                    const QRect stale = StaleArea(m);
                    EXPECT_TRUE(stale.isEmpty()) << "page " << page << ": " << Text(stale);
                }
            }
        }
    }
}
