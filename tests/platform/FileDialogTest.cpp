#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <functional>

#include "platform/Dialogs.h"
#include "platform/Modal.h"

namespace
{

struct ListedFile {
    QStringList texts;     // the name, size, type and date columns
    QStringList titles;    // the same columns' titles
    QList<int> widths;     // the same columns' widths
    QList<int> textWidths; // what the texts and titles take at the list's font, the wider of the two
};

// What the detailed list of the file dialog shows for the file `name`, once its model has read the folder.
ListedFile listed(QDialog* shown, const QString& name)
{
    ListedFile out;
    auto* view = shown->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return out;
    const QDeadlineTimer deadline(10000);
    int row = -1;
    while (row < 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root) && row < 0; ++r)
            if (view->model()->index(r, 0, root).data().toString() == name)
                row = r;
    }
    if (row < 0)
        return out;
    QCoreApplication::processEvents();
    for (int column = 0; column < 4; ++column) {
        const QString text = view->model()->index(row, column, view->rootIndex()).data().toString();
        const QString title = view->model()->headerData(column, Qt::Horizontal).toString();
        out.texts << text;
        out.titles << title;
        out.widths << view->header()->sectionSize(column);
        out.textWidths << std::max(view->fontMetrics().horizontalAdvance(text),
                                   view->header()->fontMetrics().horizontalAdvance(title));
    }
    return out;
}

// The file dialogs list sizes and dates in Russian, whatever the system's regional settings, in columns
// wide enough for them and for their titles.
TEST(FileDialogs, SizesAndDatesAreRussianInColumnsWideEnough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("Кран 12.wcf");
    QFile file(QDir(dir.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(QByteArray(2500, 'x'));
    file.flush();
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    file.close();

    const std::function<QString(platform::QtDialogs&)> dialogs[] = {
        [&](platform::QtDialogs& d) {
            return d.openFileName(QStringLiteral("Открыть"), QStringLiteral("Конфигурация|*.wcf"),
                                  dir.path());
        },
        [&](platform::QtDialogs& d) {
            return d.saveFileName(QStringLiteral("Сохранить"), QStringLiteral("Конфигурация|*.wcf"),
                                  dir.path(), QStringLiteral("Новый.wcf"));
        },
    };
    for (const auto& run : dialogs) {
        ListedFile seen;
        platform::SetModalHook([&](QDialog* shown) {
            seen = listed(shown, name);
            return static_cast<int>(QDialog::Rejected);
        });
        platform::QtDialogs qt;
        EXPECT_TRUE(run(qt).isEmpty()) << "cancelled";
        platform::SetModalHook({});

        ASSERT_EQ(seen.texts.size(), 4) << "the file is listed";
        EXPECT_EQ(seen.texts[1], QStringLiteral("2,4 КБ"));
        EXPECT_EQ(seen.texts[3], QStringLiteral("05.03.2024 14:07"));
        EXPECT_EQ(seen.titles[1], QStringLiteral("Размер"));
        EXPECT_EQ(seen.titles[3], QStringLiteral("Дата изменения"));
        for (int column = 1; column < 4; ++column)
            EXPECT_GE(seen.widths[column], seen.textWidths[column])
                << seen.texts[column].toStdString() << " / " << seen.titles[column].toStdString();
    }
}

} // namespace
