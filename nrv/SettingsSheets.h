#pragma once
#include <QComboBox>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace records
{
class TRecorderImage;
}

namespace nrv
{

class ViewerWindow;

// A selector that tells when its list is about to open.
class DropDownComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void droppingDown();
};

// The service page's sheet "Дополнительно": poll interval, preliminary stop, filters and the two output
// ports of the global settings (block 5) of the shown image.
class ProgramSettingsSheet : public QObject
{
    Q_OBJECT
public:
    ProgramSettingsSheet(ViewerWindow& window, QWidget* sheet);

    QSpinBox* pollIntervalSpin = nullptr; // Interval_Oprosa
    QSpinBox* prevStopTimeSpin = nullptr; // sePredvarTime
    QSpinBox* firstFilterSpin = nullptr;  // FirstFiltr
    QSpinBox* secondFilterSpin = nullptr; // SecondFiltr
    struct Port {
        QGroupBox* group = nullptr;
        QCheckBox* onBox = nullptr;
        QComboBox* speedList = nullptr;
        QSpinBox* intervalSpin = nullptr;
        QSpinBox* addressSpin = nullptr;
        QComboBox* protocolList = nullptr;
    };
    Port comPort; // "Настройка порта вывода RS-232/RS-485", bytes 79 to 82, not shown
    Port linPort; // "Настройка порта вывода LIN", bytes 83 to 86, not shown
    QPushButton* applyButton = nullptr;    // sBitBtn12
    QPushButton* defaultsButton = nullptr; // sBitBtn13

    void show();
    void apply();
    void setDefaults();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    ViewerWindow& window_;
    QWidget* sheet_;
    std::uint8_t comProtocolAsRead_ = 0;
    std::uint8_t linProtocolAsRead_ = 0;
};

// The sheet "Конфигурация портов Ввода-Вывода": the function of each discrete input and the physical
// output of each output function.
class PortConfigurationSheet : public QObject
{
    Q_OBJECT
public:
    PortConfigurationSheet(ViewerWindow& window, QWidget* sheet);

    QCheckBox* externalUnitBox = nullptr;        // chbBVS, not shown
    std::array<QWidget*, 8> externalPanels{};    // BVS1..BVS8
    std::array<DropDownComboBox*, 16> inputs{};  // In1..In16
    std::array<DropDownComboBox*, 15> outputs{}; // out1..out15
    QPushButton* applyButton = nullptr;          // sBitBtn3
    QPushButton* inputDefaultsButton = nullptr;  // sSpeedButton2
    QPushButton* outputDefaultsButton = nullptr; // sSpeedButton1

    void show();
    void apply();
    void onExternalUnitToggled(bool checked);
    void onInputPicked(int row); // a user's pick in input row (0-based)
    void onOutputPicked(int row);
    void onInputDropDown(int row);
    void onOutputDropDown(int row);
    void resetInput(int row, bool all); // Delete/Backspace, with Shift: all
    void resetOutput(int row, bool all);
    void setInputDefaults();
    void setOutputDefaults();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    ViewerWindow& window_;
    QWidget* sheet_;
};

// The service page's sheet "Логи": the recorder's power log and mode log as lines.
class LogSheet : public QObject
{
    Q_OBJECT
public:
    LogSheet(ViewerWindow& window, QWidget* sheet);

    QPlainTextEdit* logText = nullptr;     // mOnOff
    QPushButton* powerLogButton = nullptr; // sBitBtn2 "Вкл/Выкл"
    QPushButton* modeLogButton = nullptr;  // sBitBtn14 "Режимы работы"

    void listPowerLog();
    void listModeLog();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    ViewerWindow& window_;
    QWidget* sheet_;
};

// "Включение" for 1, "Выключение" for 2, empty otherwise.
QString PowerEventText(std::uint8_t event);
// One line per record with a valid time, in storage order.
QStringList PowerLogLines(const records::TRecorderImage& image);
QStringList ModeLogLines(const records::TRecorderImage& image);

// Whether an adjuster's full name contains one of the listed surnames (case-sensitive substring).
bool IsPrivilegedInspector(const QString& adjusterName, const QStringList& surnames);
// The list of surnames that may change the factory-inspection date (setting OtkInspectors, none by default).
QStringList PrivilegedInspectors();

// The two dates of the recorder group: which picks are taken, and the warning about a missing
// installation date.
class SetupDateRules : public QObject
{
    Q_OBJECT
public:
    explicit SetupDateRules(ViewerWindow& window);

    // A date picked in a calendar: true when it is taken.
    bool acceptInspectionDate(const QDate& picked);
    bool acceptInstallationDate(const QDate& picked);
    // What a pick in an edit's calendar does: the date shown when taken, the previous date kept otherwise.
    void pickInspectionDate(const QDate& picked);
    void pickInstallationDate(const QDate& picked);

private:
    void watch(QDateEdit* edit, bool (SetupDateRules::*rule)(const QDate&));
    ViewerWindow& window_;
};

inline const QString kMissingSetupDateMessage =
    QStringLiteral("Отсутствует дата установки на кран! Необходимо её установить и занести в прибор.");

} // namespace nrv
