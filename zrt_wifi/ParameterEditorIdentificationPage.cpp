// The identification page of the parameter editor: the passport of the recorder and its crane (blocks 6
// and 7), the factory-inspection and installation dates, and the adjuster who installed the device.

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "device/ParamBlockExchange.h"
#include "platform/AccessSettings.h"
#include "platform/Delay.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/LinkBusy.h"
#include "platform/Regional.h"
#include "platform/TcpClient.h"
#include "records/IdentBlock.h"
#include "records/RecorderImage.h"
#include "records/TimeRecords.h"
#include "windows/Edition.h"
#include "windows/LoadChart.h"
#include "windows/MainWindowLink.h"
#include "windows/NumericEdit.h"
#include "windows/OptionalDateEdit.h"
#include "windows/StoredValueField.h"
#include "windows/WriteConfirmation.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"

namespace zrt
{

namespace
{

using windows::kFullBuild;

// The identification data travels as two blocks of 256 bytes. Half 0 lies at offset 0 of
// IdentBuffer and half 1 at offset 256, for reading and writing alike.
constexpr int kIdentHalf = 256;
constexpr int kBetweenHalvesMs = 3;
const QString kReadFailed = QStringLiteral(
    "Информация не загружена! Повторите действие ещё раз. Если не поможет, то перезапустите прибор.");

// The length limit also sets the width, counted in letters "W" and reduced to three quarters
// because usual text is narrower. With a "W" of 10 pixels, a limit of 4 gives 10 * 6 * 3 / 4 = 45
// pixels. A limit of 64 is capped at 48 and gives 10 * 50 * 3 / 4 = 375.
QLineEdit* limitedEdit(const QString& name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // Wide enough for the whole text of a field, up to the widest fields' usual contents.
    const int shownChars = std::min(maxLength, 48) + 2;
    // Multiplied before it is divided, so the whole-number division loses less than one pixel.
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * shownChars * 3 / 4);
    return e;
}

// A list of names kept in one INI value: ";" separated, trimmed, empty entries dropped (an empty entry
// would be contained in every name).
QStringList nameList(const QString& value)
{
    // "A; ;B" gives A and B. An empty value splits into one empty part, which is dropped, so the
    // result is an empty list.
    QStringList names;
    for (const QString& part : value.split(QLatin1Char(';'))) {
        if (!part.trimmed().isEmpty())
            names << part.trimmed();
    }
    return names;
}

// Both bounds are allowed: with 2000 to 2050, the years 2000 and 2050 pass and 1999 fails. The
// year is assigned even when the test fails, and is 0 for text that is not a number, so callers
// must look at the result first.
bool yearInRange(const QString& text, int low, int high, int& year)
{
    bool ok = false;
    year = text.trimmed().toInt(&ok);
    return ok && year >= low && year <= high;
}

// Names of dynamic properties. What was shown is remembered on the edit itself, so it lives as
// long as the widget and needs no extra members in the editor.
constexpr char kBuiltMaxLength[] = "identBuiltMaxLength";
constexpr char kStoredDay[] = "identStoredDay";
constexpr char kShownDate[] = "identShownDate";

// An edit shorter than the value the device holds is lengthened to show it whole; typing is limited to the
// edit's own length again once a value that fits is shown.
void fitLength(QLineEdit* edit, const QString& text)
{
    // The edit's own limit is saved on the first call only; a later call would otherwise take an
    // already lengthened limit for the original. Call this before setting the text, because a
    // QLineEdit cuts text to its current limit. A year of 65535 raises a limit of 4 to 5, and a
    // following 2015 brings it back to 4.
    if (!edit->property(kBuiltMaxLength).isValid())
        edit->setProperty(kBuiltMaxLength, edit->maxLength());
    edit->setMaxLength(std::max(edit->property(kBuiltMaxLength).toInt(), static_cast<int>(text.size())));
}

// Takes all N bytes, zeros included, because the size is given explicitly. keepUneditedText
// depends on this when it compares the stored size with N.
template <std::size_t N> QByteArray fieldBytes(const std::uint8_t (&field)[N])
{
    return QByteArray(reinterpret_cast<const char*>(field), static_cast<qsizetype>(N));
}

template <std::size_t N> void showText(QLineEdit* edit, const std::uint8_t (&field)[N])
{
    windows::ShowStoredText(edit, fieldBytes(field));
}

// The bytes the device held while the edit shows what it was given: bytes after the terminator and
// blanks at the ends come back as read.
template <std::size_t N> void keepUneditedText(const QLineEdit* edit, std::uint8_t (&field)[N])
{
    // Has to run after EncodeIdentBlock, whose result it overwrites. The size test keeps memcpy
    // from reading past the stored bytes, and also covers an edit whose stored value came from
    // somewhere else.
    if (const std::optional<QByteArray> stored = windows::UneditedBytes(edit); stored && stored->size() == N)
        std::memcpy(field, stored->constData(), N);
}

// A day number the date edit cannot show (outside its calendar) goes back as read while the date is not
// changed.
void showDay(windows::OptionalDateEdit* edit, std::int32_t day)
{
    edit->setDate(records::DayNumberToDate(day));
    edit->setProperty(kStoredDay, day);
    // Read back from the edit and not taken from the argument, because the edit may show something
    // other than the day it was given. takeDay compares against what was really shown.
    edit->setProperty(kShownDate, edit->date());
}

// If the edit still shows the date showDay left there, the stored number is returned as it was,
// even one that showed as no date. Two unset dates compare equal, so that case works too. Any
// other date is converted afresh.
std::int32_t takeDay(const windows::OptionalDateEdit* edit)
{
    const QVariant stored = edit->property(kStoredDay);
    if (stored.isValid() && edit->property(kShownDate).toDate() == edit->date())
        return stored.toInt();
    return records::DateToDayNumber(edit->date());
}

} // namespace

