/*
 * Builds the page with the crane passport, the recorder data, the long-term totals and the
 * calibration list, and fills it from the loaded recorder image. The builders create the widgets
 * and keep pointers to them in the window; ShowIdentification later decodes the image once and
 * writes the resulting texts into those widgets, so both builders must have run before it. Some
 * fields also pass through key filters that can drop a typed character. The check of the reporting
 * period reads the texts back from the page, which makes the order of filling matter.
 */
#include "nrv/Identification.h"
#include "nrv/ViewerWindow.h"
#include "nrv/PageControls.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/Dialogs.h"
#include "platform/Regional.h"

namespace nrv
{

using namespace controls;

namespace
{

const QString kNoClockMessage =
    QStringLiteral("Нет данных из часов реального времени! Необходимо установить часы реального времени.");
const QString kPeriodMessage =
    QStringLiteral("Внимание! Не соответствие даты начала периода регистрации данных с датой его окончания.");
const QString kIdentFailedMessage = QStringLiteral("Ошибка вывода идентификационной информации!");

// Makes a date field with a calendar popup in the regional short format. 30 December 1899 is both
// the lower limit and the starting value, so a field that nobody has filled shows that date, and
// an earlier date set later is clamped to it.
QDateEdit* DateEdit(QWidget* parent, const char* name)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(platform::ShortDateFormat());
    e->setCalendarPopup(true);
    e->setMinimumDate(QDate(1899, 12, 30));
    e->setDate(QDate(1899, 12, 30));
    return e;
}

// The installer dialog of the write-back, when the program has created it.
QWidget* InstallerDialog()
{
    // The search goes by object name over all top-level widgets, hidden ones included, so the
    // dialog is found even while it is not on screen. The result is null when there is no such
    // widget, and the caller has to check for that.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("fYstanovcshik"))
            return w;
    }
    return nullptr;
}

} // namespace

