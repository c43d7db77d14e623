/*
 * Collects four text fields about the adjuster and ends accepted, cancelled, or with the
 * installation date cleared. A slot that ends the dialog sets mayClose_ before calling done().
 * closeEvent() obeys that flag, so closing from the title bar is ignored while it is false. The
 * owner supplies the service mode test and the date clearing as callbacks, and either may be left
 * empty.
 */
#include "nrv/InstallerDialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/Dialogs.h"

namespace nrv
{

namespace
{

QLineEdit* fieldEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    // The width follows the font: a limit of 32 gives room for 34 characters of average width.
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * (maxLength + 2));
    return e;
}

} // namespace

InstallerDialog::InstallerDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fYstanovcshik"));
    setWindowTitle(QStringLiteral("Идентификация наладчика проводившего установку"));
    nameEdit = fieldEdit(this, "eFIO_Naladchika", 32);
    workplaceEdit = fieldEdit(this, "eMestoRaboty", 32);
    certificateEdit = fieldEdit(this, "eNomer_Ydostovereniya", 45);
    validityEdit = fieldEdit(this, "eSrokDeistviya", 28);
    acceptButton = new QPushButton(QStringLiteral("Принять"), this);
    acceptButton->setObjectName(QStringLiteral("sBitBtn1"));
    acceptButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("sBitBtn2"));
    clearDateButton = new QPushButton(QStringLiteral("Очистить дату установки"), this);
    clearDateButton->setObjectName(QStringLiteral("bDelYstanovka"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Ф.И.О."), nameEdit);
    form->addRow(QStringLiteral("Место работы"), workplaceEdit);
    form->addRow(QStringLiteral("№ удостоверения, дата и место выдачи"), certificateEdit);
    form->addRow(QStringLiteral("Срок действия удостоверения"), validityEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(clearDateButton);
    buttons->addStretch(1);
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(acceptButton, &QPushButton::clicked, this, &InstallerDialog::acceptFields);
    connect(cancelButton, &QPushButton::clicked, this, &InstallerDialog::cancelFields);
    connect(clearDateButton, &QPushButton::clicked, this, &InstallerDialog::clearDate);
}

InstallerDialog::~InstallerDialog() = default;

void InstallerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window; the button is then left as it was.
    if (!event->spontaneous())
        onShow();
}

void InstallerDialog::onShow()
{
    // The callback is tested first, since calling an empty std::function throws; without one the
    // button stays hidden.
    clearDateButton->setVisible(serviceMode && serviceMode());
}

void InstallerDialog::acceptFields()
{
    // Stops at the first empty field, so one message appears however many are missing, and the
    // texts already typed are kept.
    for (const QLineEdit* e : {nameEdit, workplaceEdit, certificateEdit, validityEdit}) {
        if (e->text().isEmpty()) {
            platform::ShowMessage(kFillAllFieldsMessage);
            mayClose_ = false;
            return;
        }
    }
    mayClose_ = true;
    done(QDialog::Accepted);
}

void InstallerDialog::cancelFields()
{
    clearFields();
    mayClose_ = true;
    done(QDialog::Rejected);
}

void InstallerDialog::clearDate()
{
    // The fields are emptied before the callback runs; the result is the same Rejected as for a
    // cancel.
    clearFields();
    if (clearInstallationDate)
        clearInstallationDate();
    mayClose_ = true;
    done(QDialog::Rejected);
}

void InstallerDialog::reject()
{
    // QDialog calls reject() on Escape, so that key clears the fields just like the cancel button.
    cancelFields();
}

void InstallerDialog::closeEvent(QCloseEvent* event)
{
    if (mayClose_)
        event->accept();
    else
        event->ignore();
}

void InstallerDialog::clearFields()
{
    for (QLineEdit* e : {nameEdit, workplaceEdit, certificateEdit, validityEdit})
        e->clear();
}

} // namespace nrv
