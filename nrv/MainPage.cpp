/*
 * Builds the main page and fills it from the loaded recorder image. build() creates the groups and
 * the calibration list, then hands them to MainPageArrangement, which moves them between grid
 * cells as the available width changes. It has to run before either show method, because the
 * control pointers are null until then. showIdentification() decodes the image into the controls,
 * and also writes to the installer dialog, the extended page and the shared document.
 * showLongTermSummary() fills the summary from the classification held in the document and from
 * the image's counters.
 */
#include "nrv/MainPage.h"

#include "nrv/ExtendedPage.h"
#include "nrv/Identification.h"
#include "nrv/InstallerDialog.h"
#include "nrv/PageControls.h"
#include "nrv/ViewerWindow.h"
#include "windows/StoredValueField.h"
#include "windows/WholeValueEdit.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Regional.h"
#include "records/IdentBlock.h"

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
// What lies between the screen's edges and the page at most: the window's frame, the page control's frame
// and margins, a scroll bar.
constexpr int kWindowChrome = 64;

QDateEdit* DateEdit(QWidget* parent, const char* name)
{
    auto* e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(platform::ShortDateFormat());
    e->setCalendarPopup(true);
    // QDateEdit clamps dates to its minimum, so nothing earlier than 30.12.1899, day zero of the
    // OLE automation date, can be shown. A new control starts on that same day and not on a
    // plausible date that could be taken for a recorded one.
    e->setMinimumDate(QDate(1899, 12, 30));
    e->setDate(QDate(1899, 12, 30));
    return e;
}

// Places the main page's groups for the width the page offers: the three upper groups side by side when
// they fit, the third below the first two when narrower, all one below the other when narrower still;
// the page scrolls when even that does not fit.
class MainPageArrangement : public QObject
{
public:
    // One widget's cell in the grid; it takes one row and columnSpan columns. The column sums
    // below use arrays of three, so column + columnSpan must not exceed 3.
    struct Place {
        QWidget* widget;
        int row, column, columnSpan;
    };
    using Arrangement = std::vector<Place>;

    // The list must not be empty and must run from the widest arrangement to the narrowest,
    // because choose() takes the first that fits and falls back to the last. The scroll area must
    // already have its content widget, which is watched and measured here. As a child of the
    // scroll area, this object is deleted with it.
    MainPageArrangement(QScrollArea* scroll, QGridLayout* grid, std::vector<Arrangement> arrangements)
        : QObject(scroll), scroll_(scroll), grid_(grid), arrangements_(std::move(arrangements))
    {
        // The viewport is watched and not the scroll area, since its width is what remains for the
        // page once a vertical scroll bar has taken its share.
        scroll->viewport()->installEventFilter(this);
        // Values that widen a group may leave the current arrangement no room.
        scroll->widget()->installEventFilter(this);
        // Until the page is shown, the arrangement the screen has room for, so that the window can open
        // at a size that shows the page whole.
        const QScreen* screen = scroll->screen();
        // apply() is called directly: current_ starts at 0, so arrange() would do nothing when 0
        // is chosen, and the widgets would never enter the grid. On a screen with 1920 pixels
        // available, the arrangements are tried against 1920 - 64 = 1856. Without a screen the
        // widest one is taken.
        apply(screen ? choose(screen->availableGeometry().width() - kWindowChrome) : 0);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // A LayoutRequest carries no size, so both events are answered with the viewport's current
        // width.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            arrange(scroll_->viewport()->width());
        // Returning false lets the event go on to the widget, which still needs it for its own
        // layout.
        return false;
    }

    void arrange(int width)
    {
        // Moving widgets causes further layout requests. The needed widths do not depend on the
        // arrangement in use, so the next pass chooses the same index and stops here instead of
        // rearranging without end.
        if (const std::size_t chosen = choose(width); chosen != current_)
            apply(chosen);
    }

    // The first arrangement that fits the width, the narrowest when none does.
    std::size_t choose(int width) const
    {
        for (std::size_t i = 0; i < arrangements_.size(); ++i)
            if (neededWidth(arrangements_[i]) <= width)
                return i;
        return arrangements_.size() - 1;
    }

private:
    static int minimumWidthOf(const QWidget* w)
    {
        // The larger of the two counts: a group gets its minimum from its layout's hint, while the
        // calibration list has one set explicitly. A widget without a hint reports -1, which the
        // maximum discards.
        return std::max(w->minimumWidth(), w->minimumSizeHint().width());
    }

