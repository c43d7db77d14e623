/*
 * Runs NRV against a simulated reader, so that a test drives the same windows and actions as a
 * user. SetUp builds a recorder image, serves it from the simulator, names that port in the
 * environment and then makes the windows; tests call the actions and look at the document, the
 * status panels and the requests the simulator saw. Modal windows come back through answerModal,
 * steered by fields a test sets before the action.
 */
#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "ProgramFixture.h"
#include "device/KviLink.h"
#include "nrv/IdentificationDialog.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ViewerWindow.h"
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
class ReaderFixture : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A fatal failure in the base SetUp does not leave this function by itself, hence the
        // explicit return.
        if (HasFatalFailure())
            return;
        image = sim::RecorderImageBuilder::build(11, sim::RecorderImageBuilder::full());
        reader = std::make_unique<sim::KviReader>(image);
        reader->setRealSpeed(false);
        extraPorts = std::make_unique<testsupport::ScopedEnvironment>("NRV_EXTRA_PORTS",
                                                                      reader->portPath().toLocal8Bit());
        platform::SetModalHook([this](QDialog* d) { return answerModal(d); });
        makeWindows();
        viewer().prepareShownWindow();
    }

    // The program's windows as main() makes them, with the reader's waits fit for the simulator.
    void makeWindows(const QStringList& arguments = {})
    {
        startProgram(arguments);
        // The settings belong to the viewer just made, so they are set again for each new set of
        // windows.
        viewer().readerTransfer->settings = {.readTimeoutMs = 1000, .writeTimeoutMs = 300, .paramPauseMs = 0};
    }
    void TearDown() override
    {
        // The windows go first, while the simulator behind their port still exists.
        windows.reset();
        reader.reset();
        extraPorts.reset();
        ProgramFixture::TearDown();
    }

    // Shows the dialog without an event loop of its own, presses its buttons and returns its
    // result, so the calling action carries on at once.
    int answerModal(QDialog* d)
    {
        if (auto* ports = qobject_cast<windows::PortDialog*>(d)) {
            ++portQuestions;
            ports->show();
            if (!choosePort) {
                ports->cancelButton->click();
            } else {
                // An empty portToChoose means the simulator's own port.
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
            // An identify callback that leaves the dialog open counts as a cancel.
            if (ident->isVisible())
                ident->reject();
            return ident->result();
        }
        ADD_FAILURE() << "unexpected modal window " << d->objectName().toStdString();
        return QDialog::Rejected;
    }

    QString panel(int i) { return viewer().panelText(i); }

    // "Загрузить" through the simulator, expected to succeed.
    void loadThroughReader()
    {
        // A failed ASSERT here ends this helper but not the calling test.
        actions().loadFromReader();
        ASSERT_TRUE(viewer().document().loaded);
        ASSERT_EQ(panel(0), QStringLiteral("Данные загружены в программу"));
    }

    int writeRequests() const
    {
        int n = 0;
        // The second header byte is the operation; the cast keeps a value above 0x7F from
        // comparing as negative.
        for (const auto& r : reader->requests())
            n += static_cast<std::uint8_t>(r.header[1]) == device::kvi::kOpWrite ? 1 : 0;
        return n;
    }

    std::unique_ptr<testsupport::ScopedEnvironment> extraPorts;
    records::TRecorderImage image;
    std::unique_ptr<sim::KviReader> reader;
    testsupport::Prompts prompts;
    bool choosePort = true;
    QString portToChoose;
    int portQuestions = 0;
    int identQuestions = 0;
    std::function<void(nrv::IdentificationDialog&)> identify;
};

} // namespace nrvtest
