#pragma once
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace windows
{

class LoadChartView;
class LoadTableOwner;

// Coefficients of load moment = Ma + Mb * reach + Mc * reach^2.
struct LoadMomentCoefficients {
    float ma = 0;
    float mb = 0;
    float mc = 0;
};

// Least-squares fit of reach * load = Ma + Mb * reach + Mc * reach^2 over n samples, in single precision
// throughout (each sum, power and elimination step rounded to single when stored), by Gaussian elimination
// without pivoting. Empty when the system is singular: fewer than three different reaches, a zero pivot,
// or a result that is not finite.
std::optional<LoadMomentCoefficients> FitLoadMoment(const float* reach, const float* load, int n);

// How a program's load-characteristic editor reacts where the programs differ; each program builds one.
struct LoadCharacteristicEditorProfile {
    // Every keystroke in a cell goes into the grid at once: the loads of rows 1 and 2 (zones 0 and 1) are
    // kept equal, the curve is redrawn and "Вычислить" enabled. Otherwise a cell changes when its editor
    // is closed and nothing else follows.
    bool followsTyping;
    // "Вычислить" starts disabled, is enabled by entering or editing the grid and disabled again by each
    // calculation. Otherwise it is always enabled.
    bool calculatesOnlyAfterAnEdit;
};

// "Задание грузовой характеристики": the load-characteristic editor of the mode pages.
// Created once per program (loadCharacteristicEditor) and shown modally; every show reloads it from its owner.
class LoadCharacteristicEditor : public QDialog
{
    Q_OBJECT
public:
    explicit LoadCharacteristicEditor(const LoadCharacteristicEditorProfile& profile,
                                      LoadTableOwner* owner = nullptr, QWidget* parent = nullptr);

    const LoadCharacteristicEditorProfile& profile() const { return profile_; }
    LoadTableOwner* owner() const { return owner_; }
    void setOwner(LoadTableOwner* owner) { owner_ = owner; }

    QTableWidget* tableGrid;
    QLabel* coefficientsLabel;
    QLineEdit* coefficientMaEdit;
    QLineEdit* coefficientMbEdit;
    QLineEdit* coefficientMcEdit;
    LoadChartView* curveChart;
    QPushButton* calculateButton;
    QPushButton* clearButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

    void loadFromOwner();
    void calculate();
    void clearTable();
    void applyToOwner();
    void cancel();
    void cellEdited(int col, int row, const QString& text);
    void gridEntered();
    void filterCoefficientKey(QChar& key);
    void DrawLoadCurve();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);
    void setRowCount(int rows);
    void cellTyped(int col, int row, const QString& text);

    LoadCharacteristicEditorProfile profile_;
    LoadTableOwner* owner_;
};

} // namespace windows
