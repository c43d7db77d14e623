#pragma once
#include <QWidget>

class QTabWidget;
class QTableWidget;

namespace windows
{
class ModePage;
}

namespace nrv
{

class ViewerWindow;
struct RecorderDocument;

// The page "Режимы": the first mode record of the shown image. Made empty where the window's pages are
// added, built later in the window's order of construction.
class ModesPage : public QWidget
{
    Q_OBJECT
public:
    // document: the recorder image the page shows and takes back.
    ModesPage(RecorderDocument& document, QTabWidget* pages);
    // The page is shown whenever the window's page tabs turn to it; a press on those tabs reaches the
    // window's editing shortcut.
    void build(ViewerWindow& window);

    // The first mode record, filled with every decoded image too (the crane passport of the protocols
    // shows its capacity).
    windows::ModePage* modeSettings = nullptr;
    QTableWidget* reachZonesGrid = nullptr;      // its sgVylet
    QTableWidget* reachCorrectionGrid = nullptr; // its sgDeltaL
    void showModesPage();
    bool applyModesPage(); // true when the image took the page
    // The page filled from the image: the protocols take the crane's capacity from it.
    void showCraneCapacity();

private:
    RecorderDocument& document_;
};

} // namespace nrv
