#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "testsupport/TestSupport.h"
#include "windows/DisplayBoard.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/MonitoringWindow.h"
#include "windows/ServiceNormalisationWindow.h"
#include "windows/TextLogWindow.h"
#include "zrt_wifi/MainWindow.h"
#include "zrt_wifi/ParameterEditor.h"
#include "zrt_wifi/ProgramWindows.h"
#include "zrt_wifi/ReachAdjustmentWindow.h"
#include "zrt_wifi/ServiceMode.h"

namespace zrttest
{

// The access code of the tests' defaults file (the program reads it from there like the real one).
inline const QString kTestCode = QStringLiteral("code-for-tests-1");

// The service edition starts every run with the access code entered, so connecting never asks for it.
#ifdef FULL_BUILD
inline constexpr bool kServiceEdition = true;
#else
inline constexpr bool kServiceEdition = false;
#endif

// A program folder of its own (executable "ZRT_WIFI", its INI and defaults file), the program's windows
// made and destroyed by its own start-up code, a simulated device, and modal windows recorded instead of
// shown.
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
    }

    void TearDown() override
    {
        closeProgram();
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    // The program's windows made as main() makes them, reading the settings as they are now (a program
    // started before is closed first).
    zrt::MainWindow& startProgram()
    {
        closeProgram();
        program = std::make_unique<zrt::ProgramWindows>();
        form = &program->mainWindow();
        return *form;
    }

    // The program's windows destroyed as main() destroys them on exit.
    void closeProgram()
    {
        form = nullptr;
        program.reset();
    }

    platform::IniFile ini() const { return platform::IniFile(platform::AppPaths::IniPath()); }

    // The main window as the program makes it, aimed at the simulator; its keep-alive timer is driven
    // by the tests.
    zrt::MainWindow& makeForm()
    {
        startProgram();
        form->keepAliveTimer->stop();
        form->tcpClient->readTimeoutMs = testsupport::kReplyTimeoutMs;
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
        answerCodePrompt(prompts);
        f.connectOrDisconnect();
        return f;
    }

    // Queues the right code for the prompt of the next connection, which the program shows only while no
    // code has been entered in this run (never in the service edition, nor for a privileged adjuster).
    void answerCodePrompt(testsupport::Prompts& prompts) const
    {
        if (!form->AccessGranted())
            prompts.answerInput(kTestCode);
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
    std::unique_ptr<zrt::ProgramWindows> program;
    zrt::MainWindow* form = nullptr; // program's main window while the program runs
    QList<QDialog*> modals;
};

} // namespace zrttest