// The caller has to give the returned page a parent. identificationButton must exist before this
// call, since its click is connected here. The edits' length limits hold for typing;
// showIdentBlock may lengthen the numeric ones for a longer stored value.
QWidget* ParameterEditor::buildIdentificationPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // The group's own frame is margin enough; the page fits the editor's smallest size.
    column->setContentsMargins(2, 2, 2, 2);
    auto* group = new QGroupBox(QStringLiteral("ИДЕНТИФИКАЦИОННАЯ ИНФОРМАЦИЯ"), page);
    auto* grid = new QGridLayout(group);

    auto* crane = new QGroupBox(QStringLiteral(" Паспорт крана "), group);
    auto* craneForm = new QFormLayout(crane);
    // A long label goes above its field where the page is too narrow for both side by side.
    craneForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    craneTypeEdit = limitedEdit(QStringLiteral("eMarka"), 32, crane);
    craneSerialEdit = limitedEdit(QStringLiteral("eNumber"), 16, crane);
    craneYearEdit = limitedEdit(QStringLiteral("eYear"), 4, crane);
    craneMakerEdit = limitedEdit(QStringLiteral("eProd"), 64, crane);
    craneOwnerEdit = limitedEdit(QStringLiteral("eOwner"), 64, crane);
    craneGroupEdit = limitedEdit(QStringLiteral("eGroup"), 2, crane);
    serviceLifeEdit = limitedEdit(QStringLiteral("eSrok"), 2, crane);
    windows::FilterNumericKeys(serviceLifeEdit);
    commissioningEdit = limitedEdit(QStringLiteral("eEnter"), 20, crane);
    craneForm->addRow(QStringLiteral("Тип крана"), craneTypeEdit);
    craneForm->addRow(QStringLiteral("Зав. номер"), craneSerialEdit);
    craneForm->addRow(QStringLiteral("Год выпуска"), craneYearEdit);
    craneForm->addRow(QStringLiteral("Изготовитель"), craneMakerEdit);
    craneForm->addRow(QStringLiteral("Владелец"), craneOwnerEdit);
    craneForm->addRow(QStringLiteral("Группа классификации крана"), craneGroupEdit);
    craneForm->addRow(QStringLiteral("Нормативный срок службы крана, лет"), serviceLifeEdit);
    craneForm->addRow(QStringLiteral("Дата ввода крана в эксплуатацию"), commissioningEdit);
    grid->addWidget(crane, 0, 0);

    auto* recorder = new QGroupBox(QStringLiteral(" Регистратор параметров "), group);
    auto* recorderForm = new QFormLayout(recorder);
    recorderForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    recorderTypeEdit = limitedEdit(QStringLiteral("eRegType"), 32, recorder);
    recorderSerialEdit = limitedEdit(QStringLiteral("eRegNum"), 16, recorder);
    recorderYearEdit = limitedEdit(QStringLiteral("eRegYear"), 4, recorder);
    recorderMakerEdit = limitedEdit(QStringLiteral("eRegProd"), 64, recorder);
    installerEdit = limitedEdit(QStringLiteral("eRegSetupName"), 64, recorder);
    inspectionDateEdit = new windows::OptionalDateEdit(recorder);
    inspectionDateEdit->setObjectName(QStringLiteral("eOTK_Setup"));
    installDateEdit = new windows::OptionalDateEdit(recorder);
    installDateEdit->setObjectName(QStringLiteral("eRegSetup"));
    // Stays disabled until showIdentBlock finds no installation date or onAdjusterFieldsChanged
    // finds the adjuster's details complete.
    installDateEdit->setEnabled(false);
    recorderForm->addRow(QStringLiteral("Тип РП"), recorderTypeEdit);
    recorderForm->addRow(QStringLiteral("Зав. номер"), recorderSerialEdit);
    recorderForm->addRow(QStringLiteral("Год выпуска"), recorderYearEdit);
    recorderForm->addRow(QStringLiteral("Изготовитель"), recorderMakerEdit);
    recorderForm->addRow(QStringLiteral("Установщик"), installerEdit);
    recorderForm->addRow(QStringLiteral("Дата проверки в ОТК"), inspectionDateEdit);
    recorderForm->addRow(QStringLiteral("Дата установки"), installDateEdit);
    grid->addWidget(recorder, 1, 0);

    adjusterGroup = new QGroupBox(
        QStringLiteral("Идентификация наладчика производившего установку прибора на кран"), group);
    adjusterGroup->setObjectName(QStringLiteral("sGroupBox5"));
    auto* adjusterForm = new QFormLayout(adjusterGroup);
    adjusterForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    adjusterNameEdit = limitedEdit(QStringLiteral("eFIO_Naladchika"), 32, adjusterGroup);
    adjusterWorkplaceEdit = limitedEdit(QStringLiteral("eMestoRaboty"), 32, adjusterGroup);
    adjusterCertificateEdit = limitedEdit(QStringLiteral("eNomer_Ydostovereniya"), 45, adjusterGroup);
    adjusterCertificateTermEdit = limitedEdit(QStringLiteral("eSrokDeistviya"), 32, adjusterGroup);
    adjusterForm->addRow(QStringLiteral("Ф.И.О."), adjusterNameEdit);
    adjusterForm->addRow(QStringLiteral("Место работы"), adjusterWorkplaceEdit);
    adjusterForm->addRow(QStringLiteral("№ удостоверения, дата и место выдачи"), adjusterCertificateEdit);
    adjusterForm->addRow(QStringLiteral("Срок действия удостоверения"), adjusterCertificateTermEdit);
    grid->addWidget(adjusterGroup, 2, 0);
    column->addWidget(group);

    writeIdentificationButton =
        new QPushButton(QStringLiteral("ЗАПИСАТЬ ИДЕНТИФИКАЦИОННУЮ ИНФОРМАЦИЮ В ПРИБОР"), page);
    writeIdentificationButton->setObjectName(QStringLiteral("sBitBtn3"));
    // Enabled by readIdentification after a full read, so that the form is not sent before it has
    // been filled from a device.
    writeIdentificationButton->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(writeIdentificationButton);
    buttonRow->addStretch();
    column->addLayout(buttonRow);
    column->addStretch();

    connect(identificationButton, &QPushButton::clicked, this, &ParameterEditor::readIdentification);
    connect(writeIdentificationButton, &QPushButton::clicked, this, &ParameterEditor::writeIdentification);
    // A picked date goes through these two slots, which call setDate only when their own
    // conditions are met.
    connect(inspectionDateEdit, &windows::OptionalDateEdit::datePicked, this,
            &ParameterEditor::acceptInspectionDate);
    connect(installDateEdit, &windows::OptionalDateEdit::datePicked, this,
            &ParameterEditor::acceptInstallDate);
    // All four adjuster fields share one slot, because the installation date depends on the whole
    // set and not on the field that changed.
    for (QLineEdit* e :
         {adjusterNameEdit, adjusterWorkplaceEdit, adjusterCertificateEdit, adjusterCertificateTermEdit})
        connect(e, &QLineEdit::textChanged, this, &ParameterEditor::onAdjusterFieldsChanged);
    if (kFullBuild) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N), this);
        connect(shortcut, &QShortcut::activated, this, &ParameterEditor::prepareNewInstallation);
    }
    return page;
}

