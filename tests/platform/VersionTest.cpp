/*
 * Registers six version texts, reads each back through its own function, then clears them. The
 * texts persist between calls, so the clearing at the end also keeps them out of later tests.
 */
#include <gtest/gtest.h>

#include "platform/Version.h"

using namespace platform;

TEST(Version, RegisteredTextsReadBackUntilCleared)
{
    SetVersionInfo({"0.0.0.41", "Описание", "Комментарий", "Компания", "Продукт", "1.0.0.0"});
    EXPECT_TRUE(HasVersionInfo());
    EXPECT_EQ(FileVersion(), "0.0.0.41");
    EXPECT_EQ(FileDescription(), "Описание");
    EXPECT_EQ(Comments(), "Комментарий");
    EXPECT_EQ(CompanyName(), "Компания");
    EXPECT_EQ(ProductName(), "Продукт");
    EXPECT_EQ(ProductVersion(), "1.0.0.0");
    ClearVersionInfo();
    EXPECT_FALSE(HasVersionInfo());
    EXPECT_TRUE(FileVersion().isEmpty());
    EXPECT_TRUE(CompanyName().isEmpty());
}
