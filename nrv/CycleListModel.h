#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "nrv/RecordLists.h"
#include "records/RecorderImage.h"

namespace nrv
{

// The rows of the cycle or trip list: a ring's records newest first, as BuildRingRows gives them. A full
// ring has thousands of rows and a screen shows a few dozen, so a cell's text is made when it is asked
// for, with the decimal separator of the filling.
class CycleListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // headers: the caption of every column, hidden ones included.
    explicit CycleListModel(const QStringList& headers, QObject* parent = nullptr);

    // The ring's records, each marked when the operative memory holds its cycle.
    void fill(const records::TRecorderImage& image, records::CycleRing ring, const OperativeMarkIndex& marks);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the column's text (none for a record whose stamp is not valid). Column 0 carries the
    // state image and row image (kStateImageRole, kRowImageRole) and both drawn as one decoration.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        records::TCycleRecord record;
        bool valid;
        int stateImage;
        int rowImage;
    };

    QStringList headers_;
    std::vector<Row> rows_;
    QChar separator_;
};

} // namespace nrv
