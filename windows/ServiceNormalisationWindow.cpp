/*
 * Runs the service window for zero and 100% normalisation: widgets, shared request flags and the
 * rules for when an action is allowed. The window itself holds no device protocol; clicks, ticks,
 * showing and closing are handed to behaviour_, and each hand-over tolerates its absence. Loads
 * typed by the user are parsed on demand, and RecalculatedNominal turns them into a new 100% code
 * or refuses. While platform::LinkBusy is held, ticks are skipped and closing is refused, so
 * neither starts inside a running exchange. Closing the visible window runs through done(), which
 * notifies the behaviour after the dialog is hidden.
 */
#include "windows/ServiceNormalisationWindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "windows/NumericEdit.h"

namespace windows
{

void ServiceState::advanceSensor()
{
    selectedSensor = (selectedSensor + 1) % kServiceSensors;
}

// Stays on the selected sensor if it is enabled, otherwise moves on to the next enabled one. When
// none is enabled, the loop has gone full circle: the selection is back where it began and the
// result is false.
bool ServiceState::skipDisabledSensors()
{
    // The index is corrected first, since sensorEnabled is read with it below.
    if (selectedSensor < 0 || selectedSensor >= kServiceSensors)
        selectedSensor = 0;
    for (int step = 0; step < kServiceSensors; ++step) {
        if (sensorEnabled[selectedSensor])
            return true;
        advanceSensor();
    }
    return false;
}

void ServiceState::clearRequests()
{
    selectRequested = zeroRequested = nominalRequested = recalculationRequested = false;
}

// Keeps the zero point and scales the distance from it to the nominal by required / actual. With
// zero 1000, nominal 5000, required 10 and actual 8 the ratio is 1.25 and the result 1000 + 4000 *
// 1.25 = 6000. No value comes back when the required load is 0 or the result falls outside minimum
// to maximum.
std::optional<int> RecalculatedNominal(double zero, double nominal, double required, double actual,
                                       int minimum, int maximum)
{
    if (!RequiredLoadGiven(required))
        return std::nullopt;
    // Single-precision variables: each result is rounded once to float after a double evaluation.
    const float ratio = static_cast<float>(required / actual);
    const float result = static_cast<float>(zero + (nominal - zero) * static_cast<double>(ratio));
    // An actual load of 0 makes the ratio infinite, and the result infinite or not a number; both
    // stop here.
    if (!std::isfinite(result))
        return std::nullopt;
    // The fraction is cut before the limits are tested, so 100.9 still passes a maximum of 100.
    // Testing the double first also keeps the cast to int in range.
    const double whole = std::trunc(static_cast<double>(result));
    if (whole < minimum || whole > maximum)
        return std::nullopt;
    return static_cast<int>(whole);
}

// An edit left empty and a typed 0 both count as no load given.
bool RequiredLoadGiven(const std::optional<double>& required)
{
    return required && *required != 0.0;
}

namespace
{

template <typename W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setMinimumWidth(90);
    return edit;
}

QToolButton* largeButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = named(new QToolButton(parent), name);
    button->setText(caption);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    // A set minimum overrides the button's own: it must hold the whole bold caption.
    button->setMinimumSize(std::max(130, button->sizeHint().width()), 64);
    return button;
}

// Black on white while enabled; disabled, the edit keeps the skin's greyed colours.
void paintWhite(QLineEdit* edit)
{
    QPalette p = edit->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Base, Qt::white);
        p.setColor(group, QPalette::Text, Qt::black);
    }
    edit->setPalette(p);
}

} // namespace

