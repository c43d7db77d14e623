// The clock page, the limiter information text, the two logs and the Wi-Fi key of the parameter editor.

#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "device/ParamBlockExchange.h"
#include "platform/AccessSettings.h"
#include "platform/AppPaths.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/SystemErrors.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "records/ParameterRecords.h"
#include "records/TimeRecords.h"
#include "windows/MainWindowLink.h"
#include "windows/StoredValueField.h"
#include "windows/WriteConfirmation.h"
#include "zrt_wifi/DeviceLogs.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcEditorPages, "zrt.editor", QtWarningMsg)
} // namespace

namespace zrt
{

namespace
{

// The limiter text fills blocks 36 to 39 (36 + 4 - 1). readLimiterText joins them in this order
// and writeLimiterText cuts its area into the same four, so these constants have to agree with
// records::kLimiterTextSize.
constexpr int kLimiterFirstBlock = 36;
constexpr int kLimiterBlocks = 4;

const QString kWriteFailedText = QStringLiteral("Ошибка при записи данных!");
const QString kLogFailedText = QStringLiteral("Ошибка при загрузке данных!");

// Hands back the same pointer with its own type, so creating, naming and storing a widget fit in
// one expression. Ownership is not touched: the parent given to the constructor still deletes the
// widget.
template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Two upper-case digits, padded with a zero: 10 gives "0A" and 255 gives "FF". readDeviceClock
// uses it for the two checksums in the window title.
QString hexByte(std::uint8_t value)
{
    return QStringLiteral("%1").arg(static_cast<uint>(value), 2, 16, QLatin1Char('0')).toUpper();
}

// Read-only stops typing but not setTime, which the clock methods below use to fill the field.
QTimeEdit* clockTimeEdit(const QString& name, QWidget* parent)
{
    auto* e = named(new QTimeEdit(parent), name);
    e->setReadOnly(true);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

QDateEdit* clockDateEdit(const QString& name, QWidget* parent)
{
    auto* e = named(new QDateEdit(parent), name);
    e->setReadOnly(true);
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The edit moves a date below its minimum up to the minimum, and Qt's default minimum lies in
    // 1752. With this one nothing before 30.12.1899 is shown.
    e->setMinimumDate(QDate(1899, 12, 30));
    return e;
}

// Waits until ms have passed since `since`, letting window messages through: the device's pause after a
// block is counted from its reply, so the window's own work falls inside it instead of adding to it.
void pauseSince(const QElapsedTimer& since, int ms)
{
    using namespace std::chrono;
    // Done once before the loop, so that messages are handled even when the pause has already run
    // out and the loop returns at once.
    platform::ProcessMessages();
    for (;;) {
        // Worked out anew on each pass from the same start, so a wait that ends early is made up
        // on the next one. With ms = 10 and 3.5 ms spent, 6.5 are left: Delay gets 6 - 1 = 5, and
        // the remaining 1.5 or less is slept. Just over 2 ms still gives Delay 1, never 0.
        const nanoseconds left = milliseconds(ms) - nanoseconds(since.nsecsElapsed());
        if (left <= nanoseconds::zero())
            return;
        // A timer may wake a millisecond late; the last stretch is slept to the point.
        if (left > milliseconds(2))
            platform::Delay(static_cast<int>(duration_cast<milliseconds>(left).count()) - 1);
        else
            std::this_thread::sleep_for(left);
    }
}

// Keeps the order given: 36 and 37 become "36, 37". An empty list gives an empty text, which is
// why reportPartialWrite tests the written list before naming it.
QString blockList(const QList<int>& blocks)
{
    QStringList texts;
    for (int k : blocks)
        texts << QString::number(k);
    return texts.join(QStringLiteral(", "));
}

} // namespace

// Returned by reference, so assigning another function to Clock() changes the time that both
// onClockTick and setDeviceClock see. It must not be left empty, since calling an empty
// std::function throws.
std::function<QDateTime()>& ParameterEditor::Clock()
{
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    return clock;
}

// After a write that stops midway the device holds new blocks beside old ones, so both groups are
// named. If block 38 of the limiter text fails, the message lists 36, 37 as written and 38, 39 as
// not written. If the first block fails, the "written" line is left out.
void ParameterEditor::reportPartialWrite(const QList<int>& written, const QList<int>& notWritten)
{
    QString text = kWriteFailedText;
    if (!written.isEmpty())
        text += QStringLiteral("\nЗаписаны блоки: ") + blockList(written) + QLatin1Char('.');
    text += QStringLiteral("\nНе записаны блоки: ") + blockList(notWritten) + QLatin1Char('.');
    platform::ShowMessage(text);
}

// The page is created without a parent, so the caller has to place it in something that takes
// ownership. The timer belongs to the editor and not to the page. It is only set up here;
// showClockPage starts it.
QWidget* ParameterEditor::buildClockPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* deviceGroup = new QGroupBox(QStringLiteral("Время и дата в приборе"), page);
    auto* deviceRow = new QHBoxLayout(deviceGroup);
    deviceTimeEdit = clockTimeEdit(QStringLiteral("RTCTime"), deviceGroup);
    deviceDateEdit = clockDateEdit(QStringLiteral("sRTCDate"), deviceGroup);
    deviceRow->addWidget(deviceTimeEdit);
    deviceRow->addWidget(deviceDateEdit);
    deviceRow->addStretch();
    auto* pcGroup = new QGroupBox(QStringLiteral("Время и дата в системных часах компьютера"), page);
    auto* pcRow = new QHBoxLayout(pcGroup);
    pcTimeEdit = clockTimeEdit(QStringLiteral("sTimePicker1"), pcGroup);
    pcDateEdit = clockDateEdit(QStringLiteral("sDateEdit1"), pcGroup);
    pcRow->addWidget(pcTimeEdit);
    pcRow->addWidget(pcDateEdit);
    pcRow->addStretch();
    setClockButton =
        named(new QPushButton(QStringLiteral("Синхронизировать часы прибора с часами компьютера"), page),
              QStringLiteral("sBitBtn11"));
    readClockButton = named(new QPushButton(QStringLiteral("Прочитать часы регистратора"), page),
                            QStringLiteral("sBitBtn10"));
    readClockButton->setVisible(false);
    column->addWidget(deviceGroup);
    column->addWidget(pcGroup);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(setClockButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();

    clockTimer = named(new QTimer(this), QStringLiteral("Timer2"));
    clockTimer->setInterval(kClockPollMs);
    connect(clockTimer, &QTimer::timeout, this, &ParameterEditor::onClockTick);
    connect(setClockButton, &QPushButton::clicked, this, &ParameterEditor::setDeviceClock);
    connect(readClockButton, &QPushButton::clicked, this, [this] { readDeviceClock(); });
    return page;
}

// Nothing is read at once: the first reading comes kClockPollMs later, from onClockTick. While
// another exchange holds the link the page is not opened.
void ParameterEditor::showClockPage()
{
    if (platform::LinkBusy::held())
        return;
    showPage(EditorPage::Clock);
    clockTimer->start();
}

// One turn of the polling. The timer is stopped first and restarted at the end, so the interval
// counts from the end of an exchange and ticks do not pile up during a slow one. Leaving the page
// ends the polling at the next tick. A failed read ends it too, until showClockPage is called
// again.
void ParameterEditor::onClockTick()
{
    clockTimer->stop();
    if (currentPage() != EditorPage::Clock)
        return;
    if (platform::LinkBusy::held()) {
        clockTimer->start(); // another exchange runs: this turn is skipped
        return;
    }
    if (!readDeviceClock())
        return;
    // Taken after the device's reply, so the two clocks on the page are as close in time as the
    // exchange allows.
    const QDateTime now = Clock()();
    pcTimeEdit->setTime(now.time());
    pcDateEdit->setDate(now.date());
    clockTimer->start();
}

// Claims the link for one exchange and tells onClockTick whether to go on. A missing or occupied
// link fails silently, a wrong checksum puts both checksum values in the title, and a LinkError
// puts only the caption there. In all three cases DeviceClock and the shown time keep their
// earlier values.
bool ParameterEditor::readDeviceClock()
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return false;
    try {
        const device::ClockReading reading = device::ReadDeviceClock(link->client());
        if (!reading.good) {
            setWindowTitle(kLinkErrorCaption + hexByte(reading.computedCrc) + QStringLiteral(" и ") +
                           hexByte(reading.receivedCrc));
            clearOperationInfo();
            return false;
        }
        setWindowTitle(kEditorCaption);
        DeviceClock = reading.clock;
        records::TRPTimeSec time;
        // The reply is copied into the record, not cast to it, which avoids alignment and aliasing
        // trouble. TRPTimeSec has to stay trivially copyable and no larger than reading.clock.
        std::memcpy(&time, &reading.clock, sizeof time);
        const QDateTime shown = records::ToQDateTime(time.ToDateTime());
        deviceTimeEdit->setTime(shown.time());
        deviceDateEdit->setDate(shown.date());
        return true;
    } catch (const platform::LinkError&) {
        setWindowTitle(kLinkErrorCaption);
        return false;
    }
}

void ParameterEditor::setDeviceClock()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || platform::LinkBusy::held())
        return;
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    mainWindow_.trace(QStringLiteral("WiFiTimeSet"));
    // Read after the confirmation: a question left standing for 20 seconds would otherwise set the
    // device 20 seconds slow.
    const QDateTime now = Clock()();
    deviceTimeEdit->setTime(now.time());
    deviceDateEdit->setDate(now.date());
    // Built from what the two edits now hold, so the time sent is the time on the screen. The
    // edits ignore an invalid date or time and keep the earlier one, so the block could look
    // usable with a bad clock; that is why now.isValid() is tested as well.
    const std::optional<device::TDeviceClock> clock =
        device::DeviceClockAt(QDateTime(deviceDateEdit->date(), deviceTimeEdit->time()));
    if (!clock || !now.isValid()) {
        platform::ShowMessage(QStringLiteral("Ошибка при формировании блока данных часов!"));
        return;
    }
    platform::LinkBusy busy;
    try {
        device::WriteDeviceClock(link->client(), *clock, link->adjusterName());
    } catch (const platform::LinkError&) {
        platform::ShowMessage(kWriteFailedText);
    }
}

