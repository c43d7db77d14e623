/*
 * Opens the windows of the ZRT_WIFI program against a simulated device and has them checked for
 * layout and language faults. The base fixture supplies the device, the program and its main form;
 * this class adds the recorder image, the prompts and the looker that examines windows. Rows
 * either start the program unconnected or call connectAndShow(), then open windows through the
 * main form. Hooks in whileShown carry the row further while a window is open, above all through
 * the parameter editor's pages. The shared macro finally compares the windows seen and the
 * findings with the row and the rules.
 */
#include <QPushButton>
#include <QTreeWidget>
#include <iostream>
#include <optional>

#include "sim/RecorderImageBuilder.h"
#include "tests/windows/WindowTableRows.h"
#include "tests/zrt_wifi/MainWindowFixture.h"
#include "windows/ModePage.h"

namespace
{

// Evaluated once for the looker and again when the row is judged, so it must give the same rules
// each time.
windowtable::TableRules Rules()
{
    windowtable::TableRules rules = windowtable::BaseRules();
    // The options panel covers the main panel while it is open.
    rules.overlaps = {{QStringLiteral("sPanel0"), QStringLiteral("*")}};
    return rules;
}

// The program's windows, made by its own creation code and opened as the engineer opens them, against a
// simulated device holding a plausible recorder image.
class WindowTableZrt : public zrttest::MainWindowFixture,
                       public ::testing::WithParamInterface<windowtable::Row<WindowTableZrt>>
{
public:
    using MainWindowFixture::form;
    using MainWindowFixture::program;
    using MainWindowFixture::startProgram;

    void SetUp() override
    {
        // The base comes first, as the lines after it work on the device it provides.
        MainWindowFixture::SetUp();
        // Set before any row connects, so that the program reads this image from the start.
        device.setImage(sim::RecorderImageBuilder::build(11));
        prompts.emplace();
        looker.emplace(QStringLiteral("ZRT_WIFI"), Rules());
        // The windows whose content comes from a timer get one poll, as the timer would run it.
        looker->fill = [this](QDialog* d) {
            // The program may not exist at the time of a look, and the comparisons below would
            // dereference it.
            if (!program)
                return;
            if (d == &program->monitoringWindow()) {
                // The poll fetches the data that the display tick then shows.
                program->monitoringWindow().onPollTick();
                program->monitoringWindow().onDisplayTick();
            } else if (d == &program->serviceNormalisationWindow()) {
                program->serviceNormalisationWindow().onTick();
            }
        };
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the looker and its hooks go before the prompts, and the base
        // fixture is taken down last.
        looker.reset();
        prompts.reset();
        MainWindowFixture::TearDown();
    }

    void connectAndShow()
    {
        connectedForm();
        form->show();
        ASSERT_TRUE(windowtable::WaitUntilShown(form));
        // Set once the program exists and before any window is opened, so that the service mode
        // does not slow the rows down.
        program->serviceMode().waits = {0, 0, 0, 0, 0};
    }

    // The parameter editor's pages, each as its button opens it; the mode page's load editor on top.
    void lookAtEditorPages(QDialog* editorWindow)
    {
        // The cast is sound only for the parameter editor; the hook is registered under that
        // window's name, "Form10".
        auto* editor = static_cast<zrt::ParameterEditor*>(editorWindow);
        for (QPushButton* button :
             {editor->identificationButton, editor->modesButton, editor->normalisationButton,
              editor->globalSettingsButton, editor->clockButton, editor->limiterInfoButton,
              editor->lastOperationsButton, editor->powerLogButton, editor->modeLogButton}) {
            // Visibility is tested at each turn, since a page opened earlier may change which
            // buttons are shown. A hidden button is skipped without a failure.
            if (!button || !button->isVisible())
                continue;
            button->click();
            // A page may ask the device for its data, so the link is given time before the look.
            windowtable::WaitForLink();
            // The caption tells the pages apart in the findings; simplified() turns line breaks in
            // it into single spaces.
            looker->look(editor, QStringLiteral("page ") + button->text().simplified());
            // The row lists "fMakeGruz" among its windows, so it fails if the modes button was
            // skipped and this never ran.
            if (button == editor->modesButton)
                editor->modePage->openLoadEditor();
            // Only now, with its page open, can the calibration list be visible.
            if (button == editor->normalisationButton)
                lookAtCalibrationRowEdit(editor);
        }
    }

    // A row of the normalisation list opened for editing, as a double click opens it.
    void lookAtCalibrationRowEdit(zrt::ParameterEditor* editor)
    {
        QTreeWidget* list = editor->calibrationList;
        if (!list->isVisible() || list->topLevelItemCount() == 0) {
            // Recorded without ending the test, so the remaining pages are still looked at.
            ADD_FAILURE() << "the normalisation list shows no row";
            return;
        }
        // editCalibrationRow() takes no argument and works on the current row, so one has to be
        // chosen first.
        list->setCurrentItem(list->topLevelItem(0));
        editor->editCalibrationRow();
        EXPECT_TRUE(editor->calibrationRowPanel->isVisible());
        looker->look(editor, QStringLiteral("normalisation row being edited"));
        // Ends the edit before the loop clicks the next page's button.
        editor->cancelCalibrationRow();
    }

    std::optional<testsupport::Prompts> prompts;
    std::optional<windowtable::WindowLooker> looker;
};

const windowtable::Row<WindowTableZrt> kRows[] = {
    {"MainWindowNotConnected",
     [](WindowTableZrt& t) {
         // startProgram() has to come first, as t.form is used from the next line on.
         t.startProgram().show();
         ASSERT_TRUE(windowtable::WaitUntilShown(t.form));
         t.looker->look(t.form, QStringLiteral("not connected"));
         t.form->openOptions();
         // The same form under a second state name, so that a finding tells whether the options
         // panel was open.
         t.looker->look(t.form, QStringLiteral("options open"));
         t.form->closeOptions();
     },
     {"Form1"}},
    {"MainWindowConnected",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         t.looker->look(t.form, QStringLiteral("connected"));
     },
     {"Form1"}},
    {"MonitoringAndTextLog",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         // Set before openMonitoring(), during which it runs; the text log is thus opened from a
         // monitoring window still on the screen.
         t.looker->whileShown["Form9"] = [&t](QDialog*) {
             t.program->monitoringWindow().showTextLog();
             t.looker->showAndLook(&t.program->textLogWindow(),
                                   QStringLiteral("opened from the monitoring window"));
         };
         t.form->openMonitoring();
     },
     {"Form9", "Form11"}},
    {"ParameterEditorPagesAndLoadEditor",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         // The hook passes on the dialog it is given, and all the page looks happen inside
         // openParameterEditor().
         t.looker->whileShown["Form10"] = [&t](QDialog* d) { t.lookAtEditorPages(d); };
         t.form->openParameterEditor();
     },
     {"Form10", "fMakeGruz"}},
    {"DisplayBoard",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         t.looker->whileShown["fTablo"] = [&t](QDialog*) {
             // Adds a look at the normal size to the one the looker takes when the board opens.
             t.program->displayBoard().restoreNormal();
             t.looker->look(&t.program->displayBoard(), QStringLiteral("restored to its normal size"));
             t.program->displayBoard().maximise();
         };
         t.form->openDisplayBoard();
     },
     {"fTablo"}},
    {"ServiceNormalisation",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         t.form->openServiceNormalisation();
     },
     {"FormNormir"}},
    {"Reach",
     [](WindowTableZrt& t) {
         t.connectAndShow();
         t.form->openReachAdjustment();
     },
     {"Form2"}},
    {"ReachAfterMonitoring",
     [](WindowTableZrt& t) {
         // Form2 is also opened alone in the row above; here the monitoring window comes first, so
         // anything it leaves behind in the program shows in Form2.
         t.connectAndShow();
         t.form->openMonitoring();
         t.form->openReachAdjustment();
     },
     {"Form9", "Form2"}},
    {"ReachAfterService",
     [](WindowTableZrt& t) {
         // The same question for the service window: Form2 is looked at after FormNormir was used
         // in the same program.
         t.connectAndShow();
         t.form->openServiceNormalisation();
         t.form->openReachAdjustment();
     },
     {"FormNormir", "Form2"}},
};

// Needs Rules(), the fixture's looker and kRows, so it stays below all three.
WINDOW_TABLE_TEST(WindowTableZrt, kRows);

} // namespace
