#include "nrv/ProgramWindows.h"

#include "nrv/ViewerActions.h"
#include "nrv/ViewerWindow.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/PortDialog.h"

namespace nrv
{

ProgramWindows::ProgramWindows(const QStringList& args)
    : ProgramWindows(args, [](const QStringList& a) { return std::make_unique<ViewerWindow>(a); })
{
}

ProgramWindows::ProgramWindows(const QStringList& args, const ViewerFactory& makeViewer)
{
    viewer_ = makeViewer(args);
    actions_ = std::make_unique<ViewerActions>(viewer_.get());
    // The load-characteristic editor and the port dialog live as long as the main window.
    windows::loadCharacteristicEditor = new windows::LoadCharacteristicEditor(
        windows::LoadCharacteristicEditor::Program::Nrv, nullptr, viewer_.get());
    windows::portDialog = new windows::PortDialog(viewer_.get());
}

ProgramWindows::~ProgramWindows()
{
    actions_.reset();
    viewer_.reset();
    windows::loadCharacteristicEditor = nullptr;
    windows::portDialog = nullptr;
}

} // namespace nrv
