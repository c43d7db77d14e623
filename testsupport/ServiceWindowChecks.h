#pragma once
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "windows/ServiceNormalisationWindow.h"

namespace testsupport
{

// A service window whose entry could not read the record of the device's mode: nothing of the old mode
// on the screen, no sensor action offered, and a tick that goes on.
inline void ExpectNothingOfAModeOffered(const windows::ServiceNormalisationWindow& window)
{
    for (const QLineEdit* e :
         {window.zeroEdit, window.deltaEdit, window.nominalEdit, window.requiredLoadEdit})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(window.modeLabel->text().isEmpty());
    EXPECT_TRUE(window.liveCodeLabel->text().isEmpty());
    for (const QToolButton* b : {window.selectSensorButton, window.takeZeroButton, window.takeNominalButton,
                                 window.recalculateButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(window.serviceTimer->isActive());
}

} // namespace testsupport
