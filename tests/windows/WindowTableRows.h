#pragma once
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>

#include "tests/windows/WindowTableChecks.h"

namespace windowtable
{

// One row of a program's window table: what the engineer does, and the windows it must have shown.
template <class Fixture> struct Row {
    const char* name;
    std::function<void(Fixture&)> run;
    QStringList windows; // objectNames of the windows the row must have looked at
};

template <class Fixture> void PrintTo(const Row<Fixture>& row, std::ostream* os)
{
    *os << row.name;
}

template <class Fixture> std::string RowName(const ::testing::TestParamInfo<Row<Fixture>>& row)
{
    return row.param.name;
}

// The row's windows were looked at, and the looker found nothing that the rules do not expect.
inline void ExpectRowWhole(const WindowLooker& looker, const QStringList& windows, const TableRules& rules)
{
    for (const QString& name : windows)
        EXPECT_TRUE(looker.seen.contains(name)) << "not looked at: " << name.toStdString();
    QList<Finding> known;
    const QList<Finding> faults = Unexpected(looker.findings, rules, &known);
    if (!known.isEmpty())
        std::cout << "Known faults, reported and being mended:" << Describe(known).toStdString() << '\n';
    EXPECT_TRUE(faults.isEmpty()) << Describe(faults).toStdString();
}

// The rules every program starts from: the Latin words of all three, no known faults.
inline TableRules BaseRules()
{
    TableRules rules;
    rules.latinAllowed = CommonLatinAllowed();
    return rules;
}

} // namespace windowtable

// The table's one test of a program: each row run by the fixture, its windows looked at. The fixture
// holds `std::optional<windowtable::WindowLooker> looker`; Rules() gives the program's rules.
#define WINDOW_TABLE_TEST(Fixture, rows)                                                                     \
    TEST_P(Fixture, EveryWindowWholeOnTheScreenWithTextUncutRussianAndNoControlsOverlapping)                 \
    {                                                                                                        \
        GetParam().run(*this);                                                                               \
        windowtable::ExpectRowWhole(*looker, GetParam().windows, Rules());                                   \
    }                                                                                                        \
    INSTANTIATE_TEST_SUITE_P(Windows, Fixture, ::testing::ValuesIn(rows), windowtable::RowName<Fixture>)
