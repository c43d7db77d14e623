/*
 * Builds the page's inner tabs and gives access to their controls through plain pointers. The
 * constructor only names the page; build creates the sheets, the hex table and the port boxes. The
 * other methods use those objects without checking the pointers, so build must run before them.
 */
#include "nrv/ExtendedPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "nrv/ImageHexPage.h"
#include "nrv/PageControls.h"
#include "nrv/SettingsSheets.h"
#include "nrv/ViewerWindow.h"

namespace nrv
{

using namespace controls;

ExtendedPage::ExtendedPage(QTabWidget* pages) : QWidget(pages)
{
    setObjectName(QStringLiteral("tsExtended"));
}

// Meant to run once per page, since it installs the page's layout and replaces the stored
// pointers.
void ExtendedPage::build(ViewerWindow& window)
{
    auto* layout = new QVBoxLayout(this);
    extendedPages = new QTabWidget(this);
    extendedPages->setObjectName(QStringLiteral("PageControlExtended"));
    layout->addWidget(extendedPages);
    portConfigurationSheet =
        addSheet(extendedPages, "sTabSheet2", QStringLiteral("Конфигурация портов Ввода-Вывода"));
    globalSettingsSheet = addSheet(extendedPages, "sTabSheet3", QStringLiteral("Глобальные настройки"));
    limiterInfoSheet = addSheet(extendedPages, "sTabSheet6", QStringLiteral("Информация об ограничителе"));
    dataImageSheet = addSheet(extendedPages, "sTabSheetImage", QStringLiteral("Образ данных"));
    // Only the tab is hidden: the sheet stays in the tab widget, so its pointer remains usable and
    // the sheets after it keep their indexes.
    extendedPages->setTabVisible(extendedPages->indexOf(globalSettingsSheet), false);
    imageHexPage = new ImageHexPage(window.document().image, dataImageSheet);
    auto* imageLayout = new QVBoxLayout(dataImageSheet);
    // Narrow margins: at the window's smallest size the byte columns and the whole legend just fit.
    imageLayout->setContentsMargins(2, 2, 2, 2);
    imageLayout->addWidget(imageHexPage);

    portConfiguration = new PortConfigurationSheet(window, portConfigurationSheet);
    // Copies pointers, so both arrays name the same boxes as the port sheet. The sheet must exist
    // by now and may have no more boxes than the arrays have places.
    std::copy(portConfiguration->inputs.begin(), portConfiguration->inputs.end(), inputPortBoxes.begin());
    std::copy(portConfiguration->outputs.begin(), portConfiguration->outputs.end(), outputPortBoxes.begin());
}

void ExtendedPage::buildLimiterTextSheet()
{
    // The layout goes onto the sheet that build left empty.
    auto* layout = new QVBoxLayout(limiterInfoSheet);
    auto* group = makeGroup(limiterInfoSheet, "gbINFO", QStringLiteral("Информация об ограничителе"));
    auto* inner = new QVBoxLayout(group);
    limiterInfoText = new QPlainTextEdit(group);
    limiterInfoText->setObjectName(QStringLiteral("mINFO"));
    limiterInfoText->setReadOnly(true);
    inner->addWidget(limiterInfoText);
    layout->addWidget(group);
}

void ExtendedPage::shareFirstPortItems()
{
    // The first input box and the first output box must hold their items before this runs. Only
    // the texts are taken over, not other item data.
    QStringList inputItems, outputItems;
    for (int i = 0; i < inputPortBoxes[0]->count(); ++i)
        inputItems << inputPortBoxes[0]->itemText(i);
    for (int i = 0; i < outputPortBoxes[0]->count(); ++i)
        outputItems << outputPortBoxes[0]->itemText(i);
    // Starts at 1 because box 0 is the source and keeps its selection. Clearing the other boxes
    // loses theirs, so port values have to be selected after this call.
    for (std::size_t i = 1; i < inputPortBoxes.size(); ++i) {
        inputPortBoxes[i]->clear();
        inputPortBoxes[i]->addItems(inputItems);
    }
    for (std::size_t i = 1; i < outputPortBoxes.size(); ++i) {
        outputPortBoxes[i]->clear();
        outputPortBoxes[i]->addItems(outputItems);
    }
}

void ExtendedPage::fillImageGrid(std::size_t start, const std::uint8_t* bytes, std::size_t length)
{
    imageHexPage->fill(start, bytes, length);
}

} // namespace nrv
