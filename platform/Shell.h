#pragma once
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace platform
{

// Told, at most once, why the desktop did not open a document or folder; the reason is for the user.
using OpenFailed = std::function<void(const QString& reason)>;

// What the programs ask of the desktop: open a document or folder with its program, sound the system
// beep.
class ShellService
{
public:
    virtual ~ShellService() = default;
    // Hands the path to the desktop and returns at once; when the desktop turns out not to have opened it,
    // `failed` is called from the event loop (or before returning, when nothing could be started), unless
    // `context` has gone by then.
    virtual void openDocument(const QString& path, QObject* context, OpenFailed failed) = 0;
    virtual void beep() = 0;
};

// The installed service (the Qt one unless another was installed).
ShellService& shell();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setShell(ShellService* service);

void OpenDocument(const QString& path, QObject* context, OpenFailed failed);
void Beep();

// Qt implementation: the desktop's opener, judged by its exit status.
class QtShell : public ShellService
{
public:
    void openDocument(const QString& path, QObject* context, OpenFailed failed) override;
    void beep() override;

    // The program that opens a file or folder with the desktop's program for it.
    QString opener = QStringLiteral("xdg-open");
    // Openers started and not yet judged.
    int openersRunning() const { return *running_; }

private:
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

} // namespace platform
