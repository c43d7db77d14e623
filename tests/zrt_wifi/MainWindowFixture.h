#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "windows/DisplayBoard.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"
#include "zrt_wifi/LiveStatusViews.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "zrt_wifi/ServiceMode.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/MonitoringWindow.h"

namespace zrttest
{

// The access code of the tests' defaults file (the program reads it from there like the real one).
inline const QString kTestCode = QStringLiteral("code-for-tests-1");

// A program folder of its own (executable "ZRT_WIFI", its INI and defaults file), the windows the main
// window reaches, a simulated device, and modal windows recorded instead of shown.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::AppPaths::OverrideExe(dir.path(), QStringLiteral("ZRT_WIFI"));
        platform::IniFile defaults(platform::AppPaths::DefaultsIniPath());
        defaults.WriteString(QStringLiteral("Access"), QStringLiteral("ServiceAccessCode"), kTestCode);
        platform::SetModalHook([this](QDialog* d) {
            modals << d;
            return static_cast<int>(QDialog::Rejected);
        });
        windows::monitoringWindow = new windows::MonitoringWindow(zrt::liveMonitoringProfile());
        zrt::parameterEditor = new zrt::ParameterEditor;
        windows::serviceNormalisationWindow = zrt::createServiceNormalisationWindow(nullptr);
        zrt::reachAdjustmentWindow = new zrt::ReachAdjustmentWindow;
        windows::displayBoard = new windows::DisplayBoard(zrt::readDisplayBoard);
    }

    void TearDown() override
    {
        form.reset();
        delete windows::monitoringWindow;
        windows::monitoringWindow = nullptr;
        delete zrt::parameterEditor;
        zrt::parameterEditor = nullptr;
        delete windows::serviceNormalisationWindow;
        windows::serviceNormalisationWindow = nullptr;
        delete zrt::reachAdjustmentWindow;
        zrt::reachAdjustmentWindow = nullptr;
        delete windows::displayBoard;
        windows::displayBoard = nullptr;
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    platform::IniFile ini() const { return platform::IniFile(platform::AppPaths::IniPath()); }

    // The main window as the program makes it, aimed at the simulator; its keep-alive timer is driven
    // by the tests.
    zrt::MainWindow& makeForm()
    {
        form = std::make_unique<zrt::MainWindow>();
        form->keepAliveTimer->stop();
        form->tcpClient->readTimeoutMs = 300;
        form->addressEdit->setText(QStringLiteral("127.0.0.1"));
        form->portSpin->setValue(device.port());
        form->addressEdited();
        return *form;
    }

    // Connects with a known adjuster and the right code, so that the tests after it see no prompt.
    zrt::MainWindow& connectedForm()
    {
        ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
        zrt::MainWindow& f = makeForm();
        testsupport::Prompts prompts;
        prompts.answerInput(kTestCode);
        f.connectOrDisconnect();
        return f;
    }

    QList<QByteArray> headers() const
    {
        QList<QByteArray> out;
        for (const auto& r : device.requests())
            out << r.header;
        return out;
    }

    QTemporaryDir dir;
    sim::ZrtDevice device{records::TRecorderImage()};
    std::unique_ptr<zrt::MainWindow> form;
    QList<QDialog*> modals;
};

} // namespace zrttest
