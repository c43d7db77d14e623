#pragma once
#include <QStringList>
#include <memory>

#include "nrv/ProgramState.h"

namespace windows
{
class LoadCharacteristicEditor;
class PortDialog;
} // namespace windows

namespace nrv
{

class ViewerWindow;
class ViewerActions;
class InstallerDialog;

// The program: its state, the shown recorder and its windows, created in their fixed order; destroying it
// closes the windows first, then drops the state they used.
class ProgramWindows
{
public:
    // args: the command-line parameters without the program itself.
    explicit ProgramWindows(const QStringList& args);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    ProgramState& state() { return state_; }
    RecorderDocument& document() { return document_; }
    ViewerWindow& viewer() { return *viewer_; }
    ViewerActions& actions() { return *actions_; }
    InstallerDialog& installer() { return *installer_; }
    windows::LoadCharacteristicEditor& loadCharacteristicEditor() { return *loadCharacteristicEditor_; }
    windows::PortDialog& portDialog() { return *portDialog_; }

private:
    ProgramState state_;
    RecorderDocument document_;
    std::unique_ptr<ViewerWindow> viewer_;
    std::unique_ptr<ViewerActions> actions_;
    InstallerDialog* installer_ = nullptr; // a child of the viewer
    windows::LoadCharacteristicEditor* loadCharacteristicEditor_ = nullptr; // a child of the viewer
    windows::PortDialog* portDialog_ = nullptr;                             // a child of the viewer
};

} // namespace nrv
