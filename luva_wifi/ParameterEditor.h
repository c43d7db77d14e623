#pragma once
#include <QDialog>
#include <array>

#include "device/LuvaLink.h"
#include "records/LuvaConfigFile.h"
#include "records/LuvaRecords.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace windows
{
class OptionalDateEdit;
}

namespace luva
{

class MainWindow;

// The parameter editor of LUVA_WIFI: reads the device's identification, settings and normalisation when
// it opens, shows them on one page, writes them back and keeps them in configuration files. It holds the
// program's only instances of the three records (the service window works on them too).
class ParameterEditor : public QDialog
{
    Q_OBJECT
public:
    explicit ParameterEditor(MainWindow* owner, QWidget* parent = nullptr);

    records::TLuvaIdent ident{};
    records::TLuvaSettings settings{};
    records::TLuvaNormir normir{};
    records::LuvaConfigBuffer configBuffer;

    // Crane passport.
    QLineEdit* craneTypeEdit = nullptr;   // eMarka
    QLineEdit* craneNumberEdit = nullptr; // eNumber
    QLineEdit* craneYearEdit = nullptr;   // eYear
    QLineEdit* craneMakerEdit = nullptr;  // eProd
    QLineEdit* ownerEdit = nullptr;       // eOwner
    // Device passport.
    QLineEdit* deviceTypeEdit = nullptr;                        // eRegType
    QLineEdit* deviceNumberEdit = nullptr;                      // eRegNum
    QLineEdit* deviceYearEdit = nullptr;                        // eRegYear
    QLineEdit* deviceMakerEdit = nullptr;                       // eRegProd
    QLineEdit* installerEdit = nullptr;                         // eRegSetupName
    windows::OptionalDateEdit* installationDateEdit = nullptr;  // eRegSetup
    windows::OptionalDateEdit* inspectionDateEdit = nullptr;    // eOTK_Setup
    QLineEdit* versionEdit = nullptr;                           // EVersion
    // Normalisations.
    QTreeWidget* normirList = nullptr;     // lvCalibr
    QWidget* normirPanel = nullptr;        // sPanel53
    QLabel* normirRowLabel = nullptr;      // sLabel10
    QSpinBox* zeroSpin = nullptr;          // Q0
    QSpinBox* nominalSpin = nullptr;       // Q100
    QPushButton* applyRowButton = nullptr;  // sBitBtn24 "Применить"
    QPushButton* cancelRowButton = nullptr; // sBitBtn25 "Отмена"
    // Settings.
    std::array<QSpinBox*, records::kLuvaThresholds> thresholdSpins{}; // PrevStop ... PsSound
    QGroupBox* sensorSourceGroup = nullptr;                           // rgPTKInit
    QRadioButton* internalAdcRadio = nullptr;
    QRadioButton* interfaceRadio = nullptr;
    QGroupBox* sensorsGroup = nullptr;                                // gbDat
    std::array<QCheckBox*, records::kLuvaSensors> sensorChecks{};     // chbDat1-4
    QDoubleSpinBox* capacity1Spin = nullptr;                          // eGruz1
    QDoubleSpinBox* capacity2Spin = nullptr;                          // eGruz2
    // Indexed by their bit of the flags: chbFuncPrevStop, chbFuncAutoCor, chbShtok, BipPower (hidden),
    // chbFuncIndFix, chbIndRegim. On screen they stand in another order.
    std::array<QCheckBox*, records::kLuvaFunctions> functionChecks{};
    QCheckBox* rodCheck = nullptr;             // chbShtok
    QDoubleSpinBox* ratioSpin = nullptr;       // ePorsh_Shtok
    QLabel* ratioLabel = nullptr;
    QSpinBox* filterSpin = nullptr;            // FiltrK
    QSpinBox* relayDelaySpin = nullptr;        // ReleDelay
    QLineEdit* accessCodeEdit = nullptr;       // PassWord
    QCheckBox* showCodeCheck = nullptr;        // sCheckBox4
    QComboBox* adcTypeCombo = nullptr;         // TipACP
    // Bottom panel.
    QPushButton* writeButton = nullptr;                   // sBitBtn3 "Записать данные в ЗРТ"
    QSpinBox* pauseSpin = nullptr;                        // sSpinEdit3, hidden
    QCheckBox* writeIdentCheck = nullptr;                 // sCheckBox1 "4", hidden
    QCheckBox* writeSettingsCheck = nullptr;              // sCheckBox2 "2", hidden
    QCheckBox* writeNormirCheck = nullptr;                // sCheckBox3 "1", hidden
    // Menu.
    QMenuBar* menuBar = nullptr;
    QAction* saveFileAction = nullptr;       // C1
    QAction* loadFileAction = nullptr;       // N1
    QAction* exitAction = nullptr;           // N3
    QMenu* configurationMenu = nullptr;      // D1
    std::array<QAction*, 5> configurationActions{}; // R0-R4

    // Handlers.
    void onShow();                          // reads the three structures
    void writeToDevice();                   // the write button
    void editNormirRow();                   // double click on the list
    void applyNormirRow();                  // "Применить"
    void cancelNormirRow();                 // "Отмена"
    void onClose();
    void chooseConfiguration(int number);   // R0-R3
    void chooseFreeConfiguration();         // R4
    void applyConfiguration();              // the configuration of settings byte 17 onto the controls
    void onSensorSourceChanging(bool toInterface);
    void onShowCodeToggled();
    void saveConfigFile();
    void loadConfigFile();

    // The controls into records, and back.
    void showIdent();
    void showSettings();
    void showNormir();
    records::LuvaIdentValues identValues() const;
    records::LuvaSettingsValues settingsValues() const;
    // The records as they go to a device or a file: built from the controls, and every field whose
    // control was not edited since it was shown written back as it was read.
    records::LuvaIdentBuilt builtIdent() const;
    records::TLuvaSettings builtSettings() const;
    QList<records::LuvaNormirRow> normirRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's controls, one group at a time in the order they are made (and tabbed through).
    void buildControls();
    void buildMenus(QVBoxLayout* layout);
    QGroupBox* buildCranePassport(QWidget* parent);
    QGroupBox* buildDevicePassport(QWidget* parent);
    QGroupBox* buildNormalisations(QWidget* parent);
    QGroupBox* buildThresholds(QWidget* parent);
    QGroupBox* buildSensors(QWidget* parent);
    QGroupBox* buildCapacities(QWidget* parent);
    QGroupBox* buildFunctions(QWidget* parent);
    QGroupBox* buildExtraSettings(QWidget* parent);
    void buildWriteRow(QVBoxLayout* layout);
    bool readStructure(device::LuvaStructure structure, bool& good);
    void setCheckCaption(const device::LuvaCheck& check);

    // The sensor-source buttons in the order of the values they stand for.
    QList<QAbstractButton*> sensorSourceButtons() const;

    MainWindow* mainWindow_ = nullptr;
};

} // namespace luva
