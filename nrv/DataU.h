#pragma once
#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

namespace nrv
{

class TfMain;

// Settings of a common file dialog, handed to platform::dialogs() by the pages that use it.
struct TFileDialogSettings {
    QString title;
    QString filter;
    QString defaultExt;
};

// The program's actions, bound to the main window's tool buttons.
class TDataModule1 : public QObject
{
    Q_OBJECT
public:
    explicit TDataModule1(TfMain* main, QObject* parent = nullptr);
    ~TDataModule1() override;

    QList<QAction*> ActionList1;
    QAction* GetFromCopyr = nullptr;
    QAction* GetFromFile = nullptr;
    QAction* SaveData = nullptr;
    QAction* OpenPrev = nullptr;
    QAction* PkrSave = nullptr;
    QAction* Help = nullptr;
    QAction* ShutDown = nullptr;

    // The chart pictures of the statistics and operative pages.
    const TFileDialogSettings SavePictureDialog1{QStringLiteral("Сохранение графика"),
                                                 QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp")};

    void GetFromCopyrExecute();
    void GetFromFileExecute();
    void SaveDataExecute();
    void OpenPrevExecute();
    void PkrSaveExecute();
    void HelpExecute();
    void ShutDownExecute();

private:
    QAction* action(const char* name, const QString& caption, const QString& hint, int helpContext,
                    void (TDataModule1::*handler)());
    TfMain* main_;
};

extern TDataModule1* DataModule1;

} // namespace nrv
