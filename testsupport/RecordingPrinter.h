#pragma once
#include <QList>
#include <QSize>
#include <QString>

#include "platform/Printing.h"

namespace platform
{

// Records every print job instead of showing a print dialog; `result` false answers as a cancelled
// dialog. With a `pdfPath`, each job is also laid out into that PDF file (the last job wins), so a test
// can look at the pages; a file that cannot be written fails the job. Installs itself for its lifetime
// and restores the service it replaced.
class RecordingPrinter : public PrintService
{
public:
    struct Job {
        QString documentName;
        QString html;      // documents
        QSize pictureSize; // charts
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
    };

    RecordingPrinter();
    ~RecordingPrinter() override;
    RecordingPrinter(const RecordingPrinter&) = delete;
    RecordingPrinter& operator=(const RecordingPrinter&) = delete;

    PrintResult printHtml(const QString& html, const QString& documentName,
                          const PrintProgress& progress) override;
    PrintResult printPicture(const QPixmap& picture, QPageLayout::Orientation orientation,
                             const QString& documentName) override;

    QList<Job> jobs;
    bool result = true;
    QString pdfPath;

private:
    PrintService* previous_;
};

} // namespace platform
