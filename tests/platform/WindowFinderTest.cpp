/*
 * Takes one widget through being created, shown, hidden and destroyed, and checks at each stage
 * whether a search by title finds it.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "platform/WindowFinder.h"

using platform::WindowExists;

TEST(WindowFinder, FindsOnlyAVisibleTopLevelWindowWithExactlyThatTitle)
{
    const QString title = QStringLiteral("Proverka");
    EXPECT_FALSE(WindowExists(title));

    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    EXPECT_FALSE(WindowExists(title)) << "a window never shown is not on the desktop";
    window->show();
    EXPECT_TRUE(WindowExists(title));
    // Another case, a shorter text and a trailing blank each make a different title.
    EXPECT_FALSE(WindowExists(QStringLiteral("proverka")));
    EXPECT_FALSE(WindowExists(QStringLiteral("Prover")));
    EXPECT_FALSE(WindowExists(QStringLiteral("Proverka ")));

    // Owned by the window, so it is deleted with it at the reset below.
    auto* child = new QWidget(window.get());
    child->setWindowTitle(QStringLiteral("Child"));
    child->show();
    EXPECT_FALSE(WindowExists(QStringLiteral("Child"))) << "only top-level windows count";

    window->hide();
    EXPECT_FALSE(WindowExists(title));
    window->show();
    EXPECT_TRUE(WindowExists(title));
    window.reset();
    EXPECT_FALSE(WindowExists(title));
}
