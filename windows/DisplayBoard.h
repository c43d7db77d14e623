#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QSplitter;
class QTimer;
class QToolButton;

namespace platform
{
class Sound;
}

namespace windows
{

// Alarm zones of the board's first indicator.
enum class AlarmZone { Green, Yellow, Red };

// What a program's board tick read from its device: the indicator texts and the zones found.
struct BoardReading {
    QString first;
    std::optional<QString> second; // none: the second indicator keeps its text
    QList<AlarmZone> zones;        // applied green, yellow, red: the last one wins
};
// The program's own part of the tick; none when the link failed (the indicators keep their texts).
using BoardReader = std::function<std::optional<BoardReading>()>;

// What differs between the programs' boards: how a tick reads the device. Each program builds its own.
struct DisplayBoardProfile {
    BoardReader read;
};

// The display board: the device's two indicators in very large digits on a black borderless window
// that fills the screen, with an alarm sound. Each program reads its device its own way (the profile).
class DisplayBoard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 500;
    static constexpr int kLowerPanelHeight = 166;
    static constexpr int kBottomBarHeight = 36;
    static constexpr int kSoundOn = 0; // the mute state; each click complements it
    static constexpr int kMuted = -1;
    // Beep countdowns the zones restart: green never beeps again, yellow every tenth tick, red every
    // second.
    static constexpr int kGreenCountdown = -1;
    static constexpr int kYellowCountdown = 10;
    static constexpr int kRedCountdown = 2;

    explicit DisplayBoard(DisplayBoardProfile profile, QWidget* parent = nullptr);
    ~DisplayBoard() override;

    const DisplayBoardProfile& profile() const { return profile_; }

    QWidget* upperPanel = nullptr;      // sPanel1
    QLabel* firstIndicator = nullptr;   // FirstInd
    QSplitter* splitter = nullptr;      // sSplitter1
    QWidget* lowerPanel = nullptr;      // sPanel2
    QLabel* secondIndicator = nullptr;  // SecondInd
    QWidget* bottomBar = nullptr;       // sPanel3
    QToolButton* soundButton = nullptr; // bSound
    QToolButton* closeButton = nullptr; // sSpeedButton1
    QTimer* tickTimer = nullptr;        // Timer1

    // Handlers.
    void onShow();
    void onCloseQuery();
    void onTick();
    void maximise();      // a click on the first indicator
    void restoreNormal(); // a click on the second indicator, Esc
    void onFirstIndicatorPressed(Qt::MouseButton button);
    void onSecondIndicatorPressed(Qt::MouseButton button);
    void fitFirstIndicator();
    void fitSecondIndicator();
    void onBottomBarPressed(Qt::MouseButton button);
    void toggleSound();

    // Font size of an indicator label: its height less 100, or a quarter of its width where the digits
    // would not fit across; never below 1.
    static int IndicatorFontSize(int height, int width);

    int beepCountdown() const { return countdown_; }
    int muteState() const { return muteState_; }
    bool muted() const { return muteState_ != kSoundOn; }
    int soundImage() const { return soundImage_; } // 0 sound on, 1 muted
    int alarmPlays() const;                         // alarms started in this run
    QColor firstColour() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void done(int result) override;

private:
    void setFirstColour(const QColor& colour);

    DisplayBoardProfile profile_;
    std::unique_ptr<platform::Sound> alarm_;
    int countdown_ = 0;
    int muteState_ = kSoundOn;
    int soundImage_ = 0;
};

} // namespace windows
