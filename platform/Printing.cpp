#include "platform/Printing.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextDocument>

namespace platform
{

namespace
{

QtPrinting qtPrinting;
PrintService* installed = nullptr;

// The print dialog over the active window; false when the user cancelled it.
bool ChoosePrinter(QPrinter& printer)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

PrintService& printing()
{
    return installed ? *installed : qtPrinting;
}
void setPrinting(PrintService* service)
{
    installed = service;
}

bool PrintDocument(const QString& path)
{
    const QString html = ReadHtmlFile(path);
    if (html.isNull())
        return false;
    return printing().printHtml(html, QFileInfo(path).fileName());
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

bool PrintPicture(const QPixmap& picture, QPrinter& printer)
{
    if (!printer.isValid() || picture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    QSize size = picture.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
    painter.end();
    return printer.printerState() != QPrinter::Error;
}

bool QtPrinting::printHtml(const QString& html, const QString& documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    if (!ChoosePrinter(printer))
        return false;
    return PrintHtml(html, printer);
}

bool QtPrinting::printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                              const QString& documentName)
{
    QPrinter printer;
    printer.setDocName(documentName);
    printer.setPageOrientation(orientation);
    if (!ChoosePrinter(printer))
        return false;
    return PrintPicture(picture, printer);
}

} // namespace platform