// Like the clock page, it has no parent until the caller places it. The write button starts
// disabled, and onLimiterTextChanged enables it once a text has been read from the device.
QWidget* ParameterEditor::buildLimiterInfoPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Информация об ограничителе"), page);
    auto* inner = new QVBoxLayout(group);
    limiterTextMemo = named(new QPlainTextEdit(group), QStringLiteral("mINFO"));
    limiterTextMemo->setMinimumHeight(320);
    inner->addWidget(limiterTextMemo);
    auto* buttons = new QHBoxLayout;
    writeLimiterTextButton = named(new QPushButton(QStringLiteral("Записать в память прибора"), group),
                                   QStringLiteral("sBitBtn19"));
    writeLimiterTextButton->setEnabled(false);
    loadTemplateButton =
        named(new QPushButton(QStringLiteral("Загрузить шаблон"), group), QStringLiteral("sBitBtn18"));
    buttons->addWidget(writeLimiterTextButton);
    buttons->addWidget(loadTemplateButton);
    buttons->addStretch();
    inner->addLayout(buttons);
    column->addWidget(group);
    column->addStretch();
    connect(limiterTextMemo, &QPlainTextEdit::textChanged, this, &ParameterEditor::onLimiterTextChanged);
    connect(writeLimiterTextButton, &QPushButton::clicked, this, &ParameterEditor::writeLimiterText);
    connect(loadTemplateButton, &QPushButton::clicked, this, &ParameterEditor::loadLimiterTemplate);
    return page;
}

