#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/Application.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Tests see the engineers' regional settings: Russian, decimal comma.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
