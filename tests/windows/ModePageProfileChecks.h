/*
 * Builds a mode page from a given profile and compares it with a table of expected texts, start
 * values and storing rules. The start state is checked first; then a record is shown, two fields
 * are edited and the page is applied, and at last an apply is made to fail. The order matters,
 * because the failing part starts from the record that the successful apply produced.
 */
#pragma once
// What a program's mode page must show and how its apply must store, checked on a page built from the
// program's own profile.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QCheckBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <array>
#include <cstring>
#include <gtest/gtest.h>

#include "records/ModeRecord.h"
#include "testsupport/TestSupport.h"
#include "windows/ModePage.h"

namespace modepagetest
{

struct ExpectedModePage {
    const char* correctionSheet;
    const char* functionsGroup;
    const char* geometryGroup;
    const char* hiddenPerekosLabel;
    const char* applyFailed;
    const char* equipmentItem1;
    std::array<int, records::TModeRecord::kThresholdCount> startValues;
    bool showsAutoCorrection;
    bool setsFlagB5;
    bool recomputesCorrections; // the stored reach corrections give way to the axis' at every apply
    bool storesModeCoefficient;
};

// A failed ASSERT ends only this function; the calling test goes on unless it checks for the
// failure itself.
inline void ExpectModePage(const windows::ModePageProfile& profile, const ExpectedModePage& expected)
{
    testsupport::Prompts prompts;
    windows::ModePage page(profile);
    EXPECT_EQ(page.tableSheets->tabText(page.tableSheets->indexOf(page.deltaSheet)),
              QString::fromUtf8(expected.correctionSheet));
    EXPECT_EQ(qobject_cast<QGroupBox*>(page.functionsGroup)->title(),
              QString::fromUtf8(expected.functionsGroup));
    EXPECT_EQ(qobject_cast<QGroupBox*>(page.geometryGroup)->title(), QString::fromUtf8(expected.geometryGroup));
    // The next line dereferences the label, so a missing one has to stop the check here.
    ASSERT_NE(page.hiddenPerekosLabel, nullptr);
    EXPECT_EQ(page.hiddenPerekosLabel->text(), QString::fromUtf8(expected.hiddenPerekosLabel));
    EXPECT_EQ(page.equipmentCombo->itemText(1), QString::fromUtf8(expected.equipmentItem1));
    EXPECT_EQ(page.autoCorrectionBox->isHidden(), !expected.showsAutoCorrection);
    for (std::size_t i = 0; i < expected.startValues.size(); ++i)
        EXPECT_EQ(page.thresholdSpins[i]->value(), expected.startValues[i]) << i;

    records::TModeRecord read{};
    read.Equipment = 1;
    read.CoefMode = 1.5f;
    read.DeltaL[3] = -0.0123456f; // the axis (0) gives 0
    // Starting from zero, bit 5 can be set after the apply only if the page sets it.
    read.FlagsB = 0;
    page.showRecord(read);
    // The edit differs from the record's 1.5, so 2.5 afterwards means the page stored it and 1.5
    // means it kept the old value.
    page.modeCoefficientEdit->setText(QStringLiteral("2,5"));
    page.correctionDY1Edit->setText(QStringLiteral("0,7"));
    records::TModeRecord applied = read;
    ASSERT_TRUE(page.applyTo(applied));
    EXPECT_EQ(applied.FlagsB & records::kModeFlagB5, expected.setsFlagB5 ? records::kModeFlagB5 : 0);
    EXPECT_EQ(applied.DeltaL[3], expected.recomputesCorrections ? 0.0f : -0.0123456f);
    EXPECT_EQ(applied.CoefMode, expected.storesModeCoefficient ? 2.5f : 1.5f);
    EXPECT_EQ(applied.PopravkaDY1, 0.7f);

    // An empty reach does not convert, which makes the whole apply fail.
    page.minReachEdit->clear();
    records::TModeRecord failed = applied;
    prompts.expectMessage(QString::fromUtf8(expected.applyFailed));
    EXPECT_FALSE(page.applyTo(failed));
    // Comparing the raw bytes also catches a field that was written before the failure.
    EXPECT_EQ(std::memcmp(&failed, &applied, sizeof failed), 0);
}

} // namespace modepagetest
