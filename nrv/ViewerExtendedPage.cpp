/*
 * Builds the window's tab set of extended sheets and fills three of them: port configuration, data
 * image and limiter text. buildExtendedPage creates the sheet widgets, so it has to run before
 * buildLimiterTextSheet, which lays its text box out on limiterInfoSheet.
 */
#include "nrv/ImageHexPage.h"
#include "nrv/PageControls.h"
#include "nrv/SettingsSheets.h"
#include "nrv/ViewerWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace nrv
{

using namespace controls;

void ViewerWindow::buildExtendedPage()
{
    auto* layout = new QVBoxLayout(extendedPage);
    extendedPages = new QTabWidget(extendedPage);
    extendedPages->setObjectName(QStringLiteral("PageControlExtended"));
    layout->addWidget(extendedPages);
    portConfigurationSheet =
        addSheet(extendedPages, "sTabSheet2", QStringLiteral("Конфигурация портов Ввода-Вывода"));
    globalSettingsSheet = addSheet(extendedPages, "sTabSheet3", QStringLiteral("Глобальные настройки"));
    limiterInfoSheet = addSheet(extendedPages, "sTabSheet6", QStringLiteral("Информация об ограничителе"));
    dataImageSheet = addSheet(extendedPages, "sTabSheetImage", QStringLiteral("Образ данных"));
    // The tab is found through its sheet, not by a fixed number, so reordering the addSheet calls
    // cannot hide the wrong one. The hidden sheet still exists and keeps its index.
    extendedPages->setTabVisible(extendedPages->indexOf(globalSettingsSheet), false);
    imageHexPage = new ImageHexPage(image, dataImageSheet);
    auto* imageLayout = new QVBoxLayout(dataImageSheet);
    // Narrow margins: at the window's smallest size the byte columns and the whole legend just fit.
    imageLayout->setContentsMargins(2, 2, 2, 2);
    imageLayout->addWidget(imageHexPage);

    portConfiguration = new PortConfigurationSheet(*this, portConfigurationSheet);
    // The window keeps its own copies of the sheet's box entries. std::copy checks no bounds, so
    // inputPortBoxes and outputPortBoxes must be at least as long as the sheet's inputs and
    // outputs.
    std::copy(portConfiguration->inputs.begin(), portConfiguration->inputs.end(), inputPortBoxes.begin());
    std::copy(portConfiguration->outputs.begin(), portConfiguration->outputs.end(), outputPortBoxes.begin());
}

void ViewerWindow::buildLimiterTextSheet()
{
    auto* layout = new QVBoxLayout(limiterInfoSheet);
    auto* group = makeGroup(limiterInfoSheet, "gbINFO", QStringLiteral("Информация об ограничителе"));
    auto* inner = new QVBoxLayout(group);
    limiterInfoText = new QPlainTextEdit(group);
    limiterInfoText->setObjectName(QStringLiteral("mINFO"));
    limiterInfoText->setReadOnly(true);
    inner->addWidget(limiterInfoText);
    layout->addWidget(group);
}

} // namespace nrv
