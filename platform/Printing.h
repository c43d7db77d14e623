#pragma once
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPixmap;
class QPrinter;
class QTextDocument;

namespace platform
{

// How far a print job has come, in percent (0 to 100); called while the document is laid out and after
// every page, so that the caller can show it and let its window repaint.
using PrintProgress = std::function<void(int percent)>;

// How a print job ended. A job that failed after the print dialog says why, for the user.
struct PrintResult {
    enum Status { Printed, Cancelled, Failed };
    Status status = Printed;
    QString failure;

    bool printed() const { return status == Printed; }
    static PrintResult cancelled() { return {Cancelled, QString()}; }
    static PrintResult failed(const QString& why) { return {Failed, why}; }
};

// Printing of documents (HTML protocols) and charts: the user picks the printer in the print dialog.
class PrintService
{
public:
    virtual ~PrintService() = default;
    // Lays the HTML out on the chosen printer's pages. `documentName` is the job's name in the printer
    // queue.
    virtual PrintResult printHtml(const QString& html, const QString& documentName,
                                  const PrintProgress& progress) = 0;
    // Prints the picture on one page in the given orientation, scaled to the page keeping its
    // proportions.
    virtual PrintResult printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                                     const QString& documentName) = 0;
};

// The installed service (the Qt one unless another was installed).
PrintService& printing();
// Installs a service (nullptr restores the Qt one); the caller keeps ownership.
void setPrinting(PrintService* service);

// Prints an HTML file (decoded as ReadHtmlFile does) through the installed service; a file that cannot be
// read fails. The progress is reported, and the windows repaint, while the job is laid out and printed;
// clicks and keys that arrive meanwhile are dropped, not run once the job is done.
PrintResult PrintDocument(const QString& path, const PrintProgress& progress = {});

// An HTML file as text, decoded by the charset its head declares (Windows-1251 protocols included);
// a null text when the file cannot be read.
QString ReadHtmlFile(const QString& path);

// The page documents are printed on unless the user picks another: A4 portrait, with a wider left
// margin for binding.
void SetDocumentPage(QPrinter& printer);

// An HTML document laid out on the pages of a paint device. Tables span the printable width with
// columns as wide as their contents need; no word, number or date is broken inside; a table row is never
// split between pages, and the header rows of a table start every page it continues on. A table of data
// (one with header rows) whose rows would not keep to one line each across the page is set in a smaller
// type (not below 6 points). A column left blank for hand entries keeps the share of the width that the
// document gives it. A form line, a label and a run of underscores to write in, keeps to one line: its
// run is shortened to what the line has room for.
class DocumentPrintLayout
{
public:
    DocumentPrintLayout(const QString& html, QPagedPaintDevice& device, const PrintProgress& progress = {});
    ~DocumentPrintLayout();
    DocumentPrintLayout(const DocumentPrintLayout&) = delete;
    DocumentPrintLayout& operator=(const DocumentPrintLayout&) = delete;

    int pageCount() const;
    // The laid-out document and the size of one page's text area, in the device's pixels; pages follow
    // one another at this height in the document's coordinates.
    const QTextDocument& document() const { return *document_; }
    qreal pageWidth() const { return pageWidth_; }
    qreal pageHeight() const { return pageHeight_; }

    // Draws every page, numbered at its foot, on the device; false when it cannot be painted.
    bool print(const PrintProgress& progress = {});

private:
    QPagedPaintDevice& device_;
    std::unique_ptr<QTextDocument> document_;
    qreal pageWidth_ = 0;
    qreal pageHeight_ = 0;
};

// Lays the HTML out on the printer's pages; false when the printer cannot be used.
bool PrintHtml(const QString& html, QPrinter& printer, const PrintProgress& progress = {});
// Draws the picture on one page of the printer, scaled to the page keeping its proportions; false when
// the printer cannot be used or the picture is empty.
bool PrintPicture(const QPixmap& picture, QPrinter& printer);
// What the user is told when a job could not be printed on the chosen printer or file.
QString PrintFailure(const QPrinter& printer);

// Qt implementation: the print dialog, then the chosen printer.
class QtPrinting : public PrintService
{
public:
    PrintResult printHtml(const QString& html, const QString& documentName,
                          const PrintProgress& progress) override;
    PrintResult printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                             const QString& documentName) override;
};

} // namespace platform
