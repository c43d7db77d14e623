/*
 * Puts the default locale, minus group separators, on a chart; setLocalizeNumbers then makes its
 * labels follow it.
 */
#include "windows/ChartNumbers.h"

#include <QChart>
#include <QLocale>

namespace windows
{

void ShowRegionalNumbers(QChart& chart)
{
    QLocale region;
    region.setNumberOptions(region.numberOptions() | QLocale::OmitGroupSeparator);
    chart.setLocale(region);
    chart.setLocalizeNumbers(true);
}

} // namespace windows
