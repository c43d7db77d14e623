#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace nrv
{

// Who writes to the recorder, and with which access code: asked before every write-back. OK is
// possible only with both fields filled; the access code is never shown in clear.
class IdentificationDialog : public QDialog
{
    Q_OBJECT
public:
    // presetCode: the access code proposed for this recorder; presetOperator: the adjuster's name.
    IdentificationDialog(const QString& presetCode, const QString& presetOperator, QWidget* parent = nullptr);

    QLineEdit* accessCodeEdit = nullptr; // "ePassword"
    QLineEdit* operatorEdit = nullptr;   // "eOperator"
    QPushButton* okButton = nullptr;     // "bbOk"
    QPushButton* cancelButton = nullptr; // "bbCancel"

    QString accessCode() const { return accessCode_; }
    QString operatorName() const { return operator_; }

    void onShow();
    void onFieldsChanged();
    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString presetCode_;
    QString presetOperator_;
    QString accessCode_;
    QString operator_;
};

} // namespace nrv
