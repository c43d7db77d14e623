#include "nrv/PageControls.h"
#include "nrv/ViewerWindow.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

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
    auto* capacity = new QGroupBox(QStringLiteral(" Грузоподъёмность, т "), modesPage);
    auto* capacityForm = new QFormLayout(capacity);
    craneCapacitySpin = new QDoubleSpinBox(capacity);
    craneCapacitySpin->setObjectName(QStringLiteral("eSumGruz"));
    craneCapacitySpin->setDecimals(1);
    craneCapacitySpin->setRange(-999999.9, 999999.9);
    craneCapacitySpin->setSingleStep(1);
    capacityForm->addRow(QStringLiteral("Кран"), craneCapacitySpin);
    capacity->setEnabled(false); // the page is edited only with "Изменить параметры программы"
    layout->addWidget(capacity, 0, Qt::AlignTop);
}

void ViewerWindow::showCraneCapacity()
{
    const float capacity = image.modeRecord(0).SumGruz;
    craneCapacitySpin->setValue(std::isfinite(capacity) ? capacity : 0.0);
}

} // namespace nrv
