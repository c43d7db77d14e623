/*
 * Polls the device on one timer and draws its latest status reply on a second one: bit lists, two
 * value tables, a trend chart and, if present, a text log. onPollTick puts a reply into the
 * DeviceStatus; onDisplayTick takes it from there, compares its closing CRC byte and fills the
 * controls, so drawing goes on with the old bytes when a poll fails. The poll switch starts and
 * stops the timers, and showing or closing the window turns that switch on or off. The bit labels
 * are loaded from files on showing and written back on closing; in between they can be edited in a
 * panel over the window. The request, status size, texts and label files come from the profile.
 */
#include "windows/MonitoringWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QStyle>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "device/Crc8.h"
#include "device/ZrtLink.h"
#include "platform/SystemErrors.h"
#include "platform/Dialogs.h"
#include "platform/Lamp.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "platform/Text1251.h"
#include "platform/WindowMove.h"
#include "windows/DeviceStatus.h"
#include "windows/MainWindowLink.h"
#include "windows/SensorTrendChart.h"
#include "windows/TextLogWindow.h"

namespace windows
{

namespace
{

Q_LOGGING_CATEGORY(lcMonitoring, "windows.monitoring", QtWarningMsg)

constexpr int kDefaultPollMs = 300;
constexpr int kAxisMin = 8000; // the left axis when the window is shown
constexpr int kAxisMax = 24000;
// The zoom is half the height of the value axis, so a larger value shows a wider range of codes
// and flatter curves.
constexpr int kZoomMin = 100;
constexpr int kZoomMax = 17000;
constexpr int kZoomStart = 1000;
constexpr int kBitsPerByte = 8;
constexpr int kStartWidth = 1100; // the chart has room for a few minutes of polls
constexpr int kStartHeight = 700;

const QColor kLampOn(0, 255, 0);
const QColor kLampOff(255, 0, 0);

// A label file gives its list at most this many lines, read from at most this many bytes, so that the
// window opens at once whatever the file holds.
constexpr int kMaxLabels = 10000;
constexpr qint64 kMaxLabelBytes = 256 * 1024;

// The labels of a label file, one a line (CR LF, LF or CR; the last line break ends the last label);
// `cut` tells that the file holds more than was read.
QStringList readLabels(QFile& file, bool& cut)
{
    // Reads no more than the limit, whatever the file's size; if the file is not at its end
    // afterwards, something was left behind.
    const QByteArray head = file.read(kMaxLabelBytes);
    cut = !file.atEnd();
    // One byte is one character in this code page, so the byte limit cannot split a character.
    QString text = platform::FromCp1251(head);
    // The pair has to be replaced before the single CR. The other way round, CR LF would become
    // two breaks and put an empty label after each line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A line the byte limit went through is left out with the rest, unless it is the only one.
    if (cut && text.contains(QLatin1Char('\n')))
        text.truncate(text.lastIndexOf(QLatin1Char('\n')) + 1);
    // After the loop, end is the position of the last line break counted, or -1 if the text ran
    // out of breaks first. Starting at -1 makes the first search begin at position 0.
    qsizetype end = -1;
    for (int line = 0; line < kMaxLabels && end + 1 < text.size(); ++line) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            break;
    }
    // Text remains behind the last permitted line. With a limit of 2, "a\nb\nc" would leave the
    // loop with end = 3; as 4 is less than the size 5, the text is cut to "a\nb\n" and reported as
    // cut.
    if (end >= 0 && end + 1 < text.size()) {
        text.truncate(end + 1);
        cut = true;
    }
    // Without this the split would add an empty label at the end: "a\nb\n" becomes "a\nb" and
    // gives two labels.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty text would give a list with one empty label, so an empty file is answered
    // with an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Two upper-case hex digits with a leading zero: 10 gives 0A.
QString hex2(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString onOff(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// Builds a read-only table of names and values, sized to need no scrolling. The second column gets
// empty items at once, because onDisplayTick, sensorText and valueText use them without a null
// check.
QTableWidget* makeValueList(const QString& name, const QStringList& rows, QWidget* parent)
{
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels({QStringLiteral("Параметр"), QStringLiteral("Значение")});
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < rows.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(rows[r]));
        table->setItem(r, 1, new QTableWidgetItem);
    }
    // Measured while the names are in place: the width computed below starts from this column.
    table->resizeColumnToContents(0);
    table->horizontalHeader()->setStretchLastSection(true);
    // Rows of one fixed height: sizing rows to their contents would measure every row on every tick.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Every row and the widest value are readable without scrolling.
    const int width = table->columnWidth(0) + table->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) +
                      2 * table->frameWidth() + 16;
    table->setMinimumWidth(width);
    table->setMaximumWidth(width + 40);
    // Header, frame and rows added up. With a header of 24, a frame of 1 and ten rows of 24 this
    // is 24 + 2 + 240 = 266 pixels.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    height += table->rowCount() * table->verticalHeader()->defaultSectionSize();
    table->setFixedHeight(height);
    return table;
}

// Replaces the whole list, so the ticks are lost as well; the next display tick sets them again
// from the status byte.
void fillCheckList(QListWidget* list, const QStringList& items)
{
    list->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        // Shown, not edited: the bits come from the device.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
}

} // namespace