// Lays the page out inside a scroll area: four group boxes and the calibration list on one grid.
// Each group box gets a form layout whose rows pair a caption with its field. No data is read
// here; the fields stay as created until ShowIdentification runs.
void ViewerWindow::buildMainPage()
{
    auto* scroll = new QScrollArea(tsMain);
    // With a resizable widget the content grows along with the window, and scroll bars appear only
    // when the window becomes smaller than the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* pageLayout = new QVBoxLayout(tsMain);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
    auto* grid = new QGridLayout(content);

    gbInfo = Group(content, "gbInfo", QStringLiteral(" Паспорт крана "));
    auto* info = new QFormLayout(gbInfo);
    eMarka = LineEdit(gbInfo, "eMarka", false);
    eNumber = LineEdit(gbInfo, "eNumber", false);
    eYear = LineEdit(gbInfo, "eYear", false);
    eProd = LineEdit(gbInfo, "eProd", false);
    eOwner = LineEdit(gbInfo, "eOwner", false);
    eSrok = LineEdit(gbInfo, "eSrok", false);
    eGroup = LineEdit(gbInfo, "eGroup", false);
    eGroupL = LineEdit(gbInfo, "eGroupL");
    eGroupM = LineEdit(gbInfo, "eGroupM");
    eEnter = LineEdit(gbInfo, "eEnter", false);
    info->addRow(QStringLiteral("Тип крана"), eMarka);
    info->addRow(QStringLiteral("Заводской номер"), eNumber);
    info->addRow(QStringLiteral("Год выпуска"), eYear);
    info->addRow(QStringLiteral("Изготовитель"), eProd);
    info->addRow(QStringLiteral("Владелец"), eOwner);
    info->addRow(QStringLiteral("Нормативный срок службы, лет"), eSrok);
    info->addRow(QStringLiteral("Группа классификации (режима) крана"), eGroup);
    info->addRow(QStringLiteral("Группа классификации (режима) лебёдок         Млеб"), eGroupL);
    info->addRow(QStringLiteral("Группа классификации (режима) механизмов  Ммех"), eGroupM);
    info->addRow(QStringLiteral("Дата ввода в эксплуатацию"), eEnter);

    gbRegistrator = Group(content, "gbRegistrator", QStringLiteral(" Регистратор параметров "));
    auto* reg = new QFormLayout(gbRegistrator);
    eRegType = LineEdit(gbRegistrator, "eRegType", false);
    eRegNum = LineEdit(gbRegistrator, "eRegNum", false);
    eRegYear = LineEdit(gbRegistrator, "eRegYear", false);
    eRegProd = LineEdit(gbRegistrator, "eRegProd", false);
    eOTK_Setup = DateEdit(gbRegistrator, "eOTK_Setup");
    eRegSetup = DateEdit(gbRegistrator, "eRegSetup");
    eRegSetup->setEnabled(false); // enabled by the decoding when the installation is not recorded
    eRegSetupName = LineEdit(gbRegistrator, "eRegSetupName", false);
    lVersion = new QLabel(gbRegistrator);
    lVersion->setObjectName(QStringLiteral("lVersion"));
    reg->addRow(QStringLiteral("Тип"), eRegType);
    reg->addRow(QStringLiteral("Заводской номер"), eRegNum);
    reg->addRow(QStringLiteral("Год выпуска"), eRegYear);
    reg->addRow(QStringLiteral("Изготовитель"), eRegProd);
    reg->addRow(QStringLiteral("Дата проверки в ОТК"), eOTK_Setup);
    reg->addRow(QStringLiteral("Дата установки на кран"), eRegSetup);
    reg->addRow(QStringLiteral("Установщик"), eRegSetupName);
    reg->addRow(QStringLiteral("Программа"), lVersion);
    for (QGroupBox* g : {gbInfo, gbRegistrator})
        g->setEnabled(false); // the passport is edited only with "Изменить идентификационную информацию"
    // Both year fields share one filter, so a change to eYearKeyPress affects the crane's year and
    // the recorder's year alike.
    BindKeyPress(eYear, &ViewerWindow::eYearKeyPress);
    BindKeyPress(eRegYear, &ViewerWindow::eYearKeyPress);

    gbLongTerm = Group(content, "gbLongTerm", QStringLiteral(" Информация долговременного хранения "));
    auto* summary = new QFormLayout(gbLongTerm);
    eStartDateCheck = LineEdit(gbLongTerm, "eStartDateCheck");
    eDateCheck = LineEdit(gbLongTerm, "eDateCheck");
    eMoto = LineEdit(gbLongTerm, "eMoto");
    eTime = LineEdit(gbLongTerm, "eTime");
    eNcicl = LineEdit(gbLongTerm, "eNcicl");
    eMass = LineEdit(gbLongTerm, "eMass");
    eStop = LineEdit(gbLongTerm, "eStop");
    eKranHar = LineEdit(gbLongTerm, "eKranHar");
    eKp = LineEdit(gbLongTerm, "eKp");
    eQi = LineEdit(gbLongTerm, "eQi");
    eUi = LineEdit(gbLongTerm, "eUi");
    eAi = LineEdit(gbLongTerm, "eAi");
    summary->addRow(QStringLiteral("Дата начала отчетного периода"), eStartDateCheck);
    summary->addRow(QStringLiteral("Дата и время считывания информации"), eDateCheck);
    summary->addRow(QStringLiteral("Общее время работы крана"), eMoto);
    summary->addRow(QStringLiteral("Суммарное время работы крана с грузом"), eTime);
    summary->addRow(QStringLiteral("Суммарное число рабочих циклов"), eNcicl);
    summary->addRow(QStringLiteral("Суммарная нагрузка, тонн"), eMass);
    summary->addRow(QStringLiteral("Количество срабатываний ограничителя"), eStop);
    summary->addRow(QStringLiteral("Характеристическое число крана"), eKranHar);
    summary->addRow(QStringLiteral("Коэф. распределения нагрузки крана (Kp)"), eKp);
    summary->addRow(QStringLiteral("Режим нагружения крана (Q)"), eQi);
    summary->addRow(QStringLiteral("Класс использования (U)"), eUi);
    summary->addRow(QStringLiteral("Группа классификации (режима) крана (A)"), eAi);

    gbOperations = Group(content, "gbOperations", QStringLiteral(" Последние изменения "));
    auto* ops = new QFormLayout(gbOperations);
    eChangeRTC = LineEdit(gbOperations, "eChangeRTC");
    eChangePassport = LineEdit(gbOperations, "eChangePassport");
    eProgramChange = LineEdit(gbOperations, "eProgramChange");
    eNormChange = LineEdit(gbOperations, "eNormChange");
    ops->addRow(QStringLiteral("Установка часов регистратора параметров"), eChangeRTC);
    ops->addRow(QStringLiteral("Изменение идентификационной информации"), eChangePassport);
    ops->addRow(QStringLiteral("Изменение программы микроконтроллера"), eProgramChange);
    ops->addRow(QStringLiteral("Изменение значений нормировки датчиков"), eNormChange);

    // Only the columns are set up here. ShowIdentification adds no rows either: it writes into
    // rows that already exist.
    lvCalibr = ListView(content, "lvCalibr",
                        {QStringLiteral("Режим"), QStringLiteral("Датчик"), QStringLiteral("Qo"),
                         QStringLiteral("Qном"), QStringLiteral("Qном-Qо"), QStringLiteral("Qтек")});
    lvCalibr->setMinimumHeight(200);

    // Fields stretch to the full width of their column on every platform style; the default policy
    // of some styles would keep them at their size hint and cut long texts.
    for (QFormLayout* form : {info, reg, summary, ops})
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    lvCalibr->setMinimumWidth(420);

    grid->addWidget(gbInfo, 0, 0);
    grid->addWidget(gbRegistrator, 0, 1);
    grid->addWidget(gbLongTerm, 0, 2);
    grid->addWidget(gbOperations, 1, 0);
    // The list takes columns 1 and 2 of the second row, beside the group of last changes.
    grid->addWidget(lvCalibr, 1, 1, 1, 2);
    // The stretch factors share the width 3:2:2, so 700 pixels split into about 300, 200 and 200
    // as long as no minimum width demands more.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    // Row 2 holds nothing and is the only row with a stretch factor, so it takes up spare height
    // and keeps the groups at the top.
    grid->setRowStretch(2, 1);
}

