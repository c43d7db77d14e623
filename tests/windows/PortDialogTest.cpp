/*
 * Checks a frameless dialog that lists serial ports, opens below the button it is anchored to, and
 * reports the choice as an index. Ports and anchor are set before show(), because the position and
 * the preselected first row are read right after it. Either button ends the round: result() and
 * chosenIndex() stay readable while the listed items are gone, so the ports must be set again
 * before the next show().
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>

#include "windows/PortDialog.h"

using windows::PortDialog;

namespace
{

TEST(PortDialog, ListsThePortsAndPlacesItselfBelowTheButton)
{
    QWidget owner;
    owner.resize(400, 300);
    auto* button = new QToolButton(&owner);
    button->setGeometry(30, 10, 60, 40);
    owner.show();
    PortDialog dialog(&owner);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Form8"));
    EXPECT_EQ(dialog.portGroup->objectName(), QStringLiteral("sRadioGroup1"));
    EXPECT_EQ(dialog.portGroup->title(), QStringLiteral("Выбрать СОМ порт"));
    EXPECT_EQ(dialog.chooseButton->text(), QStringLiteral("Выбрать"));
    EXPECT_EQ(dialog.cancelButton->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);

    dialog.setPorts(
        {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/pts/4"), QStringLiteral("/dev/ttyS0")});
    dialog.setAnchor(button);
    dialog.show();
    EXPECT_EQ(dialog.pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(dialog.selectedIndex(), 0);
    // A lower bound: 20 pixels for each of the three rows, the two panels at their size hints, and
    // 17 more.
    EXPECT_GE(dialog.height(), 3 * 20 + dialog.choosePanel->sizeHint().height() +
                                   dialog.cancelPanel->sizeHint().height() + 17);
    EXPECT_EQ(dialog.items().size(), 3);

    dialog.selectItem(2);
    dialog.chooseButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Read after the click, when the rows are already gone, so the index must be stored apart from
    // them.
    EXPECT_EQ(dialog.chosenIndex(), 2);
    EXPECT_TRUE(dialog.items().isEmpty()) << "each choice lists the ports anew";
}

TEST(PortDialog, ButtonNearTheScreensEdgeKeepsTheListOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The button's lower edge lands 10 pixels above the owner's (60 - 10 - 40), which itself lies
    // at the screen's bottom. A list placed straight below the button would run off the screen.
    owner.setGeometry(screen.right() - 100, screen.bottom() - 60, 100, 60);
    auto* button = new QToolButton(&owner);
    button->setGeometry(30, 10, 60, 40);
    owner.show();
    PortDialog dialog(&owner);
    dialog.setPorts({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
    dialog.setAnchor(button);
    dialog.show();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.cancelButton->click();
}

TEST(PortDialog, CancelAndAnEmptyListChooseNothing)
{
    PortDialog dialog;
    dialog.setPorts({QStringLiteral("/dev/ttyUSB0")});
    dialog.show();
    dialog.cancelButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.chosenIndex(), -1);
    EXPECT_TRUE(dialog.items().isEmpty());

    dialog.setPorts({});
    dialog.show();
    // Accepting an empty list is still Accepted, so a caller has to test chosenIndex() for -1 as
    // well as the result.
    dialog.chooseButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenIndex(), -1);
}

} // namespace