    // Computes the width an arrangement would need without touching the grid, so that arrangements
    // not in use can be compared. Widgets in a single column set the column widths first; spanning
    // widgets then add only what those columns lack.
    int neededWidth(const Arrangement& arrangement) const
    {
        std::array<int, 3> columns{};
        for (const Place& p : arrangement) {
            if (p.columnSpan == 1)
                columns[static_cast<std::size_t>(p.column)] =
                    std::max(columns[static_cast<std::size_t>(p.column)], minimumWidthOf(p.widget));
        }
        const int spacing = grid_->horizontalSpacing();
        for (const Place& p : arrangement) {
            if (p.columnSpan == 1)
                continue;
            // A spanning widget also covers the gaps between its columns. With columns of 300 and
            // 380 and a spacing of 6 it has 686 pixels; if it needs 700, the missing 14 are added
            // to the last column, making it 394.
            int spanned = spacing * (p.columnSpan - 1);
            for (int c = p.column; c < p.column + p.columnSpan; ++c)
                spanned += columns[static_cast<std::size_t>(c)];
            const int lacking = minimumWidthOf(p.widget) - spanned;
            if (lacking > 0)
                columns[static_cast<std::size_t>(p.column + p.columnSpan - 1)] += lacking;
        }
        int used = 0, total = 0;
        for (const int c : columns) {
            total += c;
            // Columns left at zero width bring no gap with them. Three used columns count two
            // spacings and a single one none; the maximum with 0 below covers an arrangement
            // without used columns.
            used += c > 0 ? 1 : 0;
        }
        const QMargins m = grid_->contentsMargins();
        return total + spacing * std::max(0, used - 1) + m.left() + m.right();
    }

    // Puts the widgets into the cells of the arrangement with this index. They are taken out of
    // their old cells through the new list, so each arrangement must name the same widgets; one
    // left out would keep its old cell and could overlap another. removeWidget() deletes nothing,
    // and the widgets stay children of the page content.
    void apply(std::size_t index)
    {
        current_ = index;
        for (const Place& p : arrangements_[index])
            grid_->removeWidget(p.widget);
        int rows = 0;
        std::array<bool, 3> usedColumns{};
        for (const Place& p : arrangements_[index]) {
            // The top alignment keeps a short group at its own height beside a taller neighbour,
            // while it still fills the width of its columns.
            grid_->addWidget(p.widget, p.row, p.column, 1, p.columnSpan, Qt::AlignTop);
            rows = std::max(rows, p.row + 1);
            for (int c = p.column; c < p.column + p.columnSpan; ++c)
                usedColumns[static_cast<std::size_t>(c)] = true;
        }
        // Used columns share spare width equally. The others must go back to 0, or a change from
        // three columns to one would leave two empty strips still claiming width.
        for (int c = 0; c < 3; ++c)
            grid_->setColumnStretch(c, usedColumns[static_cast<std::size_t>(c)] ? 1 : 0);
        // A QGridLayout does not drop rows once it has them, so a stretch left from an earlier
        // arrangement has to be cleared from the rows now in use.
        for (int r = 0; r < grid_->rowCount(); ++r)
            grid_->setRowStretch(r, r == rows ? 1 : 0);
        // The empty row below the last widget takes the spare height, keeping the groups at the
        // top. It is set again outside the loop because it may not exist yet: with two rows filled
        // in a new grid, the loop reaches rows 0 and 1, and this call creates row 2.
        grid_->setRowStretch(rows, 1);
    }

    QScrollArea* scroll_;
    QGridLayout* grid_;
    std::vector<Arrangement> arrangements_;
    // Index of the arrangement now in the grid; apply() sets it and arrange() compares against it.
    std::size_t current_ = 0;
};

