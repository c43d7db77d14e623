#pragma once
#include <QString>

class QLineEdit;
class QTableWidget;

namespace windows
{

// What the load-characteristic editor needs of the mode page that opens it (viewerWindow of NRV, parameterEditor of
// ZRT_WIFI): the reach/load grid and the three coefficient edits. The editor reads them when it is shown
// and writes them on "OK"; the owner redraws its own chart afterwards.
//
// String grids are QTableWidgets addressed by (column, row): QTableWidget row r is grid row r, row 0 holds
// the headings and column 0 the zone numbers (fixed cells), Qt's own headers stay hidden.
//
// The coefficient edits must not be limited with QLineEdit::setMaxLength: it also cuts texts set by code,
// so a coefficient copied back by the editor could lose digits.
class LoadTableOwner
{
public:
    virtual ~LoadTableOwner() = default;
    virtual QTableWidget& loadGrid() = 0;      // reach (column 1) and load (column 2) per zone
    virtual QLineEdit& coefficientEditA() = 0; // Ma of the load moment
    virtual QLineEdit& coefficientEditB() = 0; // Mb
    virtual QLineEdit& coefficientEditC() = 0; // Mc
};

// Cells of a string grid by (column, row), column first as the owners address them. A cell without an item
// reads as empty; writing one outside the grid does nothing.
QString GridCell(const QTableWidget& grid, int col, int row);
void SetGridCell(QTableWidget& grid, int col, int row, const QString& text);

} // namespace windows
