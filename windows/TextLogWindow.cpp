/*
 * Keeps a text log in a dialog's memo and hands it out again as a list of lines, as clipboard text
 * or as a numbered Windows-1251 file. The memo is the only store: lines() reads its text back and
 * saveToDisk() encodes that, so lines trimmed by the limit or cleared are gone from copies and
 * files too. appendLine() adds whatever it is given without looking at the switch, which
 * loggingOn() only reports.
 */
#include "windows/TextLogWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QShowEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SystemErrors.h"
#include "platform/Text1251.h"
#include "platform/WindowMove.h"

namespace
{
// Where the system's own words of a failed file go.
Q_LOGGING_CATEGORY(lcTextLog, "windows.textlog", QtWarningMsg)
} // namespace

namespace windows
{

TextLogWindow::TextLogWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Текст лог"));
    setMinimumWidth(kMinimumWidth);
    resize(kMinimumWidth + 50, 420);

    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    loggingSwitch = new QCheckBox(QStringLiteral("Вкл/Выкл текст лог"), this);
    loggingSwitch->setObjectName(QStringLiteral("cbTextLog"));
    clearButton = new QPushButton(QStringLiteral("Очистить лог"), this);
    clearButton->setObjectName(QStringLiteral("sBitBtn3"));
    top->addWidget(loggingSwitch);
    top->addStretch();
    top->addWidget(clearButton);
    column->addLayout(top);

    logMemo = new QPlainTextEdit(this);
    logMemo->setObjectName(QStringLiteral("Memo1"));
    logMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The oldest lines go first.
    logMemo->setMaximumBlockCount(kMaxLines);
    column->addWidget(logMemo, 1);

    auto* bottom = new QHBoxLayout;
    copyButton = new QPushButton(QStringLiteral("Копировать в буфер обмена"), this);
    copyButton->setObjectName(QStringLiteral("sBitBtn1"));
    saveButton = new QPushButton(QStringLiteral("Сохранить на диск"), this);
    saveButton->setObjectName(QStringLiteral("sBitBtn2"));
    bottom->addWidget(copyButton);
    bottom->addStretch();
    bottom->addWidget(saveButton);
    column->addLayout(bottom);

    connect(clearButton, &QPushButton::clicked, this, &TextLogWindow::clearLog);
    connect(copyButton, &QPushButton::clicked, this, &TextLogWindow::copyToClipboard);
    connect(saveButton, &QPushButton::clicked, this, &TextLogWindow::saveToDisk);
}

TextLogWindow::~TextLogWindow() = default;

bool TextLogWindow::loggingOn() const
{
    return loggingSwitch->isChecked();
}

void TextLogWindow::appendLine(const QString& line)
{
    // A line with line breaks inside becomes several memo lines, each counting towards kMaxLines
    // and returned separately by lines().
    logMemo->appendPlainText(line);
}

QStringList TextLogWindow::lines() const
{
    const QString text = logMemo->toPlainText();
    // Splitting an empty text would give one empty string, and an empty log would then be saved as
    // a single blank line.
    if (text.isEmpty())
        return {};
    QStringList out = text.split(QLatin1Char('\n'));
    // A last line break ends the last line; it does not start an empty one.
    if (text.endsWith(QLatin1Char('\n')))
        out.removeLast();
    return out;
}

void TextLogWindow::copyToClipboard()
{
    logMemo->selectAll();
    QApplication::clipboard()->setText(logMemo->toPlainText());
    QTextCursor caret = logMemo->textCursor();
    // Moving the caret without keeping the anchor drops the selection made above; textCursor()
    // returns a copy, so it has to be set back to take effect.
    caret.movePosition(QTextCursor::Start);
    logMemo->setTextCursor(caret);
}

QString TextLogWindow::LogFileName(int index)
{
    return QStringLiteral("ADCLog") + QString::number(index) + QStringLiteral(".txt");
}

// Every line gets its own CR LF, the last one included: "a" and "b" give the six bytes a, CR, LF,
// b, CR, LF. An empty list gives an empty file.
QByteArray TextLogWindow::LogFileBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += platform::ToCp1251(line) + QByteArrayLiteral("\r\n");
    return bytes;
}

void TextLogWindow::saveToDisk()
{
    const QString folder = platform::AppPaths::WritableDir();
    QDir().mkpath(folder);
    const QDir dir(folder);
    int i = 0;
    // Takes the lowest free number, so gaps are filled: with files 0 and 2 present, the log goes
    // to 1.
    while (QFile::exists(dir.filePath(LogFileName(i))))
        ++i;
    const QString path = dir.filePath(LogFileName(i));
    QSaveFile file(path);
    const QByteArray bytes = LogFileBytes(lines());
    // The order matters: QSaveFile puts the file under its final name only at commit(), so a
    // failed open or a short write leaves no partial log there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        platform::ShowMessage(QStringLiteral("Не удалось сохранить лог в файл ") + path +
                              QStringLiteral(": ") + platform::FileErrorText(lcTextLog(), file));
        return;
    }
    platform::ShowMessage(QStringLiteral("Сохранено в ") + LogFileName(i));
}

void TextLogWindow::clearLog()
{
    logMemo->clear();
}

void TextLogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not move the window.
    if (event->spontaneous() || placed_)
        return;
    // Over the middle of the program's main window the first time it is shown.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The parent's window may itself be a dialog with a parent, so the climb goes on to the
    // topmost one.
    while (owner && owner->parentWidget())
        owner = owner->parentWidget()->window();
    if (owner && owner != this)
        platform::PlaceOverOwner(this, owner);
    // Set even when no owner was found, so later shows keep the position the user left.
    placed_ = true;
}

} // namespace windows
