#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QWidget;

// Vocabulary of the write tables: a round trip (an unchanged apply writes back what was read) and a
// control map (each control alone changes exactly the bytes its record table gives).
namespace testsupport
{

// A field of a record. `mask` selects bits of the field read as a little-endian integer (0: every bit;
// only for fields of up to 8 bytes). `value`, when not empty, is the value the field must hold after
// the change: "f32:2.5", "f64:-1.25", "u8:3", "u16:1234", "u32:70000", "i8:-3", "i16:-5", "i32:-70000",
// "bits:1" (the masked bits shifted down to bit 0), "text:ABC" (Windows-1251, zero padded to length),
// "hex:0A 0B" (exact bytes).
struct Field {
    Field(std::string record_, int offset_, int length_, std::uint64_t mask_ = 0, std::string value_ = {})
        : record(std::move(record_)), offset(offset_), length(length_), mask(mask_), value(std::move(value_))
    {
    }
    std::string record;
    int offset = 0;
    int length = 1;
    std::uint64_t mask = 0;
    std::string value;
};

// Toggle clicks a check box once, whatever it showed: a row for a flag whose stored state the row's
// author does not know gives its field's mask and no value, and the bit must flip.
enum class Change { Type, Check, Uncheck, Toggle, ChooseIndex, ChooseText, Date, Time };

// One control changed alone. `control` is the control's objectName; `input` is what is typed (as an
// engineer types it, decimal comma), the index or item text chosen, dd.MM.yyyy or hh:mm:ss. `fields`
// lists every byte the control changes (empty: it must change none); `why` says which table says so.
struct ControlMapRow {
    ControlMapRow(std::string page_, std::string control_, Change change_, std::string input_ = {},
                  std::vector<Field> fields_ = {}, std::string why_ = {})
        : page(std::move(page_)), control(std::move(control_)), change(change_), input(std::move(input_)),
          fields(std::move(fields_)), why(std::move(why_))
    {
    }
    std::string page;
    std::string control;
    Change change = Change::Type;
    std::string input;
    std::vector<Field> fields;
    std::string why;
};

using RecordBytes = std::map<std::string, QByteArray>;

// Changes the control named by row.control under root as a user does: typing replaces the text key by
// key (textEdited fires, editingFinished follows), a check box is clicked only when its state differs,
// a combo's choice fires activated. Returns an empty string, or why the change could not be made
// (missing, hidden, disabled, no such item, the text refused by the control).
QString ApplyControlChange(QWidget* root, const ControlMapRow& row);

// Compares the records written after an unchanged apply (base) with those written after a change.
// Returns readable failures: a record missing from either side or of another size, a changed bit
// outside the fields, a field whose value differs from its expected value, and, with requireChange, a
// field that did not change at all (a field that already held its expected value tests nothing). The round
// trip is CheckOnlyFields(read, written, stamps, false).
QStringList CheckOnlyFields(const RecordBytes& base, const RecordBytes& changed,
                            const std::vector<Field>& fields, bool requireChange);

// "row <page>/<control> <input>: " prefix for failure messages.
QString Describe(const ControlMapRow& row);

} // namespace testsupport
