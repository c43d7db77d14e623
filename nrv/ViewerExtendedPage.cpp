#include "nrv/ImageHexPage.h"
#include "nrv/PageControls.h"
#include "nrv/ViewerWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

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
    extendedPages->setTabVisible(extendedPages->indexOf(globalSettingsSheet), false);
    imageHexPage = new ImageHexPage(image, dataImageSheet);
    (new QVBoxLayout(dataImageSheet))->addWidget(imageHexPage);

    auto* grid = new QHBoxLayout(portConfigurationSheet);
    auto* inputs = new QVBoxLayout;
    auto* outputs = new QVBoxLayout;
    grid->addLayout(inputs);
    grid->addLayout(outputs);
    for (std::size_t i = 0; i < inputPortBoxes.size(); ++i) {
        inputPortBoxes[i] = new QComboBox(portConfigurationSheet);
        inputPortBoxes[i]->setObjectName(QStringLiteral("In%1").arg(i + 1));
        inputs->addWidget(inputPortBoxes[i]);
    }
    for (std::size_t i = 0; i < outputPortBoxes.size(); ++i) {
        outputPortBoxes[i] = new QComboBox(portConfigurationSheet);
        outputPortBoxes[i]->setObjectName(QStringLiteral("out%1").arg(i + 1));
        outputs->addWidget(outputPortBoxes[i]);
    }
    inputPortBoxes[0]->addItems({QStringLiteral("Не используется"), QStringLiteral("---"),
                                 QStringLiteral("---"), QStringLiteral("Режим экскаватора"),
                                 QStringLiteral("Блокировка")});
    for (int k = 1; k <= 8; ++k)
        outputPortBoxes[0]->addItem(QStringLiteral("Out %1").arg(k));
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
