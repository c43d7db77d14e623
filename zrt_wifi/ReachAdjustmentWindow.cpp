/*
 * Lets the engineer correct the reach sensors while watching the reaches the device reports. Each
 * showing reads the normalisation and mode blocks into the parameter editor's buffers, takes the
 * two sensor nominals of the reported mode and starts a poll timer that refreshes the fields. A
 * step changes a nominal by one and sends the pair as a preview; only writeCorrection stores it,
 * by sending the whole normalisation block. Exchanges share one link, so steps, polls and writes
 * give way while LinkBusy is held. The pair stays bound to the mode it was taken for, and a write
 * under another mode is refused.
 */
#include "zrt_wifi/ReachAdjustmentWindow.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstring>

#include "device/ParamBlockExchange.h"
#include "device/ZrtLink.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Regional.h"
#include "platform/TcpClient.h"
#include "records/LiveStatus.h"
#include "records/ModeRecord.h"
#include "records/ParameterRecords.h"
#include "records/RecordBytes.h"
#include "records/RecorderImage.h"
#include "windows/DeviceStatus.h"
#include "windows/MainWindowLink.h"
#include "windows/StoredValueField.h"
#include "zrt_wifi/ParameterEditor.h"

namespace zrt
{

namespace
{

using records::kModeCount;

const QString kReachFormat = QStringLiteral("0.00");
// At least one decimal and at most four; onShow uses it for the two offsets, which need more
// precision than a reach in hundredths.
const QString kOffsetFormat = QStringLiteral("0.0###");

// The device sends reaches as whole hundredths of a metre, so a raw 1234 is shown as 12.34.
QString reachText(std::int16_t raw)
{
    return platform::FormatFloat(kReachFormat, raw * 0.01);
}

QPushButton* makeButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // In a dialog, push buttons are auto-default, so Enter could press one of them and make a step
    // or a write that nobody asked for.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeReadOnlyEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// Shows a reach and turns its arrows into requests. The field never changes its own value by
// stepping; new values come from the poll through setValue.
ReachStepField::ReachStepField(QWidget* parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(-327.68, 327.67); // a signed 16-bit reach in hundredths of a metre
    setAlignment(Qt::AlignRight);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The value is the device's; only the arrows act.
    lineEdit()->setReadOnly(true);
    setKeyboardTracking(false);
    // Room for the widest text of the range, plus 48 pixels for the arrows and the frame.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-327,68")) + 48);
}

// Uses the same format as the total reach, so all three reaches look alike whatever the locale of
// the spin box would give.
QString ReachStepField::textFromValue(double value) const
{
    return platform::FormatFloat(kReachFormat, value);
}

// Replaces the base behaviour, which would change the number itself. Page Up asks for 10 steps but
// still emits one signal, so the nominal moves by 1. The new reach appears when the device reports
// it.
void ReachStepField::stepBy(int steps)
{
    // One press is one step of the sensor nominal, whatever the key or button asked for.
    if (steps > 0)
        emit stepUpRequested();
    else if (steps < 0)
        emit stepDownRequested();
}

// Both arrows stay active at the ends of the range, where the base class would switch one off,
// because they move the nominal and not the displayed number.
QAbstractSpinBox::StepEnabled ReachStepField::stepEnabled() const
{
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

// Turning the wheel over the field would otherwise make steps, each one changing the correction;
// the event is left to the parent instead.
void ReachStepField::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

// The link, the status and the editor are kept as references and must outlive the window. Each
// pair of buttons shares its slots with the arrows of the field beside it, so both ways of
// stepping pass the same checks. The timer is only prepared here; onShow starts it after good
// reads.
ReachAdjustmentWindow::ReachAdjustmentWindow(windows::MainWindowLink& link, windows::DeviceStatus& status,
                                             ParameterEditor& editor, QWidget* parent)
    : QDialog(parent), link_(link), status_(status), editor_(editor)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(kReachDesignCaption);
    buildWindow();
    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("Timer1"));
    pollTimer->setInterval(kReachPollMs);
    connect(pollTimer, &QTimer::timeout, this, &ReachAdjustmentWindow::onPollTick);

