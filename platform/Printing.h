#pragma once
#include <QPageLayout>
#include <QString>

class QPixmap;
class QPrinter;

namespace platform
{

// Printing of documents (HTML protocols) and charts: the user picks the printer in the print dialog.
class PrintService
{
public:
    virtual ~PrintService() = default;
    // Lays the HTML out on the chosen printer's pages; false when the dialog was cancelled or printing
    // failed. `documentName` is the job's name in the printer queue.
    virtual bool printHtml(const QString& html, const QString& documentName) = 0;
    // Prints the picture on one page in the given orientation, scaled to the page keeping its
    // proportions; false when the dialog was cancelled or printing failed.
    virtual bool printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                              const QString& documentName) = 0;
};

// The installed service (the Qt one unless another was installed).
PrintService& printing();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setPrinting(PrintService* service);

// Prints an HTML file (decoded as ReadHtmlFile does) through the installed service; false when the
// file cannot be read, the dialog was cancelled or printing failed.
bool PrintDocument(const QString& path);

// An HTML file as text, decoded by the charset its head declares (Windows-1251 protocols included);
// a null text when the file cannot be read.
QString ReadHtmlFile(const QString& path);
// Lays the HTML out on the printer's pages; false when the printer cannot be used.
bool PrintHtml(const QString& html, QPrinter& printer);
// Draws the picture on one page of the printer, scaled to the page keeping its proportions; false when
// the printer cannot be used or the picture is empty.
bool PrintPicture(const QPixmap& picture, QPrinter& printer);

// Qt implementation: the print dialog, then the chosen printer.
class QtPrinting : public PrintService
{
public:
    bool printHtml(const QString& html, const QString& documentName) override;
    bool printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                      const QString& documentName) override;
};

} // namespace platform
