/*
 * Shows the programs' message boxes, text prompts and file dialogs. The free functions forward to
 * the service that dialogs() returns, which is the Qt implementation until setDialogs installs
 * another. The Qt file dialogs share runFileDialog, which puts a proxy model over the file list to
 * reword sizes and dates, widens the columns and returns the chosen path. The installed service is
 * held as a plain pointer, so it must stay alive until it is replaced or no longer used.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTreeView>
#include <algorithm>

#include "platform/Modal.h"

namespace platform {

namespace {
QtDialogs g_qtDialogs;
DialogService* g_service = nullptr;

QWidget* owner()
{
    // Null when no window of the program is active; the dialog then has no parent.
    return QApplication::activeWindow();
}

// The columns of the file dialog's detailed list.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

QString russianFileSize(qint64 bytes)
{
    // A default-constructed QLocale takes the locale given to QLocale::setDefault, so the decimal
    // comma depends on UseRussianLanguage having run.
    const QLocale russian;
    if (bytes < 1024)
        return russian.toString(bytes) + QStringLiteral(" байт");
    static const char* const units[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // 1536 bytes give 1.5 and "1,5 КБ", 10240 give "10 КБ" without a decimal, and 1048576 go
    // through the loop once and give "1,0 МБ". The loop stops at the last unit, so still larger
    // sizes are counted in ТБ, even above 1024.
    while (value >= 1024 && unit + 1 < static_cast<int>(std::size(units))) {
        value /= 1024;
        ++unit;
    }
    return russian.toString(value, 'f', value < 10 ? 1 : 0) + QLatin1Char(' ') +
           QString::fromUtf8(units[unit]);
}

QString russianFileTime(const QDateTime& time)
{
    return QLocale().toString(time, QStringLiteral("dd.MM.yyyy HH:mm"));
}

// Qt's file list words sizes and dates after the system's regional settings, which the programs do not
// follow: they are always Russian.
class RussianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Other roles and columns, and a source that is not a file system model, keep the data of
        // the source.
        if (files && role == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kSizeColumn)
                return files->isDir(source) ? QString() : russianFileSize(files->size(source));
            if (index.column() == kDateColumn)
                return russianFileTime(files->lastModified(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Columns wide enough for their titles and texts: Qt sizes them for short English texts, and restores
// the widths a dialog of any program left.
void widenColumns(QTreeView* view, bool toContents)
{
    QHeaderView* header = view->header();
    const auto fits = [view](const QString& text) {
        return view->fontMetrics().horizontalAdvance(text) + 16;
    };
    // Indexed by column number. 1023 is the largest count still shown in bytes, which makes it a
    // long sample for the size column. The type column gets no minimum, and entry 0 only holds the
    // place of the name column, which is not resized here.
    const int least[] = {0, fits(russianFileSize(1023)), 0,
                         fits(russianFileTime(QDateTime(QDate(2000, 12, 28), QTime(23, 58))))};
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
        // The present width takes part in the maximum, so a column that is already wider is not
        // narrowed.
        int width = std::max({header->sectionSizeHint(column), header->sectionSize(column), least[column]});
        if (toContents) {
            view->resizeColumnToContents(column);
            // Fitting to the contents may have shrunk the column below the width worked out above,
            // so the larger of the two is kept.
            width = std::max(width, header->sectionSize(column));
        }
        header->resizeSection(column, width);
    }
}

// Qt's own file dialog (the desktop's, where it offers one) with Russian sizes and dates.
QString runFileDialog(QFileDialog& dialog)
{
    auto* columns = new RussianFileColumns(&dialog);
    // Where Qt draws the dialog itself, this call gives the proxy the dialog's file model as its
    // source, so it has to come before sourceModel() is read below.
    dialog.setProxyModel(columns);
    // A dialog drawn by the desktop has no such Qt list, and then no column is widened.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        widenColumns(view, false);
        // The texts of a folder are known only once it has loaded, so the columns are fitted again
        // after each load. With the view as context object, the connection ends when the view is
        // destroyed.
        if (auto* files = qobject_cast<QFileSystemModel*>(columns->sourceModel()))
            QObject::connect(files, &QFileSystemModel::directoryLoaded, view,
                             [view] { widenColumns(view, true); });
    }
    if (ShowModal(&dialog) != QDialog::Accepted)
        return QString();
    // value(0) gives an empty text for an empty selection, the same result as for a cancelled
    // dialog.
    return dialog.selectedFiles().value(0);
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
    // Results other than Ok, Yes and No are reported as Cancel.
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
    // Takes a description and its patterns at each step. A description left without patterns
    // matches every file: "Data|*.a|All" gives "Data (*.a);;All (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!pattern.trimmed().isEmpty())
                    patterns << pattern.trimmed();
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Without a description the entry is the bare pattern list: "|*.a;*.b" gives "*.a *.b".
        const QString list = patterns.join(QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses of an entry.
        entries << (description.isEmpty() ? list : description + QStringLiteral(" (") + list + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

QString QtDialogs::openFileName(const QString& title, const QString& filter, const QString& dir)
{
    QFileDialog dialog(owner(), title, dir, QtFileFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString QtDialogs::saveFileName(const QString& title, const QString& filter, const QString& dir,
                                const QString& proposedName)
{
    // The proposed name travels as the last part of the start path, from which the dialog takes
    // both the folder and the name to fill in.
    const QString start = proposedName.isEmpty() ? dir : dir + QLatin1Char('/') + proposedName;
    QFileDialog dialog(owner(), title, start, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return runFileDialog(dialog);
}

void QtDialogs::showException(const QString& text)
{
    QMessageBox::critical(owner(), QApplication::applicationName(), text);
}

} // namespace platform