    connect(mainBoomUpButton, &QPushButton::clicked, this, &ReachAdjustmentWindow::mainBoomUp);
    connect(mainBoomReach, &ReachStepField::stepUpRequested, this, &ReachAdjustmentWindow::mainBoomUp);
    connect(mainBoomDownButton, &QPushButton::clicked, this, &ReachAdjustmentWindow::mainBoomDown);
    connect(mainBoomReach, &ReachStepField::stepDownRequested, this, &ReachAdjustmentWindow::mainBoomDown);
    connect(armUpButton, &QPushButton::clicked, this, &ReachAdjustmentWindow::armUp);
    connect(armReach, &ReachStepField::stepUpRequested, this, &ReachAdjustmentWindow::armUp);
    connect(armDownButton, &QPushButton::clicked, this, &ReachAdjustmentWindow::armDown);
    connect(armReach, &ReachStepField::stepDownRequested, this, &ReachAdjustmentWindow::armDown);
    connect(writeButton, &QPushButton::clicked, this, &ReachAdjustmentWindow::writeCorrection);
    updateControls();
    // Its size before the first showing: a window sized only once shown would be drawn as a sliver
    // while the opening reads hold the event loop.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

ReachAdjustmentWindow::~ReachAdjustmentWindow() = default;

// Creates the controls with zeros in the fields; real values come from onShow and the poll. It
// must run before the constructor connects the signals, as it creates their senders.
void ReachAdjustmentWindow::buildWindow()
{
    auto* outer = new QVBoxLayout(this);

    adjustmentGroup = new QGroupBox(QStringLiteral("НАСТРОЙКА ДАТЧИКОВ ВЫЛЕТА"), this);
    auto* grid = new QGridLayout(adjustmentGroup);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(1, 1);

    const QString mainHint =
        QStringLiteral("Изменяйте вылет первой секции пока он не совпадёт с фактическим её вылетом.");
    const QString armHint =
        QStringLiteral("Изменяйте вылет второй секции пока он не совпадёт с фактическим её вылетом.");

    mainBoomReach = new ReachStepField(adjustmentGroup);
    mainBoomReach->setObjectName(QStringLiteral("iVilet1"));
    mainBoomReach->setToolTip(QStringLiteral("Вылет первой секции измеряемый прибором."));
    mainBoomUpButton = makeButton(QStringLiteral("sBitBtn1"), QStringLiteral("+"), mainHint, adjustmentGroup);
    mainBoomDownButton =
        makeButton(QStringLiteral("sBitBtn4"), QStringLiteral("-"), mainHint, adjustmentGroup);
    grid->addWidget(new QLabel(QStringLiteral("ВЫЛЕТ ОСНОВНОЙ СТРЕЛЫ"), adjustmentGroup), 0, 0);
    grid->addWidget(mainBoomReach, 0, 1);
    grid->addWidget(mainBoomUpButton, 0, 2);
    grid->addWidget(mainBoomDownButton, 0, 3);

    armReach = new ReachStepField(adjustmentGroup);
    armReach->setObjectName(QStringLiteral("iVilet2"));
    armReach->setToolTip(QStringLiteral("Вылет второй секции измеряемый прибором."));
    armUpButton = makeButton(QStringLiteral("sBitBtn6"), QStringLiteral("+"), armHint, adjustmentGroup);
    armDownButton = makeButton(QStringLiteral("sBitBtn5"), QStringLiteral("-"), armHint, adjustmentGroup);
    grid->addWidget(new QLabel(QStringLiteral("ВЫЛЕТ РУКОЯТИ"), adjustmentGroup), 1, 0);
    grid->addWidget(armReach, 1, 1);
    grid->addWidget(armUpButton, 1, 2);
    grid->addWidget(armDownButton, 1, 3);

    axisOffsetEdit = makeReadOnlyEdit(QStringLiteral("eAxisOffset"), adjustmentGroup);
    grid->addWidget(new QLabel(QStringLiteral("Смещение оси по горизонтали"), adjustmentGroup), 2, 0);
    grid->addWidget(axisOffsetEdit, 2, 1);
    hookOffsetEdit = makeReadOnlyEdit(QStringLiteral("eAxisKruk"), adjustmentGroup);
    grid->addWidget(new QLabel(QStringLiteral("Смещение крюка"), adjustmentGroup), 3, 0);
    grid->addWidget(hookOffsetEdit, 3, 1);
    totalReachEdit = makeReadOnlyEdit(QStringLiteral("iViletS"), adjustmentGroup);
    totalReachEdit->setToolTip(QStringLiteral("Общий вылет измеряемый прибором."));
    grid->addWidget(new QLabel(QStringLiteral("ОБЩИЙ ВЫЛЕТ"), adjustmentGroup), 4, 0);
    grid->addWidget(totalReachEdit, 4, 1);

    writeButton = makeButton(
        QStringLiteral("sBitBtn3"), QStringLiteral("ПРИМЕНИТЬ / ЗАПИСАТЬ"),
        QStringLiteral("По завершении корректировки вылета, запишите коррекцию в прибор."), adjustmentGroup);
    writeButton->setMinimumHeight(30);
    grid->addWidget(writeButton, 5, 0, 1, 4);
    outer->addWidget(adjustmentGroup);

    // Kept hidden until takePairOfReportedMode has no valid mode to work with; it then says why
    // the controls are off.
    modeProblemLabel = new QLabel(this);
    modeProblemLabel->setWordWrap(true);
    modeProblemLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    modeProblemLabel->setVisible(false);
    outer->addWidget(modeProblemLabel);

    indicationGroup = new QGroupBox(QStringLiteral("Индикация ЛУВ"), this);
    indicationGroup->setVisible(false);
    spareButton = new QPushButton(this);
    spareButton->setVisible(false);
    spareButton->setAutoDefault(false);
    outer->addStretch();

    // The fields show 0.00 and not blanks until the first reads and the first poll have come in.
    for (QLineEdit* edit : {axisOffsetEdit, hookOffsetEdit, totalReachEdit})
        edit->setText(platform::FormatFloat(kReachFormat, 0));
    mainBoomReach->setValue(0);
    armReach->setValue(0);
}

// Gives the link or null. It is asked anew before each exchange and not kept, because the device
// can go away between two of them.
windows::MainWindowLink* ReachAdjustmentWindow::usableLink() const
{
    // Only a device that identified itself as one this program fits is read or written.
    if (!link_.deviceReady() || !link_.compatible())
        return nullptr;
    return &link_;
}

// Returns a copy of the block in the editor's buffer. Changing the copy has no effect until
// WriteRecord puts it back, as writeCorrection does.
records::TNormalisationBlock ReachAdjustmentWindow::normalisations() const
{
    return records::ReadRecord<records::TNormalisationBlock>(editor_.NormBuffer.data());
}

records::TModeRecord ReachAdjustmentWindow::modeRecord() const
{
    return records::ReadRecord<records::TModeRecord>(editor_.ModeBuffer.data());
}

int ReachAdjustmentWindow::statusMode() const
{
    return status_.mode();
}

// Steps and write are switched together, fields included, so the arrows of a field cannot stay
// active while its buttons are off.
void ReachAdjustmentWindow::updateControls()
{
    const bool on = adjustable();
    for (QWidget* w : std::initializer_list<QWidget*>{mainBoomUpButton, mainBoomDownButton, armUpButton,
                                                      armDownButton, mainBoomReach, armReach, writeButton})
        w->setEnabled(on);
}

// The pair of the mode the device reports now, from the normalisation block read in this showing. A
// mode byte that is not a mode (the buffer may still hold the identification reply) names no pair.
void ReachAdjustmentWindow::takePairOfReportedMode()
{
    const int mode = statusMode();
    if (mode < 0 || mode >= kModeCount) {
        // With -1 the window has no pair, and onPollTick tries again with each good status until a
        // valid mode arrives.
        mode_ = -1;
        modeProblemLabel->setText(
            QStringLiteral("Прибор не сообщил режим работы (получено значение %1). Изменение и запись вылета "
                           "недоступны до получения состояния прибора.")
                .arg(mode < 0 ? QStringLiteral("-") : QString::number(mode)));
        modeProblemLabel->setVisible(true);
        updateControls();
        return;
    }
    // The index has passed the range check above; a mode byte outside 0 to kModeCount - 1 must
    // never get this far.
    const records::TModeNormalisation pair = normalisations().Modes[mode];
    mode_ = mode;
    // The device counts the nominals as 16-bit steps; the block stores them signed.
    mainBoomNominal_ = static_cast<std::uint16_t>(pair.Nominal[kMainBoomSensor]);
    // A stored -2 becomes 65534 here, and writeCorrection casts it back to the same 16 bits, so
    // the stored value survives the round trip.
    armNominal_ = static_cast<std::uint16_t>(pair.Nominal[kArmSensor]);
    modeProblemLabel->setVisible(false);
    updateControls();
    // Sent at once, so that the device works with the same pair from which the steps will count.
    sendPreview();
}

// Sends the current pair for display only. It can be called from onPollTick while that method
// still holds the link, so it does not test its own guard; other callers have to make sure the
// link is free. A failure is swallowed, and the pair in memory stays as it is.
void ReachAdjustmentWindow::sendPreview()
{
    windows::MainWindowLink* link = usableLink();
    if (!link)
        return;
    platform::LinkBusy busy;
    try {
        // The device shows the pair at once but keeps it only when it is written; it sends no reply.
        device::ShortCommand(link->client(), device::ReachPreviewRequest(mainBoomNominal_, armNominal_), 0);
    } catch (const platform::LinkError&) {
        // The next poll reports the link in the caption.
    }
}

// The closing still goes through done and therefore through onCloseQuery, so with unsaved steps
// the user is asked and can keep the window open.
void ReachAdjustmentWindow::closeSoon()
{
    // Closed from the event loop: a window shown modally cannot end its loop before it has begun.
    QMetaObject::invokeMethod(
        this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

// Reads the two blocks in turn and only then makes the window usable. A bad checksum or a lost
// link leaves it open with the controls off and no polling; a reply with the wrong block also
// closes it. Both blocks land in the buffers of the parameter editor, which therefore sees what
// was read here.
void ReachAdjustmentWindow::onShow()
{
    readsGood_ = false;
    mode_ = -1;
    modeProblemLabel->setVisible(false);
    updateControls();
    pollTimer->stop();
    windows::MainWindowLink* link = usableLink();
    if (!link)
        return;
    {
        // The inner scope releases the link before the pair is previewed and the timer starts;
        // onPollTick skips its turn as long as the link is held.
        platform::LinkBusy busy;
        if (!busy)
            return;
        platform::TcpClient& client = link->client();
        try {
            QByteArray norm;
            device::BlockCheck check = device::ReadParamBlock(client, records::kNormalisationBlockNo, &norm,
                                                              kNormalisationReadPauseMs);
            if (check == device::BlockCheck::BadCrc) {
                setWindowTitle(QStringLiteral("Ошибка CRC!"));
                return;
            }
            setWindowTitle(kReachCaption);
            if (check == device::BlockCheck::WrongBlock) {
                editor_.clearOperationInfo();
                setWindowTitle(QStringLiteral("Ошибка чтения нормировок"));
                closeSoon();
                return;
            }
            // Copied only after both checks, so a bad reply does not overwrite the block already
            // in the buffer. The reply must hold at least as many bytes as the buffer.
            std::memcpy(editor_.NormBuffer.data(), norm.constData(), editor_.NormBuffer.size());

            // Emptied before its read, so that after a failure the buffer does not keep a mode
            // record from earlier.
            editor_.ModeBuffer.fill(0);
            QByteArray mode;
            check = device::ReadParamBlock(client, records::kFirstModeBlockNo, &mode);
            if (check == device::BlockCheck::BadCrc) {
                setWindowTitle(QStringLiteral("Ошибка CRC!"));
                return;
            }
            setWindowTitle(kReachCaption);
            if (check == device::BlockCheck::WrongBlock) {
                setWindowTitle(QStringLiteral("Ошибка чтения режима"));
                closeSoon();
                return;
            }
            std::memcpy(editor_.ModeBuffer.data(), mode.constData(), editor_.ModeBuffer.size());
        } catch (const platform::LinkError&) {
            setWindowTitle(QStringLiteral("Ошибка связи"));
            platform::ShowMessage(
                QStringLiteral("Нормировки не прочитаны: нет связи с прибором! Закройте окно и повторите."));
            return;
        }
    }
    const records::TModeRecord record = modeRecord();
    // In full where four decimals would cut the offset the device computes with.
    axisOffsetEdit->setText(windows::StoredFloatText(record.AxisOffset, kOffsetFormat));
    hookOffsetEdit->setText(windows::StoredFloatText(record.AxisKruk, kOffsetFormat));
    // Set only now that both buffers hold this showing's data; onPollTick relies on it before it
    // takes a pair from the normalisation block.
    readsGood_ = true;
    takePairOfReportedMode();
    // Started after the preview, so the first poll already follows the pair that was sent.
    pollTimer->start();
    platform::ProcessMessages();
    link_.trace(QStringLiteral("WiFiTuningVilet"));
}

void ReachAdjustmentWindow::onActivate()
{
    // The reaches are the device's: none of their fields keeps the input focus.
    QWidget* focused = focusWidget();
    // The focus usually sits on the line edit inside a spin box and not on the box itself, hence
    // the test for an ancestor.
    for (QWidget* w : std::initializer_list<QWidget*>{mainBoomReach, armReach, totalReachEdit})
        if (focused && (focused == w || w->isAncestorOf(focused)))
            focused->clearFocus();
}

void ReachAdjustmentWindow::onPollTick()
{
    // Another exchange holds the link: this turn is skipped, the timer stays.
    if (!pollTimer->isActive() || platform::LinkBusy::held())
        return;
    // Stopped for the length of the exchange, so a slow reply does not let further ticks arrive in
    // between. Every way out below must start it again, or the window would stop updating.
    pollTimer->stop();
    windows::MainWindowLink* link = usableLink();
    if (!link) {
        setWindowTitle(QStringLiteral("Ошибка связи"));
        pollTimer->start();
        return;
    }
    try {
        platform::LinkBusy busy;
        const QByteArray reply =
            device::StatusRead(link->client(), device::StatusRequest(device::kStatusPlainArg));
        status_.store(reply, device::kStatusSize);
        if (!device::CheckedReplyOk(reply)) {
            setWindowTitle(QStringLiteral("Ошибка CRC"));
            pollTimer->start();
            return;
        }
        setWindowTitle(kReachCaption);
        const records::TLiveStatus live = records::DecodeLiveStatus(
            {reinterpret_cast<const std::uint8_t*>(reply.constData()), static_cast<std::size_t>(reply.size())});
        // A raw 1250 becomes 12.50. setValue does not go through stepBy, so refreshing the fields
        // sends no step to the device.
        mainBoomReach->setValue(live.mainReach * 0.01);
        armReach->setValue(live.armReach * 0.01);
        totalReachEdit->setText(reachText(live.totalReach));
        // The showing began without a mode: the first valid one the device reports names the pair, and
        // until then the window names the value each status brings.
        if (readsGood_ && mode_ < 0)
            takePairOfReportedMode();
    } catch (const platform::LinkError&) {
        // The fields keep their last values and the next tick tries again. The guard lives inside
        // the try block, so the link is already released here.
        setWindowTitle(QStringLiteral("Ошибка связи"));
    }
    pollTimer->start();
}

// Common path of all four step methods; the reference selects which nominal changes. The change
// counts as unsaved even when the preview does not reach the device.
void ReachAdjustmentWindow::step(std::uint16_t& value, int delta)
{
    if (!adjustable() || platform::LinkBusy::held())
        return;
    // Keeps a poll from coming between the change and its preview.
    pollTimer->stop();
    // From 0 a step of -1 gives 65535, and from 65535 a step of +1 gives 0.
    value = static_cast<std::uint16_t>(value + delta); // wraps within 16 bits, as the device counts
    unsaved_ = true;
    sendPreview();
    pollTimer->start();
}

void ReachAdjustmentWindow::mainBoomUp()
{
    // A lower nominal of the boom sensor makes the device report a longer main boom reach.
    step(mainBoomNominal_, -1);
}

void ReachAdjustmentWindow::mainBoomDown()
{
    step(mainBoomNominal_, +1);
}

// The signs are the reverse of the main boom's: from 500 this goes to 501, where mainBoomUp would
// go to 499. Swapping them would make the arm's buttons work backwards.
void ReachAdjustmentWindow::armUp()
{
    step(armNominal_, +1);
}

void ReachAdjustmentWindow::armDown()
{
    step(armNominal_, -1);
}

// Stores the pair in the device. The mode is checked again at this moment, then the two nominals
// are put into the block of this showing and the entire block is sent. Every refusal before that
// leaves the buffer, the pair and unsaved_ as they were.
void ReachAdjustmentWindow::writeCorrection()
{
    if (!adjustable() || platform::LinkBusy::held())
        return;
    windows::MainWindowLink* link = usableLink();
    if (!link) {
        // The link went after the steps were made: they stay unsaved, and the engineer must know it.
        platform::ShowMessage(QStringLiteral("Коррекция не сохранена: нет связи с прибором!"));
        return;
    }
    const int mode = statusMode();
    if (mode < 0 || mode >= kModeCount) {
        platform::ShowMessage(QStringLiteral("Прибор не сообщил режим работы (получено значение %1). "
                                             "Коррекция не записана.")
                                  .arg(mode));
        return;
    }
    if (mode != mode_) {
        // The pair belongs to the mode of the opening; written now it would land in another mode.
        platform::ShowMessage(QStringLiteral("Режим работы прибора изменился (был %1, стал %2). Коррекция не "
                                             "записана: закройте окно и откройте его снова.")
                                  .arg(mode_ + 1)
                                  .arg(mode + 1));
        return;
    }
    // Starting from the block that was read keeps the nominals of the other modes and the
    // remaining fields; the device receives the block as a whole and not just the two changed
    // values.
    records::TNormalisationBlock block = normalisations();
    block.Modes[mode].Nominal[kArmSensor] = static_cast<std::int16_t>(armNominal_);
    block.Modes[mode].Nominal[kMainBoomSensor] = static_cast<std::int16_t>(mainBoomNominal_);
    // Has to come before WriteRecord, since the buffer, and not this copy, is what is sent.
    block.SetCurrentDataVersion();
    pollTimer->stop();
    std::array<std::uint8_t, 256>& norm = editor_.NormBuffer;
    records::WriteRecord(norm.data(), block);
    {
        platform::LinkBusy busy;
        try {
            // The device's reply to this write says nothing the program can use.
            device::WriteParamBlock(link->client(), records::kNormalisationBlockNo,
                                    device::kWriteNormalisation, QByteArrayView(norm.data(), norm.size()),
                                    link->adjusterName());
        } catch (const platform::LinkError&) {
            // unsaved_ stays true on this path, so the write can be repeated and closing still
            // asks about the correction.
            pollTimer->start();
            platform::ShowMessage(QStringLiteral("Коррекция не сохранена: нарушена линия связи с прибором!"));
            return;
        }
    }
    // Reached only when the sending raised no link error.
    unsaved_ = false;
    platform::ShowMessage(QStringLiteral("Коррекция сохранена!"));
    pollTimer->start();
}

// Decides whether the window may close: false keeps it open. Without unsaved steps it agrees at
// once; otherwise only a clear Yes lets it close.
bool ReachAdjustmentWindow::onCloseQuery()
{
    // Not while an exchange of this window waits for the device.
    if (platform::LinkBusy::held())
        return false;
    if (!unsaved_)
        return true;
    if (platform::MessageBox(QStringLiteral("Имеются не сохранённые данные, хотите их потерять? "),
                             QStringLiteral("Внимание!"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Information) != platform::MsgResult::Yes)
        return false;
    mainBoomReach->setValue(0);
    armReach->setValue(0);
    totalReachEdit->setText(reachText(0));
    return true;
}

// The timer belongs to the window object, which outlives the closing; left running, it would go on
// polling the device for a hidden window.
void ReachAdjustmentWindow::onClose()
{
    pollTimer->stop();
    link_.trace(QStringLiteral("ViletClose"));
}

// QDialog brings accept, reject, Escape and the close button here, so this one check covers every
// way of closing. Returning without the base call leaves the window open.
void ReachAdjustmentWindow::done(int result)
{
    if (!onCloseQuery())
        return;
    onClose();
    QDialog::done(result);
}

// Starts a new opening for each real showing. Spontaneous events, such as a return from the
// minimised state, do not read again, and openingPending_ keeps a second showing from queueing a
// second read.
void ReachAdjustmentWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || openingPending_)
        return;
    // Nothing of an earlier showing may be used before this showing's reads.
    readsGood_ = false;
    mode_ = -1;
    modeProblemLabel->setVisible(false);
    updateControls();
    pollTimer->stop();
    // The reads wait for the device: the window first comes on the screen whole, then they run.
    openingPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the visibility test, so that a window closed in the meantime can queue
            // its reads again at the next showing.
            openingPending_ = false;
            // The window may have been closed before the queued call ran; then nothing is read and
            // the timer stays off.
            if (isVisible())
                onShow();
        },
        Qt::QueuedConnection);
}

// The event also comes when the window loses activation; the test for the active window limits the
// clearing of focus to gaining it.
void ReachAdjustmentWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivate();
}

} // namespace zrt
