#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {

namespace {
QtDialogs g_qtDialogs;
DialogService* g_service = nullptr;

QWidget* owner()
{
    return QApplication::activeWindow();
}
} // namespace

DialogService& dialogs()
{
    return g_service ? *g_service : g_qtDialogs;
}

void setDialogs(DialogService* service)
{
    g_service = service;
}

void ShowMessage(const QString& text)
{
    dialogs().showMessage(text);
}

MsgResult MessageBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    return dialogs().messageBox(text, title, buttons, icon);
}

bool InputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho)
{
    return dialogs().inputQuery(title, prompt, value, passwordEcho);
}

void QtDialogs::showMessage(const QString& text)
{
    QMessageBox::information(owner(), QApplication::applicationName(), text);
}

MsgResult QtDialogs::messageBox(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon)
{
    QMessageBox box(owner());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

bool QtDialogs::inputQuery(const QString& title, const QString& prompt, QString& value, bool passwordEcho)
{
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), title, prompt,
                                               passwordEcho ? QLineEdit::Password : QLineEdit::Normal,
                                               value, &ok);
    if (ok)
        value = text;
    return ok;
}

QString QtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!pattern.trimmed().isEmpty())
                    patterns << pattern.trimmed();
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        const QString list = patterns.join(QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of an entry.
        entries << (description.isEmpty() ? list : description + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

QString QtDialogs::openFileName(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getOpenFileName(owner(), title, dir, QtFileFilter(filter));
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& dir,
                                const QString& proposedName)
{
    const QString start = proposedName.isEmpty() ? dir : dir + QLatin1Char('/') + proposedName;
    return QFileDialog::getSaveFileName(owner(), title, start, QtFileFilter(filter));
}

void QtDialogs::showException(const QString& text)
{
    QMessageBox::critical(owner(), QApplication::applicationName(), text);
}

} // namespace platform
