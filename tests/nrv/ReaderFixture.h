#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "device/KviLink.h"
#include "nrv/IdentificationDialog.h"
#include "nrv/ProgramWindows.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "platform/AppPaths.h"
#include "platform/FileTypes.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "sim/KviReader.h"
#include "sim/RecorderImageBuilder.h"
#include "testsupport/TestSupport.h"
#include "windows/PortDialog.h"

namespace nrvtest
{

// NRV's windows as the program makes them, a reader simulator on a pseudo-terminal offered through
// NRV_EXTRA_PORTS, short time-outs, and the modal windows answered by the test: the port dialog picks
// the simulator's port (or cancels), the identification dialog is filled by identify.
class ReaderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedData = qgetenv("XDG_DATA_HOME");
        savedPorts = qgetenv("NRV_EXTRA_PORTS");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("share")).toLocal8Bit());
        platform::SetCacheRefresher([](const QString&, const QStringList&) {});
        QDir().mkpath(dir.filePath(QStringLiteral("bin")));
        platform::AppPaths::OverrideExe(dir.filePath(QStringLiteral("bin")), QStringLiteral("NRV"));
        image = sim::RecorderImageBuilder::build(11, sim::RecorderImageBuilder::full());
        reader = std::make_unique<sim::KviReader>(image);
        reader->setRealSpeed(false);
        qputenv("NRV_EXTRA_PORTS", reader->portPath().toLocal8Bit());
        platform::SetModalHook([this](QDialog* d) { return answerModal(d); });
        makeWindows();
        viewer().prepareShownWindow();
    }

    // The program's windows as main() makes them, with the reader's waits fit for the simulator.
    void makeWindows(const QStringList& arguments = {})
    {
        windows = std::make_unique<nrv::ProgramWindows>(arguments);
        viewer().readerTransfer->settings = {.readTimeoutMs = 1000, .writeTimeoutMs = 300, .paramPauseMs = 0};
    }
    void TearDown() override
    {
        windows.reset();
        platform::SetModalHook({});
        reader.reset();
        platform::AppPaths::OverrideExe(QString(), QString());
        platform::SetCacheRefresher({});
        restore("XDG_DATA_HOME", savedData);
        restore("NRV_EXTRA_PORTS", savedPorts);
    }
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    int answerModal(QDialog* d)
    {
        if (auto* ports = qobject_cast<windows::PortDialog*>(d)) {
            ++portQuestions;
            ports->show();
            if (!choosePort) {
                ports->cancelButton->click();
            } else {
                ports->selectItem(
                    ports->items().indexOf(portToChoose.isEmpty() ? reader->portPath() : portToChoose));
                ports->chooseButton->click();
            }
            return ports->result();
        }
        if (auto* ident = qobject_cast<nrv::IdentificationDialog*>(d)) {
            ++identQuestions;
            ident->show();
            if (identify)
                identify(*ident);
            else
                ident->okButton->click();
            if (ident->isVisible())
                ident->reject();
            return ident->result();
        }
        ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
        return QDialog::Rejected;
    }

    nrv::ViewerWindow& viewer() { return windows->viewer(); }
    nrv::ViewerActions& actions() { return windows->actions(); }
    QString panel(int i) { return viewer().panelText(i); }

    // "Загрузить" through the simulator, expected to succeed.
    void loadThroughReader()
    {
        actions().loadFromReader();
        ASSERT_TRUE(viewer().document().loaded);
        ASSERT_EQ(panel(0), QStringLiteral("Данные загружены в программу"));
    }

    int writeRequests() const
    {
        int n = 0;
        for (const auto& r : reader->requests())
            n += static_cast<std::uint8_t>(r.header[1]) == device::kvi::kOpWrite ? 1 : 0;
        return n;
    }

    QTemporaryDir dir;
    QByteArray savedData;
    QByteArray savedPorts;
    records::TRecorderImage image;
    std::unique_ptr<sim::KviReader> reader;
    testsupport::Prompts prompts;
    std::unique_ptr<nrv::ProgramWindows> windows;
    bool choosePort = true;
    QString portToChoose;
    int portQuestions = 0;
    int identQuestions = 0;
    std::function<void(nrv::IdentificationDialog&)> identify;
};

} // namespace nrvtest
