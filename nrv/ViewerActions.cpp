/*
 * Creates the viewer's seven actions, ties all but the help action to the main window's buttons
 * and carries out what they start. The handlers keep no data of their own: they work through the
 * window passed to the constructor, which loads, saves and transfers the recorder image. The file
 * handlers share one path: stop if the reader link is busy, ask for a file name, check or complete
 * its extension, hand the path to the window, and change buttons or the shown name only when the
 * window reports success.
 */
#include "nrv/ViewerActions.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "nrv/DataFiles.h"
#include "nrv/MainPage.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ServicePage.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/LinkBusy.h"
#include "platform/Shell.h"

namespace nrv
{

namespace
{

// A tool button shows its action's caption and hint and runs it, but keeps its own enabled state: the
// main window enables and disables the file buttons one by one.
void bindButton(QToolButton* button, QAction* action)
{
    // Caption and hint are copied once, so a later change to the action does not reach the button.
    // QToolButton::setDefaultAction would keep them in step, but would also make the button follow
    // the action's enabled state.
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
}

} // namespace

// The window's tool buttons and its service page must exist before this runs, because the
// constructor dereferences them to make the connections.
ViewerActions::ViewerActions(ViewerWindow* main, QObject* parent) : QObject(parent), main_(main)
{
    setObjectName(QStringLiteral("DataModule1"));
    loadFromReaderAction =
        action("GetFromCopyr", QStringLiteral("Загрузить"), QStringLiteral("Загрузить данные из КВИ"), 2,
               &ViewerActions::loadFromReader);
    openFileAction =
        action("GetFromFile", QStringLiteral("Открыть"), QStringLiteral("Открыть файл данных регистратора"),
               3, &ViewerActions::openDataFile);
    saveDataAction =
        action("SaveData", QStringLiteral("Сохранить"), QStringLiteral("Сохранить файл данных регистратора"),
               5, &ViewerActions::saveDataFile);
    periodStartAction = action("OpenPrev", QStringLiteral("Начало"),
                               QStringLiteral("Выбор файла данных начала отчетного периода"), 0,
                               &ViewerActions::openPeriodStartFile);
    writeToReaderAction =
        action("PkrSave", QStringLiteral("Записать в КВИ"), QStringLiteral("Записать данные в Модуль КВИ"),
               12, &ViewerActions::writeToReader);
    helpAction = action("Help", QStringLiteral("Справка"), QStringLiteral("Вызов файла справки"), 9999,
                        &ViewerActions::showHelp);
    exitAction = action("ShutDown", QStringLiteral("Выход"), QStringLiteral("Прекращение работы программы"),
                        0, &ViewerActions::exitProgram);

    bindButton(main_->loadFromReaderButton, loadFromReaderAction);
    bindButton(main_->openFileButton, openFileAction);
    bindButton(main_->saveButton, saveDataAction);
    bindButton(main_->writeToReaderToolButton, writeToReaderAction);
    // This button keeps its own caption and takes only the hint. It triggers the same action as
    // the tool button, so both go through the adjuster name check in writeToReader().
    main_->servicePage->writeToReaderButton->setToolTip(writeToReaderAction->toolTip());
    connect(main_->servicePage->writeToReaderButton, &QPushButton::clicked, writeToReaderAction, &QAction::trigger);
    bindButton(main_->periodStartButton, periodStartAction);
    bindButton(main_->exitButton, exitAction);
}

// The actions are children of this object and are deleted by QObject; the list and the named
// pointers do not own them.
ViewerActions::~ViewerActions() = default;

// Makes one action owned by this object, connects it to the handler and appends it to the actions
// list. The handlers take no argument, so the checked flag sent by triggered() is dropped.
QAction* ViewerActions::action(const char* name, const QString& caption, const QString& hint, int helpContext,
                               void (ViewerActions::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    // Zero means no help context: the exit action gets no such property, while the help action
    // gets 9999.
    if (helpContext)
        a->setProperty("helpContext", helpContext);
    connect(a, &QAction::triggered, this, handler);
    actions << a;
    return a;
}

void ViewerActions::loadFromReader()
{
    main_->readerTransfer->forgetPort();
    main_->loadFromReader();
    main_->setFileButtonsEnabled(true);
    main_->pageControl->setCurrentWidget(main_->mainPage);
}

// Cancelling is silent here, and a wrong extension is refused before the window tries to load
// anything. The file name and the buttons change only after a successful load.
void ViewerActions::openDataFile()
{
    // The image is being read or written through the reader.
    if (platform::LinkBusy::held())
        return;
    const QString path = platform::dialogs().openFileName(
        QStringLiteral("Выбор файла данных регистратора параметров"), kDataFileFilter, main_->dataFolder());
    if (!path.isEmpty()) {
        if (!HasDataFileExtension(path)) {
            platform::ShowMessage(kWrongExtensionMessage);
        } else if (main_->loadDataFile(path)) {
            main_->showOpenedFile(path);
            main_->setFileButtonsEnabled(true);
        }
    }
    // Reached after a cancelled dialog, a refused name or a failed load as well; only the busy
    // link leaves the current page in place.
    main_->pageControl->setCurrentWidget(main_->mainPage);
}

void ViewerActions::saveDataFile()
{
    if (platform::LinkBusy::held())
        return;
    QString path =
        platform::dialogs().saveFileName(QStringLiteral("Сохранение данных регистратора параметров"),
                                         kDataFileFilter, main_->dataFolder(), main_->proposedFileName());
    // Unlike opening, a cancelled save is reported, so the user does not take the data for saved.
    if (path.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Файл данных регистратора не сохранен!"));
        return;
    }
    // Data files are opened only by their extension, so a name typed without it receives it.
    if (!HasDataFileExtension(path))
        path += QStringLiteral(".nrv2");
    // The name shown is the completed path. The extension is appended, not exchanged, so a refused
    // name such as "crane.txt" would become "crane.txt.nrv2".
    if (main_->saveDataFile(path))
        main_->showFileName(path);
}

// Loads a second file against the image already held. Unlike openDataFile(), it leaves the current
// page and the shown file name alone.
void ViewerActions::openPeriodStartFile()
{
    if (platform::LinkBusy::held())
        return;
    const QString path = platform::dialogs().openFileName(QStringLiteral("Выбор файла данных"),
                                                          kDataFileFilter, main_->dataFolder());
    if (path.isEmpty())
        return;
    if (!HasDataFileExtension(path)) {
        platform::ShowMessage(kWrongExtensionMessage);
        return;
    }
    // A failed load leaves the buttons as they were, so another file can be chosen at once.
    if (main_->loadPeriodStartFile(path)) {
        // The image now holds the period's values: it is neither saved nor subtracted again.
        main_->periodStartButton->setEnabled(false);
        main_->saveButton->setEnabled(false);
        for (QToolButton* b : {main_->saveHtmlButton, main_->printButton, main_->previewButton})
            b->setEnabled(true);
    }
}

void ViewerActions::writeToReader()
{
    if (main_->servicePage->adjusterNameEdit->text().isEmpty()) {
        // Nothing is written without the adjuster's name; show where it is entered.
        main_->pageControl->setCurrentWidget(main_->servicePage);
        // The outer page is selected first, then the tab inside it, then the field, so the cursor
        // ends up in a field the user can see.
        main_->servicePage->servicePages->setCurrentWidget(main_->servicePage->adjusterSheet);
        main_->servicePage->adjusterNameEdit->setFocus();
        return;
    }
    main_->writeToReader();
}

// The help file is looked for beside the program. A missing file is reported with its full path,
// while a failure to open an existing one arrives through the callback with its reason.
void ViewerActions::showHelp()
{
    const QString path = QDir(platform::AppPaths::ExeDir()).filePath(QStringLiteral("registrator.hlp"));
    if (!QFileInfo::exists(path)) {
        platform::ShowMessage(QStringLiteral("Файл справки не найден: ") + QDir::toNativeSeparators(path));
        return;
    }
    platform::OpenDocument(path, this, [](const QString& reason) {
        platform::ShowMessage(QStringLiteral("Справка не открыта.\n") + reason);
    });
}

void ViewerActions::exitProgram()
{
    // Closing the window, rather than quitting the application, lets the window's own close
    // handling run first.
    main_->close();
}

} // namespace nrv