// Reads both halves into IdentBuffer, shows them, and only then allows writing. A bad checksum or
// a wrong block ends the read without a retry and leaves the current page in place.
void ParameterEditor::readIdentification()
{
    windows::MainWindowLink* link = usableLink();
    platform::LinkBusy busy;
    if (!link || !busy)
        return;
    // Everything from an earlier read is withdrawn before the first request. If this read breaks
    // off, writeIdentification finds identRead_ false and sends nothing.
    IdentBuffer.fill(0);
    identRead_ = false;
    writeIdentificationButton->setEnabled(false);
    try {
        link->client().ClearInput();
        for (int half = 0; half < 2; ++half) {
            if (half > 0)
                platform::Delay(kBetweenHalvesMs);
            QByteArray received;
            const device::BlockCheck check =
                device::ReadParamBlock(link->client(), records::kIdentBlockNo + half, &received);
            if (check == device::BlockCheck::BadCrc) {
                setWindowTitle(kLinkErrorCaption);
                clearOperationInfo();
                return;
            }
            // The checksum was right, so the link error is taken off the title before the block
            // number is judged.
            setWindowTitle(kEditorCaption);
            if (check == device::BlockCheck::WrongBlock) {
                clearOperationInfo();
                return;
            }
            // Half 1 lands at 256 * 1, right behind half 0. The received block must hold at least
            // kIdentHalf bytes.
            std::memcpy(IdentBuffer.data() + kIdentHalf * half, received.constData(), kIdentHalf);
        }
        showIdentBlock();
        // Set after the fields are filled: from here on the form matches what the device holds and
        // may be written back.
        identRead_ = true;
        writeIdentificationButton->setEnabled(true);
        showPage(EditorPage::Identification);
    } catch (const platform::LinkError&) {
        platform::ShowMessage(kReadFailed);
    }
    mainWindow_.trace(QStringLiteral("WiFiIndent"));
}