// Puts a read-only text box on sTabSheet6, which must exist by then. ShowIdentification writes to
// mINFO without a null check, so this has to run before the first image is shown.
void ViewerWindow::buildLimiterTextSheet()
{
    auto* layout = new QVBoxLayout(sTabSheet6);
    auto* group = Group(sTabSheet6, "gbINFO", QStringLiteral("Информация об ограничителе"));
    auto* inner = new QVBoxLayout(group);
    mINFO = new QPlainTextEdit(group);
    mINFO->setObjectName(QStringLiteral("mINFO"));
    mINFO->setReadOnly(true);
    inner->addWidget(mINFO);
    layout->addWidget(group);
}

// Attaches a key filter to the widget and routes its key presses to a member function of this
// window. The handler receives the key by reference and can change it. The lambda captures the
// window by pointer, so the window must live as long as the hook can be called.
void ViewerWindow::BindKeyPress(QWidget* widget, void (ViewerWindow::*handler)(QObject*, QChar&))
{
    widget->installEventFilter(new KeyPressHook(
        widget, [this, handler](QObject* sender, QChar& key) { (this->*handler)(sender, key); }));
}

// Lets digits and control characters below 0x20 through, so Backspace (0x08) and Enter (0x0D) keep
// working. Anything else is replaced with a null character: '5' stays, 'A' (0x41) is dropped.
void ViewerWindow::eYearKeyPress(QObject*, QChar& key)
{
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key.unicode() >= 0x20)
        key = QChar();
}

void ViewerWindow::eSumGruzKeyPress(QObject*, QChar& key)
{
    key = platform::FilterNumericKey(key);
}

