/*
 * Checks the names ComponentName gives to the Field and List values. Both loops gather names in
 * one set, whose size then shows whether two values share a name.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "ReportFixture.h"
#include "reports/ReportSource.h"

using namespace reports;

namespace
{

TEST(ReportSource, EveryFieldAndListHasAComponentNameOfItsOwn)
{
    QSet<QString> names;
    // The cast from a counter relies on the enumerators running from 0 without gaps.
    for (int i = 0; i < kFieldCount; ++i) {
        const QString name = ComponentName(static_cast<Field>(i));
        EXPECT_FALSE(name.isEmpty()) << i;
        names.insert(name);
    }
    for (int i = 0; i < kListCount; ++i) {
        const QString name = ComponentName(static_cast<List>(i));
        EXPECT_TRUE(name.startsWith(QStringLiteral("lv"))) << i;
        names.insert(name);
    }
    // A set drops duplicates, so one name used twice, even by a field and a list, makes the size
    // fall short of the sum.
    EXPECT_EQ(names.size(), kFieldCount + kListCount);
    // Uniqueness would not notice two names swapped, so a few pairs are pinned.
    EXPECT_EQ(ComponentName(Field::CraneType), QStringLiteral("eMarka"));
    EXPECT_EQ(ComponentName(Field::CraneCapacity), QStringLiteral("eSumGruz"));
    EXPECT_EQ(ComponentName(Field::ProgramVersion), QStringLiteral("lVersion"));
    EXPECT_EQ(ComponentName(Field::AdjusterCertificate), QStringLiteral("eNomer_Ydostovereniya"));
    EXPECT_EQ(ComponentName(Field::PeriodFromTime), QStringLiteral("sTimePicker1"));
    EXPECT_EQ(ComponentName(Field::PeriodTotalLoad), QStringLiteral("deSumNagruz"));
    EXPECT_EQ(ComponentName(List::WorkCycles), QStringLiteral("lvLast"));
    EXPECT_EQ(ComponentName(List::PeriodCycles), QStringLiteral("lvLasts"));
    EXPECT_EQ(ComponentName(List::MechanismHours), QStringLiteral("lvTimes"));
}

} // namespace
