#pragma once
#include <QStringList>
#include <QWidget>
#include <array>

#include "records/ModeRecord.h"
#include "windows/LoadTableOwner.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace windows
{

class LoadCharacteristicEditor;
class LoadChartView;

// What a program's mode page shows and how its apply stores: each program that shows the page builds one.
struct ModePageProfile {
    // Texts.
    const char* correctionSheetCaption; // TabSheet4
    const char* functionsGroupTitle;    // the group of the function boxes
    const char* geometryGroupTitle;     // the group of the boom geometry
    const char* hiddenPerekosCaption;   // the label of the hidden threshold Perekos
    const char* applyFailedMessage;     // an apply whose field does not convert
    // The items of the load-handling device list.
    QStringList (*equipmentNames)() = records::EquipmentNames;
    // The values the threshold spins start with where the programs differ; the others start the same.
    int stopMaxStart;
    int perekosStart;
    int stopUnloadStart;
    int cycleStartStart;
    int cycleEndStart;
    // Behaviour.
    bool showsAutoCorrection; // the box "Автокоррекция нормировки" is shown
    bool setsFlagB5;          // the apply also sets bit 5 of byte 22
    // The apply recomputes the reach corrections every time, or only once the axis offset was edited
    // since the record was shown (the stored corrections are kept otherwise).
    bool recomputesCorrectionsAlways;
    bool storesModeCoefficient; // the apply stores the mode coefficient (offset 6)
};

// The mode page: one TModeRecord shown in its controls, taken back by an apply, the reach corrections
// for a rolled platform, the load chart and the load-characteristic editor. The owner reads and writes
// the record; this page only moves values between the record and its controls.
class ModePage : public QWidget, public LoadTableOwner
{
    Q_OBJECT
public:
    explicit ModePage(const ModePageProfile& profile, QWidget* parent = nullptr);

    // The two panels side by side, or the right one below the left where the page is too narrow for
    // both.
    void setPanelsStacked(bool stacked);
    bool panelsStacked() const;
    // The width the page needs for its panels side by side.
    int sideBySideWidth() const;

    QWidget* leftPanel = nullptr;             // Panel14
    QWidget* rightPanel = nullptr;            // Panel15
    QPushButton* applyButton = nullptr;       // bbRegSet
    QLineEdit* correctionDY1Edit = nullptr;   // ePopravkaDY1
    QLineEdit* correctionDY2Edit = nullptr;   // ePopravkaDY2
    QLineEdit* rollCorrectionEdit = nullptr;  // ePopravkaKren
    QLineEdit* modeCoefficientEdit = nullptr; // eCoefMode, not shown
    QLineEdit* tenzoEdit = nullptr;           // eTenzo, not shown
    QComboBox* tenzoDirectionCombo = nullptr; // NaprTenzo, not shown
    QComboBox* equipmentCombo = nullptr;      // chbEquipment
    QComboBox* relayCombo = nullptr;          // cbRelayCnt
    QTabWidget* tableSheets = nullptr;        // PageControl3
    QWidget* loadTableSheet = nullptr;        // TabSheet2
    QWidget* deltaSheet = nullptr;            // TabSheet4
    QTableWidget* loadTable = nullptr;        // sgVylet
    QTableWidget* deltaTable = nullptr;       // sgDeltaL
    LoadChartView* loadChart = nullptr;       // chrGruz
    QPushButton* loadEditorButton = nullptr;  // bbMakeGruz
    QLineEdit* coefficientAEdit = nullptr;    // eKGMa
    QLineEdit* coefficientBEdit = nullptr;    // eKGMb
    QLineEdit* coefficientCEdit = nullptr;    // eKGMc
    QLineEdit* minReachEdit = nullptr;        // eLmin
    QLineEdit* maxReachEdit = nullptr;        // eLmax
    // PrevStop, Stop, StopMax, UpEnable, LowSpeed, Perekos (not shown), StopUnload, CycleStart, CycleEnd,
    // NullDown, NullUp: record bytes 10 to 20 in this order.
    std::array<QSpinBox*, records::TModeRecord::kThresholdCount> thresholdSpins{};
    QCheckBox* slackSoundBox = nullptr;          // Sound
    QCheckBox* prevStopBox = nullptr;            // chbFuncPrevStop, not shown
    QCheckBox* autoCorrectionBox = nullptr;      // chbFuncAutoCor, shown where the profile says
    QCheckBox* allWinchesBox = nullptr;          // chbFuncAllWork, not shown
    QLineEdit* boomLengthEdit = nullptr;         // eDlinaStr
    QLineEdit* armLengthEdit = nullptr;          // eDlinaRukoyati
    QLineEdit* hookOffsetEdit = nullptr;         // eAxisKruk
    QLineEdit* axisOffsetEdit = nullptr;         // eAxisOffset
    QLineEdit* axisHeightEdit = nullptr;         // eAxisHight
    QPushButton* boomCorrectionButton = nullptr; // bbCalcCorrForBoom
    QLineEdit* capacityEdit = nullptr;           // eSumGruz
    QWidget* functionsGroup = nullptr;           // the group of the function boxes
    QWidget* geometryGroup = nullptr;            // the group of the boom geometry
    QLabel* hiddenPerekosLabel = nullptr;        // the hidden label of Perekos

    // The record into the controls, the load chart drawn.
    void showRecord(const records::TModeRecord& record);
    // The controls into record. Built in a copy: a value that does not convert shows its message and
    // changes nothing; true when the record was changed. Asks nothing, shows nothing on success.
    bool applyTo(records::TModeRecord& record);
    // The six reach corrections from the axis offsets into sgDeltaL; false with the message when an
    // offset is not a number.
    bool calculateReachCorrections();
    // The button: the corrections shown on their sheet, nothing stored.
    void showReachCorrections();
    void drawLoadChart();
    // The program's load-characteristic editor, made after the page; the button does nothing without it.
    void setLoadCharacteristicEditor(LoadCharacteristicEditor* editor) { loadEditor_ = editor; }
    void openLoadEditor();

    // LoadTableOwner
    QTableWidget& loadGrid() override { return *loadTable; }
    QLineEdit& coefficientEditA() override { return *coefficientAEdit; }
    QLineEdit& coefficientEditB() override { return *coefficientBEdit; }
    QLineEdit& coefficientEditC() override { return *coefficientCEdit; }

private:
    void build();
    std::int8_t relayAsRead_ = 0;
    bool correctionsStale_ = false; // the axis offset was edited since the record was shown
    ModePageProfile profile_;
    LoadCharacteristicEditor* loadEditor_ = nullptr;
};

// "0.0###" and "0.0####" texts of the mode pages, in the region's format.
QString ModeValueText(double value);
QString ModeTableText(double value);

} // namespace windows
