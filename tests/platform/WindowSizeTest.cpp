#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/WindowMove.h"

namespace
{

QSize screenRoom()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

// A window with a caption line above a scroll area holding a page of the given size.
struct PagedWindow {
    explicit PagedWindow(const QSize& page)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(new QLabel(QStringLiteral("Нормировки датчиков")));
        area = new QScrollArea;
        area->setWidgetResizable(true);
        auto* content = new QWidget;
        content->setMinimumSize(page);
        area->setWidget(content);
        column->addWidget(area);
    }
    QDialog window;
    QScrollArea* area = nullptr;
};

} // namespace

TEST(WindowSize, TheWholePageSizeHoldsThePageAndTheControlsAroundIt)
{
    PagedWindow paged(QSize(500, 900));
    const QSize whole = platform::SizeShowingWholePages(&paged.window);
    EXPECT_GE(whole.height(), 900 + QLabel(QStringLiteral("Нормировки датчиков")).sizeHint().height());
    EXPECT_GE(whole.width(), 500);
    // No more than the page, its frame, a scroll bar and the window's margins and spacing.
    EXPECT_LE(whole.height(), 900 + 120);
    EXPECT_LE(whole.width(), 500 + 80);

    paged.window.resize(whole);
    paged.window.show();
    QCoreApplication::processEvents();
    EXPECT_GE(paged.area->viewport()->height(), 900) << "the page shows whole at that size";
}

TEST(WindowSize, AWindowIsSizedWithinItsScreenAndNeverBelowItsMinimum)
{
    QDialog window;
    window.setMinimumSize(300, 200);
    platform::ResizeWithinScreen(&window, QSize(100, 100));
    EXPECT_EQ(window.size(), QSize(300, 200));

    platform::ResizeWithinScreen(&window, QSize(400, 250));
    EXPECT_EQ(window.size(), QSize(400, 250));

    // Larger than the screen: the room the screen has, a caption bar left over.
    platform::ResizeWithinScreen(&window, QSize(5000, 5000));
    EXPECT_LE(window.width(), screenRoom().width());
    EXPECT_LT(window.height(), screenRoom().height());
    EXPECT_GT(window.height(), screenRoom().height() - 60);
}

TEST(WindowSize, AMaximisedWindowCoversItsScreenAlsoAtItsNormalSize)
{
    QDialog window;
    window.setMinimumSize(300, 200);
    platform::MaximiseOnScreen(&window);
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_GT(window.width(), screenRoom().width() - 20);
    EXPECT_GT(window.height(), screenRoom().height() - 60);
    EXPECT_LE(window.width(), screenRoom().width());
    EXPECT_LE(window.height(), screenRoom().height());
}
