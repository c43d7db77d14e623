/*
 * Changes one named control under a root widget the way a user would, and compares two sets of
 * written records byte by byte. ApplyControlChange finds the control, turns it down when hidden or
 * disabled, and acts by row.change, sending key and focus events or emitting signals that a change
 * from code leaves out. CheckOnlyFields first rejects fields that do not fit their record, then
 * reports changed bits that no field covers and fields with a wrong value. Both report problems as
 * text, and an empty result means none was found.
 */
#include "testsupport/ControlMap.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/Text1251.h"
#include "testsupport/TestSupport.h"

namespace testsupport
{

namespace
{

// Delivers a press and a release straight to the widget. sendEvent returns after the event has
// been handled, so no event loop has to run and both events can live on the stack.
void sendKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

// Ends the editing of a line edit. QLineEdit does not emit editingFinished when focus is lost to a
// popup or a window switch, so the reason given here matters.
void leave(QWidget* target)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(target, &out);
}

// Replaces the whole text as typed: select all, delete, then one key per character.
void typeInto(QWidget* target, const QString& text)
{
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(target, &in);
    // selectAll of a spin box leaves out its prefix and suffix, so the delete below removes only
    // the value.
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(target))
        spin->selectAll();
    sendKey(target, Qt::Key_Delete);
    for (QChar c : text)
        sendKey(target, Qt::Key_unknown, QString(c));
    leave(target);
}

// Reads the text back after the focus has left, so both characters refused by a validator or
// length limit and rewriting done at the end of editing show up. With a maximum length of 3,
// typing "12345" leaves "123" and is reported.
QString typeAndCheck(QWidget* target, const QString& text, const std::function<QString()>& shown)
{
    typeInto(target, text);
    const QString now = shown();
    if (now != text)
        return QStringLiteral("the control shows \"%1\" after \"%2\" was typed").arg(now, text);
    return {};
}

QString chooseIndex(QComboBox* combo, int index)
{
    // An index outside the list would leave the combo with nothing chosen, so it is turned down
    // before the combo is touched.
    if (index < 0 || index >= combo->count())
        return QStringLiteral("no item %1 (the list holds %2)").arg(index).arg(combo->count());
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated or textActivated, which Qt keeps for a choice made
    // by the user, so slots tied to them would not run without these two lines. They fire even if
    // the item was already current.
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
    return {};
}

} // namespace

QString ApplyControlChange(QWidget* root, const ControlMapRow& row)
{
    const QString name = QString::fromStdString(row.control);
    // findChild searches descendants only, so root itself is compared first.
    QWidget* control = root->objectName() == name ? root : root->findChild<QWidget*>(name);
    if (!control)
        return QStringLiteral("no control named %1").arg(name);
    // isHidden, unlike !isVisible, is false for a control whose window or tab page is merely not
    // showing, so such a control can still be changed.
    if (control->isHidden())
        return QStringLiteral("%1 is hidden").arg(name);
    if (!control->isEnabled())
        return QStringLiteral("%1 is disabled").arg(name);
    const QString input = QString::fromStdString(row.input);

    switch (row.change) {
    case Change::Check:
    case Change::Uncheck:
    case Change::Toggle: {
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!button || !button->isCheckable())
            return QStringLiteral("%1 is not a check box").arg(name);
        // A click need not flip the state: a checked radio button in an exclusive group stays
        // checked, and that is reported.
        if (row.change == Change::Toggle) {
            const bool was = button->isChecked();
            button->click();
            return button->isChecked() != was ? QString()
                                              : QStringLiteral("%1 did not take the click").arg(name);
        }
        const bool wanted = row.change == Change::Check;
        // A button already in the wanted state counts as success; clicking it would flip it away.
        if (button->isChecked() != wanted)
            button->click();
        return button->isChecked() == wanted ? QString()
                                             : QStringLiteral("%1 did not take the click").arg(name);
    }
    case Change::ChooseIndex:
    case Change::ChooseText: {
        auto* combo = qobject_cast<QComboBox*>(control);
        if (!combo)
            return QStringLiteral("%1 is not a list").arg(name);
        if (row.change == Change::ChooseText) {
            // The match is exact and case-sensitive, and the first of several equal items is
            // taken.
            const int index = combo->findText(input);
            if (index < 0)
                return QStringLiteral("%1 has no item \"%2\"").arg(name, input);
            return chooseIndex(combo, index);
        }
        bool ok = false;
        const int index = input.toInt(&ok);
        return ok ? chooseIndex(combo, index) : QStringLiteral("\"%1\" is not an index").arg(input);
    }
    case Change::Date:
    case Change::Time:
        if (auto* edit = qobject_cast<QDateTimeEdit*>(control)) {
            if (row.change == Change::Date) {
                // An impossible date such as 31.02.2024 comes back invalid and is reported before
                // the edit is touched.
                const QDate date = QDate::fromString(input, QStringLiteral("dd.MM.yyyy"));
                if (!date.isValid())
                    return QStringLiteral("\"%1\" is not a date").arg(input);
                edit->setDate(date);
            } else {
                const QTime time = QTime::fromString(input, QStringLiteral("hh:mm:ss"));
                if (!time.isValid())
                    return QStringLiteral("\"%1\" is not a time").arg(input);
                edit->setTime(time);
            }
            // setDate and setTime do not emit editingFinished, so slots waiting for it depend on
            // this line.
            emit edit->editingFinished();
            return {};
        }
        // A Date or Time row for another kind of control has its input typed as it stands, without
        // a format check.
        [[fallthrough]];
    case Change::Type:
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            return typeAndCheck(edit, input, [edit] { return edit->text(); });
        // A Type row for a QDateTimeEdit lands here too. The text is not compared afterwards,
        // because a spin box reformats it: with two decimals "2,5" becomes "2,50".
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
            typeInto(spin, input);
            return {};
        }
        if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
            return typeAndCheck(combo->lineEdit(), input, [combo] { return combo->currentText(); });
        // A composite control (a date edit with a calendar button): type into its only line edit.
        if (const auto edits = control->findChildren<QLineEdit*>(); edits.size() == 1)
            return typeAndCheck(edits.front(), input, [e = edits.front()] { return e->text(); });
        // Also reached when the control holds several line edits, since nothing tells which one to
        // type into.
        return QStringLiteral("%1 takes no typing").arg(name);
    }
    return QStringLiteral("unknown change");
}

