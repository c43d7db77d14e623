/*
 * Checks what UseRussianLanguage changes for the whole process: Qt's default locale, the date and
 * number formats that follow from it, and the texts of Qt's own message boxes and file dialogs.
 * The fixture sets US English first, so a pass cannot come from the machine's own settings, and
 * each case then makes the switch itself. Teardown switches again, which leaves Russian in force
 * for whatever runs next in the same process.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>

#include "platform/Application.h"
#include "platform/Regional.h"

using namespace platform;

namespace
{

// Starts each case from an English machine, as if LANG were en_US.
class RussianLanguage : public ::testing::Test
{
protected:
    // Resets the default locale alone. Translators that an earlier case installed on the
    // application stay where they are.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { UseRussianLanguage(); }

    // Qt marks a button's shortcut letter with '&', so "&Да" is compared as "Да" whichever letter
    // carries the mark. The text is taken by value, so remove() edits a copy.
    static QString plain(QString text) { return text.remove(QLatin1Char('&')); }
};

} // namespace

TEST_F(RussianLanguage, FormatsArePinnedToRussiaWhateverTheMachineSays)
{
    ASSERT_EQ(ShortDateFormat(), "M/d/yy"); // what an English machine gives
    EXPECT_TRUE(UseRussianLanguage());
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    EXPECT_EQ(QLocale().territory(), QLocale::Russia);
    EXPECT_EQ(ShortDateFormat(), "dd.MM.yyyy");
    EXPECT_EQ(DateToStr(QDate(2022, 6, 13)), "13.06.2022");
    EXPECT_EQ(DecimalSeparator(), QLatin1Char(','));
    // The mask asks for two decimals, so 2.5 gains a zero, and the comma is the separator checked
    // above.
    EXPECT_EQ(FormatFloat("0.00", 2.5), "2,50");
}

TEST_F(RussianLanguage, AnAmericanShortDateIsNotReadAsAnotherCentury)
{
    // On an English machine "12/14/22" reads as 14 December 1922.
    ASSERT_EQ(QDate::fromString("12/14/22", ShortDateFormat()), QDate(1922, 12, 14));
    UseRussianLanguage();
    // A null QDate is how a refused text shows, and two null dates compare equal. Against
    // "dd.MM.yyyy" the first text has the wrong separators, the second a two-digit year, the third
    // the wrong order, and the fourth a day that February lacks.
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"12/14/22", QDate()},
        {"14.12.22", QDate()},
        {"2022-12-14", QDate()},
        {"31.02.2022", QDate()},
        {"14.12.2022", QDate(2022, 12, 14)},
        {"01.01.2000", QDate(2000, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QDate::fromString(c.text, ShortDateFormat()), c.date) << c.text;
}

TEST_F(RussianLanguage, DateEditsShowRussianDates)
{
    UseRussianLanguage();
    QDateEdit edit(QDate(2022, 6, 13));
    EXPECT_EQ(edit.text(), "13.06.2022");
    QDateEdit blank;
    // An editor built without a date starts at Qt's default, 1 January 2000, so this text tests
    // the display format.
    EXPECT_EQ(blank.text(), "01.01.2000");
}

TEST_F(RussianLanguage, MessageBoxButtonsAreRussian)
{
    ASSERT_TRUE(UseRussianLanguage());
    QMessageBox box(QMessageBox::Question, "Вопрос", "Записать?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(plain(box.button(QMessageBox::Yes)->text()), "Да");
    EXPECT_EQ(plain(box.button(QMessageBox::No)->text()), "Нет");
    EXPECT_EQ(plain(box.button(QMessageBox::Cancel)->text()), "Отмена");
    EXPECT_EQ(plain(box.button(QMessageBox::Ok)->text()), "OK");
}

TEST_F(RussianLanguage, FileDialogsAreRussian)
{
    ASSERT_TRUE(UseRussianLanguage());
    QFileDialog dialog(nullptr, "Открыть");
    // The labels looked up next are children of Qt's own dialog, found by their object names; a
    // native dialog would not have them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* lookIn = dialog.findChild<QLabel*>("lookInLabel");
    const auto* fileName = dialog.findChild<QLabel*>("fileNameLabel");
    ASSERT_NE(lookIn, nullptr);
    ASSERT_NE(fileName, nullptr);
    // The exact wording belongs to Qt's translation, so the checks ask for a text that is not the
    // English one and holds Cyrillic letters.
    EXPECT_NE(lookIn->text(), "Look in:");
    EXPECT_NE(fileName->text(), "File name:");
    EXPECT_TRUE(lookIn->text().contains(QRegularExpression("[А-Яа-я]"))) << lookIn->text().toStdString();
    EXPECT_TRUE(fileName->text().contains(QRegularExpression("[А-Яа-я]"))) << fileName->text().toStdString();
}

TEST_F(RussianLanguage, CallingAgainDoesNotStackCatalogues)
{
    ASSERT_TRUE(UseRussianLanguage());
    ASSERT_TRUE(UseRussianLanguage());
    // Translators are counted among the application's direct children. Earlier fixtures in the
    // same process have made the switch too, so a call that added its set again would push the
    // count above 3.
    const QObjectList children = QCoreApplication::instance()->children();
    int translators = 0;
    for (const QObject* child : children)
        translators += child->inherits("QTranslator") ? 1 : 0;
    EXPECT_EQ(translators, 3);
}