// The status is held by reference and must outlive the window; the link may be null, in which case
// polls count as failed. The signals are connected after buildWindow, so the start values set
// there run no handler, which is why the legend is brought up to date by hand at the end.
MonitoringWindow::MonitoringWindow(MonitoringProfile profile, DeviceStatus& status, MainWindowLink* link,
                                   QWidget* parent)
    : QDialog(parent), profile_(std::move(profile)), status_(status), link_(link)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Мониторинг работы прибора"));
    buildWindow();
    platform::ResizeWithinScreen(this, QSize(kStartWidth, kStartHeight));

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("Timer1"));
    displayTimer = new QTimer(this);
    displayTimer->setObjectName(QStringLiteral("Timer2"));
    // In this mode a poll starts the display, which then runs once; otherwise onDisplayTick
    // restarts the timer itself.
    if (profile_.pollArmsDisplay)
        displayTimer->setSingleShot(true);
    connect(pollTimer, &QTimer::timeout, this, &MonitoringWindow::onPollTick);
    connect(displayTimer, &QTimer::timeout, this, &MonitoringWindow::onDisplayTick);

    // Boxes set by code fire their handlers as clicks do.
    connect(pollSwitch, &QCheckBox::toggled, this, &MonitoringWindow::onPollSwitch);
    connect(chartSwitch, &QCheckBox::toggled, this, &MonitoringWindow::onChartSwitch);
    for (QCheckBox* box : seriesBoxes)
        connect(box, &QCheckBox::toggled, this, &MonitoringWindow::onSeriesBox);
    connect(zoomSlider, &QSlider::valueChanged, this, &MonitoringWindow::onZoom);
    connect(enlargeButton, &QToolButton::clicked, this, &MonitoringWindow::toggleEnlarged);
    connect(textLogButton, &QToolButton::clicked, this, &MonitoringWindow::showTextLog);
    connect(saveChartButton, &QPushButton::clicked, this, &MonitoringWindow::saveChart);
    connect(relabelApply, &QPushButton::clicked, this, &MonitoringWindow::applyRelabel);
    // Mouse events over a scroll area arrive at its viewport, not at the widget itself, so the
    // filter sits there for the chart and the lists.
    chart->viewport()->installEventFilter(this);
    for (QGroupBox* group : groupBoxes)
        group->installEventFilter(this);
    for (QListWidget* list : checkLists)
        list->viewport()->installEventFilter(this);
    updateLegendVisibility();
}

MonitoringWindow::~MonitoringWindow() = default;