namespace
{

// Reads the field as a little-endian integer: bytes 34 12 give 0x1234. Going through uint8_t keeps
// a byte of 0x80 or more from being sign-extended over the higher bits. Of a field longer than 8
// bytes only the first 8 count.
std::uint64_t fieldBits(const QByteArray& bytes, const Field& f)
{
    std::uint64_t v = 0;
    for (int i = 0; i < f.length && i < 8; ++i)
        v |= std::uint64_t(std::uint8_t(bytes[f.offset + i])) << (8 * i);
    return v;
}

// Without a mask of its own a field covers all its bits, so 2 bytes give 0xFFFF. Length 8 is
// handled apart because shifting a 64-bit value by 64 is undefined.
std::uint64_t fieldMask(const Field& f)
{
    if (f.mask)
        return f.mask;
    return f.length >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * f.length)) - 1;
}

// Bit mask of byte i of the record that the field covers.
std::uint8_t byteMask(const Field& f, int i)
{
    if (i < f.offset || i >= f.offset + f.length)
        return 0;
    // Such a field has no mask and is covered whole; the shift below would reach 64 bits or more
    // for its later bytes.
    if (f.length > 8)
        return 0xFF;
    // Mask 0x0180 on a field at offset 10 gives 0x80 for byte 10 and 0x01 for byte 11.
    return std::uint8_t(fieldMask(f) >> (8 * (i - f.offset)));
}

// Empty when the field holds the expected value, otherwise what it holds.
QString checkValue(const QByteArray& bytes, const Field& f)
{
    const QString spec = QString::fromStdString(f.value);
    // Only the first colon splits, so "text:A:B" expects the text "A:B".
    const int colon = spec.indexOf(':');
    const QString kind = spec.left(colon);
    const QString want = spec.mid(colon + 1);
    const QByteArray raw = bytes.mid(f.offset, f.length);
    const std::uint64_t bits = fieldBits(bytes, f);
    // Sign-extends the low width bits: for width 8, 0xFD ^ 0x80 is 0x7D, and 0x7D - 0x80 is -3.
    auto asSigned = [&](int width) {
        const std::uint64_t sign = std::uint64_t(1) << (width - 1);
        return qint64((bits ^ sign) - sign);
    };
    QString got;
    bool same = false;
    if (kind == "f32" && f.length == 4) {
        const float v = std::bit_cast<float>(std::uint32_t(bits));
        same = v == float(want.toDouble());
        got = QString::number(double(v), 'g', 9);
    } else if (kind == "f64" && f.length == 8) {
        const double v = std::bit_cast<double>(bits);
        same = v == want.toDouble();
        got = QString::number(v, 'g', 17);
    } else if (kind.startsWith('u') || kind.startsWith('i')) {
        const int width = kind.mid(1).toInt();
        // The width in the kind must match the field, so "u16" on a 4-byte field is an error in
        // the row, not a mismatch of values.
        if (width != 8 * f.length)
            return QStringLiteral("value kind %1 does not fit a field of %2 bytes").arg(kind).arg(f.length);
        const qint64 v = kind.startsWith('u') ? qint64(bits) : asSigned(width);
        // Base 0 lets the expected value be written as 0x1F too, but a leading zero makes it
        // octal. The field's mask plays no part in this comparison.
        same = v == want.toLongLong(nullptr, 0);
        got = QString::number(v);
    } else if (kind == "bits") {
        const std::uint64_t mask = fieldMask(f);
        // With mask 0x0C and a byte of 0xF9 the masked bits are 0x08, shifted down by 2 to give 2.
        // The mask is never zero here, because fields without a positive length are rejected
        // earlier.
        const std::uint64_t v = (bits & mask) >> std::countr_zero(mask);
        same = v == want.toULongLong(nullptr, 0);
        got = QString::number(v);
    } else if (kind == "text") {
        QByteArray expected = platform::ToCp1251(want);
        // The padding is compared too, so leftover bytes after a shorter text count as a mismatch.
        // A text longer than the field is cut to its length.
        expected = expected.left(f.length).leftJustified(f.length, '\0');
        same = raw == expected;
        got = toHex(raw);
    } else if (kind == "hex") {
        same = raw == hex(want.toLatin1().constData());
        got = toHex(raw);
    } else {
        // An f32 or f64 whose field is not 4 or 8 bytes long also ends here.
        return QStringLiteral("unknown value kind \"%1\"").arg(spec);
    }
    return same ? QString() : QStringLiteral("holds %1, expected %2").arg(got, want);
}

} // namespace

