#include "nrv/ImageHex.h"

#include "records/RecorderImage.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace nrv
{

QString HexAddressText(std::size_t address)
{
    return QStringLiteral("%1").arg(static_cast<qulonglong>(address), 4, 16, QLatin1Char('0')).toUpper();
}

QString HexByteText(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    const QChar text[2] = {QLatin1Char(digits[byte >> 4]), QLatin1Char(digits[byte & 15])};
    return QString(text, 2);
}

HexNumber ParseHexText(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('H'), Qt::CaseInsensitive))
        text.chop(1);
    HexNumber number;
    for (QChar c : text) {
        int digit = -1;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            digit = c.unicode() - 'a' + 10;
        if (digit < 0)
            return {};
        if (number.value >> 60)
            number.overflow = true;
        number.value = (number.value << 4) | static_cast<std::uint64_t>(digit);
    }
    return number;
}

std::uint8_t HexCellByte(QStringView text)
{
    return static_cast<std::uint8_t>(ParseHexText(text).value & 0xFF);
}

std::optional<QColor> HexRegionColour(std::size_t a, QStringView cellText)
{
    // The access code and the operation flags stand out over the long-term block's colour.
    if (a >= 2213 && a <= 2220)
        return QColor(0x00, 0xFF, 0x00);
    if (a >= 2221 && a <= 2222)
        return QColor(0xFF, 0x00, 0x00);
    struct Region {
        std::size_t first, last;
        QRgb colour;
    };
    static constexpr Region regions[] = {
        {0, 63, 0x8000FF},       {64, 71, 0x808000},       {72, 74, 0x7CAFFF},     {256, 511, 0xFF454D},
        {512, 767, 0xFF8080},    {768, 1023, 0xFFCC4D},    {1024, 1279, 0xFFF84D}, {1280, 1535, 0x800080},
        {1536, 2047, 0xA4FF4D},  {2048, 2303, 0xC86D4D},   {2304, 2559, 0xC8004D}, {2560, 5119, 0xC8FF4D},
        {5120, 9215, 0xCCFFFF},
    };
    for (const Region& r : regions) {
        if (a >= r.first && a <= r.last)
            return QColor(r.colour);
    }
    if (a >= 25600 && a <= 38399)
        return QColor(((a - 25600) / 22) % 2 ? 0xCCABFF : 0xFFABFF);
    if (a >= 38400 && a <= 102399)
        return QColor(((a - 38400) / 22) % 2 ? 0x0095FF : 0xAA95FF);
    if (a >= records::kOperativeOffset && a < records::kFilledSize) {
        // Markers and erased memory show in grey among the operative pages.
        if (cellText == QLatin1String("FF"))
            return QColor(0x808080);
        return QColor(((a - records::kOperativeOffset) / records::kPageSize) % 2 ? 0xFF33FF : 0xE033FF);
    }
    return std::nullopt;
}

const std::array<HexLegendEntry, 16>& HexLegend()
{
    static const std::array<HexLegendEntry, 16> legend = {{
        {"Shape1", QStringLiteral("Информация ПЗУ микроконтроллера Eeprom "), QColor(0x8000FF), 0},
        {"Shape2", QStringLiteral("Текущие значения датчиков"), QColor(0x808000), 64},
        {"Shape3", QStringLiteral("Номер версии данных"), QColor(0x7CAFFF), 64},
        {"Shape4", QStringLiteral("Параметры режимов работы РЕЖИМ 1"), QColor(0xFF454D), 256},
        {"Shape5", QStringLiteral("Параметры режимов работы РЕЖИМ 2"), QColor(0xFF8080), 512},
        {"Shape6", QStringLiteral("Параметры режимов работы РЕЖИМ 3"), QColor(0xFFCC4D), 768},
        {"Shape7", QStringLiteral("Параметры режимов работы РЕЖИМ 4"), QColor(0xFFF84D), 1024},
        {"Shape15", QStringLiteral("Настройки"), QColor(0x800080), 1280},
        {"Shape8", QStringLiteral("Идентификационная информация "), QColor(0xA4FF4D), 1536},
        {"Shape9", QStringLiteral("Информация долговременного хранения "), QColor(0xC86D4D), 2048},
        {"Shape16", QStringLiteral("Служебные данные"), QColor(0xC8004D), 2304},
        {"Shape10", QStringLiteral("Распределение циклов по нагрузке "), QColor(0xC8FF4D), 2560},
        {"Shape11", QStringLiteral("Наработка механизмов по циклам нагружения "), QColor(0xCCFFFF), 5120},
        {"Shape12", QStringLiteral("Информация о последних перегрузках "), QColor(0xCCABFF), 25600},
        {"Shape13", QStringLiteral("Информация о последних рабочих циклах "), QColor(0x0095FF), 38400},
        {"Shape14", QStringLiteral("Оперативная информация"), QColor(0xFF33FF), 131072},
    }};
    return legend;
}