QString ParameterEditor::LimiterTemplatePath()
{
    return QDir(platform::AppPaths::WritableDir()).filePath(kLimiterTemplateName);
}

// Shows the text only when all four blocks have arrived good; a read that breaks off leaves the
// memo and the current page as they were. A bad checksum or a wrong block ends it without a retry,
// unlike in readLog.
void ParameterEditor::readLimiterText()
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return;
    QByteArray area;
    try {
        link->client().ClearInput();
        for (int k = kLimiterFirstBlock; k < kLimiterFirstBlock + kLimiterBlocks; ++k) {
            QByteArray received;
            const device::BlockCheck check = device::ReadParamBlock(link->client(), k, &received);
            if (check == device::BlockCheck::BadCrc) {
                setWindowTitle(kLinkErrorCaption);
                clearOperationInfo();
                return;
            }
            // Reset before the block number is judged: the checksum was right, so the link is
            // sound even if the reply is for another block.
            setWindowTitle(kEditorCaption);
            if (check == device::BlockCheck::WrongBlock) {
                clearOperationInfo();
                return;
            }
            area += received;
            platform::Delay(kLimiterBlockPauseMs);
        }
    } catch (const platform::LinkError&) {
        setWindowTitle(kLinkErrorCaption);
        return;
    }
    // The decoder gets a pointer without a length, so area must hold the whole text. The early
    // returns above ensure that all four blocks are in it here.
    QString text = records::DecodeLimiterText(reinterpret_cast<const std::uint8_t*>(area.constData()));
    // The memo gives its text back with bare line feeds, so it is filled with them too. The
    // untouched bytes travel beside the text in area, for writeLimiterText.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Set before the memo is filled, because the change of text runs onLimiterTextChanged, which
    // enables the write button from this flag.
    limiterTextRead_ = true;
    windows::ShowStoredBytes(limiterTextMemo, text, area);
    showPage(EditorPage::LimiterInfo);
}

