#include "windows/ConfiguratorOptions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

#include "device/TraceMirror.h"
#include "platform/IniFile.h"
#include "platform/Skins.h"

namespace windows
{

namespace
{

const QString kMain = QStringLiteral("Main");
const QString kSkin = QStringLiteral("Skin");

template <class T> T* named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

ConfiguratorOptions::ConfiguratorOptions(platform::SkinManager* skins, QWidget* parent)
    : QGroupBox(QStringLiteral("Настройки программы"), parent), skins_(skins)
{
    setObjectName(QStringLiteral("sPanel0"));
    setAutoFillBackground(true);
    auto* options = new QFormLayout(this);
    options->setRowWrapPolicy(QFormLayout::WrapAllRows);
    options->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    adjusterNameEdit = named(new QLineEdit(this), QStringLiteral("eNaladchik"));
    options->addRow(QStringLiteral("ФИО Специалиста"), adjusterNameEdit);
    addressEdit = named(new QLineEdit(this), QStringLiteral("eIP"));
    addressEdit->setMaxLength(15);
    resetAddressButton = named(new QPushButton(QStringLiteral("Сброс"), this), QStringLiteral("sButton1"));
    auto* ipRow = new QHBoxLayout;
    ipRow->addWidget(addressEdit, 1);
    ipRow->addWidget(resetAddressButton);
    options->addRow(QStringLiteral("Сетевой адрес прибора (IP4)"), ipRow);
    portEdit = named(new QSpinBox(this), QStringLiteral("ePort"));
    portEdit->setRange(100, 65535);
    portEdit->setValue(kDefaultDevicePort);
    options->addRow(QStringLiteral("Сетевой порт прибора"), portEdit);
    pollIntervalEdit = named(new QSpinBox(this), QStringLiteral("sSpinEdit1"));
    pollIntervalEdit->setRange(3, 10000);
    pollIntervalEdit->setValue(kDefaultPollIntervalMs);
    options->addRow(QStringLiteral("Интервал между опросами по прямой связи, мс"), pollIntervalEdit);
    confirmWritesBox =
        named(new QCheckBox(QStringLiteral("Подтверждение каждой операции по записи данных в прибор"), this),
              QStringLiteral("cbCheck"));
    confirmWritesBox->setChecked(true);
    options->addRow(confirmWritesBox);
    rememberPositionBox = named(new QCheckBox(QStringLiteral("Запоминать положение главного окна"), this),
                                QStringLiteral("cbOnMemo"));
    rememberPositionBox->setChecked(true);
    options->addRow(rememberPositionBox);
    skinBox = named(new QCheckBox(QStringLiteral("Обёртка"), this), QStringLiteral("chbSkin"));
    skinBox->setChecked(true);
    nextSkinButton = named(new QPushButton(QStringLiteral("Переодеть"), this), QStringLiteral("sBitBtn4"));
    closeButton = named(new QToolButton(this), QStringLiteral("sSpeedButton2"));
    closeButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    closeButton->setToolTip(QStringLiteral("Закрыть настройки"));
    auto* skinRow = new QHBoxLayout;
    skinRow->addWidget(skinBox);
    skinRow->addWidget(nextSkinButton);
    skinRow->addStretch();
    skinRow->addWidget(closeButton);
    options->addRow(skinRow);

    connect(resetAddressButton, &QPushButton::clicked, this, &ConfiguratorOptions::resetAddress);
    connect(nextSkinButton, &QPushButton::clicked, this, &ConfiguratorOptions::nextSkin);
    connect(skinBox, &QCheckBox::toggled, this, &ConfiguratorOptions::switchSkins);
    connect(closeButton, &QToolButton::clicked, this, &ConfiguratorOptions::closeRequested);
    connect(adjusterNameEdit, &QLineEdit::textChanged, this, &ConfiguratorOptions::adjusterNameChanged);
    connect(confirmWritesBox, &QCheckBox::toggled, this, &ConfiguratorOptions::confirmWritesChanged);
    connect(addressEdit, &QLineEdit::editingFinished, this, &ConfiguratorOptions::addressLeft);
}

std::optional<QPoint> ConfiguratorOptions::ReadSettings(const platform::IniFile& ini)
{
    std::optional<QPoint> position;
    rememberPositionBox->setChecked(ini.ReadBool(kMain, QStringLiteral("OnMemo"), true));
    if (rememberPositionBox->isChecked())
        position = QPoint(ini.ReadInteger(kMain, QStringLiteral("Left"), 0),
                          ini.ReadInteger(kMain, QStringLiteral("Top"), 0));
    skinBox->setChecked(ini.ReadBool(kMain, QStringLiteral("Skin"), true));
    skinIndex_ = ini.ReadInteger(kSkin, QStringLiteral("NumSkin"), 0);
    if (skinIndex_ < 0 || skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    skins_->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
    adjusterNameEdit->setText(ini.ReadString(kMain, QStringLiteral("NName"), QString()));
    confirmWritesBox->setChecked(ini.ReadBool(kMain, QStringLiteral("Check"), true));
    pollIntervalEdit->setValue(ini.ReadInteger(kMain, QStringLiteral("Interval"), kDefaultPollIntervalMs));
    addressEdit->setText(ini.ReadString(kMain, QStringLiteral("Host"), kDefaultDeviceHost));
    portEdit->setValue(ini.ReadInteger(kMain, QStringLiteral("Port"), kDefaultDevicePort));
    return position;
}

void ConfiguratorOptions::WriteSettings(platform::IniFile& ini, const QPoint& windowPosition) const
{
    ini.WriteInteger(kMain, QStringLiteral("Top"), windowPosition.y());
    ini.WriteInteger(kMain, QStringLiteral("Left"), windowPosition.x());
    ini.WriteBool(kMain, QStringLiteral("Skin"), skinBox->isChecked());
    ini.WriteInteger(kMain, QStringLiteral("Interval"), pollIntervalEdit->value());
    ini.WriteBool(kMain, QStringLiteral("Check"), confirmWritesBox->isChecked());
    ini.WriteBool(kMain, QStringLiteral("OnMemo"), rememberPositionBox->isChecked());
    ini.WriteString(kMain, QStringLiteral("NName"), adjusterName());
    ini.WriteString(kMain, QStringLiteral("Host"), addressEdit->text());
    ini.WriteInteger(kMain, QStringLiteral("Port"), portEdit->value());
    ini.WriteInteger(kSkin, QStringLiteral("NumSkin"), skinIndex_);
}

void ConfiguratorOptions::resetAddress()
{
    addressEdit->setText(kDefaultDeviceHost);
    device::SendTrace(QStringLiteral("IPDef"));
}

void ConfiguratorOptions::nextSkin()
{
    ++skinIndex_;
    if (skinIndex_ >= platform::SkinManager::SkinCount())
        skinIndex_ = 0;
    skins_->SelectSkin(platform::SkinManager::SkinName(skinIndex_));
}

void ConfiguratorOptions::switchSkins()
{
    skins_->SetActive(skinBox->isChecked());
}

QString ConfiguratorOptions::adjusterName() const
{
    return adjusterNameEdit->text().trimmed();
}

QString ConfiguratorOptions::host() const
{
    return addressEdit->text();
}

quint16 ConfiguratorOptions::port() const
{
    return static_cast<quint16>(portEdit->value());
}

int ConfiguratorOptions::pollInterval() const
{
    return pollIntervalEdit->value();
}

bool ConfiguratorOptions::confirmWrites() const
{
    return confirmWritesBox->isChecked();
}

} // namespace windows
