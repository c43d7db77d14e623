#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QWidget;

// Small builders of the main window's page controls: each control gets its component name as its
// objectName.
namespace nrv::controls
{

QLineEdit* makeLineEdit(QWidget* parent, const char* name, bool readOnly = true);
QCheckBox* makeCheckBox(QWidget* parent, const char* name, const QString& caption);
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& caption);
QWidget* addSheet(QTabWidget* pages, const char* name, const QString& caption);
// A report-style list: one column per caption, whole rows selected, no tree decoration.
QTreeWidget* makeListView(QWidget* parent, const char* name, const QStringList& columns);

// Hands every typed character of the watched widgets to a handler that may change or drop it (a null
// QChar). A changed character is typed into a line edit instead.
class KeyPressHook : public QObject
{
public:
    using Handler = std::function<void(QObject*, QChar&)>;
    KeyPressHook(QObject* parent, Handler handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};

// Runs handler, or the owner's member handler, on every typed character of the widget.
void bindKeyPress(QWidget* widget, KeyPressHook::Handler handler);
template <class Owner>
void bindKeyPress(QWidget* widget, Owner* owner, void (Owner::*handler)(QObject*, QChar&))
{
    bindKeyPress(widget, [owner, handler](QObject* sender, QChar& key) { (owner->*handler)(sender, key); });
}

// Asks where to keep the chart's picture and writes it there as a bitmap; a failed write is said.
void saveChartPicture(QWidget* chart);

} // namespace nrv::controls
