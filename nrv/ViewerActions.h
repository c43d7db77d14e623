#pragma once
#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

namespace nrv
{

class ViewerWindow;

// Settings of a common file dialog, handed to platform::dialogs() by the pages that use it.
struct FileDialogSettings {
    QString title;
    QString filter;
    QString defaultExt;
};

// The common file dialog of the chart pictures of the statistics and operative pages.
inline const FileDialogSettings kChartPictureDialog{QStringLiteral("Сохранение графика"),
                                                    QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("bmp")};

// The program's actions, bound to the main window's tool buttons.
class ViewerActions : public QObject
{
    Q_OBJECT
public:
    explicit ViewerActions(ViewerWindow* main, QObject* parent = nullptr);
    ~ViewerActions() override;

    QList<QAction*> actions;
    QAction* loadFromReaderAction = nullptr;
    QAction* openFileAction = nullptr;
    QAction* saveDataAction = nullptr;
    QAction* periodStartAction = nullptr;
    QAction* writeToReaderAction = nullptr;
    QAction* helpAction = nullptr;
    QAction* exitAction = nullptr;

    void loadFromReader();
    void openDataFile();
    void saveDataFile();
    void openPeriodStartFile();
    void writeToReader();
    void showHelp();
    void exitProgram();

private:
    QAction* action(const char* name, const QString& caption, const QString& hint, int helpContext,
                    void (ViewerActions::*handler)());
    ViewerWindow* main_;
};

} // namespace nrv
