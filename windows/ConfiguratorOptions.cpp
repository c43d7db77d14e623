/*
 * Builds the program settings panel and carries its values between the widgets and the INI file.
 * Apart from the skin number in skinIndex_, the widgets themselves hold the values, and the
 * getters read them on demand. ReadSettings fills the panel and selects the skin; WriteSettings
 * puts the same keys back. In between, edits to the name, the confirmation box and the address
 * leave as signals without arguments, so a listener asks the getters for the new value. The skin
 * manager and the link are borrowed and must outlive the panel.
 */
#include "windows/ConfiguratorOptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include "platform/IniFile.h"
#include "platform/Skins.h"
#include "windows/MainWindowLink.h"

namespace windows
{

namespace
{

const QString kMain = QStringLiteral("Main");
// This is the section that holds the skin number; the key of the same spelling inside [Main] is
// the on/off flag.
const QString kSkin = QStringLiteral("Skin");

// Returns the pointer in its own type, so a widget can be created, named and assigned in one
// expression.
template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

// Start values are set before the connections at the end, so building the panel runs none of its
// slots and calls neither skins_ nor link_.
ConfiguratorOptions::ConfiguratorOptions(platform::SkinManager* skins, MainWindowLink& link, QWidget* parent)
    : QGroupBox(QStringLiteral("Настройки программы"), parent), skins_(skins), link_(link)
{
    setObjectName(QStringLiteral("sPanel0"));
    // The panel has to paint its own background, or a panel lying beneath it would show through.
    setAutoFillBackground(true);
    auto* options = new QFormLayout(this);
    options->setRowWrapPolicy(QFormLayout::WrapAllRows);
    options->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    adjusterEdit = named(new QLineEdit(this), QStringLiteral("eNaladchik"));
    options->addRow(QStringLiteral("ФИО Специалиста"), adjusterEdit);
    addressEdit = named(new QLineEdit(this), QStringLiteral("eIP"));
    // Fifteen characters fit the longest dotted address, 255.255.255.255. The limit also cuts text
    // set by setText, so it applies to a stored address as well.
    addressEdit->setMaxLength(15);
    defaultAddressButton = named(new QPushButton(QStringLiteral("Сброс"), this), QStringLiteral("sButton1"));
    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(addressEdit, 1);
    ipRow->addWidget(defaultAddressButton);
    options->addRow(QStringLiteral("Сетевой адрес прибора (IP4)"), ipRow);
    portSpin = named(new QSpinBox(this), QStringLiteral("ePort"));
    // setValue clamps to this range, so a stored port of 80 is shown as 100. The upper bound lets
    // port() narrow to quint16 without loss.
    portSpin->setRange(100, 65535);
    portSpin->setValue(kDefaultDevicePort);
    options->addRow(QStringLiteral("Сетевой порт прибора"), portSpin);
    pollIntervalSpin = named(new QSpinBox(this), QStringLiteral("sSpinEdit1"));
    // A stored interval of 0 becomes 3 here, so pollInterval() cannot return zero or a negative
    // number.
    pollIntervalSpin->setRange(3, 10000);
    pollIntervalSpin->setValue(kDefaultPollIntervalMs);
    options->addRow(QStringLiteral("Интервал между опросами по прямой связи, мс"), pollIntervalSpin);
    confirmWritesCheck =
        named(new QCheckBox(QStringLiteral("Подтверждение каждой операции по записи данных в прибор"), this),
              QStringLiteral("cbCheck"));
    confirmWritesCheck->setChecked(true);
    options->addRow(confirmWritesCheck);
    rememberPositionCheck = named(new QCheckBox(QStringLiteral("Запоминать положение главного окна"), this),
                                  QStringLiteral("cbOnMemo"));
    rememberPositionCheck->setChecked(true);
    options->addRow(rememberPositionCheck);
    skinCheck = named(new QCheckBox(QStringLiteral("Обёртка"), this), QStringLiteral("chbSkin"));
    skinCheck->setChecked(true);
    nextSkinButton = named(new QPushButton(QStringLiteral("Переодеть"), this), QStringLiteral("sBitBtn4"));
    closeOptionsButton = named(new QToolButton(this), QStringLiteral("sSpeedButton2"));
    closeOptionsButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    closeOptionsButton->setToolTip(QStringLiteral("Закрыть настройки"));
    auto* skinRow = new QHBoxLayout;
    skinRow->addWidget(skinCheck);
    skinRow->addWidget(nextSkinButton);
    skinRow->addStretch();
    skinRow->addWidget(closeOptionsButton);
    options->addRow(skinRow);

    connect(defaultAddressButton, &QPushButton::clicked, this, &ConfiguratorOptions::resetAddress);
    connect(nextSkinButton, &QPushButton::clicked, this, &ConfiguratorOptions::nextSkin);
    connect(skinCheck, &QCheckBox::toggled, this, &ConfiguratorOptions::switchSkins);
    connect(closeOptionsButton, &QToolButton::clicked, this, &ConfiguratorOptions::closeRequested);
    // textChanged fires for setText too, so ReadSettings raises adjusterNameChanged when the
    // stored name differs from the one shown.
    connect(adjusterEdit, &QLineEdit::textChanged, this, &ConfiguratorOptions::adjusterNameChanged);
    connect(confirmWritesCheck, &QCheckBox::toggled, this, &ConfiguratorOptions::confirmWritesChanged);
    // editingFinished comes from the user's Enter or a loss of focus, not from setText; loading or
    // resetting the address does not raise addressLeft by itself.
    connect(addressEdit, &QLineEdit::editingFinished, this, &ConfiguratorOptions::addressLeft);
}

std::optional<QPoint> ConfiguratorOptions::ReadSettings(const platform::IniFile& ini)
{
    std::optional<QPoint> position;
    rememberPositionCheck->setChecked(ini.ReadBool(kMain, QStringLiteral("OnMemo"), true));
    // With the flag off the stored coordinates are ignored and the result stays empty, which a
    // caller can tell apart from a stored position of 0,0.
    if (rememberPositionCheck->isChecked())
        position = QPoint(ini.ReadInteger(kMain, QStringLiteral("Left"), 0),
                          ini.ReadInteger(kMain, QStringLiteral("Top"), 0));
    // toggled fires only on a change: after the constructor's true, a stored false runs
    // switchSkins and a stored true does not.
    skinCheck->setChecked(ini.ReadBool(kMain, QStringLiteral("Skin"), true));
    skinIndex_ = ini.ReadInteger(kSkin, QStringLiteral("NumSkin"), 0);
    // With 5 skins, -1 and 5 both become 0 while 4 stays. This must come before SkinName is given
    // the index.
    if (skinIndex_ < 0 || skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    skins_->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
    adjusterEdit->setText(ini.ReadString(kMain, QStringLiteral("NName"), QString()));
    confirmWritesCheck->setChecked(ini.ReadBool(kMain, QStringLiteral("Check"), true));
    pollIntervalSpin->setValue(ini.ReadInteger(kMain, QStringLiteral("Interval"), kDefaultPollIntervalMs));
    addressEdit->setText(ini.ReadString(kMain, QStringLiteral("Host"), kDefaultDeviceHost));
    portSpin->setValue(ini.ReadInteger(kMain, QStringLiteral("Port"), kDefaultDevicePort));
    return position;
}

// The position is written even when OnMemo is off, since ReadSettings decides whether to use it.
// The skin number is likewise kept while skins are switched off.
void ConfiguratorOptions::WriteSettings(platform::IniFile& ini, const QPoint& windowPosition) const
{
    ini.WriteInteger(kMain, QStringLiteral("Top"), windowPosition.y());
    ini.WriteInteger(kMain, QStringLiteral("Left"), windowPosition.x());
    ini.WriteBool(kMain, QStringLiteral("Skin"), skinCheck->isChecked());
    ini.WriteInteger(kMain, QStringLiteral("Interval"), pollIntervalSpin->value());
    ini.WriteBool(kMain, QStringLiteral("Check"), confirmWritesCheck->isChecked());
    ini.WriteBool(kMain, QStringLiteral("OnMemo"), rememberPositionCheck->isChecked());
    ini.WriteString(kMain, QStringLiteral("NName"), adjusterName());
    ini.WriteString(kMain, QStringLiteral("Host"), addressEdit->text());
    ini.WriteInteger(kMain, QStringLiteral("Port"), portSpin->value());
    ini.WriteInteger(kSkin, QStringLiteral("NumSkin"), skinIndex_);
}

void ConfiguratorOptions::resetAddress()
{
    addressEdit->setText(kDefaultDeviceHost);
    link_.trace(QStringLiteral("IPDef"));
}

void ConfiguratorOptions::nextSkin()
{
    // With 3 skins the index runs 0, 1, 2, 0. The new choice reaches the file at the next
    // WriteSettings.
    ++skinIndex_;
    if (skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    skins_->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
}

void ConfiguratorOptions::switchSkins()
{
    skins_->SetActive(skinCheck->isChecked());
}

QString ConfiguratorOptions::adjusterName() const
{
    return adjusterEdit->text().trimmed();
}

QString ConfiguratorOptions::host() const
{
    return addressEdit->text();
}

quint16 ConfiguratorOptions::port() const
{
    return static_cast<quint16>(portSpin->value());
}

int ConfiguratorOptions::pollInterval() const
{
    return pollIntervalSpin->value();
}

bool ConfiguratorOptions::confirmWrites() const
{
    return confirmWritesCheck->isChecked();
}

} // namespace windows
