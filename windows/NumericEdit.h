#pragma once
#include <QString>

class QLineEdit;

namespace windows
{

// Numeric edits take digits and control keys; "." and "," become the region's decimal separator;
// "-" passes where allowed; any other key is dropped.
void FilterNumericKeys(QLineEdit* edit, bool allowMinus = false);

// A decimal number written with either separator, blanks around it allowed; false when it is none
// or not finite.
bool ParseDecimal(const QString& text, double& value);

} // namespace windows
