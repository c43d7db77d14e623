#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include "common/Unit4.h"
#include "platform/AppPaths.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/TcpClient.h"
#include "sim/ZrtDevice.h"
#include "tests/TestSupport.h"
#include "zrt_wifi/Unit1.h"
#include "zrt_wifi/Unit10.h"
#include "zrt_wifi/Unit2.h"
#include "zrt_wifi/Unit3.h"
#include "zrt_wifi/Unit9.h"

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
        zrt::Form9 = new zrt::TForm9;
        zrt::Form10 = new zrt::TForm10;
        zrt::FormNormir = new zrt::TFormNormir;
        zrt::Form2 = new zrt::TForm2;
        common::fTablo = new common::TfTablo;
    }

    void TearDown() override
    {
        form.reset();
        delete zrt::Form9;
        zrt::Form9 = nullptr;
        delete zrt::Form10;
        zrt::Form10 = nullptr;
        delete zrt::FormNormir;
        zrt::FormNormir = nullptr;
        delete zrt::Form2;
        zrt::Form2 = nullptr;
        delete common::fTablo;
        common::fTablo = nullptr;
        platform::SetModalHook({});
        platform::AppPaths::OverrideExe(QString(), QString());
    }

    platform::IniFile ini() const { return platform::IniFile(platform::AppPaths::IniPath()); }

    // The main window as the program makes it, aimed at the simulator; its keep-alive timer is driven
    // by the tests.
    zrt::TForm1& makeForm()
    {
        form = std::make_unique<zrt::TForm1>();
        form->Timer2->stop();
        form->IdTCPClient1->readTimeoutMs = 300;
        form->eIP->setText(QStringLiteral("127.0.0.1"));
        form->ePort->setValue(device.port());
        form->eIPExit();
        return *form;
    }

    // Connects with a known adjuster and the right code, so that the tests after it see no prompt.
    zrt::TForm1& connectedForm()
    {
        ini().WriteString(QStringLiteral("Main"), QStringLiteral("NName"), QStringLiteral("Иванов И.И."));
        zrt::TForm1& f = makeForm();
        testsupport::Prompts prompts;
        prompts.answerInput(kTestCode);
        f.sBitBtn10Click();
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
    sim::ZrtDevice device{common::TRecorderImage()};
    std::unique_ptr<zrt::TForm1> form;
    QList<QDialog*> modals;
};

} // namespace zrttest
