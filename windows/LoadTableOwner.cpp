/*
 * Reads and writes grid cells as text, column before row, so that callers need not care whether a
 * cell has an item yet.
 */
#include "windows/LoadTableOwner.h"

#include <QTableWidget>

namespace windows
{

QString GridCell(const QTableWidget& grid, int col, int row)
{
    const QTableWidgetItem* cell = grid.item(row, col);
    return cell ? cell->text() : QString();
}

void SetGridCell(QTableWidget& grid, int col, int row, const QString& text)
{
    // setItem is reached only for cells inside the grid.
    if (row < 0 || col < 0 || row >= grid.rowCount() || col >= grid.columnCount())
        return;
    if (QTableWidgetItem* cell = grid.item(row, col))
        cell->setText(text);
    else
        grid.setItem(row, col, new QTableWidgetItem(text));
}

} // namespace windows