// Creates the controls and fills groupBoxes and checkLists from the profile. It must run before
// the constructor connects signals and installs event filters on what it made.
void MonitoringWindow::buildWindow()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);

    auto* top = new QFrame(this);
    top->setFrameShape(QFrame::StyledPanel);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(6, 3, 6, 3);
    pollSwitch = new QCheckBox(QStringLiteral("Включить опрос прибора"), top);
    pollSwitch->setObjectName(QStringLiteral("sCheckBox1"));
    // Hidden, the switch still governs the polling: onShow ticks it by code, and that starts the
    // timers.
    if (!profile_.pollSwitchShown)
        pollSwitch->hide();
    sendLamp = new platform::Lamp(top, Qt::red);
    sendLamp->setObjectName(QStringLiteral("Shape2"));
    sendLamp->setToolTip(QStringLiteral("Передача"));
    receiveLamp = new platform::Lamp(top, Qt::red);
    receiveLamp->setObjectName(QStringLiteral("Shape1"));
    receiveLamp->setToolTip(QStringLiteral("Приём"));
    topRow->addWidget(pollSwitch);
    topRow->addStretch();
    topRow->addWidget(sendLamp);
    topRow->addWidget(receiveLamp);
    column->addWidget(top);

    auto* middle = new QHBoxLayout;
    sensorList = makeValueList(QStringLiteral("ValueListEditor1"), profile_.sensorRows, this);
    valueList = makeValueList(QStringLiteral("ValueListEditor2"), profile_.valueRows, this);

    auto* chartPanel = new QWidget(this);
    auto* chartColumn = new QVBoxLayout(chartPanel);
    chartColumn->setContentsMargins(0, 0, 0, 0);
    auto* chartTop = new QHBoxLayout;
    chartSwitch = new QCheckBox(QStringLiteral("Включить/Отключить гафики"), chartPanel);
    chartSwitch->setObjectName(QStringLiteral("sCheckBox2"));
    enlargeButton = new QToolButton(chartPanel);
    enlargeButton->setObjectName(QStringLiteral("sBitBtn3"));
    enlargeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    enlargeButton->setToolTip(QStringLiteral("Увеличить / уменьшить график"));
    textLogButton = new QToolButton(chartPanel);
    textLogButton->setObjectName(QStringLiteral("sBitBtn4"));
    textLogButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    textLogButton->setToolTip(QStringLiteral("Текстовый лог"));
    chartTop->addWidget(chartSwitch);
    chartTop->addStretch();
    chartTop->addWidget(enlargeButton);
    chartTop->addWidget(textLogButton);
    chartColumn->addLayout(chartTop);
    chart = new SensorTrendChart(chartPanel);
    chart->setMinimumSize(420, 300);
    chartColumn->addWidget(chart, 1);
    auto* chartBottom = new QHBoxLayout;
    saveChartButton = new QPushButton(QStringLiteral("Сохранить"), chartPanel);
    saveChartButton->setObjectName(QStringLiteral("sBitBtn1"));
    zoomSlider = new QSlider(Qt::Horizontal, chartPanel);
    zoomSlider->setObjectName(QStringLiteral("sTrackBar1"));
    zoomSlider->setRange(kZoomMin, kZoomMax);
    // Set before the signal is connected, so the chart does not follow it: the window opens with
    // the range from onShow, and the slider takes over with its first movement.
    zoomSlider->setValue(kZoomStart);
    zoomSlider->setToolTip(QStringLiteral("Масштаб оси АЦП"));
    chartBottom->addWidget(saveChartButton);
    chartBottom->addWidget(zoomSlider, 1);
    for (int k = 0; k < 4; ++k) {
        seriesBoxes[k] = new QCheckBox(QStringLiteral("Д") + QString::number(k + 1), chartPanel);
        seriesBoxes[k]->setObjectName(QStringLiteral("cbD") + QString::number(k + 1));
        seriesBoxes[k]->setChecked(true);
        chartBottom->addWidget(seriesBoxes[k]);
    }
    chartColumn->addLayout(chartBottom);

    middle->addWidget(sensorList, 0, Qt::AlignTop);
    middle->addWidget(chartPanel, 1);
    middle->addWidget(valueList, 0, Qt::AlignTop);
    column->addLayout(middle, 1);

    bottomRow_ = new QWidget(this);
    auto* bottom = new QHBoxLayout(bottomRow_);
    bottom->setContentsMargins(0, 0, 0, 0);
    for (const CheckListGroupSpec& spec : profile_.groups) {
        auto* group = new QGroupBox(spec.title, bottomRow_);
        if (!spec.groupName.isEmpty())
            group->setObjectName(spec.groupName);
        group->setToolTip(QStringLiteral("Двойной щелчок: изменить подписи"));
        auto* inner = new QVBoxLayout(group);
        inner->setContentsMargins(3, 3, 3, 3);
        auto* list = new QListWidget(group);
        list->setObjectName(spec.listName);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setFocusPolicy(Qt::NoFocus);
        // Filled before the sizes below are taken, since the row and column hints are measured on
        // the items.
        fillCheckList(list, spec.items);
        // All eight items in view.
        const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
        // Room for eight rows at least, more if the profile lists more. With rows of 18 pixels,
        // eight items and a frame of 1 the height is 18 * 8 + 2 + 2 = 148.
        list->setFixedHeight(rowHeight * static_cast<int>(std::max<qsizetype>(spec.items.size(), 8)) +
                               2 * list->frameWidth() + 2);
        // As wide as its widest item with its box: seven lists side by side fit a 1024-pixel screen.
        list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 4);
        inner->addWidget(list);
        bottom->addWidget(group);
        // Both lists grow together and in the profile's order, so one index g names the same group
        // in groupBoxes, checkLists and profile_.groups.
        groupBoxes << group;
        checkLists << list;
    }
    column->addWidget(bottomRow_);

    // A child of the window that is in no layout: it floats over the other controls, and
    // startRelabel gives it its place.
    relabelPanel = new QFrame(this);
    relabelPanel->setObjectName(QStringLiteral("sPanel5"));
    relabelPanel->setFrameShape(QFrame::Panel);
    relabelPanel->setFrameShadow(QFrame::Raised);
    relabelPanel->setAutoFillBackground(true);
    auto* relabel = new QVBoxLayout(relabelPanel);
    relabel->setContentsMargins(3, 3, 3, 3);
    relabelMemo = new QPlainTextEdit(relabelPanel);
    relabelMemo->setObjectName(QStringLiteral("sMemo1"));
    relabelApply = new QPushButton(QStringLiteral("x"), relabelPanel);
    relabelApply->setObjectName(QStringLiteral("sBitBtn2"));
    relabelApply->setToolTip(QStringLiteral("Применить подписи"));
    relabel->addWidget(relabelMemo, 1);
    relabel->addWidget(relabelApply, 0, Qt::AlignRight);
    relabelPanel->hide();
}

