#pragma once
#include <QString>
#include <QStringList>

class QPrinter;

namespace platform
{

// What the programs ask of the desktop: open a document or folder with its program, print an HTML
// document, sound the system beep. Tests install RecordingShell so that nothing opens.
class ShellService
{
public:
    virtual ~ShellService() = default;
    // False when the desktop could not open it.
    virtual bool openDocument(const QString& path) = 0;
    // Prints an HTML file through the print dialog; false when it was cancelled or failed.
    virtual bool printDocument(const QString& path) = 0;
    virtual void beep() = 0;
};

// The installed service (the Qt one unless another was installed).
ShellService& shell();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setShell(ShellService* service);

bool OpenDocument(const QString& path);
bool PrintDocument(const QString& path);
void Beep();

// An HTML file as text, decoded by the charset its head declares (Windows-1251 protocols included);
// a null text when the file cannot be read.
QString ReadHtmlFile(const QString& path);
// Lays the HTML out on the printer's pages; false when the printer cannot be used.
bool PrintHtml(const QString& html, QPrinter& printer);

// Qt implementation. In a headless run (the offscreen platform) it never starts another program and
// shows no print dialog: it reports failure instead.
class QtShell : public ShellService
{
public:
    bool openDocument(const QString& path) override;
    bool printDocument(const QString& path) override;
    void beep() override;
};

// Records every request and answers with `result`; installs itself for its lifetime.
class RecordingShell : public ShellService
{
public:
    RecordingShell();
    ~RecordingShell() override;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    bool openDocument(const QString& path) override;
    bool printDocument(const QString& path) override;
    void beep() override;

    QStringList opened;
    QStringList printed;
    int beeps = 0;
    bool result = true;

private:
    ShellService* previous_;
};

} // namespace platform
