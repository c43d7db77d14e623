#pragma once
#include <QStringList>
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
