#include "platform/Shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextDocument>
#include <QUrl>

namespace platform
{

namespace
{

QtShell qtShell;
ShellService* installed = nullptr;

bool Headless()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen") ||
           qgetenv("QT_QPA_PLATFORM") == "offscreen";
}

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
bool PrintDocument(const QString& path)
{
    return shell().printDocument(path);
}
void Beep()
{
    shell().beep();
}

QString ReadHtmlFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

bool PrintHtml(const QString& html, QPrinter& printer)
{
    if (!printer.isValid())
        return false;
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool QtShell::openDocument(const QString& path)
{
    if (Headless() || !QFileInfo::exists(path))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool QtShell::printDocument(const QString& path)
{
    if (Headless())
        return false;
    const QString html = ReadHtmlFile(path);
    if (html.isNull())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QFileInfo(path).fileName());
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return PrintHtml(html, printer);
}

void QtShell::beep()
{
    QApplication::beep();
}

RecordingShell::RecordingShell() : previous_(installed)
{
    setShell(this);
}
RecordingShell::~RecordingShell()
{
    setShell(previous_);
}

bool RecordingShell::openDocument(const QString& path)
{
    opened << path;
    return result;
}

bool RecordingShell::printDocument(const QString& path)
{
    printed << path;
    return result;
}

void RecordingShell::beep()
{
    ++beeps;
}

} // namespace platform
