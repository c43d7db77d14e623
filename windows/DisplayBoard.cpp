/*
 * Shows two device readings in digits scaled to the window and beeps according to the alarm zone.
 * Showing the board starts a timer; each tick calls the profile's reader, updates the labels and
 * colour, and steps countdown_, which decides when the sound plays. Closing goes through done,
 * which stops the timer. The indicators, their panels and the bottom bar have no classes of their
 * own: the board watches their mouse and resize events through eventFilter and passes them to its
 * handlers.
 */
#include "windows/DisplayBoard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/LinkBusy.h"
#include "platform/Sound.h"
#include "platform/WindowMove.h"

namespace windows
{

namespace
{

const QString kAlarmSound = QStringLiteral(":/sounds/pik.wav");
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kTeal(0, 128, 128);
constexpr int kIconSize = 24;
constexpr int kNormalWidth = 800; // the size the board returns to from full screen
constexpr int kNormalHeight = 480;

// A plain child widget does not fill its background by itself, so the palette colour shows only
// with autoFillBackground on.
void paintBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* makeIndicator(const QString& name, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0.00"), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(1, 1);
    // The label must ignore its own size hint. Otherwise a larger font would ask for a larger
    // label, whose resize would pick a larger font again.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void fitFont(QLabel* label)
{
    QFont font = label->font();
    font.setPointSize(DisplayBoard::IndicatorFontSize(label->height(), label->width()));
    label->setFont(font);
}

} // namespace

DisplayBoard::DisplayBoard(DisplayBoardProfile profile, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), profile_(std::move(profile)),
      alarm_(std::make_unique<platform::Sound>(kAlarmSound))
{
    setObjectName(QStringLiteral("fTablo"));
    setWindowTitle(QStringLiteral("Табло"));
    paintBlack(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("sSplitter1"));
    splitter->setChildrenCollapsible(false);
    upperPanel = new QWidget(splitter);
    upperPanel->setObjectName(QStringLiteral("sPanel1"));
    paintBlack(upperPanel);
    auto* upper = new QVBoxLayout(upperPanel);
    upper->setContentsMargins(0, 0, 0, 0);
    firstIndicator = makeIndicator(QStringLiteral("FirstInd"), kRed, upperPanel);
    upper->addWidget(firstIndicator);
    lowerPanel = new QWidget(splitter);
    lowerPanel->setObjectName(QStringLiteral("sPanel2"));
    paintBlack(lowerPanel);
    auto* lower = new QVBoxLayout(lowerPanel);
    lower->setContentsMargins(0, 0, 0, 0);
    secondIndicator = makeIndicator(QStringLiteral("SecondInd"), kTeal, lowerPanel);
    lower->addWidget(secondIndicator);
    splitter->addWidget(upperPanel);
    splitter->addWidget(lowerPanel);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The upper panel starts with 480 - 166 - 36 = 278 pixels and the lower with 166. By the
    // stretch factors above, extra height goes to the upper one.
    splitter->setSizes({kNormalHeight - kLowerPanelHeight - kBottomBarHeight, kLowerPanelHeight});
    column->addWidget(splitter, 1);

    bottomBar = new QWidget(this);
    bottomBar->setObjectName(QStringLiteral("sPanel3"));
    bottomBar->setFixedHeight(kBottomBarHeight);
    bottomBar->setCursor(Qt::SizeAllCursor);
    paintBlack(bottomBar);
    auto* bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(4, 2, 4, 2);
    soundButton = new QToolButton(bottomBar);
    soundButton->setObjectName(QStringLiteral("bSound"));
    soundButton->setIconSize(QSize(kIconSize, kIconSize));
    soundButton->setAutoRaise(true);
    soundButton->setCursor(Qt::ArrowCursor);
    soundButton->setToolTip(QStringLiteral("Звук"));
    closeButton = new QToolButton(bottomBar);
    closeButton->setObjectName(QStringLiteral("sSpeedButton1"));
    closeButton->setText(QStringLiteral("X"));
    closeButton->setAutoRaise(true);
    closeButton->setCursor(Qt::ArrowCursor);
    closeButton->setToolTip(QStringLiteral("Закрыть"));
    QPalette light = closeButton->palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    closeButton->setPalette(light);
    bar->addWidget(soundButton);
    bar->addStretch();
    bar->addWidget(closeButton);
    column->addWidget(bottomBar);

    tickTimer = new QTimer(this);
    tickTimer->setObjectName(QStringLiteral("Timer1"));
    tickTimer->setInterval(kTickMs);
    connect(tickTimer, &QTimer::timeout, this, &DisplayBoard::onTick);
    connect(soundButton, &QToolButton::clicked, this, &DisplayBoard::toggleSound);
    connect(closeButton, &QToolButton::clicked, this, &DisplayBoard::close);
    // The filters go on the panels as well as the labels, because a resize of either refits the
    // font.
    firstIndicator->installEventFilter(this);
    secondIndicator->installEventFilter(this);
    upperPanel->installEventFilter(this);
    lowerPanel->installEventFilter(this);
    bottomBar->installEventFilter(this);

    soundButton->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    // The size is set before the maximized state so that restoreNormal has 800 by 480 to go back
    // to.
    resize(kNormalWidth, kNormalHeight);
    setWindowState(Qt::WindowMaximized);
}

// Defined here because the header only forward-declares platform::Sound, and unique_ptr needs the
// complete type to delete it.
DisplayBoard::~DisplayBoard() = default;

int DisplayBoard::IndicatorFontSize(int height, int width)
{
    // A label 800 wide and 278 high gets 178, since 4 * 178 = 712 fits. At 400 high the first
    // result is 300, but 1200 exceeds 800, so it becomes 200. A height of 80 gives -20, which ends
    // as 1.
    int size = height - 100;
    if (width < 4 * size)
        size = width / 4;
    return std::max(size, 1);
}

void DisplayBoard::onShow()
{
    tickTimer->start();
    // Both panels are shown again, so one hidden by a right click does not stay hidden the next
    // time the board opens.
    lowerPanel->show();
    upperPanel->show();
}

void DisplayBoard::onCloseQuery()
{
    tickTimer->stop();
}

void DisplayBoard::onTick()
{
    // Another exchange holds the link: this turn is skipped, the timer stays.
    if (!tickTimer->isActive() || platform::LinkBusy::held())
        return;
    // The timer rests while the device is read and the full interval starts after the work, so
    // slow reads cannot pile up ticks.
    tickTimer->stop();
    const std::optional<BoardReading> reading = profile_.read ? profile_.read() : std::nullopt;
    // A failed read, or a profile without a reader, leaves texts, colour and countdown_ as they
    // were and tries again next tick.
    if (!reading) {
        tickTimer->start();
        return;
    }
    firstIndicator->setText(reading->first);
    if (reading->second)
        secondIndicator->setText(*reading->second);
    // The test uses the count left by the previous tick, before the zones below can restart it.
    // countdown_ begins at 0, so the first successful reading beeps unless muted. While muted the
    // count still runs, only without sound.
    if (countdown_ == 0 && !muted())
        alarm_->Play();
    const struct {
        AlarmZone zone;
        QColor colour;
        int countdown;
    } zones[] = {{AlarmZone::Green, kGreen, kGreenCountdown},
                 {AlarmZone::Yellow, kYellow, kYellowCountdown},
                 {AlarmZone::Red, kRed, kRedCountdown}};
    // The table's order decides the colour: when several zones are reported, the later entry
    // paints over the earlier one.
    for (const auto& z : zones) {
        if (!reading->zones.contains(z.zone))
            continue;
        setFirstColour(z.colour);
        // Only a count that has run out is restarted; one above 0 runs on even if the zone
        // changes. In red, a tick at 0 beeps, sets 2 and leaves 1; the next leaves 0; the one
        // after beeps again. Green sets -1 and leaves -2, so the count never meets 0.
        if (countdown_ <= 0)
            countdown_ = z.countdown;
    }
    --countdown_;
    tickTimer->start();
}

void DisplayBoard::maximise()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void DisplayBoard::restoreNormal()
{
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void DisplayBoard::onFirstIndicatorPressed(Qt::MouseButton button)
{
    // The panel hides itself only while the other is still shown; in any other case the press
    // brings the other back. Together with the mirrored handler below, this keeps at least one
    // indicator on the board. isHidden looks at the panel's own flag, not at whether the window is
    // visible.
    if (button == Qt::RightButton && !lowerPanel->isHidden())
        upperPanel->hide(); // only the second indicator stays
    else
        lowerPanel->show();
}

void DisplayBoard::onSecondIndicatorPressed(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !upperPanel->isHidden())
        lowerPanel->hide();
    else
        upperPanel->show();
}

void DisplayBoard::fitFirstIndicator()
{
    fitFont(firstIndicator);
}

void DisplayBoard::fitSecondIndicator()
{
    fitFont(secondIndicator);
}

void DisplayBoard::onBottomBarPressed(Qt::MouseButton button)
{
    // Without a border the bar is what the engineer drags the board by.
    if (button == Qt::LeftButton)
        platform::StartSystemMove(this);
}

void DisplayBoard::toggleSound()
{
    const bool wasMuted = muteState_ == kMuted;
    // The complement swaps exactly two values: ~0 is -1 and ~(-1) is 0. wasMuted has to be taken
    // before this line, as the icon is chosen from the old state.
    muteState_ = ~muteState_;
    soundImage_ = wasMuted ? 0 : 1;
    soundButton->setIcon(style()->standardIcon(soundImage_ == 0 ? QStyle::SP_MediaVolume
                                                                : QStyle::SP_MediaVolumeMuted));
}

int DisplayBoard::alarmPlays() const
{
    return alarm_->PlayCount();
}

QColor DisplayBoard::firstColour() const
{
    return firstIndicator->palette().color(QPalette::WindowText);
}

void DisplayBoard::setFirstColour(const QColor& colour)
{
    QPalette palette = firstIndicator->palette();
    palette.setColor(QPalette::WindowText, colour);
    firstIndicator->setPalette(palette);
}

void DisplayBoard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance after minimizing. Skipping
    // them keeps a panel the user has hidden from reappearing.
    if (!event->spontaneous())
        onShow();
}

// QDialog turns closing a visible dialog into reject, which ends here, so the close button and
// accept or reject all stop the timer before the board hides.
void DisplayBoard::done(int result)
{
    onCloseQuery();
    QDialog::done(result);
}

void DisplayBoard::keyPressEvent(QKeyEvent* event)
{
    // Esc gives the board its normal size back; it does not close it.
    if (event->key() == Qt::Key_Escape) {
        // Returning before QDialog sees the key matters, because its default for Esc is to reject
        // the dialog.
        restoreNormal();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Handlers run first and the event then goes on to the base class, so the watched widgets still
// get it. A left click on an indicator acts twice: the press shows the other panel, the release
// changes the window size.
bool DisplayBoard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (watched == firstIndicator)
            onFirstIndicatorPressed(button);
        else if (watched == secondIndicator)
            onSecondIndicatorPressed(button);
        else if (watched == bottomBar)
            onBottomBarPressed(button);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The release goes to the widget that was pressed even if the pointer has left it, so the
        // position is checked: dragging off before letting go cancels the click.
        const bool inside = [&] {
            auto* w = qobject_cast<QWidget*>(watched);
            return w && w->rect().contains(mouse->position().toPoint());
        }();
        if (mouse->button() == Qt::LeftButton && inside) {
            if (watched == firstIndicator)
                maximise();
            else if (watched == secondIndicator)
                restoreNormal();
        }
        break;
    }
    case QEvent::Resize:
        // A panel's resize arrives here before its layout has moved the label, so the label's own
        // resize event gives the final font size.
        if (watched == upperPanel || watched == firstIndicator)
            fitFirstIndicator();
        else if (watched == lowerPanel || watched == secondIndicator)
            fitSecondIndicator();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace windows
