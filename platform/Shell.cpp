#include "platform/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace platform
{

namespace
{

QtShell qtShell;
ShellService* installed = nullptr;

} // namespace

ShellService& shell()
{
    return installed ? *installed : qtShell;
}
void setShell(ShellService* service)
{
    installed = service;
}

bool OpenDocument(const QString& path)
{
    return shell().openDocument(path);
}
void Beep()
{
    shell().beep();
}

bool QtShell::openDocument(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void QtShell::beep()
{
    QApplication::beep();
}

} // namespace platform