// Wide enough to show a value of that many characters whole.
void FitCharacters(QWidget* edit, int characters)
{
    const QFontMetrics metrics(edit->font());
    // The 16 pixels come on top of the text width: for 6 characters averaging 7 pixels the minimum
    // is 58. Being a minimum, it also counts in the group's own minimum width and so in the choice
    // of arrangement.
    edit->setMinimumWidth(metrics.averageCharWidth() * characters + 16);
}

// Wide enough for a passport value of that many characters, and for longer values up to the longest
// the field stores.
void KeepPassportValueWhole(QLineEdit* edit, int characters, std::size_t longest)
{
    windows::KeepValueWhole(edit, windows::TypicalTextWidth(edit->fontMetrics(), characters) + 16,
                            static_cast<int>(longest));
}

} // namespace

// Both references are kept, so the window and the document must outlive the page.
MainPage::MainPage(ViewerWindow& window, RecorderDocument& document, QWidget* parent)
    : QWidget(parent), window_(window), document_(document)
{
    setObjectName(QStringLiteral("tsMain"));
}

// Must run once, as it installs the page's layout. The groups and the list have to exist before
// the arrangement is made, because that measures them and places them at once.
void MainPage::build()
{
    auto* scroll = new QScrollArea(this);
    // The content follows the viewport's width but does not shrink below its layout's minimum;
    // past that point scroll bars appear.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(scroll);
    auto* grid = new QGridLayout(content);

    buildCranePassportGroup(content);
    buildRecorderGroup(content);
    buildLongTermGroup(content);
    buildLastChangesGroup(content);

    calibrationList =
        makeListView(content, "lvCalibr",
                     {QStringLiteral("Режим"), QStringLiteral("Датчик"), QStringLiteral("Qo"),
                      QStringLiteral("Qном"), QStringLiteral("Qном-Qо"), QStringLiteral("Qтек")});
    calibrationList->setMinimumHeight(200);
    // This minimum is what the arrangement reckons with for the list; longer contents scroll
    // inside it.
    calibrationList->setMinimumWidth(380);

    using Place = MainPageArrangement::Place;
    // The object needs no pointer here, since the scroll area owns it. The three lists go from
    // three columns through two to one, and each names the same five widgets. In the first the
    // calibration list spans the two right columns; in the second the last changes span both.
    new MainPageArrangement(
        scroll, grid,
        {{Place{cranePassportGroup, 0, 0, 1}, Place{recorderGroup, 0, 1, 1}, Place{longTermGroup, 0, 2, 1},
          Place{lastChangesGroup, 1, 0, 1}, Place{calibrationList, 1, 1, 2}},
         {Place{cranePassportGroup, 0, 0, 1}, Place{recorderGroup, 0, 1, 1}, Place{longTermGroup, 1, 0, 1},
          Place{calibrationList, 1, 1, 1}, Place{lastChangesGroup, 2, 0, 2}},
         {Place{cranePassportGroup, 0, 0, 1}, Place{recorderGroup, 1, 0, 1}, Place{longTermGroup, 2, 0, 1},
          Place{lastChangesGroup, 3, 0, 1}, Place{calibrationList, 4, 0, 1}}});
}

