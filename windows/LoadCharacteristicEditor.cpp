/*
 * Lets the user edit a reach/load table, fits the load-moment coefficients to it and previews the
 * resulting curve. When the program shows the dialog, the owner's grid and coefficient texts are
 * copied into it; editing then works on that copy, and applyToOwner writes it back on OK. The grid
 * and the three coefficient edits are the shared state: calculate reads the grid and writes the
 * edits, and DrawLoadCurve reads both, so it has to run after whatever changed them. Keystrokes
 * arrive by two paths, the cell delegate for the grid and eventFilter for the coefficients.
 */
#include "windows/LoadCharacteristicEditor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "windows/LoadChart.h"
#include "windows/LoadTableOwner.h"
#include "platform/Dialogs.h"
#include "platform/Regional.h"

namespace windows
{

namespace
{

const QString kCheckValues = QStringLiteral("Проверьте правильность введенных значений");
constexpr int kColumns = 3;
constexpr int kTableRows = 17;  // headings and 16 zones, as the owners' grids
constexpr int kMaxSamples = 15; // rows 2 to 16
constexpr int kCoefficientLength = 7;

// Reports every keystroke in a cell editor, so the editor reacts while the user types; the cell then
// follows the editor, and writing that same text back into the editor is skipped so the cursor stays.
class TypedCellDelegate : public QStyledItemDelegate
{
public:
    using Callback = std::function<void(int col, int row, const QString& text)>;
    TypedCellDelegate(Callback onTyped, QObject* parent)
        : QStyledItemDelegate(parent), onTyped_(std::move(onTyped))
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const QPersistentModelIndex at(index);
            // textEdited fires for the user's typing but not for setText, so text written by the
            // program does not come back as a keystroke. The persistent index turns invalid if the
            // cell's row is removed.
            connect(line, &QLineEdit::textEdited, line, [callback = onTyped_, at](const QString& text) {
                if (at.isValid())
                    callback(at.column(), at.row(), text);
            });
        }
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Storing the typed text into the cell makes the view call this for the open editor. A
        // setText here would move the cursor to the end, so a digit typed inside 15 would leave it
        // after the 5.
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->text() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    Callback onTyped_;
};

bool AllFinite(const float (&m)[3][4])
{
    for (const auto& row : m)
        for (const float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// Counts a value only where its first occurrence is its own position: 4, 6, 4 gives 2, as the
// search for the second 4 stops at index 0.
int DistinctCount(const float* values, int n)
{
    int distinct = 0;
    for (int k = 0; k < n; ++k)
        if (std::find(values, values + k, values[k]) == values + k)
            ++distinct;
    return distinct;
}

// Makes one operand double so that the expression around it is worked in double. A product of two
// singles has at most 48 significant bits, so it is exact there.
double Widen(float value)
{
    return static_cast<double>(value);
}

} // namespace

// Sums the powers of the reach and the moments times those powers, then solves the three normal
// equations. Example: reaches 1, 2, 3, each with load 4, give s1 = 6, s2 = 14, s3 = 36, s4 = 98,
// t1 = 24, t2 = 56, t3 = 144. Elimination turns row 1 into 0, 2, 8, 8 and row 2 into 0, 0, 0.667,
// 0, so apart from rounding Mc = 0, Mb = 4, Ma = 0: a moment of 4 * reach.
std::optional<LoadMomentCoefficients> FitLoadMoment(const float* reach, const float* load, int n)
{
    // Three coefficients need three different reaches. With fewer the system is singular, but rounding
    // seldom leaves an exact zero pivot: the elimination would hand back arbitrary coefficients.
    if (DistinctCount(reach, n) < 3)
        return std::nullopt;
    // Every statement stores into a single, so each right-hand side is worked in double and rounded once.
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0, t1 = 0, t2 = 0, t3 = 0;
    for (int k = 0; k < n; ++k) {
        const float x = reach[k];
        const float y = load[k];
        const float x2 = ToSingle(Widen(x) * x);
        const float x3 = ToSingle(Widen(x2) * x);
        const float x4 = ToSingle(Widen(x3) * x);
        s1 = ToSingle(Widen(s1) + x);
        s2 = ToSingle(Widen(s2) + x2);
        s3 = ToSingle(Widen(s3) + x3);
        s4 = ToSingle(Widen(s4) + x4);
        // The fitted quantity is the moment y * x, not the load, so each sum carries one more
        // factor of x than a plain fit of y would.
        t1 = ToSingle(Widen(t1) + Widen(y) * x);
        t2 = ToSingle(Widen(t2) + Widen(y) * x2);
        t3 = ToSingle(Widen(t3) + Widen(y) * x3);
    }
    float m[3][4] = {{static_cast<float>(n), s1, s2, t1}, {s1, s2, s3, t2}, {s2, s3, s4, t3}};
    // A sum beyond single precision would solve to finite but meaningless coefficients.
    if (!AllFinite(m))
        return std::nullopt;
    // Both factors are taken before the loops below, which overwrite column 0 as well. m[0][0] is
    // n, at least 3 after the check on distinct reaches, so it can divide.
    const float f1 = ToSingle(Widen(m[1][0]) / m[0][0]);
    const float f2 = ToSingle(Widen(m[2][0]) / m[0][0]);
    for (int j = 0; j < 4; ++j)
        m[1][j] = ToSingle(Widen(m[1][j]) - Widen(f1) * m[0][j]);
    for (int j = 0; j < 4; ++j)
        m[2][j] = ToSingle(Widen(m[2][j]) - Widen(f2) * m[0][j]);
    if (m[1][1] == 0)
        return std::nullopt;
    const float f = ToSingle(Widen(m[2][1]) / m[1][1]);
    for (int j = 1; j < 4; ++j)
        m[2][j] = ToSingle(Widen(m[2][j]) - Widen(f) * m[1][j]);
    // A NaN pivot does not compare equal to 0, so the finiteness test is needed beside the zero
    // test.
    if (m[2][2] == 0 || !AllFinite(m))
        return std::nullopt;
    LoadMomentCoefficients c;
    c.mc = ToSingle(Widen(m[2][3]) / m[2][2]);
    c.mb = ToSingle((Widen(m[1][3]) - Widen(m[1][2]) * c.mc) / m[1][1]);
    c.ma = ToSingle((Widen(m[0][3]) - Widen(m[0][1]) * c.mb - Widen(m[0][2]) * c.mc) / n);
    if (!std::isfinite(c.ma) || !std::isfinite(c.mb) || !std::isfinite(c.mc))
        return std::nullopt;
    return c;
}

LoadCharacteristicEditor::LoadCharacteristicEditor(const LoadCharacteristicEditorProfile& profile,
                                                   LoadTableOwner* owner, QWidget* parent)
    : QDialog(parent), profile_(profile), owner_(owner)
{
    setObjectName(QStringLiteral("fMakeGruz"));
    setWindowTitle(QStringLiteral("Задание грузовой характеристики"));
    setModal(true);

    tableGrid = new QTableWidget(this);
    tableGrid->setObjectName(QStringLiteral("sgMakeGruz"));
    tableGrid->setColumnCount(kColumns);
    tableGrid->horizontalHeader()->hide();
    tableGrid->verticalHeader()->hide();
    tableGrid->verticalHeader()->setDefaultSectionSize(22);
    tableGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
    tableGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not own its delegate, so the grid is made its parent. It is installed for
    // every profile; cellTyped decides whether a keystroke counts.
    tableGrid->setItemDelegate(new TypedCellDelegate(
        [this](int col, int row, const QString& text) { cellTyped(col, row, text); }, tableGrid));
    tableGrid->installEventFilter(this);
    // Must come before any setCell: a text for a row beyond the count is dropped, and the heading
    // items are created here without the editable flag.
    setRowCount(kTableRows);
    setCell(0, 0, QStringLiteral("№ зоны"));
    setCell(1, 0, QStringLiteral("Вылет, м"));
    setCell(2, 0, QStringLiteral("Нагрузка, т"));
    for (int r = 1; r < kTableRows; ++r)
        setCell(0, r, QString::number(r - 1));
    tableGrid->setColumnWidth(0, 60);
    tableGrid->setColumnWidth(1, 90);
    tableGrid->setColumnWidth(2, 90);
    tableGrid->setFixedWidth(260);

    curveChart = new LoadChartView(QStringLiteral("GTPoint"), this);
    curveChart->setObjectName(QStringLiteral("chrGruz"));
    curveChart->setMinimumSize(420, 320);

    coefficientsLabel = new QLabel(QStringLiteral("Коэффициенты уравнения грузового момента:"), this);
    coefficientsLabel->setObjectName(QStringLiteral("Label1"));
    auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(80);
        edit->installEventFilter(this);
        return edit;
    };
    coefficientMaEdit = makeEdit("eKoefGruzMa");
    coefficientMbEdit = makeEdit("eKoefGruzMb");
    coefficientMcEdit = makeEdit("eKoefGruzMc");

    auto makeButton = [this](const char* name, const QString& caption) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // Enter belongs to the grid's editor; no button of this dialog is a default one.
        button->setAutoDefault(false);
        return button;
    };
    calculateButton = makeButton("bbCalc", QStringLiteral("Вычислить"));
    clearButton = makeButton("bbClear", QStringLiteral("Очистить"));
    okButton = makeButton("bbOk", QStringLiteral("OK"));
    cancelButton = makeButton("bbCancel", QStringLiteral("Отмена"));
    calculateButton->setEnabled(!profile_.calculatesOnlyAfterAnEdit);

