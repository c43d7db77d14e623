/*
 * Builds the parameter editor's window: a column of buttons on the left and a scrolled stack of
 * pages on the right, indexed by EditorPage. It also reads the device's long-term block and shows
 * its four entries on the last operations page. A read needs a link from usableLink() and the
 * LinkBusy guard, then passes through LongTermBuffer into a record and from there into the edits.
 * Each real showing drops the read and apply marks of the previous one before it reads again;
 * hiding stops the clock timer and clears the entries. While an exchange holds the link, the user
 * can't close the window, but the program can.
 */
#include "zrt_wifi/ParameterEditor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstring>

#include "device/ParamBlockExchange.h"
#include "platform/AccessSettings.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "platform/WindowMove.h"
#include "records/ParameterRecords.h"
#include "windows/Edition.h"
#include "windows/MainWindowLink.h"
#include "windows/ModePage.h"
#include "windows/OptionalDateEdit.h"
#include "zrt_wifi/MainWindow.h"

namespace zrt
{

namespace
{

using windows::kFullBuild;

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression.
template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPushButton* pageButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setMinimumHeight(48);
    return b;
}

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setReadOnly(true);
    return e;
}

} // namespace

ParameterEditor::ParameterEditor(MainWindow& mainWindow, windows::MonitoringWindow& monitoring,
                                 QWidget* parent)
    : QDialog(parent), mainWindow_(mainWindow), monitoring_(monitoring)
{
    setObjectName(QStringLiteral("Form10"));
    // This caption stands until loadOperationInfo() replaces it: with kEditorCaption after a good
    // block, with kLinkErrorCaption after a bad checksum or a link error.
    setWindowTitle(kEditorDesignCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Must come before the rest of the constructor, which already uses the pages, the key edits
    // and the limiter button.
    buildWindow();
    platform::MaximiseOnScreen(this);

    // A stack starts at its first page, here Identification, so the opening page has to be chosen.
    // The call also gives the pages their size policies for the first time.
    showPage(EditorPage::LastOperations);
    repeatKeyEdit->setText(platform::ReadAccessSetting(platform::access::WiFiKeyDefault));
    newKeyEdit->setText(repeatKeyEdit->text());
    if (kFullBuild) {
        // The service edition connects without asking for the access code.
        mainWindow.presetServiceAccessCode();
    } else {
        // The button is hidden, not left out, so its page and its pointer exist in both editions.
        limiterInfoButton->setVisible(false);
    }
}

ParameterEditor::~ParameterEditor() = default;

void ParameterEditor::buildWindow()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    identificationButton =
        pageButton(QStringLiteral("sBitBtn2"), QStringLiteral("ИДЕНТИФИКАЦИОННАЯ ИНФОРМАЦИЯ"), this);
    modesButton = pageButton(QStringLiteral("sBitBtn1"), QStringLiteral("РЕЖИМЫ \nРАБОТЫ КРАНА"), this);
    normalisationButton =
        pageButton(QStringLiteral("sBitBtn4"), QStringLiteral("НОРМИРОВКИ \nИ НАСТРОЙКИ"), this);
    globalSettingsButton =
        pageButton(QStringLiteral("sBitBtn14"), QStringLiteral("ГЛОБАЛЬНЫЕ НАСТРОЙКИ"), this);
    clockButton = pageButton(QStringLiteral("sBitBtn17"), QStringLiteral("НАСТРОЙКА ЧАСОВ"), this);
    limiterInfoButton =
        pageButton(QStringLiteral("bINFO"), QStringLiteral("ИНФОРМАЦИЯ ОБ ОГРАНИЧИТЕЛЕ"), this);
    lastOperationsButton =
        pageButton(QStringLiteral("sBitBtn20"),
                   QStringLiteral(" Информация о последних \nпроизведенных операциях "), this);
    powerLogButton =
        pageButton(QStringLiteral("sBitBtn24"), QStringLiteral("ВКЛЮЧЕНИЕ/ВЫКЛЮЧЕНИЕ ПРИБОРА"), this);
    modeLogButton = pageButton(QStringLiteral("sBitBtn26"), QStringLiteral("ЛОГ РЕЖИМА РАБОТЫ"), this);
    for (QPushButton* b :
         {identificationButton, modesButton, normalisationButton, globalSettingsButton, clockButton,
          limiterInfoButton, lastOperationsButton, powerLogButton, modeLogButton})
        column->addWidget(b);
    logProgress = named(new QProgressBar(this), QStringLiteral("sProgressBar1"));
    logProgress->setVisible(false);
    column->addWidget(logProgress);
    column->addStretch();
    row->addLayout(column);

    pageScroll = named(new QScrollArea(this), QStringLiteral("sScrollBox2"));
    // Lets the scroll area resize the stack to its viewport; the size policies set in showPage()
    // take effect through this.
    pageScroll->setWidgetResizable(true);
    pages = named(new QStackedWidget, QStringLiteral("sPageControl1"));
    // The order of this table is the index order of EditorPage, because showPage() and
    // currentPage() cast between the two. For example, "tsTime" is the fifth entry, index 4, and
    // EditorPage::Clock is 4. A new page needs the same position in both.
    const struct {
        const char* name;
        QWidget* page;
    } built[] = {
        {"tsIndent", buildIdentificationPage()},
        {"tsRegim", buildModePage()},
        {"tsNormir", buildNormalisationPage()},
        {"tsOptions", buildSettingsPage()},
        {"tsTime", buildClockPage()},
        {"tsINFO", buildLimiterInfoPage()},
        {"tsNone", buildLastOperationsPage()},
        {"tsOnOff", buildLogPage()},
    };
    for (const auto& p : built)
        pages->addWidget(named(p.page, QString::fromLatin1(p.name)));
    pageScroll->setWidget(pages);
    // Installed after the pages are built, because a resize of the viewport leads to
    // fitModePanels(), which uses modePage.
    pageScroll->viewport()->installEventFilter(this);
    row->addWidget(pageScroll, 1);

    connect(lastOperationsButton, &QPushButton::clicked, this, &ParameterEditor::readLastOperations);
    connect(clockButton, &QPushButton::clicked, this, &ParameterEditor::showClockPage);
    connect(limiterInfoButton, &QPushButton::clicked, this, &ParameterEditor::readLimiterText);
    connect(powerLogButton, &QPushButton::clicked, this, &ParameterEditor::readPowerLog);
    connect(modeLogButton, &QPushButton::clicked, this, &ParameterEditor::readModeLog);
}