void MainPage::buildCranePassportGroup(QWidget* content)
{
    cranePassportGroup = makeGroup(content, "gbInfo", QStringLiteral(" Паспорт крана "));
    auto* info = new QFormLayout(cranePassportGroup);
    craneTypeEdit = makeLineEdit(cranePassportGroup, "eMarka", false);
    craneSerialEdit = makeLineEdit(cranePassportGroup, "eNumber", false);
    craneYearEdit = makeLineEdit(cranePassportGroup, "eYear", false);
    craneMakerEdit = makeLineEdit(cranePassportGroup, "eProd", false);
    craneOwnerEdit = makeLineEdit(cranePassportGroup, "eOwner", false);
    serviceLifeEdit = makeLineEdit(cranePassportGroup, "eSrok", false);
    craneGroupEdit = makeLineEdit(cranePassportGroup, "eGroup", false);
    winchGroupEdit = makeLineEdit(cranePassportGroup, "eGroupL", false);
    mechanismGroupEdit = makeLineEdit(cranePassportGroup, "eGroupM", false);
    commissioningDateEdit = makeLineEdit(cranePassportGroup, "eEnter", false);
    info->addRow(QStringLiteral("Тип крана"), craneTypeEdit);
    info->addRow(QStringLiteral("Заводской номер"), craneSerialEdit);
    info->addRow(QStringLiteral("Год выпуска"), craneYearEdit);
    info->addRow(QStringLiteral("Изготовитель"), craneMakerEdit);
    info->addRow(QStringLiteral("Владелец"), craneOwnerEdit);
    info->addRow(QStringLiteral("Нормативный срок службы крана, лет"), serviceLifeEdit);
    info->addRow(QStringLiteral("Группа классификации (режима) крана"), craneGroupEdit);
    info->addRow(QStringLiteral("Группа классификации (режима) лебёдок         Млеб"), winchGroupEdit);
    info->addRow(QStringLiteral("Группа классификации (режима) механизмов  Ммех"), mechanismGroupEdit);
    info->addRow(QStringLiteral("Дата ввода в эксплуатацию"), commissioningDateEdit);
    info->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The first pair is written with its type so that the element type of the list can be deduced;
    // the shorter entries then convert to it.
    for (const auto& [edit, characters] :
         {std::pair<QWidget*, int>{craneYearEdit, 6}, {serviceLifeEdit, 6}, {craneGroupEdit, 4},
          {winchGroupEdit, 10}, {mechanismGroupEdit, 10}, {commissioningDateEdit, 14}})
        FitCharacters(edit, characters);
    // sizeof takes the limit from the record's own member, so it follows if the size of that field
    // changes.
    KeepPassportValueWhole(craneTypeEdit, 24, sizeof(records::TIdentBlock::Marka));
    KeepPassportValueWhole(craneSerialEdit, 12, sizeof(records::TIdentBlock::Number));
    KeepPassportValueWhole(craneMakerEdit, 34, sizeof(records::TIdentBlock::Prod));
    KeepPassportValueWhole(craneOwnerEdit, 34, sizeof(records::TIdentBlock::Owner));
}

void MainPage::buildRecorderGroup(QWidget* content)
{
    recorderGroup = makeGroup(content, "gbRegistrator", QStringLiteral(" Регистратор параметров "));
    auto* reg = new QFormLayout(recorderGroup);
    recorderTypeEdit = makeLineEdit(recorderGroup, "eRegType", false);
    recorderSerialEdit = makeLineEdit(recorderGroup, "eRegNum", false);
    recorderYearEdit = makeLineEdit(recorderGroup, "eRegYear", false);
    recorderMakerEdit = makeLineEdit(recorderGroup, "eRegProd", false);
    inspectionDateEdit = DateEdit(recorderGroup, "eOTK_Setup");
    installationDateEdit = DateEdit(recorderGroup, "eRegSetup");
    installationDateEdit->setEnabled(false); // enabled by the decoding when the installation is not recorded
    installerNameEdit = makeLineEdit(recorderGroup, "eRegSetupName", false);
    programVersionLabel = new QLabel(recorderGroup);
    programVersionLabel->setObjectName(QStringLiteral("lVersion"));
    reg->addRow(QStringLiteral("Тип"), recorderTypeEdit);
    reg->addRow(QStringLiteral("Заводской номер"), recorderSerialEdit);
    reg->addRow(QStringLiteral("Год выпуска"), recorderYearEdit);
    reg->addRow(QStringLiteral("Изготовитель"), recorderMakerEdit);
    reg->addRow(QStringLiteral("Дата проверки в ОТК"), inspectionDateEdit);
    reg->addRow(QStringLiteral("Дата установки на кран"), installationDateEdit);
    reg->addRow(QStringLiteral("Установщик"), installerNameEdit);
    reg->addRow(QStringLiteral("Программа"), programVersionLabel);
    // This loop and the key binding below use controls of the crane passport group, so
    // buildCranePassportGroup() must have run first. Disabling a group disables its children,
    // whatever their own flags say.
    for (QGroupBox* g : {cranePassportGroup, recorderGroup})
        g->setEnabled(false); // the passport is edited only with "Изменить идентификационную информацию"
    bindKeyPress(craneYearEdit, this, &MainPage::filterYearKey);
    bindKeyPress(recorderYearEdit, this, &MainPage::filterYearKey);
    reg->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FitCharacters(recorderYearEdit, 6);
    KeepPassportValueWhole(recorderTypeEdit, 24, sizeof(records::TIdentBlock::RegType));
    KeepPassportValueWhole(recorderSerialEdit, 16, sizeof(records::TIdentBlock::RegNum));
    KeepPassportValueWhole(recorderMakerEdit, 34, sizeof(records::TIdentBlock::RegProd));
    KeepPassportValueWhole(installerNameEdit, 34, sizeof(records::TIdentBlock::RegSetupName));
    // The size hint depends on the display format, so the width suits the system's short date.
    for (QDateEdit* date : {inspectionDateEdit, installationDateEdit})
        date->setMinimumWidth(date->sizeHint().width());
}

