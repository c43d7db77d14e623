#pragma once
#include <QAction>
#include <QList>
#include <QObject>

namespace nrv {

class TfMain;

// The program's actions, bound to the main window's tool buttons.
class TDataModule1 : public QObject {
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
