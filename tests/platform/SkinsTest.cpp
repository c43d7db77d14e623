#include <QApplication>
#include <QSet>
#include <QStyle>
#include <gtest/gtest.h>

#include "platform/Skins.h"

using platform::SkinManager;

namespace
{

QColor windowColour()
{
    return QApplication::palette().color(QPalette::Window);
}

} // namespace

TEST(Skins, CatalogHasSeveralDistinctNamedSkins)
{
    ASSERT_GE(SkinManager::SkinCount(), 3);
    const QStringList names = SkinManager::SkinNames();
    EXPECT_EQ(names.size(), SkinManager::SkinCount());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i].isEmpty());
        EXPECT_EQ(SkinManager::IndexOf(names[i]), i);
        EXPECT_EQ(SkinManager::SkinName(i), names[i]);
    }
    EXPECT_TRUE(SkinManager::SkinName(-1).isEmpty());
    EXPECT_TRUE(SkinManager::SkinName(SkinManager::SkinCount()).isEmpty());
    EXPECT_EQ(SkinManager::IndexOf(QStringLiteral("no such skin")), -1);
}

TEST(Skins, SwitchingOnAppliesTheSelectedSkinAndOffRestoresTheOwnLook)
{
    const QString ownStyle = QApplication::style()->name();
    const QColor ownWindow = windowColour();
    {
        SkinManager skins;
        EXPECT_FALSE(skins.Active());
        ASSERT_TRUE(skins.SelectSkin(1));
        EXPECT_EQ(windowColour(), ownWindow) << "a skin applies only while the manager is on";

        skins.SetActive(true);
        const QColor second = windowColour();
        EXPECT_NE(second, ownWindow);

        ASSERT_TRUE(skins.SelectSkin(SkinManager::SkinName(2)));
        EXPECT_EQ(skins.SkinIndex(), 2);
        EXPECT_EQ(skins.CurrentSkin(), SkinManager::SkinName(2));
        EXPECT_NE(windowColour(), second);

        const QColor third = windowColour();
        EXPECT_FALSE(skins.SelectSkin(QStringLiteral("no such skin")));
        EXPECT_FALSE(skins.SelectSkin(SkinManager::SkinCount()));
        EXPECT_FALSE(skins.SelectSkin(-1));
        EXPECT_EQ(skins.SkinIndex(), 2);
        EXPECT_EQ(windowColour(), third);

        skins.SetActive(false);
        EXPECT_EQ(windowColour(), ownWindow);
        EXPECT_EQ(QApplication::style()->name(), ownStyle);

        skins.SetActive(true);
        EXPECT_EQ(windowColour(), third);
    }
    EXPECT_EQ(windowColour(), ownWindow) << "a manager that goes gives the application its look back";
    EXPECT_EQ(QApplication::style()->name(), ownStyle);
}
