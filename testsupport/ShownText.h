#pragma once
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace testsupport
{

// The width an edit draws its text in: its contents less its frame, its text margins and the two pixels
// a line edit keeps on either side.
inline int TextRoomOf(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2;
}

// The width the value the edit shows takes.
inline int ValueWidthOf(const QLineEdit& edit)
{
    return edit.fontMetrics().horizontalAdvance(edit.displayText());
}

} // namespace testsupport
