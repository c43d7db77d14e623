#pragma once
#include <QString>

class QLineEdit;
class QTableWidget;

namespace windows
{

// What the load-characteristic editor needs of the mode page that opens it (viewerWindow of NRV, parameterEditor of
// ZRT_WIFI): the reach/load grid sgVylet and the coefficient edits eKGMa, eKGMb, eKGMc. The editor reads
// them when it is shown and writes them on "OK"; the owner redraws its own chart afterwards.
//
// String grids are QTableWidgets addressed as the original string grids: QTableWidget row r is grid row
// r, row 0 holds the headings and column 0 the zone numbers (fixed cells), Qt's own headers stay hidden.
//
// The coefficient edits must not be limited with QLineEdit::setMaxLength: it also cuts texts set by code,
// so a coefficient copied back by the editor could lose digits.
class LoadTableOwner
{
public:
    virtual ~LoadTableOwner() = default;
    virtual QTableWidget& loadGrid() = 0;      // sgVylet
    virtual QLineEdit& coefficientEditA() = 0; // eKGMa
    virtual QLineEdit& coefficientEditB() = 0; // eKGMb
    virtual QLineEdit& coefficientEditC() = 0; // eKGMc
};

// Cells of a string grid by (column, row), the order the original grids use. A cell without an item
// reads as empty; writing one outside the grid does nothing.
QString GridCell(const QTableWidget& grid, int col, int row);
void SetGridCell(QTableWidget& grid, int col, int row, const QString& text);

} // namespace windows
