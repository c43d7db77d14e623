#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace nrv
{

// The identification of the adjuster who installed the recorder on the crane: four fields that a
// passport write puts into the identification record. It closes only with every field filled, after
// "Отмена", or after the installation date was cleared.
class InstallerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit InstallerDialog(QWidget* parent = nullptr);
    ~InstallerDialog() override;

    QLineEdit* nameEdit = nullptr;          // "eFIO_Naladchika", "Ф.И.О."
    QLineEdit* workplaceEdit = nullptr;     // "eMestoRaboty"
    QLineEdit* certificateEdit = nullptr;   // "eNomer_Ydostovereniya"
    QLineEdit* validityEdit = nullptr;      // "eSrokDeistviya"
    QPushButton* acceptButton = nullptr;    // "sBitBtn1", "Принять"
    QPushButton* cancelButton = nullptr;    // "sBitBtn2", "Отмена"
    QPushButton* clearDateButton = nullptr; // "bDelYstanovka", "Очистить дату установки"

    // Whether the clear button is offered (the viewer's service mode), and what clearing the
    // installation date does in the main window.
    std::function<bool()> serviceMode;
    std::function<void()> clearInstallationDate;

    bool mayClose() const { return mayClose_; }

    void onShow();
    void acceptFields();
    void cancelFields();
    void clearDate();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearFields();

    bool mayClose_ = false;
};

inline const QString kFillAllFieldsMessage = QStringLiteral("Необходимо заполнить все поля!");

} // namespace nrv