// The part of the stored status that belongs to this device, its last byte being the received CRC.
// The profile's size must be at least 1, because onDisplayTick takes the last byte and the count
// before it.
std::span<const std::uint8_t> MonitoringWindow::status() const
{
    return status_.first(profile_.statusSize);
}

// Ticking the switch emits toggled, as onCloseQuery left it off, and so starts the timers through
// onPollSwitch. The poll count starts again, while the chart keeps its points and display counter
// from the showing before.
void MonitoringWindow::onShow()
{
    loadLabelFiles();
    pollCount_ = 0;
    pollSwitch->setChecked(true);
    chart->setValueRange(kAxisMin, kAxisMax);
}

// Can run twice for one closing: QDialog::closeEvent rejects a visible dialog, which leads to done
// and here again. The steps bear that: saveLabelFiles returns at once the second time, and
// stopping a stopped timer does nothing.
void MonitoringWindow::onCloseQuery()
{
    saveLabelFiles();
    pollSwitch->setChecked(false);
    // Stopped directly as well, because a switch that is already off emits no signal when it is
    // set to off.
    pollTimer->stop();
    displayTimer->stop();
}

// Takes the interval from the main window at each switching, so a changed setting counts from the
// next time the switch is turned.
void MonitoringWindow::onPollSwitch()
{
    const bool on = pollSwitch->isChecked();
    const int interval = link_ ? link_->pollInterval() : kDefaultPollMs;
    pollTimer->setInterval(interval);
    // Longer than the poll interval by a fixed delay, which leaves the exchange time to end before
    // the reply is drawn.
    displayTimer->setInterval(interval + kDisplayDelayMs);
    if (on) {
        pollTimer->start();
        // Where the polls arm the display, the first poll starts this timer instead.
        if (!profile_.pollArmsDisplay)
            displayTimer->start();
    } else {
        pollTimer->stop();
        displayTimer->stop();
    }
    if (link_)
        link_->trace(QStringLiteral("Monitoring ") + onOff(on));
    receiveLamp->setBrushColor(on ? kLampOn : kLampOff);
    pollSwitch->setText(on ? QStringLiteral("Отключить опрос прибора") : QStringLiteral("Включить опрос прибора"));
}

