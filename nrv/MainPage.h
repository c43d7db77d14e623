#pragma once
#include <QWidget>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace nrv
{

class ViewerWindow;
struct RecorderDocument;

// The page "Главная": the crane passport, the recorder, the long-term summary, the last changes and the
// calibration of the shown recorder.
class MainPage : public QWidget
{
    Q_OBJECT
public:
    // The tab sheet "tsMain", empty until build(); window gives the state the identification shares with
    // the other pages.
    MainPage(ViewerWindow& window, RecorderDocument& document, QWidget* parent);
    void build();

    // The edits the shell limits and the save name reads.
    QGroupBox* cranePassportGroup = nullptr;
    QGroupBox* recorderGroup = nullptr;
    QLineEdit* craneTypeEdit = nullptr;
    QLineEdit* craneSerialEdit = nullptr;
    QLineEdit* craneMakerEdit = nullptr;
    QLineEdit* craneOwnerEdit = nullptr;
    QLineEdit* craneGroupEdit = nullptr;
    QLineEdit* commissioningDateEdit = nullptr;
    QLineEdit* recorderTypeEdit = nullptr;
    QLineEdit* recorderSerialEdit = nullptr;
    QLineEdit* recorderMakerEdit = nullptr;
    QLineEdit* installerNameEdit = nullptr;
    QLineEdit* readingDateEdit = nullptr;
    QTreeWidget* calibrationList = nullptr;
    // Identification and long-term texts (showIdentification).
    QLineEdit* craneYearEdit = nullptr;
    QLineEdit* serviceLifeEdit = nullptr;
    QLineEdit* winchGroupEdit = nullptr;
    QLineEdit* mechanismGroupEdit = nullptr;
    QLineEdit* recorderYearEdit = nullptr;
    QDateEdit* installationDateEdit = nullptr;
    QDateEdit* inspectionDateEdit = nullptr;
    QLabel* programVersionLabel = nullptr;
    QGroupBox* lastChangesGroup = nullptr;
    QLineEdit* passportChangeEdit = nullptr;
    QLineEdit* clockSetEdit = nullptr;
    QLineEdit* programChangeEdit = nullptr;
    QLineEdit* normalisationChangeEdit = nullptr;
    // Summary of the long-term storage (showLongTermSummary).
    QGroupBox* longTermGroup = nullptr;
    QLineEdit* periodStartEdit = nullptr;
    QLineEdit* craneCharacteristicEdit = nullptr;
    QLineEdit* loadFactorEdit = nullptr;
    QLineEdit* loadingClassEdit = nullptr;
    QLineEdit* usageClassEdit = nullptr;
    QLineEdit* craneClassEdit = nullptr;
    QLineEdit* totalLoadEdit = nullptr;
    QLineEdit* limiterTripsEdit = nullptr;
    QLineEdit* cycleCountEdit = nullptr;
    QLineEdit* workTimeEdit = nullptr;
    QLineEdit* loadedTimeEdit = nullptr;

    // The identification of the loaded image; false when none is loaded or it could not be shown.
    bool showIdentification();
    // The long-term counters and the crane's classification; throws when the image cannot give them.
    void showLongTermSummary();

    // Key filters; a key set to a null QChar is dropped.
    void filterYearKey(QObject* sender, QChar& key);
    void filterNumberKey(QObject* sender, QChar& key);
    // The crane's service life: a number of at most kServiceLifeTypedLength typed characters.
    static constexpr int kServiceLifeTypedLength = 4;
    void filterServiceLifeKey(QObject* sender, QChar& key);

private:
    void buildCranePassportGroup(QWidget* content);
    void buildRecorderGroup(QWidget* content);
    void buildLongTermGroup(QWidget* content);
    void buildLastChangesGroup(QWidget* content);

    ViewerWindow& window_;
    RecorderDocument& document_;
};

} // namespace nrv
