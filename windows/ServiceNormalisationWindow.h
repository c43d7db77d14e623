#pragma once
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace windows
{

// What differs between the programs' service windows: texts and which output boxes are shown. Each program
// builds its own; what the window does with the device is the program's ServiceModeBehaviour.
struct ServiceWindowProfile {
    QString caption;                 // the window's caption
    QString requiredLoadLabel;       // label of the nominal load edit
    QString actualLoadLabel;         // label of the real load edit
    QString zeroLoadMessage;         // the recalculation refused for an empty or zero real load
    QString zeroRequiredLoadMessage; // the recalculation refused for an empty or zero nominal load
    int visibleOutputs;              // output boxes 1 to n are shown
};

// The buttons whose presses the tick serves.
enum class ServiceButton { SelectSensor, TakeZero, TakeNominal, Recalculate };

constexpr int kServiceSensors = 4;
constexpr int kServiceOutputs = 8;
constexpr int kServiceTickMs = 1000;
constexpr int kServiceTickFailureLimit = 10; // link errors in a row, then the tick stays off

// An entry could not read the record of the device's mode.
inline const QString kModeNotLoadedMessage = QStringLiteral("Режим не загружен! Повторите действие ещё раз.");

// The state of the service mode; the program's service window holds it (ServiceNormalisationWindow::state).
struct ServiceState {
    int selectedSensor = 0; // 0 to 3
    std::array<bool, kServiceSensors> sensorEnabled{};
    int currentMode = 0;
    std::uint8_t outputByte = 0;      // bit i switches output i + 1
    std::uint8_t entryOutputByte = 0; // status byte 1 of the last entry, sent by the next entry
    bool reload = false;              // the next tick reads the normalisations first
    bool entryFailed = false;         // the last entry failed on the link
    bool normalisationLoaded = false; // the normalisations were read in this entry
    bool modeOutOfRange = false;      // the device reports a mode that has no records
    // The last entry could not read the record of the device's mode; the tick enters again until one is
    // read. Also marks a run of such failures, which is told once.
    bool modeRecordMissing = false;
    // The last entry's status failed its check: the device's mode is unknown; the tick enters again.
    bool entryStatusMissing = false;
    int tickFailures = 0;
    bool selectRequested = false;
    bool zeroRequested = false;
    bool nominalRequested = false;
    bool recalculationRequested = false;

    // The next sensor, 4 followed by 1.
    void advanceSensor();
    // Moves on from a sensor that is not enabled, at most once round; false when none is enabled
    // (the selection then stays where it was).
    bool skipDisabledSensors();
    void clearRequests();
    // The current mode's values can be shown and its sensors acted on.
    bool modeUsable() const { return !modeOutOfRange && !entryIncomplete(); }
    // The last entry left no mode in hand (its status or its record failed): the tick enters again.
    bool entryIncomplete() const { return modeRecordMissing || entryStatusMissing; }
};

// The new nominal for a test load that differs from the nominal load:
// zero + (nominal - zero) * required / actual, each step rounded to single precision, the fraction cut.
// Nothing when the result is not finite or lies outside [minimum, maximum] (the field's range), and
// nothing for a nominal load of 0: the nominal would become the zero and the sensor would read no load.
std::optional<int> RecalculatedNominal(double zero, double nominal, double required, double actual,
                                       int minimum, int maximum);

// Whether a nominal load taken from its edit can be recalculated with: present and not 0.
bool RequiredLoadGiven(const std::optional<double>& required);

class ServiceNormalisationWindow;

// A program's own part of the service window: the window calls it for what it does with the device.
class ServiceModeBehaviour
{
public:
    virtual ~ServiceModeBehaviour() = default;
    // The window was shown.
    virtual void shown() = 0;
    // The service timer fired (the window has already checked that the link is free).
    virtual void tick() = 0;
    // A button was released over the window (mouse-up); then clicked.
    virtual void buttonReleased(ServiceButton button) = 0;
    virtual void buttonClicked(ServiceButton button) = 0;
    // The user switched an output box; the window's state().outputByte already holds all eight boxes.
    virtual void outputsChanged() = 0;
    // The window was closed.
    virtual void closed() = 0;
};

// The service-mode normalisation window: the selected sensor's stored zero and nominal in the current
// mode, its live ADC code, the device taking a new zero or nominal, the outputs switched by hand, and a
// nominal recalculated from a test load. Layout, showing and closing are shared; the program supplies the
// exchanges (ServiceModeBehaviour).
class ServiceNormalisationWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ServiceNormalisationWindow(ServiceWindowProfile profile, QWidget* parent = nullptr);
    ~ServiceNormalisationWindow() override;

    void setBehaviour(std::unique_ptr<ServiceModeBehaviour> behaviour);
    ServiceModeBehaviour* behaviour() const { return behaviour_.get(); }
    const ServiceWindowProfile& profile() const { return profile_; }
    ServiceState& state() { return state_; }
    const ServiceState& state() const { return state_; }

    // Current normalisations of the selected sensor in this mode.
    QGroupBox* normalisationGroup = nullptr; // sGroupBox1
    QLabel* modeLabel = nullptr;             // lRegim
    QLineEdit* zeroEdit = nullptr;           // eNol
    QLineEdit* deltaEdit = nullptr;          // eDelta
    QLineEdit* nominalEdit = nullptr;        // eNominal
    // The three large buttons and the live code between them.
    QToolButton* selectSensorButton = nullptr; // bVibor
    QToolButton* takeZeroButton = nullptr;     // bNol
    QToolButton* takeNominalButton = nullptr;  // bNominal
    QGroupBox* liveCodeGroup = nullptr;        // sGroupBox2
    QLabel* liveCodeLabel = nullptr;           // Label1
    // Recalculation of the nominal.
    QGroupBox* correctionGroup = nullptr;     // sGroupBox3
    QLabel* requiredLoadLabel = nullptr;      // sLabel1
    QLineEdit* requiredLoadEdit = nullptr;    // eNeed
    QLabel* actualLoadLabel = nullptr;        // sLabel2
    QLineEdit* actualLoadEdit = nullptr;      // eFakt
    QToolButton* recalculateButton = nullptr; // bPeres4et
    // Outputs.
    QGroupBox* outputsGroup = nullptr;                     // sGroupBox4
    std::array<QCheckBox*, kServiceOutputs> outputBoxes{}; // sCheckBox1 to sCheckBox8
    QTimer* serviceTimer = nullptr;                        // Timer1
    QPushButton* hiddenButton1 = nullptr;                  // sBitBtn1, never shown, no action
    QPushButton* hiddenButton2 = nullptr;                  // sBitBtn2, never shown, no action

    // Handlers.
    void onShow();
    void onCloseQuery();
    void onClosed();
    void onTick();
    void onButtonReleased(ServiceButton button);
    void onButtonClicked(ServiceButton button);
    void onActualLoadChanged();
    void onOutputBoxReleased();

    // Helpers for the programs' behaviours.
    // Sets the request of a released button; when the device reports an error, taking a zero or a
    // nominal stays refused (the sensor selection does not).
    void requestButton(ServiceButton button, bool deviceReportsError);
    // The recalculation press: refused with the program's message when the real load is empty or 0;
    // otherwise requested. Returns whether it was requested.
    bool requestRecalculation();
    // The real load as entered; nothing when empty or not a number.
    std::optional<double> actualLoad() const;
    std::optional<double> requiredLoad() const;
    // The output byte after the boxes (box k sets bit k - 1), and the boxes after a byte.
    std::uint8_t outputsFromBoxes() const;
    void setOutputBoxes(std::uint8_t outputs);
    // The sensor actions (selection, taking a zero or a nominal, recalculation) offered or not; offered
    // again, the recalculation follows the real load.
    void setSensorActionsEnabled(bool enabled);
    // Empties what the window shows of a mode: its codes, their span, its capacity and its number.
    void clearModeValues();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void done(int result) override; // every way of closing runs the closing

private:
    void buildWindow();

    ServiceWindowProfile profile_;
    std::unique_ptr<ServiceModeBehaviour> behaviour_;
    ServiceState state_;
    bool closing_ = false;
};

} // namespace windows
