#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace records
{
class TRecorderImage;
}

namespace nrv
{

// Corrects the zero and nominal normalisation values of the sensors in a copy of the main window's
// normalisation list; "Ввод" puts the copy back. Made anew for every use.
class NormalisationCorrectionDialog : public QDialog
{
    Q_OBJECT
public:
    NormalisationCorrectionDialog(QTreeWidget& calibrationList, const records::TRecorderImage& image,
                                  QWidget* parent = nullptr);

    QTreeWidget* sensorList = nullptr;   // lvSens
    QLineEdit* sensorEdit = nullptr;     // eSensor
    QLineEdit* zeroEdit = nullptr;       // eQo
    QLineEdit* nominalEdit = nullptr;    // eQnom
    QLineEdit* ratedEdit = nullptr;      // eNom, "Номинальное значение"
    QLineEdit* realEdit = nullptr;       // eReal, "Реальное значение"
    QToolButton* scaleButton = nullptr;  // sbScale
    QPushButton* updateButton = nullptr; // bbUpdate, "Ввод"
    QPushButton* cancelButton = nullptr; // bbCancel, "Отмена"

    void copyMainList();
    void selectRow(int row);
    // Both edits into the selected row; false (with the message, edits reset) when one is refused.
    bool storeEdits();
    void rescale();
    // The rows into the main list; the dialog closes with OK only when every row was taken.
    void returnRows();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTreeWidget& calibrationList_;
    const records::TRecorderImage& image_;
};

// The nominal value after a rescale: trunc(Qo + (Qn - Qo) * rated / real) in single precision; false when
// the result is not finite or outside -32768..32767.
bool RescaledNominal(int zero, int nominal, double rated, double real, int& result);

inline const QString kNormalisationRangeMessage =
    QStringLiteral("Значение нормировки должно лежать в пределах от -32768 до 32767!");

} // namespace nrv
