// Date edits, combo boxes and button groups that show a stored value none of their dates or items
// stands for.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "windows/OptionalDateEdit.h"
#include "windows/StoredValueField.h"

namespace
{

TEST(StoredChoiceField, ADayNumberThatNamesNoDateSaysWhatIsHeldUntilADateIsPicked)
{
    windows::OptionalDateEdit edit;
    // The date and the day number are handed over separately: the caller does the conversion, and
    // an invalid QDate marks a number that names no date. The number must then appear in the text,
    // up to the largest 32-bit value.
    struct Case {
        QDate date;
        std::uint32_t day;
        const char* shown;
    };
    const Case cases[] = {
        {QDate(2024, 3, 5), 45356, "05.03.2024"},
        {QDate(), 0, "В приборе: 0"},
        {QDate(), 0xFFFFFFFFu, "В приборе: 4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        windows::ShowStoredDay(&edit, c.date, c.day);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit.date(), c.date);
        // The second argument is the day number to use if the date was changed. 12345 matches none
        // of the dates here, so the result shows plainly which of the two numbers came back.
        EXPECT_EQ(windows::TakeStoredDay(&edit, 12345), c.day);
        // pick() only offers a date; the edit keeps the stored one until its owner accepts by
        // calling setDate().
        edit.pick(QDate(2020, 1, 2));
        EXPECT_EQ(windows::TakeStoredDay(&edit, 12345), c.day)
            << "a pick its owner did not take changes nothing";
        edit.setDate(QDate(2020, 1, 2));
        EXPECT_EQ(windows::TakeStoredDay(&edit, 12345), 12345u);
    }
}

TEST(StoredChoiceField, AComboSaysAValueNoItemStandsForUntilAnItemIsChosen)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Нет"), QStringLiteral("Один")});
    windows::ShowStoredIndex(&combo, 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.placeholderText(), QString());
    EXPECT_EQ(windows::TakeStoredIndex(&combo), 1);
    // 2 is the first index past the two items; the others lie further out on both sides.
    for (int stored : {2, -7, 127}) {
        SCOPED_TRACE(stored);
        windows::ShowStoredIndex(&combo, stored);
        // A combo box displays its placeholder only while no item is current, so the index has to
        // be -1 for the message to be seen.
        EXPECT_EQ(combo.currentIndex(), -1);
        EXPECT_EQ(combo.placeholderText(), QStringLiteral("В приборе: %1").arg(stored));
        EXPECT_EQ(windows::TakeStoredIndex(&combo), stored);
    }
    combo.setCurrentIndex(0);
    EXPECT_EQ(windows::TakeStoredIndex(&combo), 0);
}

// Radio buttons exclusive by themselves, and buttons of an exclusive button group.
TEST(StoredChoiceField, AGroupSaysAValueNoButtonStandsForUntilAButtonIsChecked)
{
    for (const bool inButtonGroup : {false, true}) {
        SCOPED_TRACE(inButtonGroup);
        QGroupBox group(QStringLiteral("Источник"));
        auto* first = new QRadioButton(&group);
        auto* second = new QRadioButton(&group);
        QButtonGroup buttonGroup;
        if (inButtonGroup) {
            buttonGroup.addButton(first);
            buttonGroup.addButton(second);
        }
        // A button's position in this list is the value it stands for.
        const QList<QAbstractButton*> buttons{first, second};
        windows::ShowStoredChoice(&group, buttons, 1);
        EXPECT_TRUE(second->isChecked());
        EXPECT_EQ(group.title(), QStringLiteral("Источник"));
        EXPECT_EQ(windows::TakeStoredChoice(&group, buttons), 1);

        // Qt does not let the checked button of an exclusive set be unchecked, so showing -3 has
        // to suspend the exclusivity. The clicks further down prove that it is restored.
        windows::ShowStoredChoice(&group, buttons, -3);
        EXPECT_FALSE(first->isChecked());
        EXPECT_FALSE(second->isChecked());
        EXPECT_EQ(group.title(), QStringLiteral("В приборе: -3"));
        EXPECT_EQ(windows::TakeStoredChoice(&group, buttons), -3);
        // The buttons stay exclusive.
        first->click();
        second->click();
        EXPECT_FALSE(first->isChecked());
        // The message borrows the group's title, so checking a button must bring the original
        // title back.
        EXPECT_EQ(group.title(), QStringLiteral("Источник"));
        EXPECT_EQ(windows::TakeStoredChoice(&group, buttons), 1);

        windows::ShowStoredChoice(&group, buttons, 2);
        EXPECT_EQ(group.title(), QStringLiteral("В приборе: 2"));
        // Going from a message straight to a value that has a button must restore the title as
        // well, without any click.
        windows::ShowStoredChoice(&group, buttons, 0);
        EXPECT_TRUE(first->isChecked());
        EXPECT_EQ(group.title(), QStringLiteral("Источник"));
    }
}

} // namespace