// Returns true only when the whole page was filled. Without a loaded image nothing changes.
// Decoding comes before the first setText, so an error there leaves the old contents; an error
// further on leaves the fields written up to that point.
bool ViewerWindow::ShowIdentification()
{
    if (!ImageLoaded)
        return false;
    try {
        const IdentificationTexts t = DecodeIdentification(Image);
        eMarka->setText(t.eMarka);
        eNumber->setText(t.eNumber);
        eYear->setText(t.eYear);
        eProd->setText(t.eProd);
        eOwner->setText(t.eOwner);
        eSrok->setText(t.eSrok);
        eGroup->setText(t.eGroup);
        eGroupL->setText(t.eGroupL);
        eGroupM->setText(t.eGroupM);
        eEnter->setText(t.eEnter);
        eRegType->setText(t.eRegType);
        eRegNum->setText(t.eRegNum);
        eRegProd->setText(t.eRegProd);
        eRegSetup->setDate(t.eRegSetup);
        eOTK_Setup->setDate(t.eOTK_Setup);
        eRegYear->setText(t.eRegYear);
        eRegSetupName->setText(t.eRegSetupName);
        // The name decides below whether the installation date may be edited. The decoded value is
        // only the default: when the dialog exists, its edit is filled first and then read back,
        // so the text the edit really holds counts.
        QString installer = t.eFIO_Naladchika;
        if (QWidget* dialog = InstallerDialog()) {
            const std::pair<const char*, QString> fields[] = {
                {"eFIO_Naladchika", t.eFIO_Naladchika},
                {"eMestoRaboty", t.eMestoRaboty},
                {"eNomer_Ydostovereniya", t.eNomer_Ydostovereniya},
                {"eSrokDeistviya", t.eSrokDeistviya}};
            for (const auto& [name, text] : fields) {
                // A dialog without one of these edits is accepted; that text is simply skipped.
                if (auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name)))
                    edit->setText(text);
            }
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("eFIO_Naladchika")))
                installer = edit->text();
        }

        // Either gap is enough to open the date for input: an empty installer name, or a date
        // whose day number is 0. The field still cannot be used while its group box is disabled,
        // because a disabled parent disables its children.
        if (installer.isEmpty() || records::DateToDayNumber(eRegSetup->date()) == 0)
            eRegSetup->setEnabled(true);

        eChangePassport->setText(t.eChangePassport);
        eChangeRTC->setText(t.eChangeRTC);
        eDateCheck->setText(t.eDateCheck);
        // Must be set before the check below, which takes both dates from the texts of the edits.
        eStartDateCheck->setText(platform::DateToStr(records::DateOf(PeriodStartDate)));

        // The outcome only warns the user. Every branch goes on to fill the rest of the page, and
        // the return value does not depend on it.
        switch (CheckReportPeriod(eDateCheck->text(), eStartDateCheck->text())) {
        case PeriodCheck::NoClock:
            platform::ShowMessage(kNoClockMessage);
            break;
        case PeriodCheck::ReadingBeforeStart:
            platform::ShowMessage(kPeriodMessage);
            break;
        case PeriodCheck::Ok:
            break;
        }

        lVersion->setText(t.lVersion);
        eProgramChange->setText(t.eProgramChange);
        eNormChange->setText(t.eNormChange);
        // The memo holds lines; the recorder separates them with CR LF.
        QString info = t.mINFO;
        info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        mINFO->setPlainText(info);

        SensorCount = 4;
        for (int row = 0; row < kCalibrRows; ++row) {
            QTreeWidgetItem* item = lvCalibr->topLevelItem(row);
            if (!item)
                break; // the list was not prepared: what is there stays filled
            const QStringList& texts = t.calibr[static_cast<std::size_t>(row)];
            // Column 0 keeps its row label, so the texts are shifted by one: column 1 takes text 0
            // and column 5 takes text 4. value() gives an empty string past the end of the list,
            // so a short row clears its remaining cells.
            for (int column = 1; column < lvCalibr->columnCount(); ++column)
                item->setText(column, texts.value(column - 1));
        }
        // Widths are measured from the contents, so this comes after all cells are written.
        for (int column = 0; column < lvCalibr->columnCount(); ++column)
            lvCalibr->resizeColumnToContents(column);
    } catch (const std::exception&) {
        // Covers both a decoding error and a failure halfway through the filling; the caller
        // learns of it from the false result.
        platform::ShowMessage(kIdentFailedMessage);
        return false;
    }
    return true;
}

} // namespace nrv
