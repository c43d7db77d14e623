/*
 * Turns one ring of a recorder image into rows for a Qt table view. fill copies the records, with
 * their validity and image numbers, into rows_; data and headerData answer the view from that copy
 * and from headers_, so the rows do not depend on the image afterwards. Cell texts are made per
 * request, while the small row pictures are drawn once per combination of marks and then reused.
 */
#include "nrv/CycleListModel.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/Regional.h"

namespace nrv
{

namespace
{

// The state image (operative data) beside the row image (stop or break, service), as one decoration.
QIcon RowDecoration(int stateImage, int rowImage)
{
    static QHash<int, QIcon> cache;
    // One number for each pair of images, unique while rowImage + 1 stays within 0 to 7: state 0
    // with row image 1 gives 1 * 8 + 2 = 10.
    const int key = (stateImage + 1) * 8 + rowImage + 1;
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // A row without marks gets an empty picture of the same size, so that every row's text starts at
    // the same place.
    QIcon icon;
    {
        const QStyle* style = QApplication::style();
        QPixmap pixmap(32, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        if (stateImage == kStateImageOperative)
            painter.drawPixmap(0, 0, style->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16));
        if (rowImage == kRowImageStop)
            painter.drawPixmap(16, 0, style->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
        else if (rowImage == kRowImageService)
            painter.drawPixmap(16, 0, style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        icon = QIcon(pixmap);
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace

CycleListModel::CycleListModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers)
{
}

void CycleListModel::fill(const records::TRecorderImage& image, records::CycleRing ring,
                          const OperativeMarkIndex& marks)
{
    // Read whole before the list changes: a ring that cannot be read leaves the list as it was.
    std::vector<Row> rows;
    const std::vector<int> order = RingOrder(image, ring);
    rows.reserve(order.size());
    for (const int slot : order) {
        // A row starts without marks. A record with an invalid stamp keeps this state but still
        // takes its place in the list.
        Row row{image.ringRecord(ring, slot), false, kNoImage, kNoImage};
        const records::TCycleStamp stamp = row.record.Stamp;
        if (stamp.IsValid()) {
            row.valid = true;
            if (marks.contains(stamp))
                row.stateImage = kStateImageOperative;
            row.rowImage = CycleRowImage(row.record.Flags);
        }
        rows.push_back(row);
    }
    // Rows and separator change between the two reset calls, so a view drops its old indexes and
    // asks again for everything.
    beginResetModel();
    rows_ = std::move(rows);
    separator_ = platform::DecimalSeparator();
    endResetModel();
}

int CycleListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CycleListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant CycleListModel::data(const QModelIndex& index, int role) const
{
    // Rejects foreign and out-of-range indexes before the unchecked access to rows_ below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // headers_ sets the column count, so a column beyond the record's own columns is possible
        // and stays blank.
        if (!row.valid || index.column() >= kCycleColumns)
            return {};
        return CycleColumnText(row.record, index.column(), separator_);
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(RowDecoration(row.stateImage, row.rowImage)) : QVariant();
    case kStateImageRole:
        return index.column() == 0 ? QVariant(row.stateImage) : QVariant();
    case kRowImageRole:
        return index.column() == 0 ? QVariant(row.rowImage) : QVariant();
    default:
        return {};
    }
}

QVariant CycleListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return headers_[section];
}

} // namespace nrv
