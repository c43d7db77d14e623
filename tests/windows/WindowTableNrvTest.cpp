#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeView>
#include <iostream>
#include <optional>

#include "nrv/DataFiles.h"
#include "nrv/IdentificationDialog.h"
#include "nrv/InstallerDialog.h"
#include "nrv/ModesPage.h"
#include "nrv/OperativePage.h"
#include "nrv/RecordLists.h"
#include "nrv/ServicePage.h"
#include "nrv/ViewerWindow.h"
#include "platform/Modal.h"
#include "tests/nrv/ReaderFixture.h"
#include "tests/windows/WindowTableRows.h"
#include "windows/LoadCharacteristicEditor.h"
#include "windows/ModePage.h"
#include "windows/PortDialog.h"

namespace
{

windowtable::TableRules Rules()
{
    windowtable::TableRules rules = windowtable::BaseRules();
    // The mode page's relay group is captioned " Функции управления реле Р1, Р2, Р3 ,P4", its last P Latin.
    rules.latinAllowed << QRegularExpression(QStringLiteral("(?<![A-Za-z0-9]),P4(?![A-Za-z0-9])"));
    return rules;
}

// NRV's windows, made by the program's own creation code and opened as the engineer opens them, the
// recorder image coming from a reader simulator on a pseudo-terminal.
class WindowTableNrv : public nrvtest::ReaderFixture,
                       public ::testing::WithParamInterface<windowtable::Row<WindowTableNrv>>
{
public:
    using ReaderFixture::actions;
    using ReaderFixture::prompts;
    using ReaderFixture::viewer;

    void SetUp() override
    {
        nrvtest::ReaderFixture::SetUp();
        looker.emplace(QStringLiteral("NRV"), Rules());
        // The port dialog picks the simulator's port, the identification dialog is filled and accepted,
        // as the engineer does once they have been looked at.
        looker->whileShown["Form8"] = [this](QDialog* d) {
            auto* ports = static_cast<windows::PortDialog*>(d);
            ports->selectItem(ports->items().indexOf(reader->portPath()));
            ports->chooseButton->click();
        };
        looker->whileShown["fIdent"] = [](QDialog* d) {
            auto* ident = static_cast<nrv::IdentificationDialog*>(d);
            ident->operatorEdit->setText(QStringLiteral("Иванов И.И."));
            ident->okButton->click();
        };
    }

    void TearDown() override
    {
        looker.reset();
        nrvtest::ReaderFixture::TearDown();
    }

    void showViewer()
    {
        viewer().show();
        ASSERT_TRUE(windowtable::WaitUntilShown(&viewer()));
    }

    // The simulator's image opened from a data file, as "Открыть" opens it.
    void openDataFile()
    {
        showViewer();
        const QString path = dir.filePath(QStringLiteral("sample.nrv2"));
        QString error;
        ASSERT_TRUE(nrv::WriteDataFile(path, image, error)) << error.toStdString();
        prompts.answerOpenFile(path);
        actions().openDataFile();
        ASSERT_TRUE(viewer().document().loaded);
    }

    void loadFromReader()
    {
        showViewer();
        actions().loadFromReader();
        ASSERT_TRUE(viewer().document().loaded);
        windowtable::WaitForLink();
    }

    // A work cycle whose operative data the image holds, as a click on its row opens it.
    void openOperativeViewer()
    {
        QTreeView* list = viewer().operativePage->workCycleList;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex item = list->model()->index(row, 0);
            if (item.data(nrv::kStateImageRole).toInt() == nrv::kStateImageOperative &&
                !item.data().toString().isEmpty()) {
                list->setCurrentIndex(item);
                viewer().operativePage->openOperativeData(list);
                return;
            }
        }
        ADD_FAILURE() << "no work cycle with operative data";
    }

    std::optional<windowtable::WindowLooker> looker;
};

const windowtable::Row<WindowTableNrv> kRows[] = {
    {"ViewerEmpty",
     [](WindowTableNrv& t) {
         t.showViewer();
         t.looker->look(&t.viewer(), QStringLiteral("started without data"));
     },
     {"fMain"}},
    {"ViewerOpenedFileEveryPage",
     [](WindowTableNrv& t) {
         t.openDataFile();
         t.looker->look(&t.viewer(), QStringLiteral("data file opened"));
     },
     {"fMain"}},
    {"ViewerLoadedFromReaderEveryPage",
     [](WindowTableNrv& t) {
         t.loadFromReader();
         t.looker->look(&t.viewer(), QStringLiteral("loaded from the reader"));
     },
     {"Form8", "fMain"}},
    {"OperativeViewer",
     [](WindowTableNrv& t) {
         t.openDataFile();
         t.openOperativeViewer();
     },
     {"fOper"}},
    {"LoadEditor",
     [](WindowTableNrv& t) {
         t.openDataFile();
         t.viewer().modesPage->modeSettings->openLoadEditor();
     },
     {"fMakeGruz"}},
    {"LoadEditorAfterReaderLoad",
     [](WindowTableNrv& t) {
         t.loadFromReader();
         t.viewer().modesPage->modeSettings->openLoadEditor();
     },
     {"Form8", "fMakeGruz"}},
    {"NormalisationCorrection",
     [](WindowTableNrv& t) {
         t.openDataFile();
         t.viewer().servicePage->normalisationCheck->setChecked(true);
     },
     {"fNormir"}},
    {"Installer",
     [](WindowTableNrv& t) {
         t.openDataFile();
         platform::ShowModal(t.viewer().installerDialog());
     },
     {"fYstanovcshik"}},
    {"WriteToReader",
     [](WindowTableNrv& t) {
         t.openDataFile();
         t.viewer().servicePage->adjusterNameEdit->setText(QStringLiteral("Иванов И.И."));
         // A recorder opened from a file is written only once the engineer confirms its serial number.
         t.prompts.answerBox(platform::MsgResult::Yes);
         t.prompts.expectMessage();
         t.actions().writeToReader();
     },
     {"Form8", "fIdent"}},
};

WINDOW_TABLE_TEST(WindowTableNrv, kRows);

} // namespace