// Makes one exchange and stores its reply. The timer is stopped for the duration and started again
// afterwards, so a slow exchange cannot be overtaken by the next tick, and the interval counts
// from the end of one poll to the start of the next.
void MonitoringWindow::onPollTick()
{
    // Another exchange holds the link: this turn is skipped, the timer stays.
    if (!pollTimer->isActive() || platform::LinkBusy::held())
        return;
    pollTimer->stop();
    // Counts attempts, failed ones included, but not the turns skipped above. valueTexts gets this
    // number.
    ++pollCount_;
    MainWindowLink* main = link_;
    if (!main) {
        // Without a main window there is nothing to ask; the display goes on with the bytes
        // already stored and marks them as old.
        pollFailed_ = true;
    } else {
        try {
            // A profile with its own poll function replaces the short command entirely; its reply
            // is stored the same way.
            const QByteArray reply = profile_.poll ? profile_.poll(main->client())
                                                   : device::ShortCommand(main->client(), profile_.pollRequest,
                                                                          profile_.statusSize);
            status_.replace(reply);
            pollFailed_ = false;
        } catch (const platform::LinkError&) {
            // The status keeps the last reply; the display marks what it draws from it.
            pollFailed_ = true;
        }
    }
    // Asked again after the exchange, so that a switch turned off in the meantime is not overruled
    // by restarting the timers.
    if (pollSwitch->isChecked()) {
        pollTimer->start();
        // A display already pending is not put off: the polls come sooner than the display would.
        if (profile_.pollArmsDisplay && !displayTimer->isActive())
            displayTimer->start();
    }
}

