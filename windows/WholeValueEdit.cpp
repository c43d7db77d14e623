/*
 * Keeps line edits wide enough for their text. KeepValueWhole sizes the edit once at the call,
 * then again on each textChanged signal, for as long as the edit lives.
 */
#include "windows/WholeValueEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QString>
#include <algorithm>

namespace windows
{

int TypicalTextWidth(const QFontMetrics& metrics, int characters)
{
    static const QString alphabet = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъыьэюя");
    return metrics.horizontalAdvance(alphabet) * characters / static_cast<int>(alphabet.size());
}

void KeepValueWhole(QLineEdit* edit, int minimumWidth, int longest)
{
    const auto fit = [edit, minimumWidth, longest] {
        // The frame, and the margins the edit keeps on either side of its text.
        constexpr int kPadding = 16;
        // Text beyond longest characters adds no width, so the minimum stops growing there.
        const int value = edit->fontMetrics().horizontalAdvance(edit->text().left(longest)) + kPadding;
        edit->setMinimumWidth(std::max(minimumWidth, value));
    };
    fit();
    QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
}

} // namespace windows
