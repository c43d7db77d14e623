#pragma once
#include <QStringList>
#include <functional>
#include <memory>

namespace nrv
{

class ViewerWindow;
class ViewerActions;

// The program's windows, created in their fixed order; destroying it closes them all.
class ProgramWindows
{
public:
    // args: the command-line parameters without the program itself.
    explicit ProgramWindows(const QStringList& args);
    // The same windows around a main window that makeViewer builds from the arguments (a window that
    // also records what it does, say); the program itself builds a plain ViewerWindow.
    using ViewerFactory = std::function<std::unique_ptr<ViewerWindow>(const QStringList& args)>;
    ProgramWindows(const QStringList& args, const ViewerFactory& makeViewer);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    ViewerWindow& viewer() { return *viewer_; }
    ViewerActions& actions() { return *actions_; }

private:
    std::unique_ptr<ViewerWindow> viewer_;
    std::unique_ptr<ViewerActions> actions_;
};

} // namespace nrv