// Fills the form from IdentBuffer. Text fields are shown from the raw bytes in block, so that
// keepUneditedText can later return them unchanged. Years, service life and dates come from the
// decoded info.
void ParameterEditor::showIdentBlock()
{
    records::TIdentBlock block;
    // Copied into a local record, which avoids reading the byte buffer through a pointer of
    // another type. IdentBuffer must be at least as large as the record.
    std::memcpy(&block, IdentBuffer.data(), sizeof block);
    const records::TIdentInfo info = records::DecodeIdentBlock(block);
    showText(recorderTypeEdit, block.RegType);
    showText(recorderSerialEdit, block.RegNum);
    const QString recorderYear = QString::number(info.RegYear);
    fitLength(recorderYearEdit, recorderYear);
    recorderYearEdit->setText(recorderYear);
    showText(recorderMakerEdit, block.RegProd);
    showText(installerEdit, block.RegSetupName);
    showText(craneTypeEdit, block.Marka);
    showText(craneSerialEdit, block.Number);
    const QString craneYear = QString::number(info.Year);
    fitLength(craneYearEdit, craneYear);
    craneYearEdit->setText(craneYear);
    showText(craneMakerEdit, block.Prod);
    showText(craneOwnerEdit, block.Owner);
    showText(craneGroupEdit, block.Group);
    // The service life in full: 7.5 must not read "7," nor 125 "12".
    fitLength(serviceLifeEdit, windows::StoredFloatText(info.Srok, QStringLiteral("0.0")));
    windows::ShowStoredFloat(serviceLifeEdit, info.Srok, QStringLiteral("0.0"));
    showText(commissioningEdit, block.Enter);
    showText(adjusterNameEdit, block.FIO_Naladchika);
    showText(adjusterWorkplaceEdit, block.MestoRaboty);
    showText(adjusterCertificateEdit, block.Nomer_Ydostovereniya);
    showText(adjusterCertificateTermEdit, block.SrokDeistviya);
    showDay(inspectionDateEdit, info.OTK_Setup);
    showDay(installDateEdit, info.RegSetup);
    // The installation is recorded once: the date and the adjuster are offered only while none is set.
    const bool notInstalled = info.RegSetup == 0;
    adjusterGroup->setVisible(notInstalled);
    // Comes last on purpose. Filling the adjuster fields above can run onAdjusterFieldsChanged,
    // which may still see the installation date of the previous read; this line settles the state
    // from the block just shown. The fields need not be complete yet, since acceptInstallDate
    // checks them when a date is picked.
    installDateEdit->setEnabled(notInstalled);
}

