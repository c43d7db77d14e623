// The mode page of the parameter editor: the record of mode 1 (block 1) read, applied and written back.

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "device/ParamBlockExchange.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/TcpClient.h"
#include "records/ModeRecord.h"
#include "windows/MainWindowLink.h"
#include "windows/ModePage.h"
#include "windows/WriteConfirmation.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/WindowProfiles.h"

namespace zrt
{

namespace
{

// Carries the mode block between the device and the mode page in three steps, each behind its own
// button. readMode fills ModeBuffer from the device and shows it as a TModeRecord, applyMode puts
// the page's edits into ModeBuffer, and writeMode sends that buffer. modeRead_ is set only after a
// read with a good check, and the other two steps refuse to run without it. The write button is
// enabled only by a successful apply, so edits reach the device by way of ModeBuffer and not
// straight from the page.
constexpr int kModeBlock = 1; // mode 1
// The tab index the trace word carries: the page's tab control has no tabs.
constexpr int kModeTabIndex = -1;

} // namespace

// Returns the page without a parent, so the caller has to place it. modesButton must exist before
// this runs, because its click is connected here.
QWidget* ParameterEditor::buildModePage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* modeGroup = new QGroupBox(QStringLiteral("Режим"), page);
    auto* modeRow = new QHBoxLayout(modeGroup);
    writeModeButton = new QPushButton(QStringLiteral("ЗАПИСАТЬ РЕЖИМ В ПРИБОР"), modeGroup);
    writeModeButton->setObjectName(QStringLiteral("sBitBtn7"));
    writeModeButton->setEnabled(false);
    modeSelector = new QComboBox(modeGroup);
    modeSelector->setObjectName(QStringLiteral("sComboBox1"));
    modeSelector->addItems({QStringLiteral("Режим 1"), QStringLiteral("Режим 2"), QStringLiteral("Режим 3"),
                            QStringLiteral("Режим 4")});
    modeSelector->setVisible(false);
    modeRow->addWidget(writeModeButton);
    modeRow->addStretch();
    column->addWidget(modeGroup);
    modePage = new windows::ModePage(kModePageProfile, page);
    modePage->setObjectName(QStringLiteral("modePage"));
    modePage->applyButton->setEnabled(false);
    column->addWidget(modePage, 1);

    connect(modesButton, &QPushButton::clicked, this, &ParameterEditor::readMode);
    connect(modePage->applyButton, &QPushButton::clicked, this, &ParameterEditor::applyMode);
    connect(writeModeButton, &QPushButton::clicked, this, &ParameterEditor::writeMode);
    return page;
}

// A new read drops the old one first: buffer, flag and both buttons are reset before the exchange,
// so a failed read leaves nothing that could be applied or written.
void ParameterEditor::readMode()
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return;
    mainWindow_.trace(QStringLiteral("WiFiRegim ") + QString::number(kModeTabIndex));
    ModeBuffer.fill(0);
    modeRead_ = false;
    modePage->applyButton->setEnabled(false);
    writeModeButton->setEnabled(false);
    QByteArray received;
    try {
        link->client().ClearInput();
        const device::BlockCheck check = device::ReadParamBlock(link->client(), kModeBlock, &received);
        if (check == device::BlockCheck::BadCrc) {
            setWindowTitle(QStringLiteral("Ошибка CRC по прямой связи!   "));
            clearOperationInfo();
            platform::ShowMessage(QStringLiteral("Режим не загружен! Повторите действие ещё раз."));
            return;
        }
        setWindowTitle(kEditorCaption);
        if (check == device::BlockCheck::WrongBlock) {
            clearOperationInfo();
            return;
        }
        // Reached only when the check found neither a bad CRC nor a wrong block. The copy takes
        // ModeBuffer.size() bytes, so the received block must be at least that long.
        std::memcpy(ModeBuffer.data(), received.constData(), ModeBuffer.size());
        records::TModeRecord record;
        std::memcpy(&record, ModeBuffer.data(), sizeof record);
        modePage->showRecord(record);
        modeRead_ = true;
        modePage->applyButton->setEnabled(true);
    } catch (const platform::LinkError&) {
        platform::ShowMessage(
            QStringLiteral("Режим не загружен! Повторите действие ещё раз. Если не поможет, "
                           "то перезапустите прибор."));
    }
    // A link error also ends up here, so the page comes up with both buttons disabled; a bad CRC
    // or a wrong block has returned earlier.
    showPage(EditorPage::Mode);
}

void ParameterEditor::applyMode()
{
    if (!modeRead_ || platform::LinkBusy::held())
        return;
    records::TModeRecord record;
    // Starting from the buffered record keeps the fields that applyTo does not set. If applyTo
    // refuses, only this copy is dropped and ModeBuffer stays as it was.
    std::memcpy(&record, ModeBuffer.data(), sizeof record);
    if (!modePage->applyTo(record))
        return;
    std::memcpy(ModeBuffer.data(), &record, sizeof record);
    platform::MessageBox(QStringLiteral("Режим сконфигурирован!"), QStringLiteral("Внимание!"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    writeModeButton->setEnabled(true);
}

void ParameterEditor::writeMode()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || !modeRead_ || platform::LinkBusy::held())
        return;
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    mainWindow_.trace(QStringLiteral("WiFiWriteRegim"));
    // Disabled before sending, so each write needs a new apply, also after a failed one; modeRead_
    // stays true, so no new read is needed.
    writeModeButton->setEnabled(false);
    platform::LinkBusy busy;
    try {
        device::WriteParamBlock(link->client(), kModeBlock, device::kWriteRecord,
                                QByteArrayView(ModeBuffer.data(), ModeBuffer.size()), link->adjusterName());
    } catch (const platform::LinkError&) {
        platform::ShowMessage(QStringLiteral("Ошибка при записи данных!"));
    }
}

} // namespace zrt
