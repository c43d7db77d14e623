/*
 * Checks the sensor normalisation window together with the arithmetic and state behind it.
 * RecalculatedNominal() scales a nominal code by the ratio of required to actual load, and
 * ServiceState holds the selected sensor and the requests. The window fills and empties its edits,
 * offers or withholds the sensor buttons, and turns a press into a request flag in its state. A
 * profile supplies the texts and the number of visible outputs, so most tests build their window
 * from one of two profiles.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>
#include <limits>

#include "testsupport/TestSupport.h"
#include "windows/ServiceNormalisationWindow.h"

namespace
{

using windows::RecalculatedNominal;

// One row of the recalculation table. An empty expected value means that the recalculation is
// refused.
struct RecalculationCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    double zero, nominal, required, actual;
    // The range of the field that takes the result, both ends included: -32768 to 32767 for a
    // signed 16-bit field, 0 to 65535 for an unsigned one.
    int minimum, maximum;
    std::optional<int> expected;
};

class Recalculation : public ::testing::TestWithParam<RecalculationCase>
{
};

TEST_P(Recalculation, ScalesTheSpanByRequiredOverActualWithinTheFieldRange)
{
    const RecalculationCase& c = GetParam();
    EXPECT_EQ(RecalculatedNominal(c.zero, c.nominal, c.required, c.actual, c.minimum, c.maximum), c.expected);
}

// Serves the InfiniteLoad row: dividing by an actual load of 1 leaves the result infinite, and
// that must be refused before any conversion to int.
constexpr double kInf = std::numeric_limits<double>::infinity();

// A window with every output and the texts in tonnes.
windows::ServiceWindowProfile eightOutputs()
{
    // The labels carry the unit and the caption is in capitals, unlike in the two-output profile,
    // so a text taken from the wrong profile shows up.
    return {
        .caption = QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик, т"),
        .actualLoadLabel = QStringLiteral("Реально нагружено, т"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не будет произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не будет произведён."),
        .visibleOutputs = windows::kServiceOutputs,
    };
}

// A window with two outputs.
windows::ServiceWindowProfile twoOutputs()
{
    return {
        .caption = QStringLiteral("Нормировка датчиков"),
        .requiredLoadLabel = QStringLiteral("Номинальное нагрузка на датчик"),
        .actualLoadLabel = QStringLiteral("Реально нагружено"),
        .zeroLoadMessage = QStringLiteral("Значение в поле \"Реально нагружено\" отсутствует или равно нулю! "
                                          "Пересчёт не произведён."),
        .zeroRequiredLoadMessage = QStringLiteral("Значение в поле \"Номинальное нагрузка на датчик\" отсутствует "
                                                  "или равно нулю! Пересчёт не произведён."),
        .visibleOutputs = 2,
    };
}

// The result is zero + (nominal - zero) * required / actual. Signed: 1000 + 10000 * 10 / 8 =
// 13500. FractionCut: 10 / 3 gives 3, and its negative twin gives -3, where rounding down would
// give -4. AboveSigned: 1000 + 70000 = 71000 does not fit and is refused, not clamped. BelowZero:
// 1000 - 500 * 3 = -500 is below an unsigned field. ZeroRequired is refused although the formula
// would give 1000, while NoSpan is a valid result equal to the zero code.
INSTANTIATE_TEST_SUITE_P(
    ServiceNormalisation, Recalculation,
    ::testing::Values(RecalculationCase{"Signed", 1000, 11000, 10.0, 8.0, -32768, 32767, 13500},
                      RecalculationCase{"Unsigned", 1000, 21000, 5000, 4000, 0, 65535, 26000},
                      RecalculationCase{"FractionCut", 0, 10, 1.0, 3.0, -32768, 32767, 3},
                      RecalculationCase{"NegativeCutTowardZero", 0, -10, 1.0, 3.0, -32768, 32767, -3},
                      RecalculationCase{"AboveSigned", 1000, 11000, 7.0, 1.0, -32768, 32767, std::nullopt},
                      RecalculationCase{"AboveUnsigned", 1000, 60000, 2.0, 1.0, 0, 65535, std::nullopt},
                      RecalculationCase{"BelowZero", 1000, 500, 3.0, 1.0, 0, 65535, std::nullopt},
                      RecalculationCase{"ZeroActual", 1000, 11000, 10.0, 0.0, -32768, 32767, std::nullopt},
                      RecalculationCase{"ZeroRequired", 1000, 11000, 0.0, 8.0, -32768, 32767, std::nullopt},
                      RecalculationCase{"InfiniteLoad", 1000, 11000, kInf, 1.0, -32768, 32767, std::nullopt},
                      RecalculationCase{"NoSpan", 1000, 1000, 10.0, 8.0, -32768, 32767, 1000}),
    [](const ::testing::TestParamInfo<RecalculationCase>& c) { return std::string(c.param.name); });

TEST(ServiceState, SensorSkipFindsTheNextEnabledAndGivesUpAfterOneRound)
{
    windows::ServiceState s;
    s.sensorEnabled = {false, false, true, true};
    s.selectedSensor = 3;
    // Advancing wraps from the last sensor, 3, to 0 and pays no heed to the enabled flags. Sensor
    // 0 is disabled, so skipDisabledSensors() has to follow; it passes 0 and 1 and stops at 2.
    s.advanceSensor();
    EXPECT_EQ(s.selectedSensor, 0);
    EXPECT_TRUE(s.skipDisabledSensors());
    EXPECT_EQ(s.selectedSensor, 2);

    s.sensorEnabled = {};
    s.selectedSensor = 1;
    EXPECT_FALSE(s.skipDisabledSensors()); // returns instead of running round for ever
    // After a fruitless round the selection is back where it began, so a caller must go by the
    // returned value and not by the index.
    EXPECT_EQ(s.selectedSensor, 1);
}

TEST(ServiceNormalisationWindow, ShowingEmptiesTheValuesAndTheProfilesDiffer)
{
    windows::ServiceNormalisationWindow eight(eightOutputs());
    EXPECT_EQ(eight.windowTitle(), QStringLiteral("НОРМИРОВКА ДАТЧИКОВ"));
    EXPECT_EQ(eight.requiredLoadLabel->text(), QStringLiteral("Номинальное нагрузка на датчик, т"));
    EXPECT_FALSE(eight.recalculateButton->isEnabled());
    // Every edit gets a text first, so that the emptiness after onShow() proves something.
    for (QLineEdit* e :
         {eight.zeroEdit, eight.nominalEdit, eight.deltaEdit, eight.requiredLoadEdit, eight.actualLoadEdit})
        e->setText(QStringLiteral("12"));
    EXPECT_TRUE(eight.recalculateButton->isEnabled()); // a real load that is not 0 enables it
    eight.liveCodeLabel->setText(QStringLiteral("1  Д1:5"));
    eight.onShow();
    for (QLineEdit* e :
         {eight.zeroEdit, eight.nominalEdit, eight.deltaEdit, eight.requiredLoadEdit, eight.actualLoadEdit})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(eight.zeroEdit->palette().color(QPalette::Base), QColor(Qt::white));
    // The actual load is empty by now and the button is still enabled, so its state alone does not
    // prove that there is a load; requestRecalculation() has to check the load itself.
    EXPECT_TRUE(eight.recalculateButton->isEnabled()); // never disabled again by the frame
    eight.onCloseQuery();
    EXPECT_TRUE(eight.liveCodeLabel->text().isEmpty());
    // The window is not shown here, so isVisible() would be false for every box. isHidden() tells
    // only whether a box was hidden explicitly.
    for (QCheckBox* box : eight.outputBoxes)
        EXPECT_FALSE(box->isHidden());

    windows::ServiceNormalisationWindow two(twoOutputs());
    EXPECT_EQ(two.windowTitle(), QStringLiteral("Нормировка датчиков"));
    EXPECT_EQ(two.actualLoadLabel->text(), QStringLiteral("Реально нагружено"));
    for (int k = 0; k < windows::kServiceOutputs; ++k)
        EXPECT_EQ(two.outputBoxes[k]->isHidden(), k >= 2) << k;
}

TEST(ServiceNormalisationWindow, RecalculationPressIsRefusedWithoutARealLoad)
{
    windows::ServiceNormalisationWindow w(eightOutputs());
    w.state().recalculationRequested = false;
    // An empty text, a plain zero and a zero with a decimal comma all count as no load. Each must
    // bring up the profile's message and leave the request flag down.
    for (const QString& text : {QString(), QStringLiteral("0"), QStringLiteral("0,0")}) {
        testsupport::Prompts prompts;
        // Registered before the press, since the message comes up inside requestRecalculation().
        prompts.expectMessage(eightOutputs().zeroLoadMessage);
        w.actualLoadEdit->setText(text);
        EXPECT_FALSE(w.requestRecalculation());
        EXPECT_FALSE(w.state().recalculationRequested);
    }
    w.actualLoadEdit->setText(QStringLiteral("8,0"));
    EXPECT_TRUE(w.requestRecalculation());
    EXPECT_TRUE(w.state().recalculationRequested);
    w.state().clearRequests();
}

TEST(ServiceNormalisationWindow, ModeTakenAwayEmptiesItsValuesAndOffersNoSensorActionUntilItIsBack)
{
    windows::ServiceNormalisationWindow w(eightOutputs());
    for (QLineEdit* e : {w.zeroEdit, w.nominalEdit, w.deltaEdit, w.requiredLoadEdit, w.actualLoadEdit})
        e->setText(QStringLiteral("12"));
    w.modeLabel->setText(QStringLiteral("2"));
    ASSERT_TRUE(w.recalculateButton->isEnabled());

    // Taking a mode away takes three steps: the flag in the state, the emptied values and the
    // disabled actions. The way back below undoes the flag first and then enables the actions.
    w.state().modeRecordMissing = true;
    w.clearModeValues();
    w.setSensorActionsEnabled(false);
    for (QLineEdit* e : {w.zeroEdit, w.nominalEdit, w.deltaEdit, w.requiredLoadEdit})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(w.modeLabel->text().isEmpty());
    EXPECT_EQ(w.actualLoadEdit->text(), QStringLiteral("12")); // the engineer's own entry stays
    for (QToolButton* b : {w.selectSensorButton, w.takeZeroButton, w.takeNominalButton, w.recalculateButton})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A real load entered meanwhile does not offer the recalculation of a mode that is not there.
    w.actualLoadEdit->setText(QStringLiteral("8,0"));
    EXPECT_FALSE(w.recalculateButton->isEnabled());

    w.state().modeRecordMissing = false;
    // The recalculate button comes back along with the others because the actual load still holds
    // 8,0.
    w.setSensorActionsEnabled(true);
    for (QToolButton* b : {w.selectSensorButton, w.takeZeroButton, w.takeNominalButton, w.recalculateButton})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    w.actualLoadEdit->clear();
    // Emptying the load need not withdraw the button by itself, as the onShow() test above shows.
    // Switching the actions off and on makes the window look at the load again.
    w.setSensorActionsEnabled(false);
    w.setSensorActionsEnabled(true);
    EXPECT_FALSE(w.recalculateButton->isEnabled()); // offered again only with a real load
}

TEST(ServiceNormalisationWindow, OutputBoxesMapToBits)
{
    windows::ServiceNormalisationWindow w(eightOutputs());
    // Box k stands for bit k. 0xA5 is 1010 0101 in binary, so boxes 0, 2, 5 and 7 are checked. The
    // pattern reads the same in both directions, so the checks on single boxes cannot tell a
    // reversed order.
    w.setOutputBoxes(0xA5);
    EXPECT_EQ(w.outputsFromBoxes(), 0xA5);
    EXPECT_TRUE(w.outputBoxes[0]->isChecked());
    EXPECT_FALSE(w.outputBoxes[1]->isChecked());
    EXPECT_TRUE(w.outputBoxes[7]->isChecked());
}

// Both windows at their starting size show the three large buttons' bold captions whole.
TEST(ServiceNormalisationWindow, LargeButtonCaptionsAreWholeAtTheStartingSize)
{
    for (const windows::ServiceWindowProfile& profile :
         {eightOutputs(), twoOutputs()}) {
        windows::ServiceNormalisationWindow w(profile);
        // The layout gives the buttons their real widths only once the window is shown and its
        // events are handled; before that, width() says nothing about the starting size.
        w.show();
        QApplication::processEvents();
        for (QToolButton* b : {w.selectSensorButton, w.takeZeroButton, w.takeNominalButton})
            EXPECT_GE(b->width(), b->sizeHint().width())
                << profile.caption.toStdString() << " " << b->objectName().toStdString();
        w.hide();
    }
}

} // namespace