ServiceNormalisationWindow::ServiceNormalisationWindow(ServiceWindowProfile profile, QWidget* parent)
    : QDialog(parent), profile_(std::move(profile))
{
    setObjectName(QStringLiteral("FormNormir"));
    setWindowTitle(profile_.caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    buildWindow();

    for (const auto& entry : {std::pair{selectSensorButton, ServiceButton::SelectSensor},
                              std::pair{takeZeroButton, ServiceButton::TakeZero},
                              std::pair{takeNominalButton, ServiceButton::TakeNominal},
                              std::pair{recalculateButton, ServiceButton::Recalculate}}) {
        // Named apart from the pair: clang 14 cannot capture a structured binding.
        QToolButton* button = entry.first;
        const ServiceButton which = entry.second;
        // released comes before clicked, and it also comes alone when the pointer is dragged off
        // the pressed button, so the behaviour is told of the two separately.
        connect(button, &QToolButton::released, this, [this, which] { onButtonReleased(which); });
        connect(button, &QToolButton::clicked, this, [this, which] { onButtonClicked(which); });
    }
    connect(actualLoadEdit, &QLineEdit::textChanged, this, &ServiceNormalisationWindow::onActualLoadChanged);
    // The boxes are already switched when the click arrives.
    for (QCheckBox* box : outputBoxes)
        connect(box, &QCheckBox::clicked, this, &ServiceNormalisationWindow::onOutputBoxReleased);
    connect(serviceTimer, &QTimer::timeout, this, &ServiceNormalisationWindow::onTick);
}

ServiceNormalisationWindow::~ServiceNormalisationWindow()
{
    // The timer is a child object and is deleted by the base class, after behaviour_ has been
    // destroyed; it is stopped while both still exist.
    serviceTimer->stop();
}

void ServiceNormalisationWindow::buildWindow()
{
    auto* root = new QVBoxLayout(this);
    root->setSpacing(6);

    normalisationGroup = named(new QGroupBox(QStringLiteral("Текущие нормировки по выбранному датчику для "
                                                            "данного режима"),
                                             this),
                               QStringLiteral("sGroupBox1"));
    auto* values = new QGridLayout(normalisationGroup);
    auto* modeCaption = new QLabel(QStringLiteral("Режим №"), normalisationGroup);
    modeLabel = named(new QLabel(normalisationGroup), QStringLiteral("lRegim"));
    modeLabel->setMinimumWidth(24);
    QFont modeFont = modeLabel->font();
    modeFont.setBold(true);
    modeFont.setPointSizeF(modeFont.pointSizeF() * 1.4);
    modeLabel->setFont(modeFont);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(modeCaption);
    modeRow->addWidget(modeLabel);
    modeRow->addStretch();
    zeroEdit = readOnlyEdit(QStringLiteral("eNol"), normalisationGroup);
    deltaEdit = readOnlyEdit(QStringLiteral("eDelta"), normalisationGroup);
    nominalEdit = readOnlyEdit(QStringLiteral("eNominal"), normalisationGroup);
    values->addLayout(modeRow, 1, 0);
    values->addWidget(new QLabel(QStringLiteral("Нормировка   0%"), normalisationGroup), 0, 1,
                      Qt::AlignHCenter);
    values->addWidget(zeroEdit, 1, 1);
    values->addWidget(new QLabel(QStringLiteral("Дельта"), normalisationGroup), 0, 2, Qt::AlignHCenter);
    values->addWidget(deltaEdit, 1, 2);
    values->addWidget(new QLabel(QStringLiteral("Нормировка   100%"), normalisationGroup), 0, 3,
                      Qt::AlignHCenter);
    values->addWidget(nominalEdit, 1, 3);
    root->addWidget(normalisationGroup);

    auto* buttons = new QHBoxLayout;
    selectSensorButton = largeButton(QStringLiteral("bVibor"), QStringLiteral("Выбор датчика"), this);
    takeZeroButton = largeButton(QStringLiteral("bNol"), QStringLiteral("Нормировка  \"0%\""), this);
    takeNominalButton = largeButton(QStringLiteral("bNominal"), QStringLiteral("Нормировка \"100%\""), this);
    liveCodeGroup = named(new QGroupBox(QStringLiteral("Текущий код АЦП с выбранного датчика"), this),
                          QStringLiteral("sGroupBox2"));
    auto* live = new QVBoxLayout(liveCodeGroup);
    liveCodeLabel = named(new QLabel(liveCodeGroup), QStringLiteral("Label1"));
    liveCodeLabel->setAlignment(Qt::AlignCenter);
    QFont liveFont = liveCodeLabel->font();
    liveFont.setBold(true);
    liveFont.setPointSizeF(liveFont.pointSizeF() * 1.8);
    liveCodeLabel->setFont(liveFont);
    // Room for a full-length reading, so a longer live code does not widen the window.
    liveCodeLabel->setMinimumWidth(QFontMetrics(liveFont).horizontalAdvance(QStringLiteral("4  Д4:65535")) +
                                   16);
    live->addWidget(liveCodeLabel);
    buttons->addWidget(selectSensorButton);
    buttons->addWidget(liveCodeGroup, 1);
    buttons->addWidget(takeZeroButton);
    buttons->addWidget(takeNominalButton);
    root->addLayout(buttons);

    correctionGroup = named(new QGroupBox(QStringLiteral("Коррекция значений нормировки"), this),
                            QStringLiteral("sGroupBox3"));
    auto* correction = new QGridLayout(correctionGroup);
    requiredLoadLabel =
        named(new QLabel(profile_.requiredLoadLabel, correctionGroup), QStringLiteral("sLabel1"));
    actualLoadLabel = named(new QLabel(profile_.actualLoadLabel, correctionGroup), QStringLiteral("sLabel2"));
    requiredLoadEdit = named(new QLineEdit(correctionGroup), QStringLiteral("eNeed"));
    actualLoadEdit = named(new QLineEdit(correctionGroup), QStringLiteral("eFakt"));
    for (QLineEdit* edit : {requiredLoadEdit, actualLoadEdit}) {
        // allowMinus keeps its default of false, so neither load can be typed as negative.
        FilterNumericKeys(edit);
        edit->setMinimumWidth(90);
        edit->setAlignment(Qt::AlignRight);
    }
    recalculateButton = named(new QToolButton(correctionGroup), QStringLiteral("bPeres4et"));
    recalculateButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    recalculateButton->setIconSize(QSize(28, 28));
    recalculateButton->setToolTip(QStringLiteral("Выполнить пересчёт Qном"));
    // Stays off until onActualLoadChanged sees a usable load and mode.
    recalculateButton->setEnabled(false);
    correction->addWidget(requiredLoadLabel, 0, 0);
    correction->addWidget(requiredLoadEdit, 1, 0);
    correction->addWidget(actualLoadLabel, 0, 1);
    correction->addWidget(actualLoadEdit, 1, 1);
    correction->addWidget(recalculateButton, 0, 2, 2, 1, Qt::AlignCenter);
    correction->setHorizontalSpacing(12);
    correction->setColumnStretch(0, 1);
    correction->setColumnStretch(1, 1);

    outputsGroup = named(new QGroupBox(QStringLiteral("Управление выходами (Реле)"), this),
                         QStringLiteral("sGroupBox4"));
    auto* outputs = new QHBoxLayout(outputsGroup);
    for (int k = 0; k < kServiceOutputs; ++k) {
        // All boxes are created even where the profile shows fewer, so the loops over
        // kServiceOutputs need no null check, and a hidden box still contributes its bit.
        outputBoxes[k] = named(new QCheckBox(QString::number(k + 1), outputsGroup),
                               QStringLiteral("sCheckBox") + QString::number(k + 1));
        outputBoxes[k]->setVisible(k < profile_.visibleOutputs);
        outputs->addWidget(outputBoxes[k]);
    }
    outputs->addStretch();

    auto* lower = new QHBoxLayout;
    lower->addWidget(correctionGroup, 3);
    lower->addWidget(outputsGroup, 2);
    root->addLayout(lower);

    hiddenButton1 = named(new QPushButton(this), QStringLiteral("sBitBtn1"));
    hiddenButton2 = named(new QPushButton(this), QStringLiteral("sBitBtn2"));
    hiddenButton1->setVisible(false);
    hiddenButton2->setVisible(false);

    serviceTimer = named(new QTimer(this), QStringLiteral("Timer1"));
    serviceTimer->setInterval(kServiceTickMs);
}

void ServiceNormalisationWindow::setBehaviour(std::unique_ptr<ServiceModeBehaviour> behaviour)
{
    // The previous behaviour is destroyed at once, so this must not be called from inside one of
    // its own hooks.
    behaviour_ = std::move(behaviour);
}

void ServiceNormalisationWindow::onShow()
{
    for (QLineEdit* edit : {zeroEdit, nominalEdit}) {
        edit->clear();
        paintWhite(edit);
    }
    deltaEdit->clear();
    requiredLoadEdit->clear();
    actualLoadEdit->clear();
    // Called last, so that whatever it writes into the edits is not wiped by the clearing above.
    if (behaviour_)
        behaviour_->shown();
}

void ServiceNormalisationWindow::onCloseQuery()
{
    liveCodeLabel->clear();
}

void ServiceNormalisationWindow::onClosed()
{
    // With a behaviour present the timer is not stopped here, which leaves that decision to
    // closed().
    if (behaviour_)
        behaviour_->closed();
    else
        serviceTimer->stop();
}

void ServiceNormalisationWindow::onTick()
{
    // Another exchange runs (the tick fired inside one of its waits): this turn is skipped.
    if (platform::LinkBusy::held())
        return;
    if (behaviour_)
        behaviour_->tick();
    else
        serviceTimer->stop();
}

void ServiceNormalisationWindow::onButtonReleased(ServiceButton button)
{
    if (behaviour_)
        behaviour_->buttonReleased(button);
}

void ServiceNormalisationWindow::onButtonClicked(ServiceButton button)
{
    if (behaviour_)
        behaviour_->buttonClicked(button);
}

// Only ever switches the button on. Emptying the edit or typing 0 leaves it as it is, and
// requestRecalculation tests the load again before it sets the flag.
void ServiceNormalisationWindow::onActualLoadChanged()
{
    const std::optional<double> load = actualLoad();
    if (load && *load != 0.0 && state_.modeUsable())
        recalculateButton->setEnabled(true);
}

void ServiceNormalisationWindow::onOutputBoxReleased()
{
    state_.outputByte = outputsFromBoxes();
    if (behaviour_)
        behaviour_->outputsChanged();
}

// Records a press as a flag in the state and does no work itself. Pressing twice before the flag
// is cleared still makes one request.
void ServiceNormalisationWindow::requestButton(ServiceButton button, bool deviceReportsError)
{
    ServiceState& s = state_;
    switch (button) {
    case ServiceButton::SelectSensor:
        s.selectRequested = true;
        break;
    case ServiceButton::TakeZero:
        s.zeroRequested = true;
        break;
    case ServiceButton::TakeNominal:
        s.nominalRequested = true;
        break;
    case ServiceButton::Recalculate:
        s.recalculationRequested = true;
        break;
    }
    // An error reported by the device drops the zero and 100% requests, including ones set by
    // earlier presses; sensor selection and recalculation stay requested.
    if (deviceReportsError)
        s.zeroRequested = s.nominalRequested = false;
}

// The actual load is the divisor in RecalculatedNominal, so 0, an empty edit or text that is no
// number gets the profile's message and no request.
bool ServiceNormalisationWindow::requestRecalculation()
{
    const std::optional<double> load = actualLoad();
    if (!load || *load == 0.0) {
        platform::ShowMessage(profile_.zeroLoadMessage);
        return false;
    }
    state_.recalculationRequested = true;
    return true;
}

namespace
{
std::optional<double> numberIn(const QLineEdit* edit)
{
    double value = 0;
    if (!ParseDecimal(edit->text(), value))
        return std::nullopt;
    return value;
}
} // namespace

std::optional<double> ServiceNormalisationWindow::actualLoad() const
{
    return numberIn(actualLoadEdit);
}

std::optional<double> ServiceNormalisationWindow::requiredLoad() const
{
    return numberIn(requiredLoadEdit);
}

std::uint8_t ServiceNormalisationWindow::outputsFromBoxes() const
{
    std::uint8_t outputs = 0;
    // Box k drives bit k: with the first and third boxes checked the byte is 1 + 4 = 5.
    for (int k = 0; k < kServiceOutputs; ++k)
        if (outputBoxes[k]->isChecked())
            outputs |= static_cast<std::uint8_t>(1u << k);
    return outputs;
}

void ServiceNormalisationWindow::setOutputBoxes(std::uint8_t outputs)
{
    // setChecked does not emit clicked, so writing the boxes from code does not come back through
    // onOutputBoxReleased as a user's change.
    for (int k = 0; k < kServiceOutputs; ++k)
        outputBoxes[k]->setChecked((outputs >> k) & 1u);
}

void ServiceNormalisationWindow::setSensorActionsEnabled(bool enabled)
{
    for (QToolButton* b : {selectSensorButton, takeZeroButton, takeNominalButton})
        b->setEnabled(enabled);
    // Enabling goes through the load check, so recalculation is switched on only with a nonzero
    // actual load and a usable mode; disabling is unconditional.
    if (enabled)
        onActualLoadChanged();
    else
        recalculateButton->setEnabled(false);
}

void ServiceNormalisationWindow::clearModeValues()
{
    // actualLoadEdit is not in the list: the typed actual load survives.
    for (QLineEdit* e : {zeroEdit, deltaEdit, nominalEdit, requiredLoadEdit})
        e->clear();
    modeLabel->clear();
}

void ServiceNormalisationWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window also sends a show event, a spontaneous one, and must not wipe
    // the loads already typed.
    if (!event->spontaneous())
        onShow();
}

void ServiceNormalisationWindow::closeEvent(QCloseEvent* event)
{
    // Closing in the middle of an exchange (a tick waiting for the device) would talk to the device
    // under it: the window stays open until the exchange is over.
    if (platform::LinkBusy::held()) {
        event->ignore();
        return;
    }
    onCloseQuery();
    // For a visible dialog this calls reject() and so done(), where onClosed() runs; the label is
    // then cleared a second time, to no effect.
    QDialog::closeEvent(event);
}

void ServiceNormalisationWindow::done(int result)
{
    // Not in the middle of an exchange: its waits let a close through, and closing talks to the device.
    if (platform::LinkBusy::held())
        return;
    // Read before QDialog::done hides the window; a call on a window already hidden must not
    // report a closing again.
    const bool wasVisible = isVisible();
    onCloseQuery();
    QDialog::done(result);
    if (wasVisible && !closing_) {
        // Blocks a nested done() from calling onClosed() again while the behaviour is still
        // closing.
        closing_ = true;
        onClosed();
        closing_ = false;
    }
}

} // namespace windows
