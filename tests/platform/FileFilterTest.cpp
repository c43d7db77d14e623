/*
 * Checks the translation of file filters written with | into the form Qt's file dialogs read,
 * first as text and then by its effect. The parameterised cases compare the strings QtFileFilter
 * returns; the dialog test hands its result to a QFileDialog over a temporary folder and compares
 * the names listed.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>

#include "platform/Dialogs.h"

namespace
{

struct FilterCase {
    // Becomes part of the generated test's name, so it has to be unique and made of ASCII letters
    // and digits.
    const char* name;
    QString given;
    QString expected;
};

class FileFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FileFilter, BecomesWhatQtsDialogsRead)
{
    EXPECT_EQ(platform::QtFileFilter(GetParam().given), GetParam().expected);
}

// Titles and patterns alternate between | signs and become entries joined by ;; while semicolons
// between patterns turn into blanks. An empty pattern becomes *, an empty title leaves the pattern
// bare, and text without | passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, FileFilter,
    ::testing::Values(
        FilterCase{"OneEntry", QStringLiteral("ZRT Data|*.wcf"), QStringLiteral("ZRT Data (*.wcf)")},
        FilterCase{"TwoEntries", QStringLiteral("Данные|*.nrv2|Все файлы|*.*"),
                   QStringLiteral("Данные (*.nrv2);;Все файлы (*.*)")},
        FilterCase{"SeveralPatterns", QStringLiteral("Тексты|*.txt;*.log"), QStringLiteral("Тексты (*.txt *.log)")},
        FilterCase{"PatternOnly", QStringLiteral("|*.wcf"), QStringLiteral("*.wcf")},
        FilterCase{"MissingPattern", QStringLiteral("Всё|"), QStringLiteral("Всё (*)")},
        FilterCase{"QtsOwnUnchanged", QStringLiteral("Файлы данных (*.nrv2)"), QStringLiteral("Файлы данных (*.nrv2)")},
        FilterCase{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<FilterCase>& c) { return std::string(c.param.name); });

// The names a non-native open dialog lists in dir under the filter, once its model has read the folder.
QStringList listedNames(const QString& dir, const QString& filter)
{
    QFileDialog dialog(nullptr, QString(), dir, filter);
    // Qt's own widgets are needed here, as a native dialog has no child view to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The view is found by the object name Qt gives it. If that fails, the marker returned below
    // makes the comparison fail with a readable text.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("<no list view>")};
    QStringList names;
    const QDeadlineTimer deadline(10000);
    // The file model reads the folder in the background, so events are processed in slices of up
    // to 50 ms until the folder sub appears or ten seconds have passed. The names are collected
    // anew on each pass, as rows may have been added or filtered since.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        // The folder holds one directory entry the filters never hide; the files follow it.
        if (names.contains(QStringLiteral("sub")))
            break;
    }
    // The folder only served as the sign that the list is filled; sorting makes the result
    // independent of the view's order.
    names.removeAll(QStringLiteral("sub"));
    names.sort();
    return names;
}

TEST(FileFilterDialog, TheProgramsFiltersListTheirFilesAndNoOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.wcf", "b.nrv2", "c.txt"}) {
        // Opening for writing creates the file, and empty files will do because the filter matches
        // names only.
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Has to exist before a dialog opens, or each listing would wait out its ten seconds.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The configuration files' filter as the configurator keeps it, and a data-file filter in Qt's form.
    EXPECT_EQ(listedNames(dir.path(), platform::QtFileFilter(QStringLiteral("ZRT Data|*.wcf"))),
              QStringList{QStringLiteral("a.wcf")});
    EXPECT_EQ(listedNames(dir.path(), platform::QtFileFilter(QStringLiteral("Файлы данных (*.nrv2)"))),
              QStringList{QStringLiteral("b.nrv2")});
}

} // namespace