void MainPage::buildLongTermGroup(QWidget* content)
{
    longTermGroup = makeGroup(content, "gbLongTerm", QStringLiteral(" Информация долговременного хранения "));
    auto* summary = new QFormLayout(longTermGroup);
    periodStartEdit = makeLineEdit(longTermGroup, "eStartDateCheck");
    readingDateEdit = makeLineEdit(longTermGroup, "eDateCheck");
    workTimeEdit = makeLineEdit(longTermGroup, "eMoto");
    loadedTimeEdit = makeLineEdit(longTermGroup, "eTime");
    cycleCountEdit = makeLineEdit(longTermGroup, "eNcicl");
    totalLoadEdit = makeLineEdit(longTermGroup, "eMass");
    limiterTripsEdit = makeLineEdit(longTermGroup, "eStop");
    craneCharacteristicEdit = makeLineEdit(longTermGroup, "eKranHar");
    loadFactorEdit = makeLineEdit(longTermGroup, "eKp");
    loadingClassEdit = makeLineEdit(longTermGroup, "eQi");
    usageClassEdit = makeLineEdit(longTermGroup, "eUi");
    craneClassEdit = makeLineEdit(longTermGroup, "eAi");
    summary->addRow(QStringLiteral("Дата начала отчетного периода"), periodStartEdit);
    summary->addRow(QStringLiteral("Дата и время считывания информации"), readingDateEdit);
    summary->addRow(QStringLiteral("Общее время работы крана"), workTimeEdit);
    summary->addRow(QStringLiteral("Суммарное время работы крана с грузом"), loadedTimeEdit);
    summary->addRow(QStringLiteral("Суммарное число рабочих циклов"), cycleCountEdit);
    summary->addRow(QStringLiteral("Суммарная нагрузка, тонн"), totalLoadEdit);
    summary->addRow(QStringLiteral("Количество срабатываний ограничителя"), limiterTripsEdit);
    summary->addRow(QStringLiteral("Характеристическое число крана"), craneCharacteristicEdit);
    summary->addRow(QStringLiteral("Коэф. распределения нагрузки крана (Kp)"), loadFactorEdit);
    summary->addRow(QStringLiteral("Режим нагружения крана (Q)"), loadingClassEdit);
    summary->addRow(QStringLiteral("Класс использования (U)"), usageClassEdit);
    summary->addRow(QStringLiteral("Группа классификации (режима) крана (A)"), craneClassEdit);
    summary->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    FitCharacters(periodStartEdit, 12);
    FitCharacters(readingDateEdit, 18); // "05.07.2021  09:05"
    // These hold short numbers and class codes, so one width of ten characters serves them all.
    for (QLineEdit* edit : {workTimeEdit, loadedTimeEdit, cycleCountEdit, totalLoadEdit, limiterTripsEdit,
                            craneCharacteristicEdit, loadFactorEdit, loadingClassEdit, usageClassEdit,
                            craneClassEdit})
        FitCharacters(edit, 10);
}