    auto* top = new QHBoxLayout;
    top->addWidget(tableGrid);
    top->addWidget(curveChart, 1);
    auto* coefficients = new QHBoxLayout;
    coefficients->addWidget(coefficientsLabel);
    coefficients->addWidget(coefficientMaEdit);
    coefficients->addWidget(coefficientMbEdit);
    coefficients->addWidget(coefficientMcEdit);
    coefficients->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calculateButton);
    buttons->addWidget(clearButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addLayout(coefficients);
    main->addLayout(buttons);

    connect(calculateButton, &QPushButton::clicked, this, &LoadCharacteristicEditor::calculate);
    connect(clearButton, &QPushButton::clicked, this, &LoadCharacteristicEditor::clearTable);
    connect(okButton, &QPushButton::clicked, this, &LoadCharacteristicEditor::applyToOwner);
    connect(cancelButton, &QPushButton::clicked, this, &LoadCharacteristicEditor::cancel);
}

QString LoadCharacteristicEditor::cell(int col, int row) const
{
    return GridCell(*tableGrid, col, row);
}

void LoadCharacteristicEditor::setCell(int col, int row, const QString& text)
{
    SetGridCell(*tableGrid, col, row, text);
}

// Gives each cell that lacks an item a new one and keeps existing items with their text. Row 0 and
// column 0 get only the enabled flag, so they can be neither selected nor edited. Going from 17 to
// 20 rows adds nine items.
void LoadCharacteristicEditor::setRowCount(int rows)
{
    tableGrid->setRowCount(rows);
    const QBrush fixed = palette().button();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            if (tableGrid->item(r, c))
                continue;
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixed);
            }
            tableGrid->setItem(r, c, item);
        }
    }
}

void LoadCharacteristicEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; reloading then would throw away the user's edits.
    if (!event->spontaneous())
        loadFromOwner();
}

bool LoadCharacteristicEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tableGrid) {
        if (event->type() == QEvent::FocusIn && profile_.calculatesOnlyAfterAnEdit)
            gridEntered();
    } else if (event->type() == QEvent::KeyPress &&
               (watched == coefficientMaEdit || watched == coefficientMbEdit ||
                watched == coefficientMcEdit)) {
        const auto* press = static_cast<QKeyEvent*>(event);
        const QString typed = press->text();
        // Keys without text, such as the arrows, and combinations with Ctrl or Alt skip the
        // filter, so moving and copying still work.
        if (typed.size() == 1 && !(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar key = typed[0];
            filterCoefficientKey(key);
            if (key.isNull())
                return true;
            // The length limit holds for typing only; QLineEdit::setMaxLength would also cut a longer
            // coefficient taken from the owner.
            auto* edit = static_cast<QLineEdit*>(watched);
            // Typing replaces the selection, so selected characters do not count: a text of 7 with
            // 2 selected counts as 5 and takes the key. Control characters, below 0x20, are exempt
            // because they add nothing to the text.
            if (key.unicode() >= 0x20 &&
                edit->text().size() - edit->selectedText().size() >= kCoefficientLength)
                return true;
            // The filter may exchange the character. The replacement is inserted here and the
            // typed key swallowed, or both would appear in the edit.
            if (key != typed[0]) {
                edit->insert(QString(key));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The grid is written first because cellEdited redraws the curve from the grid, not from the text
// passed to it. Without followsTyping the delegate's ordinary path stores the text when the editor
// closes.
void LoadCharacteristicEditor::cellTyped(int col, int row, const QString& text)
{
    if (!profile_.followsTyping)
        return;
    setCell(col, row, text);
    cellEdited(col, row, text);
}

void LoadCharacteristicEditor::loadFromOwner()
{
    if (!owner_)
        return;
    const QTableWidget& grid = owner_->loadGrid();
    setRowCount(grid.rowCount());
    setCell(0, 0, QStringLiteral("№ зоны"));
    setCell(1, 0, QStringLiteral("Вылет, м"));
    setCell(2, 0, QStringLiteral("Нагрузка, т"));
    for (int r = 1; r < grid.rowCount(); ++r) {
        setCell(0, r, QString::number(r - 1));
        setCell(1, r, GridCell(grid, 1, r));
        setCell(2, r, GridCell(grid, 2, r));
    }
    coefficientMaEdit->setText(owner_->coefficientEditA().text());
    coefficientMbEdit->setText(owner_->coefficientEditB().text());
    coefficientMcEdit->setText(owner_->coefficientEditC().text());
    DrawLoadCurve();
}

// Fits the rows from row 2 down to the first zero reach or load; row 1 takes no part. With rows 2
// to 5 filled and a 0 in row 6, n is 4. A failure leaves the coefficients and the curve as they
// were.
void LoadCharacteristicEditor::calculate()
{
    std::array<float, kMaxSamples> reach{};
    std::array<float, kMaxSamples> load{};
    int n = 0;
    // Index k stands for row k + 2, so 17 rows give k = 0 to 14; the second limit keeps a longer
    // grid within the arrays.
    for (int k = 0; k < tableGrid->rowCount() - 2 && k < kMaxSamples; ++k) {
        double x = 0;
        double y = 0;
        // Both cells are converted before either is tested for 0, so the row that ends the table
        // has to be readable too. Rows below it are not read.
        if (!platform::TryStrToFloat(cell(1, k + 2), x) || !platform::TryStrToFloat(cell(2, k + 2), y)) {
            platform::ShowMessage(kCheckValues);
            return;
        }
        reach[k] = ToSingle(x);
        load[k] = ToSingle(y);
        if (reach[k] == 0 || load[k] == 0)
            break;
        ++n;
    }
    // A table the fit cannot solve is a table to check: nothing changes.
    const std::optional<LoadMomentCoefficients> fit = FitLoadMoment(reach.data(), load.data(), n);
    if (!fit) {
        platform::ShowMessage(kCheckValues);
        return;
    }
    // DrawLoadCurve takes the coefficients back from these texts, so the curve follows the
    // formatted values rather than the fit's own.
    coefficientMaEdit->setText(platform::FormatFloat(QStringLiteral("0.0###"), fit->ma));
    coefficientMbEdit->setText(platform::FormatFloat(QStringLiteral("0.0###"), fit->mb));
    coefficientMcEdit->setText(platform::FormatFloat(QStringLiteral("0.0###"), fit->mc));
    DrawLoadCurve();
    if (profile_.calculatesOnlyAfterAnEdit)
        calculateButton->setEnabled(false);
}

// Sets reach and load to 0 but leaves the coefficients alone. With no reach other than 0 the
// preview finds no last row, so the chart goes empty, provided the coefficients convert.
void LoadCharacteristicEditor::clearTable()
{
    for (int r = 1; r < tableGrid->rowCount(); ++r) {
        setCell(1, r, QStringLiteral("0"));
        setCell(2, r, QStringLiteral("0"));
    }
    DrawLoadCurve();
}

// Hands the texts over unconverted and closes the dialog as accepted; without an owner it only
// closes. The owner's headings and zone column are not written.
void LoadCharacteristicEditor::applyToOwner()
{
    if (owner_) {
        QTableWidget& grid = owner_->loadGrid();
        // Set first, because SetGridCell ignores rows the owner's grid does not have.
        grid.setRowCount(tableGrid->rowCount());
        for (int r = 1; r < tableGrid->rowCount(); ++r) {
            SetGridCell(grid, 1, r, cell(1, r));
            SetGridCell(grid, 2, r, cell(2, r));
        }
        owner_->coefficientEditA().setText(coefficientMaEdit->text());
        owner_->coefficientEditB().setText(coefficientMbEdit->text());
        owner_->coefficientEditC().setText(coefficientMcEdit->text());
    }
    accept();
}

void LoadCharacteristicEditor::cancel()
{
    reject();
}

// Mirrors the load between rows 1 and 2 in both directions: 25 typed into row 1 appears in row 2
// and the reverse. setCell does not count as typing, so the mirrored cell triggers no second call.
// The curve is redrawn with the present coefficients; a new fit waits for calculate.
void LoadCharacteristicEditor::cellEdited(int col, int row, const QString& text)
{
    if (col == 2 && row == 1)
        setCell(2, 2, text);
    else if (col == 2 && row == 2)
        setCell(2, 1, text);
    DrawLoadCurve();
    calculateButton->setEnabled(true);
}

// Entering the grid is enough, because without followsTyping cellTyped drops the keystrokes and
// does not reach cellEdited, which would enable the button.
void LoadCharacteristicEditor::gridEntered()
{
    calculateButton->setEnabled(true);
}

// Leaves the verdict in key: eventFilter takes a null character as rejected and a changed one as a
// replacement.
void LoadCharacteristicEditor::filterCoefficientKey(QChar& key)
{
    key = platform::FilterNumericKey(key, true);
}

// The first coefficient that does not convert is reported and the chart keeps its last picture. An
// unreadable table cell raises nothing here, because PreviewLoadCurve catches it.
void LoadCharacteristicEditor::DrawLoadCurve()
{
    double ma = 0;
    double mb = 0;
    double mc = 0;
    try {
        ma = platform::StrToFloat(coefficientMaEdit->text());
        mb = platform::StrToFloat(coefficientMbEdit->text());
        mc = platform::StrToFloat(coefficientMcEdit->text());
    } catch (const platform::ConvertError& e) {
        platform::dialogs().showException(QString::fromUtf8(e.what()));
        return;
    }
    curveChart->showChart(PreviewLoadCurve(LoadTableRows(*tableGrid), ma, mb, mc));
}

} // namespace windows