QWidget* ParameterEditor::buildLastOperationsPage()
{
    // Made without a parent; the stack takes ownership when buildWindow() adds the page.
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Информация о последних произведенных операциях"), page);
    auto* form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    passportChangeEdit = readOnlyEdit(QStringLiteral("eChangePassport"), group);
    clockSetEdit = readOnlyEdit(QStringLiteral("eChangeRTC"), group);
    programChangeEdit = readOnlyEdit(QStringLiteral("eProgramChange"), group);
    normalisationChangeEdit = readOnlyEdit(QStringLiteral("eNormChange"), group);
    form->addRow(QStringLiteral("Изменение идентификационной информации"), passportChangeEdit);
    form->addRow(QStringLiteral("Установка часов регистратора параметров"), clockSetEdit);
    form->addRow(QStringLiteral("Изменение программы микроконтроллера"), programChangeEdit);
    form->addRow(QStringLiteral("Изменение значений нормировки датчиков"), normalisationChangeEdit);
    column->addWidget(group);
    column->addStretch();
    return page;
}

EditorPage ParameterEditor::currentPage() const
{
    return static_cast<EditorPage>(pages->currentIndex());
}

void ParameterEditor::showPage(EditorPage page)
{
    // The scroll box takes the size of the page shown, not that of the largest page: a page that fits
    // the window needs no scrolling.
    const int shown = static_cast<int>(page);
    for (int i = 0; i < pages->count(); ++i) {
        // A stack takes its size hint from its largest page, but an Ignored policy makes a page
        // count as zero. With page 4 shown, index 4 is Preferred and the other seven are Ignored.
        const QSizePolicy::Policy policy = i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages->widget(i)->setSizePolicy(policy, policy);
    }
    pages->setCurrentIndex(shown);
    pages->updateGeometry();
}

windows::MainWindowLink* ParameterEditor::usableLink() const
{
    // No exchange with a device that did not identify itself as one this program fits.
    if (!mainWindow_.deviceReady() || !mainWindow_.compatible())
        return nullptr;
    return &mainWindow_;
}

bool ParameterEditor::confirmWrites() const
{
    return mainWindow_.confirmWrites();
}

// A click during another exchange is dropped before anything changes. Otherwise the page is shown
// whatever the read brought, since loadOperationInfo() reports its result through the caption and
// the edits.
void ParameterEditor::readLastOperations()
{
    if (platform::LinkBusy::held())
        return;
    loadOperationInfo();
    showPage(EditorPage::LastOperations);
}

