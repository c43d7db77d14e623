#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include "reports/HtmlFrame.h"

class QDateEdit;
class QDoubleSpinBox;
class QMenu;
class QTimeEdit;
class QToolButton;

namespace nrv
{

// What a protocol command does with the document.
enum class ProtocolOutput { View = 0, Print = 1, Save = 2 };

// Protocol kinds, as the menu items carry them.
constexpr int kProtocol1 = 1;
constexpr int kProtocol2 = 2;
constexpr int kProtocol3 = 3;
constexpr int kProtocol4 = 4;
constexpr int kJournal = 5;

class ViewerWindow;

// The controls of the period page that protocol No. 5 reads; null while the page has none.
struct PeriodControls {
    QTimeEdit* fromTime = nullptr;          // sTimePicker1
    QDateEdit* fromDate = nullptr;          // sDateEdit1
    QTimeEdit* toTime = nullptr;            // sTimePicker2
    QDateEdit* toDate = nullptr;            // sDateEdit2
    QDoubleSpinBox* hours = nullptr;        // deAllTime
    QDoubleSpinBox* loadedHours = nullptr;  // deSTime
    QDoubleSpinBox* cycles = nullptr;       // deAllCnt
    QDoubleSpinBox* limiterTrips = nullptr; // deStopCnt
    QDoubleSpinBox* totalLoad = nullptr;    // deSumNagruz
};

// The protocol commands of the viewer's tool bar: the drop-down menus of "Просмотр", "Печать" and "HTML",
// the row-limit prompt, the report file, and viewing, printing or saving it. The documents are written
// from the window's controls as they stand when the command runs.
class ProtocolCommands : public QObject
{
    Q_OBJECT
public:
    // Made by the viewer once its tool bar, status bar and pages are built.
    explicit ProtocolCommands(ViewerWindow& viewer);

    // The menus of the three buttons; their items carry the kind (1 to 5) as data.
    QMenu* viewMenu = nullptr;
    QMenu* printMenu = nullptr;
    QMenu* saveMenu = nullptr;
    PeriodControls period;

    // Asks for the row limit, writes the document of this kind into the report file and views, prints or
    // saves it.
    void makeProtocol(int kind, ProtocolOutput output);
    // The button "Открыть Протокол №5" of the period page: asks for the row limit, writes the period
    // report into the report file and opens it.
    void openPeriodReport();

    // The report file "$temp$.html" in the user's private temporary folder; empty when there is none.
    static QString reportFile(QString* error = nullptr);
    // The name the save dialog proposes: the title with "_" for every point, without colons, and no
    // character a file name cannot hold.
    static QString proposedReportName(const QString& title);
    // The row-limit prompt: proposes the given number; an answer that is not a whole number gives 10.
    // False when cancelled.
    static bool askRowLimit(const QString& caption, int proposed, int& rows);
    // Writes the document into the file (Windows-1251, CR LF); false with the reason when it failed.
    static bool writeReport(const QString& path, const reports::Lines& lines, QString& error);
    // Moves the report file to the chosen file, replacing it; a failure leaves the chosen file as it was
    // and gives the reason when asked for.
    static bool moveReport(const QString& from, const QString& to, QString* error = nullptr);

private:
    QMenu* buildMenu(const char* menuName, QToolButton* button, int firstItem, ProtocolOutput output);
    void showFailure(const QString& title, const QString& reason);
    // Prints the report file, with the progress in the status bar; a print that fails says so.
    void printReport(const QString& path, const QString& title);
    void buildPeriodControls();

    QPointer<ViewerWindow> viewer_;
};

} // namespace nrv