int HexJumpRow(std::uint64_t address, bool overflow, int rowCount)
{
    if (rowCount <= 0)
        return 0;
    // An address beyond the image goes to the last row.
    if (overflow || address / kHexBytesPerRow >= static_cast<std::uint64_t>(rowCount))
        return rowCount;
    return static_cast<int>(address / kHexBytesPerRow) + 1;
}

ImageHexModel::ImageHexModel(QObject* parent) : QAbstractTableModel(parent) {}

void ImageHexModel::fill(std::size_t start, const std::uint8_t* data, std::size_t length)
{
    beginResetModel();
    edits_.clear();
    start_ = start;
    base_ = start - start % kHexBytesPerRow;
    bytes_ = length > 0 && data ? QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length))
                                : QByteArray();
    rows_ = bytes_.isEmpty() ? 0 : static_cast<int>((start + length - base_ + kHexBytesPerRow - 1) / kHexBytesPerRow);
    endResetModel();
}

void ImageHexModel::clear()
{
    fill(0, nullptr, 0);
}

void ImageHexModel::setEditable(bool editable)
{
    editable_ = editable;
}

qint64 ImageHexModel::byteIndex(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 1 || column >= kHexColumns)
        return -1;
    const std::size_t address = cellAddress(row, column);
    if (address < start_ || address - start_ >= static_cast<std::size_t>(bytes_.size()))
        return -1;
    return static_cast<qint64>(address - start_);
}

std::size_t ImageHexModel::cellAddress(int row, int column) const
{
    return base_ + static_cast<std::size_t>(row) * kHexBytesPerRow + static_cast<std::size_t>(column - 1);
}

QString ImageHexModel::cellText(int row, int column) const
{
    if (column == 0)
        return row >= 0 && row < rows_ ? HexAddressText(base_ + static_cast<std::size_t>(row) * kHexBytesPerRow)
                                        : QString();
    const qint64 cell = static_cast<qint64>(row) * kHexBytesPerRow + column - 1;
    if (const auto edited = edits_.constFind(cell); edited != edits_.constEnd())
        return *edited;
    const qint64 i = byteIndex(row, column);
    return i < 0 ? QString() : HexByteText(static_cast<std::uint8_t>(bytes_[i]));
}

std::size_t ImageHexModel::writeBack(std::uint8_t* out, std::size_t capacity) const
{
    std::size_t written = 0;
    for (int row = 0; row < rows_ && written < capacity; ++row) {
        for (int column = 1; column < kHexColumns && written < capacity; ++column)
            out[written++] = HexCellByte(cellText(row, column));
    }
    return written;
}

int ImageHexModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ImageHexModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kHexColumns;
}

QVariant ImageHexModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(row, column);
    case Qt::BackgroundRole: {
        if (column == 0)
            return QGuiApplication::palette().brush(QPalette::Button);
        const QString text = cellText(row, column);
        // A grid whose first byte cell is empty has no data to colour.
        if (text.isEmpty())
            return {};
        if (const auto colour = HexRegionColour(cellAddress(row, column), text))
            return QBrush(*colour);
        return {};
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool ImageHexModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !editable_ || index.column() == 0)
        return false;
    const qint64 cell = static_cast<qint64>(index.row()) * kHexBytesPerRow + index.column() - 1;
    edits_.insert(cell, value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
    return true;
}

QVariant ImageHexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section == 0 ? QString() : HexByteText(static_cast<std::uint8_t>(section - 1));
    return QString::number(section + 1);
}

Qt::ItemFlags ImageHexModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace nrv