void MainPage::buildLastChangesGroup(QWidget* content)
{
    lastChangesGroup = makeGroup(content, "gbOperations", QStringLiteral(" Последние изменения "));
    auto* ops = new QFormLayout(lastChangesGroup);
    clockSetEdit = makeLineEdit(lastChangesGroup, "eChangeRTC");
    passportChangeEdit = makeLineEdit(lastChangesGroup, "eChangePassport");
    programChangeEdit = makeLineEdit(lastChangesGroup, "eProgramChange");
    normalisationChangeEdit = makeLineEdit(lastChangesGroup, "eNormChange");
    ops->addRow(QStringLiteral("Установка часов регистратора параметров"), clockSetEdit);
    ops->addRow(QStringLiteral("Изменение идентификационной информации"), passportChangeEdit);
    ops->addRow(QStringLiteral("Изменение программы микроконтроллера"), programChangeEdit);
    ops->addRow(QStringLiteral("Изменение значений нормировки датчиков"), normalisationChangeEdit);
    ops->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // A date and time, then the name of who made the change.
    for (QLineEdit* edit : {clockSetEdit, passportChangeEdit, programChangeEdit, normalisationChangeEdit})
        FitCharacters(edit, 40);
}

void MainPage::filterYearKey(QObject*, QChar& key)
{
    // Compares with the range 0 to 9 because QChar::isDigit() would also accept digits of other
    // scripts. Codes below 0x20 pass, so Backspace and Enter keep working: '7' stays, 'a' is
    // dropped, U+0008 goes through.
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key.unicode() >= 0x20)
        key = QChar();
}

void MainPage::filterNumberKey(QObject*, QChar& key)
{
    key = platform::FilterNumericKey(key);
}

void MainPage::filterServiceLifeKey(QObject* sender, QChar& key)
{
    // The number filter runs first, so the length test below sees the key as it would be entered,
    // or null if it was refused.
    key = platform::FilterNumericKey(key);
    // At most four characters are typed; a longer value read from the recorder is still shown whole.
    const auto* edit = qobject_cast<const QLineEdit*>(sender);
    // Selected text is subtracted because the typed character replaces it. With "25.5" and nothing
    // selected, 4 - 0 reaches the limit and the key is dropped; with one character selected, 4 - 1
    // = 3 lets it in. Control keys are exempt, so a full field can still be edited. If the sender
    // is not a line edit, the length is not limited.
    if (edit && !key.isNull() && key.unicode() >= 0x20 &&
        edit->text().size() - edit->selectedText().size() >= kServiceLifeTypedLength)
        key = QChar();
}

