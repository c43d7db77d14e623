#pragma once
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "nrv/Classification.h"
#include "records/RecorderImage.h"
#include "reports/ReportSource.h"

namespace nrv
{

// The protocol writers' view of the viewer window: its controls found by their component names (the
// objectNames), the recorder image it holds and its classification. Controls of other windows (the
// installer dialog has edits of the same names) are never taken.
class ViewerReportSource : public reports::ReportSource
{
public:
    ViewerReportSource(QWidget* window, const records::TRecorderImage& image,
                       const ClassificationResults& classification);

    QString text(const QString& control) const override;
    QDate date(const QString& control) const override;
    int rowCount(const QString& list) const override;
    reports::ListRow row(const QString& list, int index) const override;
    std::uint8_t imageByte(std::size_t offset) const override;
    double mechanismHours(int mechanism) const override;
    QString applicationTitle() const override;

private:
    QWidget* control(const QString& name) const;

    QPointer<QWidget> window_;
    const records::TRecorderImage& image_;
    const ClassificationResults& classification_;
    mutable QHash<QString, QPointer<QWidget>> controls_;
    mutable bool indexed_ = false;
};

} // namespace nrv