// Draws the stored status, whether or not a new reply has come since the last time. A wrong CRC
// shows in the title and keeps a fresh reply off the chart, but the lists and tables are filled
// all the same.
void MonitoringWindow::onDisplayTick()
{
    // Remembered before the stop below, so that the end of the method restarts a timer that was
    // running and leaves a stopped one alone.
    const bool running = displayTimer->isActive();
    const std::span<const std::uint8_t> bytes = status();
    // The checksum covers everything before the last byte. With a status of 20 bytes it runs over
    // bytes 0 to 18 and is compared with byte 19.
    const std::uint8_t computed = device::Crc8(bytes.data(), bytes.size() - 1);
    const std::uint8_t received = bytes.back();
    const bool crcOk = computed == received;
    setWindowTitle(crcOk ? QStringLiteral("Прямая связь")
                         : QStringLiteral("Ошибка CRC ") + hex2(computed) + QStringLiteral(" и ") + hex2(received));
    displayTimer->stop();
    // The chart's horizontal position. It advances on ticks that draw nothing too, so time with
    // the chart switched off or a failed check leaves a gap instead of joining the points.
    ++displayCounter_;

    for (int g = 0; g < checkLists.size(); ++g) {
        const int at = profile_.groups[g].statusByte;
        // A group whose byte number lies outside the status, such as -1, shows with no item
        // ticked.
        const std::uint8_t bits = at >= 0 && at < static_cast<int>(bytes.size()) ? bytes[at] : 0;
        QListWidget* list = checkLists[g];
        // Bit i belongs to item i: 0x05 ticks items 0 and 2. Relabelling can leave fewer or more
        // than eight items, so the loop stops at the shorter of both; items beyond the eighth stay
        // unticked.
        for (int i = 0; i < std::min(list->count(), kBitsPerByte); ++i)
            list->item(i)->setCheckState((bits >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    if (profile_.sensorTexts) {
        const QStringList texts = profile_.sensorTexts(bytes);
        // Bounded by both counts, so a profile that returns fewer texts than rows leaves the
        // remaining cells as they were.
        for (int r = 0; r < std::min<int>(sensorList->rowCount(), texts.size()); ++r)
            sensorList->item(r, 1)->setText(texts[r]);
    }
    if (profile_.valueTexts) {
        const QStringList texts = profile_.valueTexts(bytes, pollCount_);
        for (int r = 0; r < std::min<int>(valueList->rowCount(), texts.size()); ++r)
            valueList->item(r, 1)->setText(texts[r]);
    }

    // A failed poll draws the old codes in black; a reply that failed its check is not drawn.
    if (chartSwitch->isChecked() && profile_.adcCodes && (pollFailed_ || crcOk)) {
        // The flag passed last marks the points as drawn from an old reply.
        chart->addPoints(displayCounter_, profile_.adcCodes(bytes), pollFailed_);
        chart->refresh();
    }
    sendLamp->setBrushColor(Qt::black);
    receiveLamp->setBrushColor(Qt::black);

    if (textLog_ && textLog_->loggingOn()) {
        // One line is the time of day and then the first sensor values, separated by tabs. They
        // are read from the table just filled, so the log holds the same texts as the window.
        QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        for (int r = 0; r < std::min(profile_.logRows, sensorList->rowCount()); ++r)
            line += QLatin1Char('\t') + sensorList->item(r, 1)->text();
        textLog_->appendLine(line);
    }
    // The display keeps itself going here in the mode where polls do not start it.
    if (running && !profile_.pollArmsDisplay)
        displayTimer->start();
}

// Opens the label editor over a group with one label per line. The panel measures at least 200 by
// 200, lines up with the group's lower edge and is pushed back inside the window. For a group at y
// = 500 with a height of 150 its top is 500 + 150 - 200 = 450; at x = 1000 in a window 1100 wide,
// a panel of 200 moves to x = 900.
void MonitoringWindow::startRelabel(int group)
{
    if (group < 0 || group >= groupBoxes.size())
        return;
    relabelMemo->setPlainText(items(group).join(QLatin1Char('\n')));
    QGroupBox* box = groupBoxes[group];
    // The group sits inside the bottom row while the panel is a direct child of the window, so the
    // position is converted to the window's coordinates.
    const QPoint at = box->mapTo(this, QPoint(0, 0));
    const int width = std::max(box->width(), 200);
    const int height = std::max(box->height(), 200);
    relabelPanel->setGeometry(std::min(at.x(), std::max(0, this->width() - width)),
                              std::max(0, at.y() + box->height() - height), width, height);
    relabelPanel->show();
    relabelPanel->raise();
    relabelMemo->setFocus();
    // Tells applyRelabel which list the text belongs to.
    relabelGroup_ = group;
}

// Turns the lines of the memo into the list's new items. Nothing is written to disk here; the
// labels reach their file when the window closes.
void MonitoringWindow::applyRelabel()
{
    relabelPanel->hide();
    if (relabelGroup_ < 0 || relabelGroup_ >= checkLists.size())
        return;
    QString text = relabelMemo->toPlainText();
    // A last line break ends the last line; it does not start an empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    fillCheckList(checkLists[relabelGroup_], text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

// The counter goes back together with the points. It is raised before drawing, so the next point
// lands at position 1.
void MonitoringWindow::resetChart()
{
    chart->clear();
    displayCounter_ = 0;
}

// Hiding the lists lets the layout give their room to the chart. onDisplayTick goes on filling
// them, so the text log is not affected.
void MonitoringWindow::toggleEnlarged()
{
    enlarged_ = !enlarged_;
    bottomRow_->setVisible(!enlarged_);
    sensorList->setVisible(!enlarged_);
    valueList->setVisible(!enlarged_);
}

// Spans the slider's value to either side of the centre: 1000 shows from centre - 1000 to centre +
// 1000.
void MonitoringWindow::onZoom()
{
    chart->setValueRange(kAxisCentre - zoomSlider->value(), kAxisCentre + zoomSlider->value());
}

// Applies the four boxes together, so the handler need not know which one was clicked.
void MonitoringWindow::onSeriesBox()
{
    for (int k = 0; k < 4; ++k)
        chart->setSeriesVisible(k, seriesBoxes[k]->isChecked());
    updateLegendVisibility();
}

// A legend is of use when there are curves to tell apart, so it takes two or more ticked series.
void MonitoringWindow::updateLegendVisibility()
{
    const auto checked = std::count_if(seriesBoxes.begin(), seriesBoxes.end(),
                                       [](const QCheckBox* box) { return box->isChecked(); });
    chart->setLegendVisible(checked >= 2);
}

// File name without its ending; index 0 gives "График АЦП0".
QString MonitoringWindow::ChartPictureBase(int index)
{
    return QStringLiteral("График АЦП") + QString::number(index);
}

// Saves the chart as a PNG and an SVG with the same number in the current directory. The number is
// the lowest at which neither file exists: if 0 has a PNG and 1 an SVG, the pair becomes number 2.
void MonitoringWindow::saveChart()
{
    const QDir folder = QDir::current();
    int i = 0;
    while (QFile::exists(folder.filePath(ChartPictureBase(i) + QStringLiteral(".png"))) ||
           QFile::exists(folder.filePath(ChartPictureBase(i) + QStringLiteral(".svg"))))
        ++i;
    const QString png = ChartPictureBase(i) + QStringLiteral(".png");
    const QString svg = ChartPictureBase(i) + QStringLiteral(".svg");

    // QSaveFile writes aside and puts the file in place on commit, so a failure on the way leaves
    // no half-written picture under the final name.
    QSaveFile pngFile(folder.filePath(png));
    if (!pngFile.open(QIODevice::WriteOnly) || !chart->grab().save(&pngFile, "PNG") || !pngFile.commit()) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить график в файл ") + folder.filePath(png) +
                              QStringLiteral(": ") + platform::FileErrorText(lcMonitoring(), pngFile));
        return;
    }
    // The PNG is already in place by now and stays if the SVG fails; the message then names the
    // SVG alone.
    QSaveFile svgFile(folder.filePath(svg));
    bool svgOk = svgFile.open(QIODevice::WriteOnly);
    if (svgOk) {
        QSvgGenerator generator;
        generator.setOutputDevice(&svgFile);
        generator.setSize(chart->size());
        generator.setViewBox(QRect(QPoint(0, 0), chart->size()));
        generator.setTitle(QStringLiteral("АЦП датчиков во времени"));
        QPainter painter;
        svgOk = painter.begin(&generator);
        if (svgOk) {
            chart->render(&painter);
            // The painter has to end before the commit below: ending is what makes the generator
            // write the document to the device.
            svgOk = painter.end();
        }
        svgOk = svgOk && svgFile.commit();
    }
    if (!svgOk) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить график в файл ") + folder.filePath(svg) +
                              QStringLiteral(": ") + platform::FileErrorText(lcMonitoring(), svgFile));
        return;
    }
    platform::ShowMessage(QStringLiteral("Сохранено в ") + png + QStringLiteral(" и ") + svg);
}

