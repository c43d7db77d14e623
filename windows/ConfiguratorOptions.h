#pragma once
#include <QGroupBox>
#include <QPoint>
#include <QString>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace platform
{
class IniFile;
class SkinManager;
} // namespace platform

namespace windows
{

class MainWindowLink;

// The address at which a device's own access point answers.
inline const QString kDefaultDeviceHost = QStringLiteral("192.168.4.1");
constexpr int kDefaultDevicePort = 8888;
constexpr int kDefaultPollIntervalMs = 300;

// The options panel of both configurators' main windows ("Настройки программы"): the adjuster, the
// device's address and port, the poll interval, write confirmation, window position and skins; and the
// program settings they stand for in the INI file.
class ConfiguratorOptions : public QGroupBox
{
    Q_OBJECT
public:
    // skins: the main window's skin manager, switched and stepped by the panel; link: the main window,
    // whose trace mirror gets the panel's words.
    ConfiguratorOptions(platform::SkinManager* skins, MainWindowLink& link, QWidget* parent = nullptr);

    QLineEdit* adjusterEdit = nullptr;           // eNaladchik
    QLineEdit* addressEdit = nullptr;            // eIP
    QPushButton* defaultAddressButton = nullptr; // sButton1 "Сброс"
    QSpinBox* portSpin = nullptr;                // ePort
    QSpinBox* pollIntervalSpin = nullptr;        // sSpinEdit1
    QCheckBox* confirmWritesCheck = nullptr;     // cbCheck
    QCheckBox* rememberPositionCheck = nullptr;  // cbOnMemo
    QCheckBox* skinCheck = nullptr;              // chbSkin
    QPushButton* nextSkinButton = nullptr;       // sBitBtn4 "Переодеть"
    QToolButton* closeOptionsButton = nullptr;   // sSpeedButton2

    // Reads [Main] OnMemo, Skin, NName, Check, Interval, Host, Port and [Skin] NumSkin into the controls
    // and selects the skin (an index outside the list selects the first); the window position
    // ([Main] Left, Top) when OnMemo is set.
    std::optional<QPoint> ReadSettings(const platform::IniFile& ini);
    // Writes [Main] Top, Left, Skin, Interval, Check, OnMemo, NName, Host, Port, then [Skin] NumSkin.
    // Throws platform::IniFileError.
    void WriteSettings(platform::IniFile& ini, const QPoint& windowPosition) const;

    // "Сброс": the default address back, trace word "IPDef".
    void resetAddress();
    // "Переодеть": the next built-in skin, after the last the first.
    void nextSkin();
    // "Обёртка": the skins on or off.
    void switchSkins();

    QString adjusterName() const; // trimmed
    QString host() const;         // as typed
    quint16 port() const;
    int pollInterval() const;
    bool confirmWrites() const;
    int skinIndex() const { return skinIndex_; }

signals:
    void closeRequested();
    void adjusterNameChanged();
    void confirmWritesChanged();
    void addressLeft(); // the address edit lost the focus

private:
    platform::SkinManager* skins_;
    MainWindowLink& link_;
    int skinIndex_ = 0;
};

} // namespace windows
