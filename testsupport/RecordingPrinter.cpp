/*
 * Takes the place of the print service and turns each print call into an entry in `jobs`, then
 * answers it from `result` and `pdfPath`. The job is appended before either is looked at, so
 * cancelled and failed jobs are recorded too.
 */
#include "testsupport/RecordingPrinter.h"

#include <QPixmap>
#include <QPrinter>

namespace platform
{

namespace
{

void ToPdf(QPrinter& printer, const QString& path, QPageLayout::Orientation orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(orientation);
}

} // namespace

// The old service must be read before setPrinting() runs, or `previous_` would point to this
// object. Nested instances have to end in reverse order, as each puts back the one it found.
RecordingPrinter::RecordingPrinter() : previous_(&printing())
{
    setPrinting(this);
}
RecordingPrinter::~RecordingPrinter()
{
    setPrinting(previous_);
}

PrintResult RecordingPrinter::printHtml(const QString& html, const QString& documentName,
                                        const PrintProgress& progress)
{
    jobs.append(Job{documentName, html, QSize(), QPageLayout::Portrait});
    if (!result)
        return PrintResult::cancelled();
    if (!pdfPath.isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        SetDocumentPage(printer);
        if (!PrintHtml(html, printer, progress))
            return PrintResult::failed(PrintFailure(printer));
    }
    return {};
}

PrintResult RecordingPrinter::printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                                           const QString& documentName)
{
    jobs.append(Job{documentName, QString(), picture.size(), orientation});
    if (!result)
        return PrintResult::cancelled();
    if (!pdfPath.isEmpty()) {
        // Pictures use QPrinter's default screen resolution, documents HighResolution.
        QPrinter printer;
        ToPdf(printer, pdfPath, orientation);
        if (!PrintPicture(picture, printer))
            return PrintResult::failed(PrintFailure(printer));
    }
    return {};
}

} // namespace platform