// Turns the form into the block to be sent. Every check comes before IdentBuffer is touched, so a
// false result leaves the buffer and ClearInstallDate as they were and the operator can correct
// the field and try again.
bool ParameterEditor::buildIdentBlock()
{
    records::TIdentInfo info;
    info.RegType = recorderTypeEdit->text().trimmed();
    info.RegNum = recorderSerialEdit->text().trimmed();
    info.RegProd = recorderMakerEdit->text().trimmed();
    // While ClearInstallDate is set, day 0 is written whatever the edit holds. Clearing the edit
    // would not be enough if it already showed no date for an odd stored number: takeDay would see
    // no change and return that number.
    info.RegSetup = ClearInstallDate ? 0 : takeDay(installDateEdit);
    info.OTK_Setup = takeDay(inspectionDateEdit);
    // The whole number is checked: a year taken as its low 16 bits would let 67536 pass as 2000.
    if (!yearInRange(recorderYearEdit->text(), 2000, 2050, info.RegYear)) {
        platform::ShowMessage(QStringLiteral("Неправильно указан год изготовления регистратора параметров!"));
        return false;
    }
    info.RegSetupName = installerEdit->text().trimmed();
    info.Marka = craneTypeEdit->text().trimmed();
    info.Number = craneSerialEdit->text().trimmed();
    if (!yearInRange(craneYearEdit->text(), 1900, 2050, info.Year)) {
        platform::ShowMessage(QStringLiteral("Неправильно указан год изготовления крана!"));
        return false;
    }
    info.Prod = craneMakerEdit->text().trimmed();
    info.Owner = craneOwnerEdit->text().trimmed();
    // Stores the number in info.Srok and returns false for text it cannot take, which stops the
    // write with a message.
    if (!windows::TakeStoredFloat(serviceLifeEdit, info.Srok)) {
        platform::ShowMessage(QStringLiteral("Неправильно указан нормативный срок службы крана!"));
        return false;
    }
    info.Group = craneGroupEdit->text().trimmed();
    info.Enter = commissioningEdit->text().trimmed();
    info.FIO_Naladchika = adjusterNameEdit->text().trimmed();
    info.MestoRaboty = adjusterWorkplaceEdit->text().trimmed();
    info.Nomer_Ydostovereniya = adjusterCertificateEdit->text().trimmed();
    info.SrokDeistviya = adjusterCertificateTermEdit->text().trimmed();
    records::TIdentBlock block;
    // Zeroed first, so that bytes the encoder does not set go out as zeros and not as whatever was
    // on the stack.
    std::memset(&block, 0, sizeof block);
    records::EncodeIdentBlock(info, block);
    // From here on, fields whose text was not edited get their original bytes back over the
    // encoded ones. The encoder was given trimmed text, so without this a mere read and write
    // could change blanks or trailing bytes in the device.
    keepUneditedText(recorderTypeEdit, block.RegType);
    keepUneditedText(recorderSerialEdit, block.RegNum);
    keepUneditedText(recorderMakerEdit, block.RegProd);
    keepUneditedText(installerEdit, block.RegSetupName);
    keepUneditedText(craneTypeEdit, block.Marka);
    keepUneditedText(craneSerialEdit, block.Number);
    keepUneditedText(craneMakerEdit, block.Prod);
    keepUneditedText(craneOwnerEdit, block.Owner);
    keepUneditedText(craneGroupEdit, block.Group);
    keepUneditedText(commissioningEdit, block.Enter);
    keepUneditedText(adjusterNameEdit, block.FIO_Naladchika);
    keepUneditedText(adjusterWorkplaceEdit, block.MestoRaboty);
    keepUneditedText(adjusterCertificateEdit, block.Nomer_Ydostovereniya);
    keepUneditedText(adjusterCertificateTermEdit, block.SrokDeistviya);
    std::memcpy(IdentBuffer.data(), &block, sizeof block);
    // Used up by one successful build, so later writes take the installation date from the edit
    // again.
    ClearInstallDate = false;
    return true;
}