// Runs for typing, pasting, a device read and a template alike. Its own setPlainText would call it
// again; fillingLimiterText_ makes that inner call return at once.
void ParameterEditor::onLimiterTextChanged()
{
    if (fillingLimiterText_)
        return;
    const QString text = limiterTextMemo->toPlainText();
    if (text.size() > kLimiterMemoMaxChars) {
        fillingLimiterText_ = true;
        // Only the first kLimiterMemoMaxChars characters stay. setPlainText puts the cursor at the
        // start, so it is moved to the end where typing goes on.
        limiterTextMemo->setPlainText(text.left(kLimiterMemoMaxChars));
        limiterTextMemo->moveCursor(QTextCursor::End);
        fillingLimiterText_ = false;
    }
    // Only a text that came from this device in this showing may go back to it.
    writeLimiterTextButton->setEnabled(limiterTextRead_);
}

// A missing template is not an error and changes nothing, while one that exists but cannot be
// opened is reported. An empty file empties the memo. The new text passes through
// onLimiterTextChanged like any other, so it is cut to the same length.
void ParameterEditor::loadLimiterTemplate()
{
    QFile file(LimiterTemplatePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        platform::ShowMessage(QStringLiteral("Не удалось открыть файл шаблона ") + file.fileName() +
                              QStringLiteral(": ") + platform::FileErrorText(lcEditorPages(), file));
        return;
    }
    const QByteArray bytes = file.readAll();
    QString text;
    // A byte-order mark names the encoding; a file without one is in the Windows code page.
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        text = platform::FromCp1251(bytes);
    }
    // The pairs go first. If single carriage returns were replaced first, "a\r\nb" would become
    // "a\n\nb", with an extra blank line at each line end.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    limiterTextMemo->setPlainText(text);
}