bool MainPage::showIdentification()
{
    if (!document_.loaded)
        return false;
    try {
        // The whole image is decoded before the first control changes, so a decoding error leaves
        // the page as it was. An exception thrown later is caught as well, but the controls
        // already filled keep their new values.
        const IdentificationTexts t = DecodeIdentification(document_.image);
        craneTypeEdit->setText(t.craneType);
        craneSerialEdit->setText(t.craneSerial);
        craneYearEdit->setText(t.craneYear);
        craneMakerEdit->setText(t.craneMaker);
        craneOwnerEdit->setText(t.craneOwner);
        // One decimal as the protocols print it; the value read is kept for the write while unedited.
        windows::ShowStoredFloat(serviceLifeEdit, document_.image.identBlock().Srok, QStringLiteral("0.0"),
                                 true);
        craneGroupEdit->setText(t.craneGroup);
        winchGroupEdit->setText(t.winchGroup);
        mechanismGroupEdit->setText(t.mechanismGroup);
        commissioningDateEdit->setText(t.commissioningDate);
        recorderTypeEdit->setText(t.recorderType);
        recorderSerialEdit->setText(t.recorderSerial);
        recorderMakerEdit->setText(t.recorderMaker);
        installationDateEdit->setDate(t.installationDate);
        inspectionDateEdit->setDate(t.inspectionDate);
        recorderYearEdit->setText(t.recorderYear);
        installerNameEdit->setText(t.installerName);
        // Serves when there is no dialog yet. Otherwise the name is read back from the dialog,
        // whose edit cuts it to its maximum length, so the test below uses what the dialog really
        // holds.
        QString installer = t.adjusterName;
        // The installer dialog of the write-back, once the program has made it.
        if (InstallerDialog* dialog = window_.installerDialog()) {
            dialog->nameEdit->setText(t.adjusterName);
            dialog->workplaceEdit->setText(t.adjusterWorkplace);
            dialog->certificateEdit->setText(t.adjusterCertificate);
            dialog->validityEdit->setText(t.certificateValidity);
            installer = dialog->nameEdit->text();
        }

        // Either sign is enough to count the installation as not recorded: no adjuster name, or
        // day number 0. The date still cannot be edited while its group is disabled.
        if (installer.isEmpty() || records::DateToDayNumber(installationDateEdit->date()) == 0)
            installationDateEdit->setEnabled(true);

        passportChangeEdit->setText(t.passportChange);
        clockSetEdit->setText(t.clockSet);
        readingDateEdit->setText(t.readingDate);
        // The start of the period comes from the document, unlike the texts around it, which come
        // from the decoded image. Both date fields must be filled before the check, which reads
        // them back from the controls.
        periodStartEdit->setText(platform::DateToStr(records::DateOf(document_.periodStartDate)));

        // A failed check only shows a message; the remaining fields are filled all the same and
        // the result can still be true.
        switch (CheckReportPeriod(readingDateEdit->text(), periodStartEdit->text())) {
        case PeriodCheck::NoClock:
            platform::ShowMessage(kNoClockMessage);
            break;
        case PeriodCheck::ReadingBeforeStart:
            platform::ShowMessage(kPeriodMessage);
            break;
        case PeriodCheck::Ok:
            break;
        }

        programVersionLabel->setText(t.programVersion);
        programChangeEdit->setText(t.programChange);
        normalisationChangeEdit->setText(t.normalisationChange);
        // The memo holds lines; the recorder separates them with CR LF.
        QString info = t.limiterInfo;
        info.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        window_.extendedPage->limiterInfoText->setPlainText(info);

        // Set to 4 whatever the image holds, and kept in the document shared with the other pages.
        document_.sensorCount = 4;
        for (int row = 0; row < kCalibrationRows; ++row) {
            // The rows must already be in the list; this loop writes into them and creates none.
            QTreeWidgetItem* item = calibrationList->topLevelItem(row);
            if (!item)
                break; // the list was not prepared: what is there stays filled
            const QStringList& texts = t.calibration[static_cast<std::size_t>(row)];
            // Column 0 keeps the caption the row already has, so the texts are shifted by one:
            // column 1 takes text 0 and column 5 takes text 4. value() gives an empty string past
            // the end, which clears a cell when fewer texts were decoded.
            for (int column = 1; column < calibrationList->columnCount(); ++column)
                item->setText(column, texts.value(column - 1));
        }
        // Done after the filling, because the widths are taken from the contents.
        for (int column = 0; column < calibrationList->columnCount(); ++column)
            calibrationList->resizeColumnToContents(column);
    } catch (const std::exception&) {
        platform::ShowMessage(kIdentFailedMessage);
        return false;
    }
    return true;
}

// Needs a loaded image and a classification already worked out in the document; neither is checked
// here. Exceptions are left to the caller, unlike in showIdentification().
void MainPage::showLongTermSummary()
{
    const TUnitClassification& crane = document_.classification.Units[0];
    // Read before the first text is set, so if the counters cannot be had, the summary keeps its
    // previous texts.
    const records::TCounterBlock counters = document_.image.counterBlock();
    craneCharacteristicEdit->setText(platform::FormatFloat(QStringLiteral("0.00"), crane.S));
    loadFactorEdit->setText(platform::FormatFloat(QStringLiteral("0.00"), crane.Kp));
    // The classes are kept as bare numbers and get their letter here: a Q of 3 is shown as "Q3".
    loadingClassEdit->setText(QStringLiteral("Q") + QString::number(crane.Q));
    usageClassEdit->setText(QStringLiteral("U") + QString::number(crane.U));
    craneClassEdit->setText(QStringLiteral("A") + QString::number(crane.A));
    totalLoadEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), crane.Mass));
    limiterTripsEdit->setText(QString::number(counters.LimiterTrips));
    cycleCountEdit->setText(QString::number(counters.CycleTotal));
    // Minutes become hours with one decimal. Dividing by 60.0 keeps the fraction: 90 minutes give
    // 1.5, where a whole-number division would give 1.
    workTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.WorkMinutes / 60.0));
    // The loaded time is taken from element 0 of the array alone; no elements are added up.
    loadedTimeEdit->setText(platform::FormatFloat(QStringLiteral("0.0"), counters.LoadMinutes[0] / 60.0));
}

} // namespace nrv
