/*
 * Checks the catalogue of skins, switching them on and off, and how disabled controls look under
 * each one. A skin acts on the palette and style of the whole application, so the tests read
 * QApplication and draw real controls instead of asking the manager alone. Selecting a skin and
 * turning the manager on are separate steps, and the look changes once both are done. A manager
 * restores the original look when it is turned off or destroyed, which keeps one test's skin out
 * of the next.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <utility>

#include "platform/Skins.h"

using platform::SkinManager;

namespace
{

// Asks the application afresh on each call, so a value saved earlier can be compared with the look
// after a change.
QColor windowColour()
{
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

TEST(Skins, CatalogHasSeveralDistinctNamedSkins)
{
    // The switching test uses skins 1 and 2, so at least three must exist.
    ASSERT_GE(SkinManager::SkinCount(), 3);
    const QStringList names = SkinManager::SkinNames();
    EXPECT_EQ(names.size(), SkinManager::SkinCount());
    // A set drops repeats, so equal sizes mean that no name occurs twice. IndexOf depends on this:
    // with a repeated name it could not return the right index for both.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].isEmpty());
        EXPECT_EQ(SkinManager::IndexOf(names[i]), i);
        EXPECT_EQ(SkinManager::SkinName(i), names[i]);
    }
    // Valid indexes run from 0 to SkinCount() - 1. The neighbours on both sides give an empty
    // name, and an unknown name gives -1.
    EXPECT_TRUE(SkinManager::SkinName(-1).isEmpty());
    EXPECT_TRUE(SkinManager::SkinName(SkinManager::SkinCount()).isEmpty());
    EXPECT_EQ(SkinManager::IndexOf(QStringLiteral("no such skin")), -1);
}

TEST(Skins, SwitchingOnAppliesTheSelectedSkinAndOffRestoresTheOwnLook)
{
    // Taken before a manager exists, as the look that must come back later.
    const QString ownStyle = QApplication::style()->name();
    const QColor ownWindow = windowColour();
    {
        // The inner block ends with the skin still on, so the manager's destructor has to restore
        // the look by itself.
        SkinManager skins;
        EXPECT_FALSE(skins.Active());
        ASSERT_TRUE(skins.SelectSkin(1));
        EXPECT_EQ(windowColour(), ownWindow) << "a skin applies only while the manager is on";

        skins.SetActive(true);
        const QColor second = windowColour();
        EXPECT_NE(second, ownWindow);

        // While the manager is on, a new selection shows at once, without another SetActive.
        ASSERT_TRUE(skins.SelectSkin(SkinManager::SkinName(2)));
        EXPECT_EQ(skins.SkinIndex(), 2);
        EXPECT_EQ(skins.CurrentSkin(), SkinManager::SkinName(2));
        EXPECT_NE(windowColour(), second);

        const QColor third = windowColour();
        // A refused selection, by name or by index, must leave both the current index and the look
        // as they were.
        EXPECT_FALSE(skins.SelectSkin(QStringLiteral("no such skin")));
        EXPECT_FALSE(skins.SelectSkin(SkinManager::SkinCount()));
        EXPECT_FALSE(skins.SelectSkin(-1));
        EXPECT_EQ(skins.SkinIndex(), 2);
        EXPECT_EQ(windowColour(), third);

        skins.SetActive(false);
        EXPECT_EQ(windowColour(), ownWindow);
        EXPECT_EQ(QApplication::style()->name(), ownStyle);

        // The selection outlives being switched off: turning the manager on again brings back skin
        // 2, not the first one.
        skins.SetActive(true);
        EXPECT_EQ(windowColour(), third);
    }
    EXPECT_EQ(windowColour(), ownWindow) << "a manager that goes gives the application its look back";
    EXPECT_EQ(QApplication::style()->name(), ownStyle);
}

namespace
{

// How far a colour stands out from its background: the difference of their lightness, 0 to 255.
int contrast(const QColor& text, const QColor& background)
{
    // The absolute value lets light text on a dark ground count like dark text on a light one:
    // black on white gives 255, and so does white on black.
    return std::abs(text.lightness() - background.lightness());
}

// Pixels whose colour differs between two pictures of the same size.
int differingPixels(const QImage& a, const QImage& b)
{
    // Only the area common to both pictures is compared, so a difference in size would not be
    // counted.
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// A control pictured enabled and disabled, under the look the application has now.
template <class Control> std::pair<QImage, QImage> enabledAndDisabled(const QString& text)
{
    // The control is not shown on screen, so ensurePolished makes the style prepare it as showing
    // would. It is sized once, with 40 pixels to spare, and the same object is pictured twice, so
    // the enabled state is all that changes between the pictures.
    Control control;
    control.setText(text);
    control.resize(control.sizeHint() + QSize(40, 0));
    control.ensurePolished();
    const QImage enabled = control.grab().toImage();
    control.setEnabled(false);
    const QImage disabled = control.grab().toImage();
    return {enabled, disabled};
}

// The parameter is the index of a skin, so each skin gets a test of its own.
class DisabledLook : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(DisabledLook, ADisabledControlIsGreyedUnderTheSkin)
{
    SkinManager skins;
    ASSERT_TRUE(skins.SelectSkin(GetParam()));
    skins.SetActive(true);
    const QPalette palette = QApplication::palette();
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button},
    };
    for (const auto& [text, background] : pairs) {
        const int active =
            contrast(palette.color(QPalette::Active, text), palette.color(QPalette::Active, background));
        const int disabled =
            contrast(palette.color(QPalette::Disabled, text), palette.color(QPalette::Disabled, background));
        // The integer form of "below two thirds": with an enabled contrast of 240 the right side
        // is 480, so a disabled contrast of 159 passes (477) and 160 fails (480).
        EXPECT_LT(disabled * 3, active * 2) << "colour role " << text << ": a disabled text stands out "
                                            << disabled << ", an enabled one " << active;
    }

    // Drawn, the text of a disabled control is another colour: most of its ink differs.
    const auto [editOn, editOff] = enabledAndDisabled<QLineEdit>(QStringLiteral("Кран автомобильный 25 т"));
    const auto [buttonOn, buttonOff] =
        enabledAndDisabled<QPushButton>(QStringLiteral("Записать данные в ЗРТ"));
    const auto [boxOn, boxOff] = enabledAndDisabled<QCheckBox>(QStringLiteral("Датчик нагрузки 1"));
    // Identical pictures would give 0 here, so a skin that draws disabled text like enabled text
    // fails.
    EXPECT_GT(differingPixels(editOn, editOff), 150);
    EXPECT_GT(differingPixels(buttonOn, buttonOff), 150);
    EXPECT_GT(differingPixels(boxOn, boxOff), 150);
}

// Range leaves out its end, so with three skins the indexes are 0, 1 and 2, and a skin added to
// the catalogue is covered without a change here.
INSTANTIATE_TEST_SUITE_P(EverySkin, DisabledLook, ::testing::Range(0, SkinManager::SkinCount()),
                         [](const ::testing::TestParamInfo<int>& skin) {
                             // The skin's name becomes part of the test's name. GoogleTest accepts
                             // letters, digits and underscores there and wants the names unique,
                             // so a skin name with a space would break the suite.
                             return SkinManager::SkinName(skin.param).toStdString();
                         });