// Needs a complete earlier read, a free link and the operator's consent before the form is checked
// and encoded. The halves then go out in order, and the first one not accepted ends the write.
// Full success shows no message.
void ParameterEditor::writeIdentification()
{
    windows::MainWindowLink* link = usableLink();
    if (!link || !identRead_ || platform::LinkBusy::held())
        return;
    if (!windows::WriteConfirmed(link->confirmWrites()))
        return;
    mainWindow_.trace(QStringLiteral("WiFiIndentWrite"));
    if (!buildIdentBlock())
        return;
    platform::LinkBusy busy;
    QList<int> written;
    for (int half = 0; half < 2; ++half) {
        const int block = records::kIdentBlockNo + half;
        // A caught LinkError leaves this false, so it is reported the same way as a refusal by the
        // device.
        bool accepted = false;
        try {
            accepted = device::AckAccepted(device::WriteParamBlock(
                link->client(), block, device::kWriteIdentification,
                QByteArrayView(IdentBuffer.data() + kIdentHalf * half, kIdentHalf), link->adjusterName()));
        } catch (const platform::LinkError&) {
        }
        if (!accepted) {
            QList<int> rest;
            // Counts from the failed block to the end of the pair. With blocks 6 and 7, a failure
            // on 6 lists both as not written; a failure on 7 lists 6 as written and 7 as not.
            for (int k = block; k < records::kIdentBlockNo + 2; ++k)
                rest << k;
            reportPartialWrite(written, rest);
            return;
        }
        written << block;
    }
}

// Only an adjuster whose name contains an entry of OtkInspectors may set this date. For anyone
// else the pick is dropped without a message, and with an empty list that is everyone.
void ParameterEditor::acceptInspectionDate(const QDate& date)
{
    const QString adjuster = mainWindow_.adjusterName();
    const QStringList inspectors = nameList(platform::ProgramIni().ReadString(
        QStringLiteral("Main"), QStringLiteral("OtkInspectors"), QString()));
    for (const QString& inspector : inspectors) {
        // A case-sensitive search for a part of the name: the entry "AB" matches "ABC" but not
        // "abc".
        if (adjuster.contains(inspector, Qt::CaseSensitive)) {
            inspectionDateEdit->setDate(date);
            return;
        }
    }
}

// Takes the picked date only if the inspection is not later than the installation and all four
// adjuster fields are filled. With an inspection on day 45000, an installation on 44999 is dropped
// silently, while 45000 is accepted because the same day is allowed.
void ParameterEditor::acceptInstallDate(const QDate& date)
{
    const std::int32_t inspection = records::DateToDayNumber(inspectionDateEdit->date());
    if (inspection < 0 || inspection > records::DateToDayNumber(date))
        return;
    for (const QLineEdit* e :
         {adjusterNameEdit, adjusterWorkplaceEdit, adjusterCertificateEdit, adjusterCertificateTermEdit}) {
        // The first empty field ends the check, so the operator sees one message even when several
        // are empty.
        if (e->text().isEmpty()) {
            platform::ShowMessage(
                QStringLiteral("Необходимо заполнить все поля в группе 'Идентификация наладчика "
                               "производившего установку прибора на кран'"));
            return;
        }
    }
    installDateEdit->setDate(date);
    mainWindow_.trace(QStringLiteral("WiFiRegDateSet"));
}

// Once an installation date is set, editing the adjuster's details no longer changes whether the
// date can be picked. Until then the date is enabled only while all four fields hold text, and
// emptying one disables it again.
void ParameterEditor::onAdjusterFieldsChanged()
{
    if (records::DateToDayNumber(installDateEdit->date()) != 0)
        return;
    bool complete = true;
    for (const QLineEdit* e :
         {adjusterNameEdit, adjusterWorkplaceEdit, adjusterCertificateEdit, adjusterCertificateTermEdit})
        complete = complete && !e->text().isEmpty();
    installDateEdit->setEnabled(complete);
}

// Prepares a recorder for being installed again: the next successful buildIdentBlock writes empty
// adjuster fields, unless they are filled in anew, and installation day 0. Nothing is sent from
// here; that takes writeIdentification. The adjuster group is not made visible here either.
// showIdentBlock does that when a block with day 0 is read back.
void ParameterEditor::prepareNewInstallation()
{
    // The shortcut is created only in the full build; this test keeps the rule for any other
    // caller too.
    if (!kFullBuild)
        return;
    for (QLineEdit* e :
         {adjusterNameEdit, adjusterWorkplaceEdit, adjusterCertificateEdit, adjusterCertificateTermEdit}) {
        // Emptied on purpose: what the device held there must not come back with the next write.
        windows::ForgetStored(e);
        e->clear();
    }
    installDateEdit->clear();
    // Tells buildIdentBlock to write day 0 without asking takeDay, which could otherwise bring
    // back the stored number.
    ClearInstallDate = true;
}

} // namespace zrt
