#pragma once
// Typing into the load-characteristic editor as the engineer does, and how a program's editor must react.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "tests/windows/LoadTableTestOwner.h"
#include "testsupport/TestSupport.h"
#include "windows/LoadCharacteristicEditor.h"

namespace loadeditortest
{

inline void TypeInto(QWidget* target, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch == u'\b' ? Qt::Key_Backspace : 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
    }
}

// Opens the cell editor of the grid at (col, row) and types into it, as the user would.
inline void TypeIntoCell(QTableWidget* grid, int col, int row, const QString& text)
{
    grid->setCurrentCell(row, col);
    grid->editItem(grid->item(row, col));
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    TypeInto(editor, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // The delegate commits and closes the editor through queued calls.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows::GridCell(*grid, col, row), text);
}

struct ExpectedLoadEditor {
    bool followsTyping;             // a load typed into row 1 shows in row 2 at once
    bool calculatesOnlyAfterAnEdit; // "Вычислить" disabled until the grid is edited
};

inline void ExpectLoadEditorReacts(const windows::LoadCharacteristicEditorProfile& profile,
                                   const ExpectedLoadEditor& expected)
{
    testsupport::Prompts prompts;
    testsupport::LoadTableTestOwner owner;
    owner.setTable({{"1,5", "11"}, {"2", "11"}, {"4", "7"}, {"8", "6,5"}});
    windows::LoadCharacteristicEditor form(profile, &owner);
    form.loadFromOwner();
    EXPECT_EQ(form.calculateButton->isEnabled(), !expected.calculatesOnlyAfterAnEdit);
    form.calculate();
    EXPECT_EQ(form.calculateButton->isEnabled(), !expected.calculatesOnlyAfterAnEdit);
    form.show();
    TypeIntoCell(form.tableGrid, 2, 1, "12");
    EXPECT_EQ(windows::GridCell(*form.tableGrid, 2, 2), expected.followsTyping ? "12" : "11");
    EXPECT_EQ(form.calculateButton->isEnabled(), expected.followsTyping || !expected.calculatesOnlyAfterAnEdit);
    form.hide();
}

} // namespace loadeditortest
