/*
 * Connects the page of mode settings to mode record 0 of the loaded image and handles the
 * Alt+click shortcut that turns editing on. Switching to the page copies the record into its
 * controls, and the apply button writes them back into the image in memory. Mouse presses on the
 * page tabs travel through an event filter to takeEditingShortcut, which ticks the check box
 * belonging to the current page.
 */
#include "nrv/ViewerWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include "nrv/WindowProfiles.h"
#include "platform/Dialogs.h"
#include "windows/ModePage.h"

namespace nrv
{

namespace
{

// Positions in pageControl; they must follow the order in which its pages are added, or the
// shortcut ticks the wrong box.
constexpr int kModesPageIndex = 4;
constexpr int kMainPageIndex = 0;

// Mouse presses on the page tabs reach the window's editing shortcut.
class PageTabPressHook : public QObject
{
public:
    PageTabPressHook(QObject* parent, ViewerWindow* window) : QObject(parent), window_(window) {}
    // Only watches the press: the base class returns false, so the tab still receives the event
    // and switches as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto* press = static_cast<QMouseEvent*>(event);
            window_->takeEditingShortcut(press->buttons(), press->modifiers());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ViewerWindow* window_;
};

} // namespace

void ViewerWindow::buildModesPage()
{
    auto* layout = new QHBoxLayout(modesPage);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page needs more room than the window's starting size: it scrolls instead of squeezing values.
    auto* scroll = new QScrollArea(modesPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    modeSettings = new windows::ModePage(kModePageProfile, scroll);
    scroll->setWidget(modeSettings);
    layout->addWidget(scroll);
    // Shortcuts to tables that belong to the mode page, not separate grids.
    reachZonesGrid = modeSettings->loadTable;
    reachCorrectionGrid = modeSettings->deltaTable;
    // The page is edited only with "Изменить параметры программы".
    modeSettings->leftPanel->setEnabled(false);
    modeSettings->rightPanel->setEnabled(false);
    connect(modeSettings->applyButton, &QPushButton::clicked, this, &ViewerWindow::applyModesPage);
    connect(pageControl, &QTabWidget::currentChanged, this, [this](int) {
        if (pageControl->currentWidget() == modesPage)
            showModesPage();
    });
    auto* hook = new PageTabPressHook(pageControl, this);
    pageControl->tabBar()->installEventFilter(hook);
    pageControl->installEventFilter(hook);
}

void ViewerWindow::showModesPage()
{
    modeSettings->showRecord(image.modeRecord(0));
}

// Every decoded image fills the page, so that the protocols find the capacity without a visit.
void ViewerWindow::showCraneCapacity()
{
    showModesPage();
}

bool ViewerWindow::applyModesPage()
{
    // Starts from the stored record, so whatever applyTo leaves alone keeps its value. When
    // applyTo refuses, the image is not touched.
    records::TModeRecord record = image.modeRecord(0);
    if (!modeSettings->applyTo(record))
        return false;
    image.setModeRecord(0, record);
    platform::MessageBox(QStringLiteral("Режим сконфигурирован!"), QStringLiteral("Внимание!"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return true;
}

bool ViewerWindow::takeEditingShortcut(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // Other modifiers, such as the keypad flag, are masked out. Alt alone with the left button
    // alone passes; Alt+Shift or two buttons held together do not.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier);
    if (held != Qt::AltModifier || buttons != Qt::LeftButton)
        return false;
    QCheckBox* box = nullptr;
    // The filter runs before the tab bar handles the press, so this is the page shown before the
    // click.
    if (pageControl->currentIndex() == kModesPageIndex)
        box = programParametersCheck;
    else if (pageControl->currentIndex() == kMainPageIndex)
        box = editIdentificationCheck;
    if (!box)
        return false;
    box->setChecked(true); // an already checked box stays checked
    return true;
}

} // namespace nrv