QStringList CheckOnlyFields(const RecordBytes& base, const RecordBytes& changed,
                            const std::vector<Field>& fields, bool requireChange)
{
    QStringList failures;
    // Checks the list against the changed records first, because the later steps look fields up
    // with at() and index their bytes directly.
    for (const Field& f : fields) {
        if (!changed.count(f.record))
            failures << QStringLiteral("field of unknown record %1").arg(QString::fromStdString(f.record));
        else if (f.offset < 0 || f.length <= 0 || f.offset + f.length > changed.at(f.record).size())
            failures << QStringLiteral("field %1+%2 lies outside record %3")
                            .arg(f.offset)
                            .arg(f.length)
                            .arg(QString::fromStdString(f.record));
        else if (f.length > 8 && f.mask)
            failures << QStringLiteral("a mask needs a field of at most 8 bytes");
    }
    if (!failures.isEmpty())
        return failures;

    // A missing or resized record gets one failure and no byte comparison, as its bytes can no
    // longer be paired.
    for (const auto& [record, before] : base) {
        const QString name = QString::fromStdString(record);
        const auto it = changed.find(record);
        if (it == changed.end()) {
            failures << QStringLiteral("record %1 was not written the second time").arg(name);
            continue;
        }
        const QByteArray& after = it->second;
        if (after.size() != before.size()) {
            failures << QStringLiteral("record %1 is %2 bytes, was %3")
                            .arg(name)
                            .arg(after.size())
                            .arg(before.size());
            continue;
        }
        for (int i = 0; i < before.size(); ++i) {
            const std::uint8_t diff = std::uint8_t(before[i]) ^ std::uint8_t(after[i]);
            if (!diff)
                continue;
            std::uint8_t allowed = 0;
            // Several fields may share a byte, so their masks are joined. With masks 0x01 and 0x04
            // a difference of 0x06 leaves 0x02 as the bit outside.
            for (const Field& f : fields)
                if (f.record == record)
                    allowed |= byteMask(f, i);
            if (diff & ~allowed)
                failures << QStringLiteral("%1 byte %2 changed %3 -> %4 (bits %5 outside the fields)")
                                .arg(name)
                                .arg(i)
                                .arg(std::uint8_t(before[i]), 2, 16, QChar('0'))
                                .arg(std::uint8_t(after[i]), 2, 16, QChar('0'))
                                .arg(std::uint8_t(diff & ~allowed), 2, 16, QChar('0'));
        }
    }
    for (const auto& [record, after] : changed)
        if (!base.count(record))
            failures << QStringLiteral("record %1 was written only the second time")
                            .arg(QString::fromStdString(record));

    for (const Field& f : fields) {
        // A record absent from base has been reported above, and base.at would throw for it.
        if (!base.count(f.record))
            continue;
        const QByteArray& before = base.at(f.record);
        const QByteArray& after = changed.at(f.record);
        const QString where =
            QStringLiteral("%1 %2+%3: ").arg(QString::fromStdString(f.record)).arg(f.offset).arg(f.length);
        if (!f.value.empty())
            if (const QString wrong = checkValue(after, f); !wrong.isEmpty())
                failures << where + wrong;
        // Only bits under the field's own mask count, so a neighbouring flag flipping in the same
        // byte does not pass for a change of this field.
        if (requireChange) {
            bool moved = false;
            for (int i = f.offset; i < f.offset + f.length; ++i)
                moved |= ((std::uint8_t(before[i]) ^ std::uint8_t(after[i])) & byteMask(f, i)) != 0;
            if (!moved)
                failures << where + QStringLiteral("did not change");
        }
    }
    return failures;
}

QString Describe(const ControlMapRow& row)
{
    // One arg call with three strings fills all places in a single pass, so a "%1" inside the
    // input is printed as it is.
    return QStringLiteral("row %1/%2 \"%3\": ")
        .arg(QString::fromStdString(row.page), QString::fromStdString(row.control),
             QString::fromStdString(row.input));
}

} // namespace testsupport
