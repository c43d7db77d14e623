#include "nrv/ViewerActions.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "nrv/DataFiles.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"

namespace nrv
{

ViewerActions* viewerActions = nullptr;

namespace
{

// A tool button shows its action's caption and hint and runs it, but keeps its own enabled state: the
// main window enables and disables the file buttons one by one.
void bindButton(QToolButton* button, QAction* action)
{
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
}

} // namespace

ViewerActions::ViewerActions(ViewerWindow* main, QObject* parent) : QObject(parent), main_(main)
{
    viewerActions = this;
    setObjectName(QStringLiteral("DataModule1"));
    GetFromCopyr = action("GetFromCopyr", QStringLiteral("Загрузить"),
                          QStringLiteral("Загрузить данные из КВИ"), 2, &ViewerActions::GetFromCopyrExecute);
    GetFromFile =
        action("GetFromFile", QStringLiteral("Открыть"), QStringLiteral("Открыть файл данных регистратора"),
               3, &ViewerActions::GetFromFileExecute);
    SaveData =
        action("SaveData", QStringLiteral("Сохранить"), QStringLiteral("Сохранить файл данных регистратора"),
               5, &ViewerActions::SaveDataExecute);
    OpenPrev = action("OpenPrev", QStringLiteral("Начало"),
                      QStringLiteral("Выбор файла данных начала отчетного периода"), 0,
                      &ViewerActions::OpenPrevExecute);
    PkrSave = action("PkrSave", QStringLiteral("Записать в КВИ"),
                     QStringLiteral("Записать данные в Модуль КВИ"), 12, &ViewerActions::PkrSaveExecute);
    Help = action("Help", QStringLiteral("Справка"), QStringLiteral("Вызов файла справки"), 9999,
                  &ViewerActions::HelpExecute);
    ShutDown = action("ShutDown", QStringLiteral("Выход"), QStringLiteral("Прекращение работы программы"), 0,
                      &ViewerActions::ShutDownExecute);

    bindButton(main_->tbGetCopyr, GetFromCopyr);
    bindButton(main_->tbGetFile, GetFromFile);
    bindButton(main_->tbSave, SaveData);
    bindButton(main_->tbStartReport, OpenPrev);
    bindButton(main_->tbShutDown, ShutDown);
}

ViewerActions::~ViewerActions()
{
    if (viewerActions == this)
        viewerActions = nullptr;
}

QAction* ViewerActions::action(const char* name, const QString& caption, const QString& hint, int helpContext,
                              void (ViewerActions::*handler)())
{
    auto* a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    a->setStatusTip(hint);
    if (helpContext)
        a->setProperty("helpContext", helpContext);
    connect(a, &QAction::triggered, this, handler);
    ActionList1 << a;
    return a;
}

void ViewerActions::GetFromCopyrExecute()
{
    main_->PortChosen = false;
    main_->LoadFromReader();
    main_->SetFileButtonsEnabled(true);
    main_->PageControl1->setCurrentWidget(main_->tsMain);
}

void ViewerActions::GetFromFileExecute()
{
    const QString path = platform::dialogs().openFileName(
        QStringLiteral("Выбор файла данных регистратора параметров"), kDataFileFilter, main_->DataFolder());
    if (!path.isEmpty()) {
        if (!HasDataFileExtension(path)) {
            platform::ShowMessage(kWrongExtensionMessage);
        } else if (main_->LoadDataFile(path)) {
            main_->ShowFileName(path);
            main_->SetFileButtonsEnabled(true);
        }
    }
    main_->PageControl1->setCurrentWidget(main_->tsMain);
}

void ViewerActions::SaveDataExecute()
{
    QString path =
        platform::dialogs().saveFileName(QStringLiteral("Сохранение данных регистратора параметров"),
                                         kDataFileFilter, main_->DataFolder(), main_->ProposedName());
    if (path.isEmpty()) {
        platform::ShowMessage(QStringLiteral("Файл данных регистратора не сохранен!"));
        return;
    }
    // Data files are opened only by their extension, so a name typed without it receives it.
    if (!HasDataFileExtension(path))
        path += QStringLiteral(".nrv2");
    if (main_->SaveDataFile(path))
        main_->ShowFileName(path);
}

void ViewerActions::OpenPrevExecute()
{
    const QString path = platform::dialogs().openFileName(QStringLiteral("Выбор файла данных"),
                                                          kDataFileFilter, main_->DataFolder());
    if (path.isEmpty())
        return;
    if (!HasDataFileExtension(path)) {
        platform::ShowMessage(kWrongExtensionMessage);
        return;
    }
    if (main_->LoadPeriodStartFile(path)) {
        // The image now holds the period's values: it is neither saved nor subtracted again.
        main_->tbStartReport->setEnabled(false);
        main_->tbSave->setEnabled(false);
        for (QToolButton* b : {main_->tbSaveHTML, main_->tbPrint, main_->tbPreview})
            b->setEnabled(true);
    }
}

void ViewerActions::PkrSaveExecute()
{
    if (main_->eFIO_Naladchika->text().isEmpty()) {
        // Nothing is written without the adjuster's name; show where it is entered.
        main_->PageControl1->setCurrentWidget(main_->tsTools);
        main_->PageControl2->setCurrentWidget(main_->sTabSheetNaladchik);
        return;
    }
    main_->WriteToReader();
}

void ViewerActions::HelpExecute()
{
    const QString path = QDir(platform::AppPaths::ExeDir()).filePath(QStringLiteral("registrator.hlp"));
    if (!QFileInfo::exists(path)) {
        platform::ShowMessage(QStringLiteral("Файл справки не найден: ") + QDir::toNativeSeparators(path));
        return;
    }
    if (!platform::OpenDocument(path))
        platform::ShowMessage(QStringLiteral("Не удалось открыть файл справки: ") +
                              QDir::toNativeSeparators(path));
}

void ViewerActions::ShutDownExecute()
{
    main_->close();
}

} // namespace nrv