// Sends the blocks in ascending order and stops at the first one the device does not accept.
// Blocks already accepted stay in the device; nothing is rolled back. Full success shows no
// message.
void ParameterEditor::writeLimiterText()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || platform::LinkBusy::held() || !limiterTextRead_)
        return;
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    // A text nobody edited goes back as the device holds it: its line ends and the bytes after its
    // terminator, which the memo cannot show, included.
    const std::optional<QByteArray> stored = windows::UneditedBytes(limiterTextMemo);
    // The stored bytes are used only at their full size, because the loop below takes
    // kLimiterBlocks slices of kBlockDataSize from area, and sliced requires each of them to lie
    // inside it.
    const QByteArray area = stored && stored->size() == static_cast<qsizetype>(records::kLimiterTextSize)
                                ? *stored
                                : records::EncodeLimiterText(limiterTextMemo->toPlainText());
    platform::LinkBusy busy;
    QList<int> written;
    for (int i = 0; i < kLimiterBlocks; ++i) {
        const int k = kLimiterFirstBlock + i;
        // Stays false when a LinkError is caught, so a lost link and a refusal both end in the
        // partial-write report.
        bool accepted = false;
        try {
            accepted = device::AckAccepted(device::WriteRawBlock(
                link->client(), k,
                QByteArrayView(area).sliced(i * device::kBlockDataSize, device::kBlockDataSize)));
        } catch (const platform::LinkError&) {
        }
        if (!accepted) {
            QList<int> rest;
            // Starts at k itself, since the block that failed counts as not written.
            for (int r = k; r < kLimiterFirstBlock + kLimiterBlocks; ++r)
                rest << r;
            reportPartialWrite(written, rest);
            return;
        }
        written << k;
    }
}

QWidget* ParameterEditor::buildLogPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    logMemo = named(new QPlainTextEdit(page), QStringLiteral("mOnOff"));
    logMemo->setReadOnly(true);
    logMemo->setMinimumHeight(480);
    column->addWidget(logMemo);
    return page;
}

// Fills buffer, which must have room for blocks * kBlockDataSize bytes, and returns true only when
// every block came in good. Damaged and wrong blocks are asked for again, while a LinkError ends
// the reading at once. After a failure the buffer may hold new blocks followed by old contents, so
// callers must not list it.
bool ParameterEditor::readLog(int firstBlock, int blocks, std::uint8_t* buffer)
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return false;
    showPage(EditorPage::LastOperations);
    logProgress->setRange(0, blocks);
    logProgress->setValue(0);
    logProgress->setVisible(true);
    bool complete = true;
    try {
        link->client().ClearInput();
        for (int i = 0; i < blocks && complete; ++i) {
            // Counted anew for each block. The limit is tested after the increment, so a block
            // gets kLogMaxRetries + 1 reads: with a limit of 2 the third bad reply ends the
            // listing.
            int failures = 0;
            for (;;) {
                QByteArray received;
                if (device::ReadParamBlock(link->client(), firstBlock + i, &received) ==
                    device::BlockCheck::Good) {
                    // A good block shows the link is sound again, whatever an earlier read said.
                    setWindowTitle(kEditorCaption);
                    QElapsedTimer since;
                    since.start();
                    std::memcpy(buffer + device::kBlockDataSize * i, received.constData(),
                                device::kBlockDataSize);
                    logProgress->setValue(i + 1);
                    pauseSince(since, kLogBlockPauseMs);
                    break;
                }
                // A device that answers every request with a damaged block must not hold the listing.
                if (++failures > kLogMaxRetries) {
                    complete = false;
                    break;
                }
                platform::Delay(kLogRetryPauseMs);
            }
        }
    } catch (const platform::LinkError&) {
        // Falls through to the common end, so that the progress bar is hidden and the failure
        // reported here as well.
        complete = false;
    }
    logProgress->setVisible(false);
    if (!complete)
        platform::ShowMessage(kLogFailedText);
    return complete;
}

void ParameterEditor::listLog(const QStringList& lines)
{
    logMemo->setPlainText(lines.join(QLatin1Char('\n')));
    showPage(EditorPage::Log);
}

// PowerLogBuffer has to hold kPowerLogBlocks full blocks. The lines are made only after a complete
// read, so a half-read log is never listed.
void ParameterEditor::readPowerLog()
{
    if (platform::LinkBusy::held())
        return;
    if (readLog(kPowerLogFirstBlock, kPowerLogBlocks, PowerLogBuffer.data()))
        listLog(PowerLogLines(QByteArrayView(PowerLogBuffer.data(), PowerLogBuffer.size())));
}

