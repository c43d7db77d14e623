#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace windows
{

// The text log: one line per display tick of the monitoring window while logging is on; the lines can
// be copied to the clipboard, saved to a numbered text file or cleared.
class TextLogWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 550;
    // The log keeps its newest lines only: a poll of a few milliseconds over a shift would otherwise
    // hold hundreds of megabytes.
    static constexpr int kMaxLines = 100000;

    explicit TextLogWindow(QWidget* parent = nullptr);
    ~TextLogWindow() override;

    QCheckBox* loggingSwitch = nullptr; // cbTextLog
    QPushButton* clearButton = nullptr; // sBitBtn3
    QPlainTextEdit* logMemo = nullptr;  // Memo1
    QPushButton* copyButton = nullptr;  // sBitBtn1
    QPushButton* saveButton = nullptr;  // sBitBtn2

    // What the monitoring window uses.
    bool loggingOn() const;
    void appendLine(const QString& line);
    QStringList lines() const;

    // Handlers.
    void copyToClipboard();
    void saveToDisk();
    void clearLog();

    // "ADCLog" + i + ".txt".
    static QString LogFileName(int index);
    // The log's file contents: every line in Windows-1251 followed by CR LF.
    static QByteArray LogFileBytes(const QStringList& lines);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
};

} // namespace windows
