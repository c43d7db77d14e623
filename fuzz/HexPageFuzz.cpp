// The viewer's hex page: the image bytes in the grid, cells edited with any text, the edits written
// back, and the address jump with any text typed. A jump always lands on a row of the grid; a cell's
// byte is the low byte of its text's number; cells nobody edited write back their own bytes.
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "nrv/ImageHex.h"
#include "records/RecorderImage.h"

using fuzzing::Expect;

namespace
{

// Works the number out a second way, from the text alone, and holds ParseHexText and HexCellByte
// to it. For "1Fh" the H goes, "1F" is 31, and the cell's byte must be 0x1F.
void CheckNumberText(const QString& text)
{
    const nrv::HexNumber number = nrv::ParseHexText(text);
    Expect(nrv::HexCellByte(text) == (number.value & 0xFF), "a cell's byte is its number's low byte", text);
    // The anchors make the whole trimmed text match, so one stray character anywhere, or a second
    // H, turns the text into "no number". Static, so the pattern is built once and not for every
    // text.
    static const QRegularExpression plain(QStringLiteral("\\A[0-9A-Fa-f]+[Hh]?\\z"));
    QString digits = text.trimmed();
    if (!plain.match(digits).hasMatch()) {
        Expect(number.value == 0 && !number.overflow, "a text that is no hex number reads as 0", text);
        return;
    }
    // The pattern lets through one H at most, so a single chop leaves nothing but hex digits.
    if (digits.endsWith(QLatin1Char('H'), Qt::CaseInsensitive))
        digits.chop(1);
    // Leading zeros must not count towards the overflow below. One digit always stays, so "000"
    // becomes "0" and can still be converted.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    // Sixteen significant hex digits fill 64 bits. "10000000000000000" has 17, so it must report
    // overflow, and its last 16 digits give the expected value 0.
    Expect(number.overflow == (digits.size() > 16), "overflow exactly beyond 64 bits", text);
    const QString low = digits.right(16);
    bool ok = false;
    const std::uint64_t expected = low.toULongLong(&ok, 16);
    Expect(ok && number.value == expected, "the low 64 bits of the number", text);
}

// Grid rows count from 1, and 0 is the answer for an empty grid. With 3 rows and 16 bytes a row,
// address 0x25 is 37, 37 / 16 = 2, so the jump must give row 3.
void CheckJump(const nrv::HexNumber& number, int rowCount)
{
    const int row = nrv::HexJumpRow(number.value, number.overflow, rowCount);
    if (rowCount <= 0) {
        Expect(row == 0, "no row to jump to in an empty grid");
        return;
    }
    Expect(row >= 1 && row <= rowCount, "a jump lands inside the grid", QString::number(row));
    // The comparison stays in 64 bits, so a huge address cannot wrap into the grid. For an address
    // past the last row, or an overflowed one, only the range check above applies.
    if (!number.overflow && number.value / nrv::kHexBytesPerRow < static_cast<std::uint64_t>(rowCount))
        Expect(static_cast<std::uint64_t>(row - 1) == number.value / nrv::kHexBytesPerRow,
               "a jump inside the grid shows the address's row");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    const std::size_t imageSize = records::TRecorderImage::size();
    // The remainder keeps start inside the image, so imageSize - start is at least 1 and the
    // length below never reaches past the image's end. The length itself may be 0.
    const std::size_t start = in.dword() % imageSize;
    const std::size_t length = std::min<std::size_t>(in.word() % 2048, imageSize - start);
    // Padded to length, because the model is handed a bare pointer with that length and must not
    // read past the buffer when the input gives fewer bytes.
    const QByteArray filled = in.bytes(length).leftJustified(static_cast<qsizetype>(length), '\x5A');
    const bool editable = in.byte() & 1;

    nrv::ImageHexModel model;
    model.fill(start, reinterpret_cast<const std::uint8_t*>(filled.constData()), length);
    model.setEditable(editable);
    const int rows = model.rowCount();
    // The grid starts at the 16-byte boundary at or below start. For start 0x13 and length 20 the
    // first column is 3, the base is 0x10 and the rows are (3 + 20 + 15) / 16 = 2.
    const std::size_t firstColumn = start % nrv::kHexBytesPerRow;
    Expect(rows == (length == 0 ? 0 : static_cast<int>((firstColumn + length + 15) / 16)), "rows hold the bytes");
    Expect(model.base() == start - firstColumn, "the first row starts on a multiple of 16");

    // Keyed by the byte's place in the written-back data, so a second edit of the same cell
    // replaces the first, as it should in the model.
    std::map<qint64, QString> edits;
    const int editCount = in.byte() % 16;
    for (int e = 0; e < editCount && rows > 0; ++e) {
        const int row = in.range(0, rows - 1);
        const int column = in.range(0, nrv::kHexColumns - 1);
        const QString text = in.text(24);
        CheckNumberText(text);
        const bool taken = model.setData(model.index(row, column), text, Qt::EditRole);
        Expect(taken == (editable && column > 0), "cells take edits only while editing, never the address");
        // Column 0 is the address, so the bytes start at column 1: row 2, column 5 is byte 2 * 16
        // + 5 - 1 = 36.
        if (taken)
            edits[static_cast<qint64>(row) * nrv::kHexBytesPerRow + column - 1] = text;
    }

    const std::size_t capacity = in.word() % 4096;
    // One byte more than the capacity told to writeBack: it shows a write past the end, and it
    // keeps data() usable when the capacity is 0.
    std::vector<std::uint8_t> out(capacity + 1, 0xA5);
    const std::size_t written = model.writeBack(out.data(), capacity);
    Expect(written == std::min<std::size_t>(capacity, static_cast<std::size_t>(rows) * nrv::kHexBytesPerRow),
           "every cell written back, up to the room given");
    Expect(out[capacity] == 0xA5 || written < capacity, "nothing beyond the room given");
    // Cells of the first row before start, and of the last row after the data, hold no image byte:
    // they must write back 0 unless they were edited.
    for (std::size_t i = 0; i < written; ++i) {
        const auto edit = edits.find(static_cast<qint64>(i));
        const bool inside = i >= firstColumn && i < firstColumn + length;
        const std::uint8_t expected =
            edit != edits.end()
                ? static_cast<std::uint8_t>(nrv::ParseHexText(edit->second).value & 0xFF)
                : (inside ? static_cast<std::uint8_t>(filled[static_cast<qsizetype>(i - firstColumn)]) : 0);
        Expect(out[i] == expected, "a cell writes back its edit or its own byte", QString::number(i));
    }

    while (!in.empty()) {
        const QString typed = in.text(40);
        CheckNumberText(typed);
        CheckJump(nrv::ParseHexText(typed), rows);
        // Built from two halves and marked as not overflowed, so addresses over the whole 64-bit
        // range are tried without depending on the typed text.
        CheckJump(nrv::HexNumber{in.dword() | (std::uint64_t{in.dword()} << 32), false}, rows);
    }
    return 0;
}
