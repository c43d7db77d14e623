/*
 * Lists the named objects under a root as sorted "window/name" lines and compares such a list with
 * a stored text file, one failure per missing or extra name. With CRANE_WRITE_OBJECTNAMES set to 1
 * the file is rewritten and nothing is compared.
 */
#include "testsupport/ObjectNames.h"

#include <QFile>
#include <QObject>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport
{

namespace
{

// Climbs to the nearest widget, since a plain QObject has no window of its own. Without one the
// result is empty and the line becomes "/name".
QString windowName(const QObject* o)
{
    for (; o; o = o->parent()) {
        if (const auto* w = qobject_cast<const QWidget*>(o))
            return w->window()->objectName();
    }
    return QString();
}

} // namespace

QStringList collectObjectNames(const QObject* root)
{
    QStringList out;
    QList<const QObject*> all{root};
    for (const QObject* o : root->findChildren<QObject*>())
        all << o;
    for (const QObject* o : all) {
        const QString name = o->objectName();
        // Qt gives its own internal children names starting with "qt_".
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        out << windowName(o) + QLatin1Char('/') + name;
    }
    out.sort();
    return out;
}

void expectObjectNames(const QStringList& names, const QString& listName)
{
    const QString path = QStringLiteral(CRANE_TESTS_DIR "/fixtures/objectnames/") + listName + QStringLiteral(".txt");
    QFile f(path);
    if (qEnvironmentVariableIntValue("CRANE_WRITE_OBJECTNAMES") == 1) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(names.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected =
        QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QSet<QString> have(names.cbegin(), names.cend());
    const QSet<QString> want(expected.cbegin(), expected.cend());
    for (const QString& n : want - have)
        ADD_FAILURE() << "object name gone: " << n.toStdString();
    for (const QString& n : have - want)
        ADD_FAILURE() << "object name not in the list: " << n.toStdString();
    // The sets drop duplicates, so a name that went from two uses to one shows only in the counts.
    EXPECT_EQ(names.size(), expected.size()) << "duplicated names changed";
}

} // namespace testsupport
