#pragma once

class QChart;

namespace windows
{

// Numbers on a chart (axis labels, value marks) are written as the rest of the window writes them: the
// region's decimal comma and no thousands grouping. A chart's label formats alone would give a point.
void ShowRegionalNumbers(QChart& chart);

} // namespace windows
