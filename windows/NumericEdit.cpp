/*
 * Restricts typing in a line edit to the characters of a number and turns its text into a double;
 * the filter sees key presses only, so pasted text is checked only when parsed.
 */
#include "windows/NumericEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

#include "platform/Regional.h"

namespace windows
{

namespace
{

class NumericKeyFilter : public QObject
{
public:
    // The edit becomes the parent, so it deletes the filter and eventFilter can cast parent() back
    // to it.
    NumericKeyFilter(QLineEdit* edit, bool allowMinus) : QObject(edit), allowMinus_(allowMinus) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() != 1 || text[0].unicode() < 0x20)
            return false; // navigation, editing and control keys
        const QChar passed = platform::FilterNumericKey(text[0], allowMinus_);
        if (passed.isNull())
            return true;
        // A substituted character is inserted here and the key press swallowed, otherwise the
        // typed one would appear too.
        if (passed != text[0]) {
            static_cast<QLineEdit*>(parent())->insert(QString(passed));
            return true;
        }
        return false;
    }

private:
    bool allowMinus_;
};

} // namespace

void FilterNumericKeys(QLineEdit* edit, bool allowMinus)
{
    edit->installEventFilter(new NumericKeyFilter(edit, allowMinus));
}

bool ParseDecimal(const QString& text, double& value)
{
    QString normal = text.trimmed();
    const QChar separator = platform::DecimalSeparator();
    // With a comma as separator, "1.5" and "1,5" both become "1,5".
    normal.replace(QLatin1Char('.'), separator);
    normal.replace(QLatin1Char(','), separator);
    double parsed = 0;
    // On failure, infinity and NaN included, value stays untouched.
    if (normal.isEmpty() || !platform::TryStrToFloat(normal, parsed) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

} // namespace windows
