#include "nrv/ModesPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include "nrv/ProgramState.h"
#include "nrv/ViewerWindow.h"
#include "nrv/WindowProfiles.h"
#include "platform/Dialogs.h"
#include "windows/ModePage.h"

namespace nrv
{

namespace
{

// Mouse presses on the page tabs reach the window's editing shortcut.
class PageTabPressHook : public QObject
{
public:
    PageTabPressHook(QObject* parent, ViewerWindow* window) : QObject(parent), window_(window) {}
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

ModesPage::ModesPage(RecorderDocument& document, QTabWidget* pages) : QWidget(pages), document_(document)
{
    setObjectName(QStringLiteral("tsRegim"));
}

void ModesPage::build(ViewerWindow& window)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page needs more room than the window's starting size: it scrolls instead of squeezing values.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    modeSettings = new windows::ModePage(kModePageProfile, scroll);
    scroll->setWidget(modeSettings);
    layout->addWidget(scroll);
    reachZonesGrid = modeSettings->loadTable;
    reachCorrectionGrid = modeSettings->deltaTable;
    // The page is edited only with "Изменить параметры программы".
    modeSettings->leftPanel->setEnabled(false);
    modeSettings->rightPanel->setEnabled(false);
    connect(modeSettings->applyButton, &QPushButton::clicked, this, &ModesPage::applyModesPage);
    QTabWidget* pageControl = window.pageControl;
    connect(pageControl, &QTabWidget::currentChanged, this, [this, pageControl](int) {
        if (pageControl->currentWidget() == this)
            showModesPage();
    });
    auto* hook = new PageTabPressHook(pageControl, &window);
    pageControl->tabBar()->installEventFilter(hook);
    pageControl->installEventFilter(hook);
}

void ModesPage::showModesPage()
{
    modeSettings->showRecord(document_.image.modeRecord(0));
}

// Every decoded image fills the page, so that the protocols find the capacity without a visit.
void ModesPage::showCraneCapacity()
{
    showModesPage();
}

bool ModesPage::applyModesPage()
{
    records::TRecorderImage& image = document_.image;
    records::TModeRecord record = image.modeRecord(0);
    if (!modeSettings->applyTo(record))
        return false;
    image.setModeRecord(0, record);
    platform::MessageBox(QStringLiteral("Режим сконфигурирован!"), QStringLiteral("Внимание!"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return true;
}

} // namespace nrv
