/*
 * Builds the small widgets that pages share, hooks key presses to page code and saves a chart as a
 * picture. The makers give each widget a parent, which owns it, and an object name. Keys run from
 * a widget's event filter to a handler that may replace or swallow the character.
 */
#include "nrv/PageControls.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>
#include <utility>

#include "nrv/ViewerActions.h"
#include "platform/Dialogs.h"
#include "platform/SystemErrors.h"

namespace nrv::controls
{

namespace
{
Q_LOGGING_CATEGORY(lcChartPictures, "nrv.chartpictures", QtWarningMsg)
} // namespace

QLineEdit* makeLineEdit(QWidget* parent, const char* name, bool readOnly)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

QWidget* addSheet(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* w = new QWidget(pages);
    w->setObjectName(QLatin1String(name));
    pages->addTab(w, caption);
    return w;
}

QTreeWidget* makeListView(QWidget* parent, const char* name, const QStringList& columns)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    // Lets Qt measure one row for the whole list, which is right only while rows have equal
    // heights.
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(columns);
    return list;
}

KeyPressHook::KeyPressHook(QObject* parent, Handler handler) : QObject(parent), handler_(std::move(handler))
{
}

// Offers keys with a single character of text to the handler, which may alter ch: left unchanged,
// the event goes on to the widget; set to null, it is swallowed. Keys without text, such as the
// arrows, pass by.
bool KeyPressHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.size() != 1)
        return false;
    QChar ch = text.front();
    handler_(watched, ch);
    if (ch.isNull())
        return true;
    // For a line edit, the replacement is inserted and the original key stopped: a typed point
    // turned into a comma leaves just the comma. The read-only test is needed because insert works
    // from code even then.
    if (ch != text.front()) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
            if (!edit->isReadOnly())
                edit->insert(QString(ch));
            return true;
        }
    }
    return false;
}

// The hook is the widget's child and is deleted with it. A second call adds another hook, and Qt
// asks the latest one first.
void bindKeyPress(QWidget* widget, KeyPressHook::Handler handler)
{
    widget->installEventFilter(new KeyPressHook(widget, std::move(handler)));
}

void saveChartPicture(QWidget* chart)
{
    const FileDialogSettings& dialog = kChartPictureDialog;
    QString path = platform::dialogs().saveFileName(dialog.title, dialog.filter, QString(), QString());
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets the default one; "load.x" already has a suffix and stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + dialog.defaultExt;
    const QImage picture = chart->grab().toImage();
    // QSaveFile writes to a temporary file until commit puts it in place, so a failed write leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit())
        platform::ShowMessage(QStringLiteral("Не удалось сохранить график в файл ") + path +
                              QStringLiteral(": ") + platform::FileErrorText(lcChartPictures(), file));
}

} // namespace nrv::controls
