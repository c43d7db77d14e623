#pragma once
#include "reports/ReportSource.h"

class QAbstractItemView;
class QWidget;

namespace nrv
{

class ViewerWindow;
struct PeriodControls;

// The protocol writers' view of the viewer: the controls that show each field and list, named by the
// window, the period page's controls and the recorder document (its image and classification).
class ViewerReportSource : public reports::ReportSource
{
public:
    ViewerReportSource(const ViewerWindow& viewer, const PeriodControls& period);

    QString text(reports::Field field) const override;
    QDate installationDate() const override;
    int rowCount(reports::List list) const override;
    reports::ListRow row(reports::List list, int index) const override;
    std::uint8_t imageByte(std::size_t offset) const override;
    double mechanismHours(int mechanism) const override;
    QString applicationTitle() const override;
    void showFailure(const std::exception& failure) const override;

    // The control that shows a field and the view that shows a list; null while the window has none.
    const QWidget* control(reports::Field field) const;
    const QAbstractItemView* view(reports::List list) const;

private:
    const ViewerWindow& viewer_;
    const PeriodControls& period_;
};

} // namespace nrv
