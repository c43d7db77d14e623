#pragma once
#include <QString>

namespace platform
{

// What the programs ask of the desktop: open a document or folder with its program, sound the system
// beep.
class ShellService
{
public:
    virtual ~ShellService() = default;
    // False when the desktop could not open it.
    virtual bool openDocument(const QString& path) = 0;
    virtual void beep() = 0;
};

// The installed service (the Qt one unless another was installed).
ShellService& shell();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setShell(ShellService* service);

bool OpenDocument(const QString& path);
void Beep();

// Qt implementation: the desktop's program for the file's type.
class QtShell : public ShellService
{
public:
    bool openDocument(const QString& path) override;
    void beep() override;
};

} // namespace platform