// Raises and activates in addition to showing, so a log already open behind this window comes to
// the front. Without a log window the button does nothing.
void MonitoringWindow::showTextLog()
{
    if (!textLog_)
        return;
    textLog_->show();
    textLog_->raise();
    textLog_->activateWindow();
}

// Writes a trace word and no more: onDisplayTick looks at the switch itself when it decides
// whether to draw.
void MonitoringWindow::onChartSwitch()
{
    if (link_)
        link_->trace(QStringLiteral("MonGraf ") + onOff(chartSwitch->isChecked()));
}

// Replaces a group's labels with those of its file. Groups without a file name, or whose file does
// not exist, keep the labels they have; for a named but missing file, saveLabelFiles creates it on
// closing.
void MonitoringWindow::loadLabelFiles()
{
    labelsShown_ = true;
    // Started afresh at each showing, so a file that has been shortened since can be written
    // again.
    labelFileCut_ = QList<bool>(checkLists.size(), false);
    for (int g = 0; g < checkLists.size(); ++g) {
        const QString& name = profile_.groups[g].labelFile;
        if (name.isEmpty())
            continue;
        QFile file(QDir(profile_.labelFolder).filePath(name));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcMonitoring) << "label file not readable:" << file.fileName() << file.errorString();
            continue;
        }
        bool cut = false;
        const QStringList labels = readLabels(file, cut);
        fillCheckList(checkLists[g], labels);
        if (cut) {
            // Written back, the file would lose what was left out: it stays as it is.
            labelFileCut_[g] = true;
            qCWarning(lcMonitoring).noquote()
                << "label file" << file.fileName() << "holds more than" << kMaxLabels << "lines or"
                << kMaxLabelBytes << "bytes: its first" << labels.size()
                << "lines are listed, the rest left out, and the file is not rewritten";
        }
    }
}

