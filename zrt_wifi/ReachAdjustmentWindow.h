#pragma once
#include <QDialog>
#include <QDoubleSpinBox>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace records
{
struct TModeRecord;
struct TNormalisationBlock;
} // namespace records

namespace windows
{
class DeviceStatus;
class MainWindowLink;
} // namespace windows

namespace zrt
{

class ParameterEditor;

// A reach the device reports, in metres, with arrows that nudge the sensor nominal behind it: the
// arrows do not change the shown value, they ask for a step (the next poll shows the new reach).
class ReachStepField : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit ReachStepField(QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
    void stepBy(int steps) override;

signals:
    void stepUpRequested();
    void stepDownRequested();

protected:
    StepEnabled stepEnabled() const override;
    void wheelEvent(QWheelEvent* event) override; // a wheel turned in passing must not move the device
};

// The sensors whose nominals make the reaches the device computes.
constexpr int kMainBoomSensor = 3; // sensor 4
constexpr int kArmSensor = 2;      // sensor 3
constexpr int kReachPollMs = 1000;
constexpr int kNormalisationReadPauseMs = 10; // the device needs it before the block comes back

inline const QString kReachDesignCaption = QStringLiteral("НАСТРОЙКА ВЫЛЕТА");
inline const QString kReachCaption = QStringLiteral("Настройка вылета");

// Reach-sensor adjustment: nudges the nominals of sensor 4 (main boom) and sensor 3 (arm) of the
// device's current mode one step at a time, has the device preview each pair, shows the reaches it then
// reports, and writes the pair into the normalisation block. Opened modally from the main window.
class ReachAdjustmentWindow : public QDialog
{
    Q_OBJECT
public:
    // link: the program's main window; editor: its normalisation and mode buffers hold the blocks the
    // adjustment reads and writes.
    ReachAdjustmentWindow(windows::MainWindowLink& link, windows::DeviceStatus& status,
                          ParameterEditor& editor, QWidget* parent = nullptr);
    ~ReachAdjustmentWindow() override;

    QGroupBox* adjustmentGroup = nullptr;      // "НАСТРОЙКА ДАТЧИКОВ ВЫЛЕТА"
    ReachStepField* mainBoomReach = nullptr;   // iVilet1
    QPushButton* mainBoomUpButton = nullptr;   // sBitBtn1 "+"
    QPushButton* mainBoomDownButton = nullptr; // sBitBtn4 "-"
    ReachStepField* armReach = nullptr;        // iVilet2
    QPushButton* armUpButton = nullptr;        // sBitBtn6 "+"
    QPushButton* armDownButton = nullptr;      // sBitBtn5 "-"
    QLineEdit* axisOffsetEdit = nullptr;       // eAxisOffset
    QLineEdit* hookOffsetEdit = nullptr;       // eAxisKruk
    QLineEdit* totalReachEdit = nullptr;       // iViletS
    QPushButton* writeButton = nullptr;        // sBitBtn3
    QLabel* modeProblemLabel = nullptr;        // why nothing can be adjusted, when so
    QGroupBox* indicationGroup = nullptr;      // "Индикация ЛУВ", not shown
    QPushButton* spareButton = nullptr;        // not shown, no action
    QTimer* pollTimer = nullptr;               // Timer1

    // Handlers.
    void onShow();
    void onActivate();
    bool onCloseQuery(); // true when the window may close
    void onClose();
    void onPollTick();
    void mainBoomUp();   // A - 1
    void mainBoomDown(); // A + 1
    void armUp();        // B + 1
    void armDown();      // B - 1
    void writeCorrection();

    // The pair under adjustment: A, the nominal of sensor 4, and B, the nominal of sensor 3.
    std::uint16_t mainBoomNominal() const { return mainBoomNominal_; }
    std::uint16_t armNominal() const { return armNominal_; }
    // The mode whose pair is adjusted; -1 while none (reads not done, or no valid mode reported).
    int adjustedMode() const { return mode_; }
    // Both blocks were read in this showing and the device reported a mode 0 to 3.
    bool adjustable() const { return readsGood_ && mode_ >= 0; }
    // Steps not yet written into the device; stays over closing until a write succeeds.
    bool unsaved() const { return unsaved_; }
    // Shown, and the opening reads not yet run: they run from the event loop once the window is on the
    // screen.
    bool openingPending() const { return openingPending_; }

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWindow();
    windows::MainWindowLink* usableLink() const;
    // The editor's buffers as the records they hold.
    records::TNormalisationBlock normalisations() const;
    records::TModeRecord modeRecord() const;
    int statusMode() const; // status byte 6
    void takePairOfReportedMode();
    void updateControls();
    void sendPreview();
    void step(std::uint16_t& value, int delta);
    void closeSoon();

    windows::MainWindowLink& link_;
    windows::DeviceStatus& status_;
    ParameterEditor& editor_;
    bool readsGood_ = false;
    int mode_ = -1;
    std::uint16_t mainBoomNominal_ = 0;
    std::uint16_t armNominal_ = 0;
    bool unsaved_ = false;
    bool openingPending_ = false;
};

} // namespace zrt
