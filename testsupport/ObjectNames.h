#pragma once
#include <QString>
#include <QStringList>

class QObject;

namespace testsupport
{

// "Window/control" for every named object under root (root included), sorted; Qt's own internal
// children ("qt_...") are left out. Code and settings find controls by these names.
QStringList collectObjectNames(const QObject* root);

// Compares the names with the checked-in list tests/fixtures/objectnames/<listName>.txt. With
// CRANE_WRITE_OBJECTNAMES=1 in the environment the list is written instead (after a deliberate change).
void expectObjectNames(const QStringList& names, const QString& listName);

} // namespace testsupport