// Writes the labels back once per showing; clearing labelsShown_ turns a second call during the
// same closing into a no-op.
void MonitoringWindow::saveLabelFiles()
{
    // Labels that were never shown were never loaded either: writing them would replace the files with
    // the design labels.
    if (!labelsShown_)
        return;
    labelsShown_ = false;
    for (int g = 0; g < checkLists.size(); ++g) {
        const QString& name = profile_.groups[g].labelFile;
        if (name.isEmpty() || labelFileCut_.value(g))
            continue;
        QByteArray bytes;
        // Each label ends with a line break, the last one too, which matches readLabels: "a" and
        // "b" are written as two ended lines and read back as two labels.
        for (const QString& label : items(g))
            bytes += platform::ToCp1251(label) + "\r\n";
        QSaveFile file(QDir(profile_.labelFolder).filePath(name));
        // The written count is compared because a short write is a failure as well. Without the
        // commit the previous file stays in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCWarning(lcMonitoring) << "label file not written:" << file.fileName() << file.errorString();
    }
}

// The labels as they now stand in the list, edits included; a group number out of range gives an
// empty list.
QStringList MonitoringWindow::items(int group) const
{
    QStringList out;
    if (group < 0 || group >= checkLists.size())
        return out;
    for (int i = 0; i < checkLists[group]->count(); ++i)
        out << checkLists[group]->item(i)->text();
    return out;
}

// One entry per item, in the same order as items() returns the labels; empty for a group out of
// range.
QList<bool> MonitoringWindow::checkedItems(int group) const
{
    QList<bool> out;
    if (group < 0 || group >= checkLists.size())
        return out;
    for (int i = 0; i < checkLists[group]->count(); ++i)
        out << (checkLists[group]->item(i)->checkState() == Qt::Checked);
    return out;
}

// The text last drawn, or an empty string for a row that does not exist. valueText does the same
// for the other table.
QString MonitoringWindow::sensorText(int row) const
{
    return row >= 0 && row < sensorList->rowCount() ? sensorList->item(row, 1)->text() : QString();
}

QString MonitoringWindow::valueText(int row) const
{
    return row >= 0 && row < valueList->rowCount() ? valueList->item(row, 1)->text() : QString();
}

// Spontaneous show events come from the window system, for instance when a minimised window is
// restored. They are left out, or labels edited since the opening would be replaced from the
// files.
void MonitoringWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        onShow();
}

void MonitoringWindow::closeEvent(QCloseEvent* event)
{
    onCloseQuery();
    QDialog::closeEvent(event);
}

// Escape and other ways of ending the dialog come through here without a close event first, so the
// saving and stopping has to be done here too.
void MonitoringWindow::done(int result)
{
    onCloseQuery();
    QDialog::done(result);
}

// A double click on the chart clears it; one on a group or inside its list opens the label editor
// for that group. These are consumed, and other events pass on to the dialog's own handling.
bool MonitoringWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == chart->viewport()) {
            resetChart();
            return true;
        }
        for (int g = 0; g < groupBoxes.size(); ++g) {
            if (watched == groupBoxes[g] || watched == checkLists[g]->viewport()) {
                startRelabel(g);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace windows
