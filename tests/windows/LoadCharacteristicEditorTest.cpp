/*
 * Tests the load-characteristic editor and the fit behind it. The editor copies a table and three
 * coefficients from its owner, fits new coefficients to the table, draws the curve, and writes
 * back to the owner only when accepted. FitLoadMoment is tested alone first; the dialog tests then
 * run once for each of two profiles, which differ in whether row 1 and row 2 loads mirror each
 * other and whether calculating waits for an edit. Expected prompts are announced before the call
 * that raises them.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <array>
#include <gtest/gtest.h>

#include "windows/LoadChart.h"
#include "windows/LoadCharacteristicEditor.h"
#include "testsupport/TestSupport.h"
#include "tests/windows/LoadCharacteristicEditorChecks.h"
#include "tests/windows/LoadTableTestOwner.h"

using loadeditortest::TypeInto;
using loadeditortest::TypeIntoCell;
using windows::LoadCharacteristicEditor;
using Profile = windows::LoadCharacteristicEditorProfile;
using Rows = QList<QPair<QString, QString>>;

namespace
{

const QString kCheckValues = QStringLiteral("Проверьте правильность введенных значений");

// Row 1 opens the characteristic; rows 2 to 4 carry the load moments 22, 28 and 52; row 5 is at reach 0.
const Rows kExample{{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"8", "6,5"}};

// The form keeps working with owner, so owner is declared before it and destroyed after it.
class MakeGruz : public ::testing::TestWithParam<Profile>
{
protected:
    // The owner gets its data after the form is built, so a test has to load it by loadFromOwner()
    // or by running the dialog before it relies on the example.
    MakeGruz() : form(GetParam(), &owner)
    {
        owner.setTable(kExample);
        owner.setCoefficients("1,5", "2,5", "-0,25");
    }
    bool followsTyping() const { return GetParam().followsTyping; }
    bool waitsForAnEdit() const { return GetParam().calculatesOnlyAfterAnEdit; }
    // Column first, then row, the reverse of QTableWidget's own calls.
    QString cell(int col, int row) const { return windows::GridCell(*form.tableGrid, col, row); }
    QStringList coefficients() const
    {
        return {form.coefficientMaEdit->text(), form.coefficientMbEdit->text(),
                form.coefficientMcEdit->text()};
    }
    QStringList ownerCoefficients() const
    {
        return {owner.editA->text(), owner.editB->text(), owner.editC->text()};
    }

    testsupport::Prompts prompts;
    testsupport::LoadTableTestOwner owner;
    LoadCharacteristicEditor form;
};

} // namespace

// The fit finds ma + mb * r + mc * r * r for the load moment, which is load times reach. With 20,
// 0 and 0.5 the reaches 2, 4 and 8 give 22, 28 and 52, the same as 2 * 11, 4 * 7 and 8 * 6.5.
TEST(LoadMomentFit, ExampleGivesTheSinglePrecisionCoefficients)
{
    const std::array<float, 3> reach{2, 4, 8};
    const std::array<float, 3> load{11, 7, 6.5f};
    const auto fit = windows::FitLoadMoment(reach.data(), load.data(), 3);
    ASSERT_TRUE(fit.has_value());
    // The digits are compared as text to pin the rounding itself, so a fit computed in double
    // precision would fail here although it is closer to the exact solution.
    EXPECT_EQ(QString::number(fit->ma, 'g', 7), "19.99996");
    EXPECT_EQ(QString::number(fit->mb, 'f', 5), "0.00002");
    EXPECT_EQ(QString::number(fit->mc, 'g', 6), "0.499998");
    // Not the exact solution 20, 0, 0.5: every stored step rounds to single precision.
    EXPECT_NE(fit->ma, 20.0f);
    EXPECT_NE(fit->mb, 0.0f);
}

// Three coefficients need three different reaches; with fewer the system has no single solution,
// and the fit must return nothing rather than numbers. In the last case the reaches differ, but
// the fourth power of 2e10 is already 1.6e41, while a float ends near 3.4e38.
TEST(LoadMomentFit, SingularSystemsGiveNoCoefficients)
{
    struct Case {
        const char* name;
        std::array<float, 3> reach, load;
        int n;
    };
    const QList<Case> cases{
        {"no samples", {0, 0, 0}, {0, 0, 0}, 0},
        {"one sample", {2, 0, 0}, {11, 0, 0}, 1},
        {"two samples", {2, 4, 0}, {11, 7, 0}, 2},
        {"equal reaches", {3, 3, 3}, {5, 6, 7}, 3},
        // Rounding leaves these pivots a little off zero; the elimination would give arbitrary numbers.
        {"equal reaches, inexact", {7.7f, 7.7f, 7.7f}, {11, 7, 6}, 3},
        {"two different reaches", {2, 4, 4}, {11, 7, 6}, 3},
        {"sums beyond single precision", {2e10f, 4e10f, 8e10f}, {1, 2, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(windows::FitLoadMoment(c.reach.data(), c.load.data(), c.n).has_value());
    }
}

TEST_P(MakeGruz, OpensFromItsOwnerFitsAndCopiesBack)
{
    // exec() blocks until the dialog is finished, so the steps are queued first and run inside its
    // event loop. The click on okButton at the end is what lets exec() return.
    QTimer::singleShot(0, &form, [this] {
        EXPECT_EQ(cell(0, 0), "№ зоны");
        EXPECT_EQ(cell(1, 0), "Вылет, м");
        EXPECT_EQ(cell(2, 0), "Нагрузка, т");
        EXPECT_EQ(cell(0, 16), "15");
        EXPECT_EQ(cell(2, 4), "6,5");
        EXPECT_EQ(coefficients(), (QStringList{"1,5", "2,5", "-0,25"}));
        EXPECT_EQ(form.calculateButton->isEnabled(), !waitsForAnEdit());
        // A click on a disabled button does nothing, so the waiting profile needs the grid to be
        // entered first.
        if (waitsForAnEdit())
            form.gridEntered();
        form.calculateButton->click();
        // The fields show one decimal: 19.99996 becomes 20,0 and 0.499998 becomes 0,5.
        EXPECT_EQ(coefficients(), (QStringList{"20,0", "0,0", "0,5"}));
        EXPECT_EQ(form.calculateButton->isEnabled(), !waitsForAnEdit());
        // The chart shows all four rows with values, although the fit leaves out row 1.
        EXPECT_EQ(form.curveChart->shown().points.size(), 4);
        EXPECT_EQ(form.curveChart->shown().curve.size(), 12);
        // Written after the fit, so these cells are not part of the calculation and meet only the
        // copying on OK.
        windows::SetGridCell(*form.tableGrid, 1, 5, "10");
        windows::SetGridCell(*form.tableGrid, 2, 5, "bad");
        form.okButton->click();
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(ownerCoefficients(), (QStringList{"20,0", "0,0", "0,5"}));
    EXPECT_EQ(owner.cell(1, 1), "1,5");
    EXPECT_EQ(owner.cell(2, 4), "6,5");
    // The copy is unchecked: the owner's own chart reports the text.
    EXPECT_EQ(owner.cell(1, 5), "10");
    EXPECT_EQ(owner.cell(2, 5), "bad");
    EXPECT_EQ(owner.grid->rowCount(), 17);
}

// Each table fails for its own reason: numbers take a decimal comma, so 4.0 does not convert; 1e39
// exceeds the float range; and an early end or repeated reaches leave fewer than three different
// reaches from row 2 on.
TEST_P(MakeGruz, TablesTheFitCannotUseChangeNothing)
{
    // clang-format off
    const QList<QPair<const char*, Rows>> cases{
        {"reach with a point", {{"1,5", "11"}, {"2", "11"}, {"4.0", "7"}, {"8", "6,5"}}},
        {"load not a number", {{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"8", "six"}}},
        {"empty load", {{"1,5", "11"}, {"2", "11"}, {"4", ""}, {"8", "6,5"}}},
        {"zero load in row 3", {{"1,5", "11"}, {"2", "11"}, {"4", "0"}, {"8", "6,5"}}},
        {"two rows only", {{"1,5", "11"}, {"2", "11"}, {"4", "7"}}},
        {"equal reaches", {{"1,5", "11"}, {"3", "11"}, {"3", "7"}, {"3", "6,5"}}},
        {"two different reaches", {{"1,5", "11"}, {"2,3", "11"}, {"4,7", "7"}, {"4,7", "6"}, {"2,3", "5"}}},
        {"load beyond single precision", {{"1,5", "11"}, {"2", "1e39"}, {"4", "7"}, {"8", "6,5"}}},
    };
    // clang-format on
    for (const auto& [name, rows] : cases) {
        SCOPED_TRACE(name);
        owner.setTable(rows);
        form.loadFromOwner();
        // Enables the button in the waiting profile, so the check at the end of the loop shows
        // that a failed calculation leaves it enabled, unlike a successful one.
        form.gridEntered();
        const windows::LoadChart before = form.curveChart->shown();
        prompts.expectMessage(kCheckValues);
        form.calculate();
        // Nothing pending means that the announced message really appeared.
        EXPECT_EQ(prompts.pending(), 0);
        EXPECT_EQ(coefficients(), (QStringList{"1,5", "2,5", "-0,25"}));
        EXPECT_EQ(form.curveChart->shown(), before);
        EXPECT_TRUE(form.calculateButton->isEnabled());
    }
    // A bad cell below the first zero row is never read.
    owner.setTable(kExample + Rows{{"0", "0"}, {"x", "y"}});
    // Loading again brings back the owner's coefficients, so the fitted values below cannot be
    // left over from an earlier case.
    form.loadFromOwner();
    form.calculate();
    EXPECT_EQ(coefficients(), (QStringList{"20,0", "0,0", "0,5"}));
}

TEST_P(MakeGruz, ClearThenOkWritesZeroIntoEveryReachAndLoad)
{
    form.loadFromOwner();
    EXPECT_FALSE(form.curveChart->shown().points.isEmpty());
    form.clearTable();
    EXPECT_TRUE(form.curveChart->shown().points.isEmpty());
    EXPECT_TRUE(form.curveChart->shown().curve.isEmpty());
    form.applyToOwner();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Row 0 holds the headings. Zone numbers survive the clearing, so row r still shows r - 1.
    for (int r = 1; r < 17; ++r) {
        EXPECT_EQ(owner.cell(0, r), QString::number(r - 1));
        EXPECT_EQ(owner.cell(1, r), "0") << r;
        EXPECT_EQ(owner.cell(2, r), "0") << r;
    }
    // Clearing empties the table only; the coefficients go back to the owner as they came.
    EXPECT_EQ(ownerCoefficients(), (QStringList{"1,5", "2,5", "-0,25"}));
    owner.DrawLoadChart();
    EXPECT_TRUE(owner.chart->shown().points.isEmpty());
    EXPECT_TRUE(owner.chart->shown().curve.isEmpty());
}

TEST_P(MakeGruz, CancelCopiesNothingAndTheNextShowReloads)
{
    // The engineer reads the dialog in Russian, its cancel button included.
    EXPECT_EQ(form.cancelButton->text(), QStringLiteral("Отмена"));
    form.loadFromOwner();
    form.clearTable();
    form.coefficientMaEdit->setText("7,0");
    form.cancelButton->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(owner.cell(2, 2), "11");
    EXPECT_EQ(ownerCoefficients(), (QStringList{"1,5", "2,5", "-0,25"}));
    // The form still holds the cleared table and the typed 7,0 after a cancel; loading again is
    // what replaces them.
    form.loadFromOwner();
    EXPECT_EQ(cell(2, 2), "11");
    EXPECT_EQ(coefficients(), (QStringList{"1,5", "2,5", "-0,25"}));
}

// The edits build on each other. With mirroring, 12 in row 1 also lands in row 2, and 9,5 in row 2
// then replaces both. Without it each row keeps its own value, so row 1 still holds 12.
TEST_P(MakeGruz, TypingALoadOfRow1Or2MirrorsItOnlyWhereTheGridFollowsTyping)
{
    form.show();
    TypeIntoCell(form.tableGrid, 2, 1, "12");
    EXPECT_EQ(cell(2, 2), followsTyping() ? "12" : "11");
    TypeIntoCell(form.tableGrid, 2, 2, "9,5");
    EXPECT_EQ(cell(2, 1), followsTyping() ? "9,5" : "12");
    // Reaches are never mirrored.
    TypeIntoCell(form.tableGrid, 1, 1, "3");
    EXPECT_EQ(cell(1, 2), "2");
    form.hide();

    if (followsTyping()) {
        // Reloading sets both loads to 11 again. The handler is then called without a cell editor,
        // so the 12 in row 2 can come only from the handler.
        form.loadFromOwner();
        form.cellEdited(2, 1, "12");
        EXPECT_EQ(cell(2, 2), "12");
        form.cellEdited(2, 2, "8");
        EXPECT_EQ(cell(2, 1), "8");
    }
}

TEST_P(MakeGruz, CalcButtonFollowsTheProfile)
{
    EXPECT_EQ(form.calculateButton->isEnabled(), !waitsForAnEdit());
    form.loadFromOwner();
    // The form is not shown and cannot take real focus, so the event is sent directly. Focus on
    // the grid is enough to enable the button, without any edit.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(form.tableGrid, &focusIn);
    EXPECT_TRUE(form.calculateButton->isEnabled());
    form.calculate();
    EXPECT_EQ(form.calculateButton->isEnabled(), !waitsForAnEdit());
    if (waitsForAnEdit()) {
        // An edited cell enables the button again after a calculation has disabled it.
        form.cellEdited(1, 5, "1");
        EXPECT_TRUE(form.calculateButton->isEnabled());
    }
}

TEST_P(MakeGruz, CoefficientEditsFilterKeysAndLimitOnlyWhatIsTyped)
{
    const QList<QPair<QChar, QChar>> keys{{'.', ','},   {',', ','},     {'7', '7'},     {'-', '-'},
                                          {'\b', '\b'}, {'a', QChar()}, {' ', QChar()}, {'e', QChar()}};
    for (const auto& [typed, passed] : keys) {
        // The filter changes the key in place: a point becomes a comma, and a null QChar means
        // that the key is dropped.
        QChar key = typed;
        form.filterCoefficientKey(key);
        EXPECT_EQ(key, passed) << int(typed.unicode());
    }
    form.coefficientMbEdit->clear();
    TypeInto(form.coefficientMbEdit, "-1.5x");
    EXPECT_EQ(form.coefficientMbEdit->text(), "-1,5");
    // Typing stops at seven characters: -1,5 has four, so only 1, 2 and 3 of the five digits fit.
    TypeInto(form.coefficientMbEdit, "12345");
    EXPECT_EQ(form.coefficientMbEdit->text(), "-1,5123");

    // A longer coefficient from the owner arrives whole and can be shortened, not lengthened.
    owner.editC->setText("-1234,5678");
    form.loadFromOwner();
    EXPECT_EQ(form.coefficientMcEdit->text(), "-1234,5678");
    TypeInto(form.coefficientMcEdit, "9");
    EXPECT_EQ(form.coefficientMcEdit->text(), "-1234,5678");
    // The text has ten characters, over the typing limit, yet backspace still has to work and
    // leaves nine.
    TypeInto(form.coefficientMcEdit, "\b");
    EXPECT_EQ(form.coefficientMcEdit->text(), "-1234,567");
}

TEST_P(MakeGruz, CoefficientThatDoesNotConvertIsReportedAndLeavesTheChart)
{
    form.loadFromOwner();
    const windows::LoadChart before = form.curveChart->shown();
    // Makes sure that there is a curve to keep; with an empty chart the comparison below would
    // prove little.
    ASSERT_EQ(before.curve.size(), 12);
    form.coefficientMaEdit->setText("1e");
    prompts.expectException();
    // The cells are set to zero before the coefficient 1e fails to convert, so the grid ends up
    // cleared while the chart keeps its former curve.
    form.clearTable();
    EXPECT_EQ(form.curveChart->shown(), before);
    EXPECT_EQ(cell(1, 2), "0");
}

// The two ways the programs' editors react.
INSTANTIATE_TEST_SUITE_P(BothProfiles, MakeGruz,
                         ::testing::Values(Profile{.followsTyping = true, .calculatesOnlyAfterAnEdit = true},
                                           Profile{.followsTyping = false, .calculatesOnlyAfterAnEdit = false}),
                         [](const auto& param) {
                             return param.param.followsTyping ? "FollowsTypingCalculatesAfterAnEdit"
                                                              : "LeavesTheGridAlwaysCalculates";
                         });
