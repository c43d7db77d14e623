#pragma once
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

class QCheckBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;
class QToolButton;

namespace platform
{
class Lamp;
class TcpClient;
} // namespace platform

namespace windows
{

class DeviceStatus;
class MainWindowLink;
class SensorTrendChart;
class TextLogWindow;

// One group of the bottom row: a list whose items are checked after the bits of one status byte.
struct CheckListGroupSpec {
    QString groupName; // objectName of the group box (empty: none known)
    QString title;
    QString listName; // objectName of the list
    QStringList items; // design labels; bit i checks item i + 1
    int statusByte;
    // The group's labels kept between runs in this file of the profile's label folder, one label a line
    // (Windows-1251, CR LF): loaded when the window is shown, saved when it closes. Empty: not kept.
    QString labelFile;
};

// What a program's monitoring window polls and shows, data and behaviour; the window, its chart, lists
// and controls are the same in both configurators. Each program builds its own.
struct MonitoringProfile {
    int statusSize;         // the status reply; its last byte is the Crc8 of the bytes before it
    QByteArray pollRequest; // the status request as sent, line end included
    // The program's own status exchange, when it has one: the reply's statusSize bytes; link errors
    // raise platform::LinkError. Empty: pollRequest answered by statusSize bytes.
    std::function<QByteArray(platform::TcpClient& client)> poll;
    QStringList sensorRows;           // rows of the sensor list
    QStringList valueRows;            // rows of the value list
    QList<CheckListGroupSpec> groups; // the bottom row, left to right
    QString labelFolder;              // where the groups' label files are kept
    int logRows;                      // rows of the sensor list written into each text-log line
    // Every poll, good or failed, arms one display tick; otherwise the display timer runs on its own.
    bool pollArmsDisplay;
    // The poll switch is offered to the user; when not, the window switches polling on and off itself.
    bool pollSwitchShown;
    // Texts of the sensor and value rows for the status bytes; the poll counter for rows that show it.
    std::function<QStringList(std::span<const std::uint8_t> status)> sensorTexts;
    std::function<QStringList(std::span<const std::uint8_t> status, std::uint32_t polls)> valueTexts;
    // The ADC codes of the four sensors, the chart's points.
    std::function<std::array<std::uint16_t, 4>(std::span<const std::uint8_t> status)> adcCodes;
};

// The live monitoring window: polls the device's status at the main window's poll interval into the
// program's device status, shows its bits in check lists and its numbers in two value lists, draws
// the sensors' ADC codes and can write a text-log line per display tick.
class MonitoringWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDisplayDelayMs = 5; // the display runs this much slower than the poll
    static constexpr int kAxisCentre = 16384; // middle of the ADC range, where the zoom slider centres

    // link: the program's main window, whose connection the window polls; none polls nothing.
    MonitoringWindow(MonitoringProfile profile, DeviceStatus& status, MainWindowLink* link,
                     QWidget* parent = nullptr);
    ~MonitoringWindow() override;

    const MonitoringProfile& profile() const { return profile_; }
    // The text log that the display tick writes to and the log button shows; the program makes it after
    // this window, as its child.
    void setTextLog(TextLogWindow* log) { textLog_ = log; }

    // Top.
    QCheckBox* pollSwitch = nullptr;    // sCheckBox1
    platform::Lamp* sendLamp = nullptr;    // Shape2
    platform::Lamp* receiveLamp = nullptr; // Shape1
    // Middle.
    QTableWidget* sensorList = nullptr; // ValueListEditor1
    QTableWidget* valueList = nullptr;  // ValueListEditor2
    QCheckBox* chartSwitch = nullptr;   // sCheckBox2
    SensorTrendChart* chart = nullptr;  // Chart1
    QToolButton* enlargeButton = nullptr; // sBitBtn3
    QToolButton* textLogButton = nullptr; // sBitBtn4
    QPushButton* saveChartButton = nullptr; // sBitBtn1
    QSlider* zoomSlider = nullptr;          // sTrackBar1
    std::array<QCheckBox*, 4> seriesBoxes{}; // cbD1 to cbD4
    // Bottom row.
    QList<QGroupBox*> groupBoxes;
    QList<QListWidget*> checkLists;
    // Relabelling panel.
    QFrame* relabelPanel = nullptr;       // sPanel5
    QPlainTextEdit* relabelMemo = nullptr; // sMemo1
    QPushButton* relabelApply = nullptr;   // sBitBtn2
    QTimer* pollTimer = nullptr;    // Timer1
    QTimer* displayTimer = nullptr; // Timer2

    // Handlers.
    void onShow();
    void onCloseQuery();
    void onPollSwitch();
    void onPollTick();
    void onDisplayTick();
    void startRelabel(int group); // double click on a group of the bottom row
    void applyRelabel();
    void resetChart(); // double click on the chart
    void toggleEnlarged();
    void onZoom();
    void onSeriesBox();
    void updateLegendVisibility();
    void saveChart();
    void showTextLog();
    void onChartSwitch();
    // The label files of the groups that keep one: a missing or unreadable file leaves the group's
    // labels as they are; a file that cannot be written is skipped. A file longer than a list shows gives
    // only its first lines and is not written back.
    void loadLabelFiles();
    void saveLabelFiles();

    bool pollFailed() const { return pollFailed_; }
    std::uint32_t displayCounter() const { return displayCounter_; }
    std::uint32_t pollCount() const { return pollCount_; }
    bool enlarged() const { return enlarged_; }
    int relabelGroup() const { return relabelGroup_; }
    QStringList items(int group) const;
    QList<bool> checkedItems(int group) const;
    QString sensorText(int row) const;
    QString valueText(int row) const;

    // "График АЦП" + i: the pictures the save button writes (PNG and SVG).
    static QString ChartPictureBase(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override; // every way of closing stops the polling

private:
    void buildWindow();
    std::span<const std::uint8_t> status() const;

    MonitoringProfile profile_;
    DeviceStatus& status_;
    MainWindowLink* link_;
    TextLogWindow* textLog_ = nullptr;
    QWidget* bottomRow_ = nullptr;
    bool pollFailed_ = false;
    bool enlarged_ = false;
    std::uint32_t displayCounter_ = 0;
    std::uint32_t pollCount_ = 0;
    int relabelGroup_ = -1;
    bool labelsShown_ = false; // the labels were shown since they were last saved
    QList<bool> labelFileCut_; // per group: its label file held more than was listed
};

} // namespace windows
