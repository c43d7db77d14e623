#include "nrv/PageControls.h"
#include "nrv/ViewerWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace nrv
{

void ViewerWindow::buildModesPage()
{
    auto* layout = new QHBoxLayout(modesPage);
    reachZonesGrid = new QTableWidget(16, 3, modesPage);
    reachZonesGrid->setObjectName(QStringLiteral("sgVylet"));
    reachCorrectionGrid = new QTableWidget(6, 2, modesPage);
    reachCorrectionGrid->setObjectName(QStringLiteral("sgDeltaL"));
    for (QTableWidget* g : {reachZonesGrid, reachCorrectionGrid}) {
        g->verticalHeader()->setVisible(false);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(g);
    }
}

} // namespace nrv
