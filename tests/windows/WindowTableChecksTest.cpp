/*
 * Tests the window checker on small windows whose single fault, or lack of one, is known
 * beforehand. The kCases rows feed one parameterised test that builds a dialog, shows it at a
 * fixed size, runs CheckWindow and compares the findings with the row. Separate tests cover
 * windows that leave or outgrow the screen, pages that have to be scrolled, the font in use and
 * the split between known and new faults. The tests that show a window wait for it before
 * checking, since sizes and positions are settled only once it is up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/windows/WindowTableChecks.h"

namespace
{

// One row is one test. The name becomes the tail of the test's name, so it must be unique and made
// of letters and digits.
struct CheckCase {
    const char* name;
    // Builds the window's content; the window has a layout-free 400x300 client area.
    std::function<void(QDialog&)> build;
    // What one finding must say; empty: the window must give none.
    QString expected;
};

// GoogleTest finds this overload through the namespace of CheckCase; without it a failing row
// would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// The window owns the button, so no case deletes it. A button left without a name does not come
// under the overlap rule for "sPanel0".
QPushButton* button(QDialog& w, const QString& text, const QRect& at, const QString& name = {})
{
    auto* b = new QPushButton(text, &w);
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& at)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(at);
    return l;
}

const CheckCase kCases[] = {
    {"WholeRussianWindowGivesNothing",
     [](QDialog& w) {
         // The layout gives both controls the room their text asks for. The Latin "IP4" and
         // "Wi-Fi" pass because the test takes its allowed words from CommonLatinAllowed().
         auto* column = new QVBoxLayout(&w);
         column->addWidget(new QLabel(QStringLiteral("Сетевой адрес прибора (IP4)")));
         column->addWidget(new QPushButton(QStringLiteral("Подключиться к Wi-Fi")));
     },
     {}},
    {"LabelNarrowerThanItsText",
     [](QDialog& w) { label(&w, QStringLiteral("Нормировка датчиков нагрузки"), QRect(10, 10, 40, 20)); },
     QStringLiteral("its text needs")},
    {"ButtonLowerThanItsText",
     [](QDialog& w) { button(w, QStringLiteral("Записать"), QRect(10, 10, 200, 4)); },
     QStringLiteral("its text needs")},
    {"EnglishCaption", [](QDialog& w) { button(w, QStringLiteral("Cancel"), QRect(10, 10, 200, 30)); },
     QStringLiteral("shows English \"Cancel\"")},
    {"TwoButtonsOnTopOfEachOther",
     [](QDialog& w) {
         // The first button covers x 10 to 109 and y 10 to 39, the second x 60 to 159 and y 20 to
         // 49, so they share an area of 50 by 20 px.
         button(w, QStringLiteral("Да"), QRect(10, 10, 100, 30));
         button(w, QStringLiteral("Нет"), QRect(60, 20, 100, 30));
     },
     QStringLiteral("overlap")},
    {"DesignedOverlapAllowed",
     [](QDialog& w) {
         // Same rectangles as in the case before; only the object name differs, and that name is
         // what the test's overlap rule lets pass.
         button(w, QStringLiteral("Да"), QRect(10, 10, 100, 30), QStringLiteral("sPanel0"));
         button(w, QStringLiteral("Нет"), QRect(60, 20, 100, 30));
     },
     {}},
    {"ButtonPartlyOutsideTheWindow",
     [](QDialog& w) { button(w, QStringLiteral("Выход"), QRect(350, 10, 100, 30)); },
     QStringLiteral("is cut by")},
    {"PageScrollingSideways",
     [](QDialog& w) {
         auto* column = new QVBoxLayout(&w);
         auto* area = new QScrollArea;
         auto* page = new QWidget;
         // The scroll area does not resize its page, so the page keeps its minimum width of 900 px
         // in a window 400 px wide and can only be seen by scrolling.
         page->setMinimumSize(900, 100);
         area->setWidget(page);
         column->addWidget(area);
     },
     QStringLiteral("scrolls sideways")},
    {"ValueWiderThanItsEdit",
     [](QDialog& w) {
         auto* edit = new QLineEdit(QStringLiteral("Кран автомобильный КА-25"), &w);
         edit->setGeometry(10, 10, 90, 24);
     },
     QStringLiteral("shows \"Кран автомобильный КА-25\" cut")},
    {"ValueWiderThanItsSpinBox",
     [](QDialog& w) {
         auto* spin = new QDoubleSpinBox(&w);
         // Range and decimals go before the value: under the defaults, 0 to 99.99 with two
         // decimals, setValue would clamp the number to 99.99, too short to test the 70 px field.
         spin->setRange(0, 1e9);
         spin->setDecimals(6);
         spin->setValue(123456789.123456);
         spin->setGeometry(10, 10, 70, 24);
     },
     QStringLiteral("QDoubleSpinBox (no name) shows")},
    {"ValueThatFitsItsEdit",
     [](QDialog& w) {
         // Same text as in the edit that cuts it at 90 px; here the layout stretches both fields
         // across the window.
         auto* column = new QVBoxLayout(&w);
         column->addWidget(new QLineEdit(QStringLiteral("Кран автомобильный КА-25")));
         auto* spin = new QDoubleSpinBox;
         spin->setValue(12.5);
         column->addWidget(spin);
     },
     {}},
};

class WindowTableChecks : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(WindowTableChecks, FindWhatTheEngineerWouldSeeWrongAndNothingElse)
{
    const CheckCase& c = GetParam();
    QDialog window;
    window.setObjectName(QStringLiteral("probe"));
    window.setWindowTitle(QStringLiteral("Проба"));
    // Content is built before show(), because a child added to a window already visible stays
    // hidden until it is shown itself.
    c.build(window);
    // The cases' rectangles count on this size: the button at x 350 is 100 px wide, so it ends 50
    // px past the right edge.
    window.setMinimumSize(400, 300);
    window.resize(400, 300);
    // Well inside the screen, so that no finding about the position joins the one the row expects.
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(windowtable::WaitUntilShown(&window));

    windowtable::TableRules rules;
    rules.latinAllowed = windowtable::CommonLatinAllowed();
    rules.overlaps = {{QStringLiteral("sPanel0"), QStringLiteral("*")}};
    const QList<windowtable::Finding> found =
        windowtable::CheckWindow(&window, QStringLiteral("probe"), rules);
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(found.isEmpty()) << windowtable::Describe(found).toStdString();
    } else {
        // Exactly one finding is required, so a row also fails when its fault sets off a second
        // one. The assertion also guards found[0] against an empty list.
        ASSERT_EQ(found.size(), 1) << windowtable::Describe(found).toStdString();
        EXPECT_TRUE(found[0].what.contains(c.expected)) << found[0].what.toStdString();
    }
}

TEST(WindowTableChecksScreen, AWindowAboveTheScreenIsReported)
{
    QDialog window;
    window.setObjectName(QStringLiteral("probe"));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(windowtable::WaitUntilShown(&window));
    // At y = -100 the upper half of the 200 px window lies above the screen. The events are
    // processed so that the move has taken effect before the check.
    window.move(0, -100);
    QCoreApplication::processEvents();
    const QList<windowtable::Finding> found = windowtable::CheckWindow(&window, QStringLiteral("probe"), {});
    ASSERT_EQ(found.size(), 1) << windowtable::Describe(found).toStdString();
    EXPECT_TRUE(found[0].what.contains(QStringLiteral("not wholly on the screen")));
    EXPECT_EQ(window.screen()->geometry(), QRect(0, 0, 1280, 1024)); // the table's screen
}

TEST(WindowTableChecksScreen, AMinimumSizeLargerThanTheScreenIsReported)
{
    QDialog window;
    window.setObjectName(QStringLiteral("probe"));
    // One pixel over the available width is the smallest excess: 1281 where 1280 are free. The
    // number of findings is left open, so others on the same window do not fail the test.
    window.setMinimumSize(window.screen()->availableGeometry().width() + 1, 200);
    window.show();
    ASSERT_TRUE(windowtable::WaitUntilShown(&window));
    const QList<windowtable::Finding> found = windowtable::CheckWindow(&window, QStringLiteral("probe"), {});
    EXPECT_TRUE(windowtable::Describe(found).contains(QStringLiteral("does not fit on the screen")))
        << windowtable::Describe(found).toStdString();
}

// A window 300 px high whose page is taller by the given height: the page must be shown whole only when the
// screen has room for the taller window.
struct PageCase {
    // Minimum height of the page in pixels; the window itself is opened 300 px high in each case.
    int pageHeight;
    bool reported;
};

class WindowTableChecksPages : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(WindowTableChecksPages, APageScrolledAwayIsReportedWhereTheScreenHasRoomForIt)
{
    QDialog window;
    window.setObjectName(QStringLiteral("probe"));
    auto* column = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    // The page follows the width of the area, so only its minimum height can make it scroll.
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    page->setMinimumHeight(GetParam().pageHeight);
    area->setWidget(page);
    column->addWidget(area);
    window.resize(400, 300);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(windowtable::WaitUntilShown(&window));
    const QList<windowtable::Finding> found = windowtable::CheckPagesWhole(&window, QStringLiteral("probe"));
    ASSERT_EQ(found.size(), GetParam().reported ? 1 : 0) << windowtable::Describe(found).toStdString();
    if (GetParam().reported) {
        EXPECT_TRUE(found[0].what.contains(QStringLiteral("screen has room")));
    }
}

// On a screen 1024 px high, 200 fits the window as it is, 600 is cut but would fit a taller window
// and is reported, and 3000 fits no window there, so scrolling is accepted.
INSTANTIATE_TEST_SUITE_P(Heights, WindowTableChecksPages,
                         ::testing::Values(PageCase{200, false}, PageCase{600, true}, PageCase{3000, false}));

// QFontInfo gives the family really in use, where QFont would only repeat the one asked for, even
// if it is not installed.
TEST(WindowTableChecksScreen, TextIsMeasuredInTheFontTheSetUpInstalls)
{
    // Sizes of texts are the same on every machine only in the same font: the one scripts/setup installs.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

TEST(WindowTableChecksExpected, AKnownFaultIsSetApartFromTheOthers)
{
    windowtable::TableRules rules;
    // Window, part of the state and part of the finding's text must all match. "monitoring" picks
    // the first finding below; the second fails on its state "alone", the third on its window
    // Form9.
    rules.expected = {
        {QStringLiteral("Form11"), QStringLiteral("monitoring"), QStringLiteral("off"), QString()}};
    const QList<windowtable::Finding> findings = {
        {QStringLiteral("Form11"), QStringLiteral("after the monitoring window"),
         QStringLiteral("off the screen")},
        {QStringLiteral("Form11"), QStringLiteral("alone"), QStringLiteral("off the screen")},
        {QStringLiteral("Form9"), QStringLiteral("after the monitoring window"),
         QStringLiteral("off the screen")},
    };
    QList<windowtable::Finding> known;
    // Matching findings go to known, the rest are returned in their original order, which the
    // indexes below rely on.
    const QList<windowtable::Finding> left = windowtable::Unexpected(findings, rules, &known);
    ASSERT_EQ(known.size(), 1);
    EXPECT_EQ(known[0].state, findings[0].state);
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].state, QStringLiteral("alone"));
    EXPECT_EQ(left[1].window, QStringLiteral("Form9"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowTableChecks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& row) {
                             // Without this the tests would be numbered instead of named after
                             // their rows.
                             return std::string(row.param.name);
                         });

} // namespace
