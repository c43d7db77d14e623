#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace nrv
{

class ViewerWindow;
class ProgramSettingsSheet;
class LogSheet;
class SetupDateRules;

// The page "Сервис": the operations a write-back does, the program settings, the logs and the adjuster.
// Made empty where the window's pages are added, built later in the window's order of construction.
class ServicePage : public QWidget
{
    Q_OBJECT
public:
    explicit ServicePage(QTabWidget* pages);
    // The sheets of the page; they read and write the window's image and its main page.
    void build(ViewerWindow& window);

    QTabWidget* servicePages = nullptr;
    QWidget* operationsSheet = nullptr;
    QWidget* serviceExtraSheet = nullptr; // "Дополнительно"
    QWidget* logsSheet = nullptr;         // "Логи"
    QWidget* adjusterSheet = nullptr;
    QCheckBox* setClockCheck = nullptr;
    QCheckBox* editIdentificationCheck = nullptr;
    QCheckBox* normalisationCheck = nullptr;
    QCheckBox* programParametersCheck = nullptr;
    QCheckBox* eraseRecorderCheck = nullptr;
    QPushButton* writeToFileButton = nullptr;
    QPushButton* writeToReaderButton = nullptr; // "Записать в КВИ", beside the operations it writes
    QLineEdit* adjusterNameEdit = nullptr;
    QLineEdit* adjusterWorkplaceEdit = nullptr;
    QLineEdit* adjusterCertificateEdit = nullptr;
    QLineEdit* certificateValidityEdit = nullptr;
    // "Дополнительно" and "Логи", and the rules of the main page's two dates.
    ProgramSettingsSheet* programSettings = nullptr;
    LogSheet* logSheet = nullptr;
    SetupDateRules* setupDateRules = nullptr;
};

} // namespace nrv
