#pragma once

class QFontMetrics;
class QLineEdit;

namespace windows
{

// The width a Russian text of that many characters typically takes in the font: the font's own average
// character is a Latin one.
int TypicalTextWidth(const QFontMetrics& metrics, int characters);

// A passport text is never shown cut: the edit is at least minimumWidth wide and grows with the value it
// shows, up to the longest value its field stores; the page around it makes room or arranges itself anew.
void KeepValueWhole(QLineEdit* edit, int minimumWidth, int longest);

} // namespace windows
