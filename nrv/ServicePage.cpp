/*
 * Builds the service page in two steps: the constructor makes a bare named widget, and build later
 * fills it with four sheets and their controls. The operations and adjuster sheets are laid out
 * here, while the settings and log sheets are handed to objects that fill them. The controls stay
 * reachable as members, which other parts of the window read, such as the adjuster's name in the
 * date rules.
 */
#include "nrv/ServicePage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "nrv/PageControls.h"
#include "nrv/SettingsSheets.h"

namespace nrv
{

using namespace controls;

ServicePage::ServicePage(QTabWidget* pages) : QWidget(pages)
{
    setObjectName(QStringLiteral("tsTools"));
}

// Must run once, after the main page has its controls, because SetupDateRules reaches for that
// page's edits while it is being constructed. Until then the member pointers are null.
void ServicePage::build(ViewerWindow& window)
{
    auto* layout = new QVBoxLayout(this);
    servicePages = new QTabWidget(this);
    servicePages->setObjectName(QStringLiteral("PageControl2"));
    layout->addWidget(servicePages);
    operationsSheet = addSheet(servicePages, "sTabSheetOperations", QStringLiteral("Операции"));
    serviceExtraSheet = addSheet(servicePages, "sTabSheet7", QStringLiteral("Дополнительно"));
    logsSheet = addSheet(servicePages, "sTabSheet8", QStringLiteral("Логи"));
    adjusterSheet = addSheet(servicePages, "sTabSheetNaladchik", QStringLiteral("Наладчик"));

    auto* ops = new QVBoxLayout(operationsSheet);
    setClockCheck =
        makeCheckBox(operationsSheet, "chbSetRTC", QStringLiteral("Установить часы реального времени"));
    editIdentificationCheck =
        makeCheckBox(operationsSheet, "chbEditPKR", QStringLiteral("Изменить идентификационную информацию"));
    normalisationCheck =
        makeCheckBox(operationsSheet, "chbNormir", QStringLiteral("Коррекция значений нормировки"));
    programParametersCheck =
        makeCheckBox(operationsSheet, "chbProgram", QStringLiteral("Изменить параметры программы"));
    eraseRecorderCheck =
        makeCheckBox(operationsSheet, "chbErase", QStringLiteral("Удалить данные регистратора параметров"));
    writeToReaderButton = new QPushButton(QStringLiteral("Записать в КВИ"), operationsSheet);
    writeToReaderButton->setObjectName(QStringLiteral("bPkrSave"));
    // Starts disabled, and nothing in build enables it again.
    writeToReaderButton->setEnabled(false);
    writeToFileButton = new QPushButton(QStringLiteral("Записать в файл"), operationsSheet);
    writeToFileButton->setObjectName(QStringLiteral("BitBtn1"));
    writeToFileButton->setVisible(false);
    // The list names QWidget* as its type because check boxes and buttons have no common pointer
    // type to deduce. Its order is the order on the sheet.
    for (QWidget* w :
         std::initializer_list<QWidget*>{setClockCheck, editIdentificationCheck, normalisationCheck,
                                         programParametersCheck, eraseRecorderCheck, writeToReaderButton,
                                         writeToFileButton})
        ops->addWidget(w);
    ops->addStretch(1);

    auto* group = new QGroupBox(QStringLiteral("Идентификация наладчика"), adjusterSheet);
    auto* form = new QFormLayout(group);
    adjusterNameEdit = makeLineEdit(group, "eFIO_Naladchika", false);
    adjusterWorkplaceEdit = makeLineEdit(group, "eMestoRaboty", false);
    adjusterCertificateEdit = makeLineEdit(group, "eNomer_Ydostovereniya", false);
    certificateValidityEdit = makeLineEdit(group, "eSrokDeistviya", false);
    form->addRow(QStringLiteral("Ф.И.О."), adjusterNameEdit);
    form->addRow(QStringLiteral("Место работы"), adjusterWorkplaceEdit);
    form->addRow(QStringLiteral("№ удостоверения, дата и место выдачи"), adjusterCertificateEdit);
    form->addRow(QStringLiteral("Срок действия удостоверения"), certificateValidityEdit);
    auto* outer = new QVBoxLayout(adjusterSheet);
    outer->addWidget(group);
    outer->addStretch(1);

    // These objects need no delete: the first two become children of their sheets and the third a
    // child of the window, and Qt frees them with their parents.
    programSettings = new ProgramSettingsSheet(window, serviceExtraSheet);
    logSheet = new LogSheet(window, logsSheet);
    setupDateRules = new SetupDateRules(window);
}

} // namespace nrv
