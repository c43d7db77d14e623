/*
 * Compares a monitoring profile with its expected values, then builds the window from it and
 * checks the rows, the groups and their lists. In the second half it puts a status into the shared
 * status object, triggers the display by hand and reads the check marks, so no device is needed.
 * The sizes are verified before the loops that index by them.
 */
#pragma once
// What a program's monitoring window must poll and show, checked on a window built from the program's own
// profile.

#include <QByteArray>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <vector>

#include "windows/DeviceStatus.h"
#include "windows/MonitoringWindow.h"

namespace monitoringtest
{

struct ExpectedGroup {
    const char* groupName; // empty: the group box has no name
    const char* title;
    const char* listName;
    const char* firstItem;
    // Index into the status bytes; it must be below statusSize, because the check writes to that
    // position.
    int statusByte;
    const char* labelFile; // empty: the labels are not kept
};

struct ExpectedMonitoring {
    int statusSize;
    QByteArray pollRequest;
    // Compared with whether the profile's poll is set at all; the exchange itself is not run here.
    bool ownPoll; // the program polls with its own exchange
    std::vector<const char*> sensorRows;
    std::vector<const char*> valueRows;
    std::vector<ExpectedGroup> groups;
    int logRows;
    bool pollArmsDisplay;
    bool pollSwitchShown;
};

inline void ExpectMonitoringWindow(const windows::MonitoringProfile& profile,
                                   const ExpectedMonitoring& expected)
{
    EXPECT_EQ(profile.statusSize, expected.statusSize);
    EXPECT_EQ(profile.pollRequest, expected.pollRequest);
    EXPECT_EQ(static_cast<bool>(profile.poll), expected.ownPoll);
    EXPECT_EQ(profile.logRows, expected.logRows);
    EXPECT_EQ(profile.pollArmsDisplay, expected.pollArmsDisplay);

    windows::DeviceStatus status;
    windows::MonitoringWindow w(profile, status, nullptr);
    // isHidden tells whether the switch itself was hidden. It works although the window is never
    // shown, when isVisible would be false in any case.
    EXPECT_EQ(w.pollSwitch->isHidden(), !expected.pollSwitchShown);
    // The loop indexes the expected rows by the window's row count, so a different size must stop
    // the check here.
    ASSERT_EQ(w.sensorList->rowCount(), static_cast<int>(expected.sensorRows.size()));
    for (int r = 0; r < w.sensorList->rowCount(); ++r)
        EXPECT_EQ(w.sensorList->item(r, 0)->text(), QString::fromUtf8(expected.sensorRows[r])) << r;
    ASSERT_EQ(w.valueList->rowCount(), static_cast<int>(expected.valueRows.size()));
    for (int r = 0; r < w.valueList->rowCount(); ++r)
        EXPECT_EQ(w.valueList->item(r, 0)->text(), QString::fromUtf8(expected.valueRows[r])) << r;

    ASSERT_EQ(w.groupBoxes.size(), static_cast<qsizetype>(expected.groups.size()));
    for (int g = 0; g < w.groupBoxes.size(); ++g) {
        const ExpectedGroup& e = expected.groups[g];
        SCOPED_TRACE(e.title);
        EXPECT_EQ(w.groupBoxes[g]->objectName(), QString::fromUtf8(e.groupName));
        EXPECT_EQ(w.groupBoxes[g]->title(), QString::fromUtf8(e.title));
        EXPECT_EQ(w.checkLists[g]->objectName(), QString::fromUtf8(e.listName));
        // Eight items, one for each bit of the status byte.
        EXPECT_EQ(w.items(g).size(), 8);
        EXPECT_EQ(w.items(g).value(0), QString::fromUtf8(e.firstItem));
        EXPECT_EQ(profile.groups[g].labelFile, QString::fromUtf8(e.labelFile));
    }

    // Each list shows the bits of its own status byte: items 1 and 8 of that list only.
    for (int g = 0; g < w.groupBoxes.size(); ++g) {
        SCOPED_TRACE(expected.groups[g].title);
        QByteArray bytes(expected.statusSize, '\0');
        // 0x81 has bits 0 and 7 set, which are items 1 and 8. Using both ends would also reveal a
        // reversed bit order.
        bytes[expected.groups[g].statusByte] = static_cast<char>(0x81);
        status.replace(bytes);
        // The window holds the status object it was built with, so replacing the bytes and calling
        // the tick is enough to refresh the lists.
        w.onDisplayTick();
        for (int h = 0; h < w.groupBoxes.size(); ++h) {
            // Compares the status bytes and not the group numbers, so two groups that read the
            // same byte are expected to light up together.
            const bool lit = expected.groups[h].statusByte == expected.groups[g].statusByte;
            EXPECT_EQ(w.checkedItems(h), (QList<bool>{lit, false, false, false, false, false, false, lit}))
                << h;
        }
    }
}

} // namespace monitoringtest
