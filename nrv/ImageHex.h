#pragma once
#include <QAbstractTableModel>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace nrv
{

// The hex table of the recorder image: column 0 the address, columns 1 to 16 the bytes, a header row
// above (grid row 0); grid row r >= 1 holds the bytes from base + 16 (r - 1).
constexpr int kHexColumns = 17;
constexpr int kHexBytesPerRow = 16;

// An address in upper-case hexadecimal, at least four digits ("1000", "10000").
QString HexAddressText(std::size_t address);
// A byte as two upper-case hexadecimal digits.
QString HexByteText(std::uint8_t byte);

// A text read as a hexadecimal number: upper or lower case, a trailing "H" allowed; any other character
// (or an empty text) gives 0. Values too large for 64 bits keep their low 64 bits and report it.
struct HexNumber {
    std::uint64_t value = 0;
    bool overflow = false;
};
HexNumber ParseHexText(QStringView text);
// The byte a cell's text writes back: the low eight bits of its number.
std::uint8_t HexCellByte(QStringView text);

// The colour of the cell at this image address (nullopt: the grid's normal look). cellText is what the
// cell shows: "FF" in the operative area is grey.
std::optional<QColor> HexRegionColour(std::size_t address, QStringView cellText);

// The legend: its shapes, labels and colours, and the address each jumps to.
struct HexLegendEntry {
    const char* shapeName;
    QString label;
    QColor colour;
    std::size_t address;
};
const std::array<HexLegendEntry, 16>& HexLegend();

// The grid row (from 1) that shows an address, limited to the rows the grid has (rowCount data rows).
int HexJumpRow(std::uint64_t address, bool overflow, int rowCount);

// The hex table over a copy of the bytes it was filled with. Cells edited while editing is allowed keep
// their texts until writeBack; a cell shows its byte otherwise, so nothing is made per cell.
class ImageHexModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ImageHexModel(QObject* parent = nullptr);

    // Fills the table with length bytes of data, the first at address start; the cells of the first
    // row before start stay empty.
    void fill(std::size_t start, const std::uint8_t* data, std::size_t length);
    void clear();
    bool hasData() const { return !bytes_.isEmpty(); }
    std::size_t base() const { return base_; }
    // The image address of a byte cell (model row and column; column >= 1).
    std::size_t cellAddress(int row, int column) const;
    QString cellText(int row, int column) const;

    void setEditable(bool editable);
    bool editable() const { return editable_; }
    // Writes the cells, row by row and left to right, as bytes into out (at most capacity); returns the
    // count written.
    std::size_t writeBack(std::uint8_t* out, std::size_t capacity) const;
    int editedCells() const { return static_cast<int>(edits_.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The cell's position in the filled bytes; -1 before the start or after the end.
    qint64 byteIndex(int row, int column) const;

    QByteArray bytes_;
    std::size_t start_ = 0;
    std::size_t base_ = 0;
    int rows_ = 0;
    bool editable_ = false;
    QHash<qint64, QString> edits_; // by cell number (row * 16 + column - 1)
};

} // namespace nrv