// Takes the same path as the power log but with its own blocks and buffer, so reading one log
// leaves the other's bytes alone.
void ParameterEditor::readModeLog()
{
    if (platform::LinkBusy::held())
        return;
    if (readLog(kModeLogFirstBlock, kModeLogBlocks, ModeLogBuffer.data()))
        listLog(ModeLogLines(QByteArrayView(ModeLogBuffer.data(), ModeLogBuffer.size())));
}

QWidget* ParameterEditor::buildKeyGroup(QWidget* parent)
{
    auto* group = new QGroupBox(QStringLiteral("Изменить ключ безопасности сети"), parent);
    auto* form = new QFormLayout(group);
    newKeyEdit = named(new QLineEdit(group), QStringLiteral("kluch"));
    repeatKeyEdit = named(new QLineEdit(group), QStringLiteral("rekluch"));
    for (QLineEdit* e : {newKeyEdit, repeatKeyEdit}) {
        e->setEchoMode(QLineEdit::Password);
        // applyWifiKey refuses anything shorter than this same constant, so the typed text has to
        // be exactly kWifiKeySize characters long.
        e->setMaxLength(device::kWifiKeySize);
    }
    form->addRow(QStringLiteral("Новый ключ"), newKeyEdit);
    form->addRow(QStringLiteral("Повтор ключа"), repeatKeyEdit);
    applyKeyButton = named(new QPushButton(QStringLiteral("ПРИМЕНИТЬ"), group), QStringLiteral("sBitBtn25"));
    form->addRow(applyKeyButton);
    connect(applyKeyButton, &QPushButton::clicked, this, &ParameterEditor::applyWifiKey);
    return group;
}

// Checks the key in steps, each with its own message, and claims the link only after all of them
// have passed. A failed check sends nothing and leaves both fields as typed.
void ParameterEditor::applyWifiKey()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || platform::LinkBusy::held())
        return;
    const QString key = newKeyEdit->text().trimmed();
    const QString repeat = repeatKeyEdit->text().trimmed();
    // Tested on the trimmed text, so a field of eight blanks is reported as empty instead of
    // passing the length test.
    if (key.isEmpty() || repeat.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Ключ не должен быть пустым!"));
        return;
    }
    // The length is that of what was typed; blanks at the ends are dropped only when the key is sent.
    if (newKeyEdit->text().size() < device::kWifiKeySize ||
        repeatKeyEdit->text().size() < device::kWifiKeySize) {
        platform::ShowMessage(QStringLiteral("Минимальная длина ключа 8 символов!"));
        return;
    }
    // Compared as typed, blanks included: " abcdefg" and "abcdefg " would both be trimmed to the
    // same key, yet they count as different here.
    if (!platform::SecretsEqual(newKeyEdit->text(), repeatKeyEdit->text())) {
        platform::ShowMessage(QStringLiteral("Ключи не совпадают!"));
        return;
    }
    // A character the device's code page lacks would go out as "?": the key set would not be the one typed.
    const QByteArray bytes = platform::ToCp1251(key);
    if (platform::FromCp1251(bytes) != key) {
        platform::ShowMessage(QStringLiteral("Ключ содержит символы, которые прибор не примет!"));
        return;
    }
    platform::LinkBusy busy;
    try {
        if (device::AckAccepted(device::WriteWifiKey(link->client(), bytes))) {
            platform::ShowMessage(QStringLiteral("Ключ безопасности изменён успешно!"));
            // Disabled only after the device has accepted the key. A refusal or a lost link leaves
            // the button enabled for another try.
            applyKeyButton->setEnabled(false);
        } else {
            platform::ShowMessage(QStringLiteral("Ключ безопасности НЕ изменён!"));
        }
    } catch (const platform::LinkError&) {
        platform::ShowMessage(kWriteFailedText);
    }
}

} // namespace zrt
