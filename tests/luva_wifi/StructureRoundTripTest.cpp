/*
 * Carries structures from one simulated device to another through a single main window over a
 * local TCP port. Three records are read from the source, composed into a buffer and saved; a
 * second buffer loads the file, and its records are written to the target once the window has been
 * reconnected there. The final comparisons ask the simulators directly, so they judge what the
 * target holds rather than what was sent.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstring>

#include "device/LuvaLink.h"
#include "luva_wifi/MainWindow.h"
#include "platform/AppPaths.h"
#include "platform/TcpClient.h"
#include "records/LuvaConfigFile.h"
#include "sim/LuvaDevice.h"
#include "testsupport/TestSupport.h"
#include "windows/ConfiguratorOptions.h"

namespace
{

// Copies the raw memory of a record, so a comparison covers reserved bytes and whatever follows a
// text's terminator. This suits plain records only: a pointer or padding inside one would be
// compared as well.
template <class T> QByteArray bytesOf(const T& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof record);
}

// The main window's connection carries every structure both ways, and a configuration file saved from
// a device puts that device's structures back into another.
TEST(LuvaStructureRoundTrip, ReadSaveLoadAndWriteBackThroughTheMainWindowsLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("LUVA_WIFI"));
    sim::LuvaDevice source;
    sim::LuvaDevice target;
    records::TLuvaSettings other = sim::LuvaDevice::DefaultSettings();
    // The target starts with a different load and a zeroed identification; if both devices began
    // equal, the comparisons could pass without a single write.
    other.Gruz1 = 3200.0f;
    target.setSettings(other);
    records::TLuvaIdent otherIdent{};
    target.setIdent(otherIdent);

    {
        luva::MainWindow window;
        window.tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
        window.options->addressEdit->setText(QStringLiteral("127.0.0.1"));
        window.options->portSpin->setValue(source.port());
        // The same call connects and disconnects depending on the current state, so the calls in
        // this block must stay paired: connect to the source, disconnect, connect to the target,
        // disconnect.
        window.connectOrDisconnect();
        ASSERT_TRUE(window.deviceReady());

        records::TLuvaNormir normir{};
        records::TLuvaSettings settings{};
        records::TLuvaIdent ident{};
        ASSERT_TRUE(device::ReadLuvaRecord(window.client(), device::LuvaStructure::Ident, ident));
        ASSERT_TRUE(device::ReadLuvaRecord(window.client(), device::LuvaStructure::Settings, settings));
        ASSERT_TRUE(device::ReadLuvaRecord(window.client(), device::LuvaStructure::Normir, normir));
        records::LuvaConfigBuffer buffer;
        buffer.Compose(normir, settings, ident);
        // The name is kept in a variable because the current time goes into it; building it again
        // for the load could give another name.
        const QString name = records::LuvaConfigFileName(ident, QDateTime::currentDateTime());
        buffer.Save(QDir(platform::AppPaths::WritableDir()).filePath(name));
        window.connectOrDisconnect();

        // A separate buffer makes the file the only way for the source's data to reach the target.
        records::LuvaConfigBuffer loaded;
        loaded.Load(QDir(platform::AppPaths::WritableDir()).filePath(name));
        window.options->portSpin->setValue(target.port());
        window.connectOrDisconnect();
        ASSERT_TRUE(window.deviceReady());
        std::array<std::uint8_t, device::kLuvaStatusSize> status{};
        ASSERT_TRUE(device::ReadDeviceStatus(window.client(), status));
        device::WriteLuvaRecord(window.client(), device::LuvaStructure::Ident, 0, loaded.Ident(),
                                device::EditorWriteWaits(device::LuvaStructure::Ident, 1));
        device::WriteLuvaRecord(window.client(), device::LuvaStructure::Settings, 0, loaded.Settings(),
                                device::EditorWriteWaits(device::LuvaStructure::Settings, 1));
        device::WriteLuvaRecord(window.client(), device::LuvaStructure::Normir, 0, loaded.Normir(),
                                device::EditorWriteWaits(device::LuvaStructure::Normir, 1));
        window.connectOrDisconnect();
    }
    EXPECT_EQ(bytesOf(target.settings()), bytesOf(source.settings()));
    EXPECT_EQ(bytesOf(target.normir()), bytesOf(source.normir()));
    // The identification arrives whole; its firmware fields remain the target device's own.
    records::TLuvaIdent expected = source.ident();
    // The two firmware fields are copied from the target into the expectation, so the comparison
    // below checks the other bytes and leaves these two out.
    const records::TLuvaIdent held = target.ident();
    std::memcpy(expected.FirmwareModel, held.FirmwareModel, sizeof expected.FirmwareModel);
    std::memcpy(expected.FirmwareVersion, held.FirmwareVersion, sizeof expected.FirmwareVersion);
    EXPECT_EQ(bytesOf(held), bytesOf(expected));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("Configfile_00417 *.wcf")}, QDir::Files).size(), 1);
    platform::AppPaths::OverrideExe(QString(), QString());
}

} // namespace
