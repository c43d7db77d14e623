#pragma once
// What a program's service window must show and say, checked on a window built from the program's profile.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"
#include "windows/ServiceNormalisationWindow.h"

namespace servicewindowtest
{

struct ExpectedServiceWindow {
    const char* caption;
    const char* requiredLoadLabel;
    const char* actualLoadLabel;
    const char* zeroLoadMessage;
    const char* zeroRequiredLoadMessage;
    int visibleOutputs;
};

inline void ExpectServiceWindow(const windows::ServiceWindowProfile& profile, const ExpectedServiceWindow& expected)
{
    windows::ServiceNormalisationWindow w(profile);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8(expected.caption));
    EXPECT_EQ(w.requiredLoadLabel->text(), QString::fromUtf8(expected.requiredLoadLabel));
    EXPECT_EQ(w.actualLoadLabel->text(), QString::fromUtf8(expected.actualLoadLabel));
    for (int k = 0; k < windows::kServiceOutputs; ++k)
        EXPECT_EQ(w.outputBoxes[static_cast<std::size_t>(k)]->isHidden(), k >= expected.visibleOutputs) << k;
    // The nominal-load message is the program's to show; the window carries it.
    EXPECT_EQ(w.profile().zeroRequiredLoadMessage, QString::fromUtf8(expected.zeroRequiredLoadMessage));
    testsupport::Prompts prompts;
    prompts.expectMessage(QString::fromUtf8(expected.zeroLoadMessage));
    w.actualLoadEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(w.requestRecalculation());
    EXPECT_EQ(prompts.pending(), 0);
}

} // namespace servicewindowtest
