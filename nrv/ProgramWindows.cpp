/*
 * Creates the viewer, then the companions and dialogs around it, and joins them through callbacks.
 * The viewer comes first because the others take its pointer, and it is given the state and
 * document that this object keeps. The callbacks capture that bare pointer, so they may run only
 * while the viewer exists. Destruction runs in a fixed order of its own.
 */
#include "nrv/ProgramWindows.h"

#include "nrv/InstallerDialog.h"
#include "nrv/MainPage.h"
#include "nrv/ModesPage.h"
#include "nrv/NormalisationCorrectionDialog.h"
#include "nrv/OperativePage.h"
#include "nrv/OperativeViewer.h"
#include "nrv/ReaderTransfer.h"
#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "nrv/WindowProfiles.h"
#include "nrv/WriteBack.h"
#include "platform/Modal.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"
#include "windows/PortDialog.h"

#include <QDateEdit>

namespace nrv
{

ProgramWindows::ProgramWindows(const QStringList& args)
{
    viewer_ = std::make_unique<ViewerWindow>(args, state_, document_);
    actions_ = std::make_unique<ViewerActions>(viewer_.get());
    // The installer dialog belongs to the main window and ends with it.
    installer_ = new InstallerDialog(viewer_.get());
    viewer_->setCompanions(actions_.get(), installer_);
    ViewerWindow* viewer = viewer_.get();
    installer_->serviceMode = [viewer] { return viewer->serviceMode(); };
    installer_->clearInstallationDate = [viewer] {
        viewer->mainPage->installationDateEdit->setDate(
            viewer->mainPage->installationDateEdit->minimumDate()); // day 0: no date
        viewer->mainPage->installationDateEdit->setEnabled(true);
    };
    // The operative-data viewer is made for one showing on the clicked cycle.
    viewer->operativePage->showOperativeViewer = [viewer](const records::TCycleStamp& stamp,
                                                          const QString& mode) {
        // Lives on the stack with the viewer as parent; it is destroyed once the modal showing
        // returns, so the parent never gets to delete it.
        OperativeViewer operativeViewer(viewer->document().image, stamp, mode, viewer);
        platform::ShowModal(&operativeViewer);
    };
    viewer->writeBack->setNormalisationCorrection([viewer](QWidget* owner) {
        NormalisationCorrectionDialog dialog(*viewer->mainPage->calibrationList, viewer->document().image,
                                             owner);
        return platform::ShowModal(&dialog) == QDialog::Accepted;
    });
    // The load-characteristic editor and the port dialog live as long as the main window.
    loadCharacteristicEditor_ =
        new windows::LoadCharacteristicEditor(kLoadCharacteristicEditorProfile, nullptr, viewer_.get());
    viewer->modesPage->modeSettings->setLoadCharacteristicEditor(loadCharacteristicEditor_);
    portDialog_ = new windows::PortDialog(viewer_.get());
    viewer->readerTransfer->setPortDialog(portDialog_);
}

ProgramWindows::~ProgramWindows()
{
    // The viewer drops its companion pointers first, so its teardown cannot reach a deleted object
    // through them. The actions were made on the viewer and go before it; deleting the viewer then
    // deletes its children: installer, editor and port dialog.
    viewer_->setCompanions(nullptr, nullptr);
    actions_.reset();
    viewer_.reset();
}

} // namespace nrv
