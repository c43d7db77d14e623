#pragma once
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QDialog;
class QWidget;

namespace windowtable
{

// One thing the engineer would see wrong on a window: cut text, a control off the window, two controls
// on top of each other, English text, a window off the screen.
struct Finding {
    QString window; // objectName of the top-level window
    QString state;  // how it was reached and at which size
    QString what;
};

// Known faults of windows, each reported and being mended: a finding whose window, state and text
// contain every part is expected, not a failure. Kept empty but for faults still open.
struct ExpectedFault {
    QString window;
    QString stateContains;
    QString whatContains;
    QString reason;
};

// A designed overlap: the two controls (objectNames) may cover each other, and so may the controls inside
// them; "*" stands for any control (a panel laid over the whole window while it is open).
struct AllowedOverlap {
    QString first;
    QString second;
};

struct TableRules {
    QList<ExpectedFault> expected;
    QList<AllowedOverlap> overlaps;
    // Latin texts of the programs themselves that stay as they are (units, model names, file names...);
    // a text is Russian when no Latin letter is left once these are taken out.
    QList<QRegularExpression> latinAllowed;
};

// Latin words the three programs show by design.
QList<QRegularExpression> CommonLatinAllowed();

// Waits until the window is exposed and its layouts have settled.
bool WaitUntilShown(QWidget* window);

// The checks of one window as it stands now.
QList<Finding> CheckWindow(QWidget* window, const QString& state, const TableRules& rules);

// At the size a window opens at: a page that scrolls down although the screen has room to show it whole.
QList<Finding> CheckPagesWhole(QWidget* window, const QString& state);

// Checks the window at the size it has now (and at its normal size when maximised) and at its minimum
// size, each with every page of every tab widget it shows; saves a screenshot of each state; puts the window
// back to the size it had.
QList<Finding> InspectWindow(QWidget* window, const QString& program, const QString& state,
                             const TableRules& rules);

// The findings not listed as expected; the expected ones go to known.
QList<Finding> Unexpected(const QList<Finding>& findings, const TableRules& rules,
                          QList<Finding>* known = nullptr);

QString Describe(const QList<Finding>& findings);

// Exchanges started by showing a window or pressing a button run to their end.
void WaitForLink();

// Looks at the windows of one row of the table as the engineer opens them: installed as the modal loop,
// it shows each modal window, lets fill complete its content, looks at it, runs what the row does inside
// it, and closes it as the engineer would.
class WindowLooker
{
public:
    WindowLooker(const QString& program, const TableRules& rules);
    ~WindowLooker();
    WindowLooker(const WindowLooker&) = delete;
    WindowLooker& operator=(const WindowLooker&) = delete;

    // Looks at a window that is shown; state says how it was reached.
    void look(QWidget* window, const QString& state);
    // Shows a window the row opens without a modal loop, looks at it and closes it.
    void showAndLook(QWidget* window, const QString& state);

    // Runs after a modal window is shown and its opening exchanges are over (a poll, a tick).
    std::function<void(QDialog*)> fill;
    // What the row does while the window of that objectName is open.
    std::map<QString, std::function<void(QDialog*)>> whileShown;

    QList<Finding> findings;
    QStringList seen;   // objectNames of the windows looked at
    QStringList before; // windows closed earlier in the row

private:
    int modal(QDialog* dialog);
    QString program_;
    TableRules rules_;
};

// The screen the table looks at the windows on, as "1366x768": 1280x1024 unless the run names another.
QString ScreenName();
void SetScreenName(const QString& name);

// Where screenshots go (a folder of the build tree, one per screen).
QString ShotsFolder();

} // namespace windowtable
