#include "nrv/IdentificationDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nrv
{

namespace
{

constexpr int kAccessCodeLength = 8;
constexpr int kOperatorLength = 32;

} // namespace

IdentificationDialog::IdentificationDialog(const QString& presetCode, const QString& presetOperator,
                                           QWidget* parent)
    : QDialog(parent), presetCode_(presetCode), presetOperator_(presetOperator)
{
    setObjectName(QStringLiteral("fIdent"));
    setWindowTitle(QStringLiteral("Идентификация"));
    accessCodeEdit = new QLineEdit(this);
    accessCodeEdit->setObjectName(QStringLiteral("ePassword"));
    accessCodeEdit->setEchoMode(QLineEdit::Password);
    operatorEdit = new QLineEdit(this);
    operatorEdit->setObjectName(QStringLiteral("eOperator"));
    operatorEdit->setMinimumWidth(operatorEdit->fontMetrics().averageCharWidth() * 34);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("bbOk"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("bbCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Код доступа"), accessCodeEdit);
    form->addRow(QStringLiteral("Оператор"), operatorEdit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(okButton, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancelButton, QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    okButton->setEnabled(false);
    connect(operatorEdit, &QLineEdit::textChanged, this, &IdentificationDialog::onFieldsChanged);
    connect(accessCodeEdit, &QLineEdit::textChanged, this, &IdentificationDialog::onFieldsChanged);
    connect(okButton, &QPushButton::clicked, this, &IdentificationDialog::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void IdentificationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        onShow();
}

void IdentificationDialog::onShow()
{
    accessCodeEdit->setMaxLength(kAccessCodeLength);
    accessCodeEdit->setText(presetCode_);
    operatorEdit->setMaxLength(kOperatorLength);
    operatorEdit->setText(presetOperator_.trimmed());
    onFieldsChanged();
}

void IdentificationDialog::onFieldsChanged()
{
    okButton->setEnabled(!accessCodeEdit->text().isEmpty() && !operatorEdit->text().isEmpty());
}

void IdentificationDialog::confirm()
{
    if (accessCodeEdit->text().isEmpty() || operatorEdit->text().isEmpty())
        return;
    accessCode_ = accessCodeEdit->text();
    operator_ = operatorEdit->text();
    accept();
}

} // namespace nrv