void ParameterEditor::loadOperationInfo()
{
    windows::MainWindowLink* link = usableLink();
    // The guard lives until the function ends, so it covers the whole exchange, including the
    // early returns and the exception path.
    platform::LinkBusy busy;
    if (!link || !busy)
        return;
    try {
        QByteArray received;
        switch (device::ReadParamBlock(link->client(), device::kLongTermBlock, &received)) {
        // The answer can't be used, so the old entries go too. clearOperationInfo() also switches
        // to the last operations page.
        case device::BlockCheck::BadCrc:
            setWindowTitle(kLinkErrorCaption);
            clearOperationInfo();
            return;
        // An answer for another block changes nothing: caption, buffer and edits stay as they
        // were.
        case device::BlockCheck::WrongBlock:
            return;
        case device::BlockCheck::Good:
            setWindowTitle(kEditorCaption);
            // The length is that of the buffer, 256 bytes, not that of the answer, so Good has to
            // mean that at least that many bytes arrived.
            std::memcpy(LongTermBuffer.data(), received.constData(), LongTermBuffer.size());
            break;
        }
    } catch (const platform::LinkError&) {
        // The edits keep what they showed: a buffer from an earlier read would pass for this device's.
        setWindowTitle(kLinkErrorCaption);
        return;
    }
    records::TLongTermBlock block;
    // Copying into a record avoids reading the byte array through a pointer of another type. The
    // record must be plain data and no larger than the 256-byte buffer.
    std::memcpy(&block, LongTermBuffer.data(), sizeof block);
    passportChangeEdit->setText(block.PassportChange.ToString());
    clockSetEdit->setText(block.ClockSet.ToString());
    programChangeEdit->setText(block.ProgramChange.ToString());
    normalisationChangeEdit->setText(block.NormalisationChange.ToString());
}

// Changes the page as well as the edits. Called on hiding, it makes the next showing open on this
// page with empty entries until the new read fills them.
void ParameterEditor::clearOperationInfo()
{
    showPage(EditorPage::LastOperations);
    passportChangeEdit->clear();
    clockSetEdit->clear();
    programChangeEdit->clear();
    normalisationChangeEdit->clear();
}

void ParameterEditor::onWheel(int delta)
{
    QScrollBar* bar = pageScroll->verticalScrollBar();
    // The sign of delta gives the direction and its size is ignored: from 100, a delta of 120 or
    // 240 gives 80, and -120 gives 120. The bar limits the value to its range, so a step up from
    // 10 ends at 0.
    bar->setValue(bar->value() + (delta > 0 ? -kWheelStepPx : kWheelStepPx));
}

void ParameterEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. It is not a new showing, so data already read and edits in progress must survive
    // it.
    if (event->spontaneous())
        return;
    // Nothing read in an earlier showing may be written back in this one.
    limiterTextRead_ = false;
    writeLimiterTextButton->setEnabled(false);
    normalisationRead_ = false;
    writeNormalisationButton->setEnabled(false);
    modeRead_ = false;
    identRead_ = false;
    writeIdentificationButton->setEnabled(false);
    settingsRead_ = false;
    settingsApplied_ = false;
    inputsOutputsApplied_ = false;
    for (QPushButton* b :
         {applySettingsButton, writeSettingsSheetButton, applyInputsOutputsButton, writeSettingsButton})
        b->setEnabled(false);
    modePage->applyButton->setEnabled(false);
    writeModeButton->setEnabled(false);
    calibrationRowPanel->setVisible(false);
    // The exception in this list: the key button is enabled, as no read mark belongs to it.
    applyKeyButton->setEnabled(true);
    // Comes last, after the reset. Without a compatible device it returns at once and the entries
    // stay empty.
    loadOperationInfo();
}

void ParameterEditor::closeEvent(QCloseEvent* event)
{
    // The user cannot close the window in the middle of an exchange; the disconnect action can.
    if (event->spontaneous() && platform::LinkBusy::held()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent() calls reject() on a visible dialog. The mark lets that call through
    // while the link is held; without it, a close by the program during an exchange would be
    // refused.
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
}

void ParameterEditor::reject()
{
    // Escape arrives here directly, with closing_ false, and is ignored during an exchange.
    if (!closing_ && platform::LinkBusy::held())
        return;
    QDialog::reject();
}

void ParameterEditor::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Minimising also sends a hide event, but a spontaneous one; the entries and the clock timer
    // are left alone then.
    if (event->spontaneous())
        return;
    clockTimer->stop();
    clearOperationInfo();
}

void ParameterEditor::fitModePanels()
{
    // Judged on the room with a scroll bar taken, so that the bar coming or going never flips the panels.
    const QScrollBar* bar = pageScroll->verticalScrollBar();
    // Gives the same room with and without the bar. With a 17-pixel bar in an 800-pixel area:
    // visible, 783 + 17 - 17 = 783; hidden, 800 - 17 = 783.
    const int room = pageScroll->viewport()->width() + (bar->isVisible() ? bar->width() : 0) -
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool stacked = room < modePage->sideBySideWidth();
    // Runs on each viewport resize, and a new arrangement may itself cause another. Acting on a
    // real change alone lets this settle.
    if (stacked != modePage->panelsStacked())
        modePage->setPanelsStacked(stacked);
}

bool ParameterEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageScroll->viewport() && event->type() == QEvent::Resize)
        fitModePanels();
    // The wheel steps the pages by a fixed distance wherever no control under the mouse takes it.
    if (watched == pageScroll->viewport() && event->type() == QEvent::Wheel) {
        onWheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Consumes the event, so the scroll area does not add its own scrolling to the step. A
        // resize is passed on, because the scroll area needs it too.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zrt
