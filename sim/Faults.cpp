/*
 * Turns a text such as "drop:skip=99" into a FaultRule and decides which stored rule applies to a
 * request. ParseFaultRule looks the kind up in a name table and reads the options into a local
 * rule that reaches the caller only on success. FaultList::pick walks the rules in the order they
 * were added and counts on each what it has let through and spent, so its result depends on the
 * requests before.
 */
#include "sim/Faults.h"

#include <QStringList>

namespace sim
{

namespace
{

const struct {
    Fault kind;
    const char* name;
} kFaultNames[] = {
    {Fault::BadCrc, "bad-crc"},       {Fault::WrongEcho, "wrong-echo"},
    {Fault::Silence, "silence"},      {Fault::ShortReply, "short-reply"},
    {Fault::Pieces, "pieces"},        {Fault::LateReply, "late-reply"},
    {Fault::SurplusBytes, "surplus"}, {Fault::BadAck, "bad-ack"},
    {Fault::DropConnection, "drop"},  {Fault::DropMidFrame, "drop-mid-frame"},
};

// Takes decimal, or hexadecimal after 0x: "0x10" gives 16 and "010" gives 10. On failure out keeps
// its value.
bool parseNumber(const QString& text, int& out)
{
    bool ok = false;
    const int value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                                : text.toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

} // namespace

bool ParseFaultRule(const QString& text, FaultRule& rule, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString kindName = text.section(QLatin1Char(':'), 0, 0).trimmed();
    FaultRule r;
    for (const auto& f : kFaultNames)
        if (kindName == QLatin1String(f.name))
            r.kind = f.kind;
    if (r.kind == Fault::None)
        return fail(QStringLiteral("unknown fault \"%1\"").arg(kindName));
    // Without a colon this is empty, so the loop does not run and the rule keeps its defaults: any
    // request, once.
    const QString options = text.section(QLatin1Char(':'), 1);
    for (const QString& item : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = item.section(QLatin1Char('='), 1).trimmed();
        // A number for times must be 0 or more, so kAlways (-1) can only be had through the word.
        // times=0 is accepted and gives a rule that never applies.
        bool ok = true;
        if (key == QLatin1String("always") && value.isEmpty())
            r.times = FaultRule::kAlways;
        else if (key == QLatin1String("times") && value == QLatin1String("always"))
            r.times = FaultRule::kAlways;
        else if (key == QLatin1String("times"))
            ok = parseNumber(value, r.times) && r.times >= 0;
        else if (key == QLatin1String("skip"))
            ok = parseNumber(value, r.skip) && r.skip >= 0;
        else if (key == QLatin1String("op"))
            ok = parseNumber(value, r.operation) && r.operation >= 0 && r.operation <= 0xFF;
        else if (key == QLatin1String("block"))
            ok = parseNumber(value, r.block) && r.block >= 0 && r.block <= 0xFFFF;
        else if (key == QLatin1String("param"))
            ok = parseNumber(value, r.param) && r.param >= 0;
        else if (key == QLatin1String("bytes")) {
            // fromHex skips characters that are not hexadecimal digits, so a value is refused only
            // when it holds no digit at all.
            r.bytes = QByteArray::fromHex(value.toLatin1());
            ok = !r.bytes.isEmpty();
        } else
            return fail(QStringLiteral("unknown option \"%1\"").arg(key));
        if (!ok)
            return fail(QStringLiteral("bad value in \"%1\"").arg(item));
    }
    rule = r;
    return true;
}

QString FaultHelp()
{
    return QStringLiteral(
        "Faults: KIND[:OPTION,...]\n"
        "  kinds: bad-crc, wrong-echo, silence, short-reply, pieces, late-reply, surplus, bad-ack,\n"
        "         drop (connection closed instead of the reply), drop-mid-frame\n"
        "  options: times=N|always (default 1), skip=N (matching requests let through first),\n"
        "           op=N (operation, e.g. 0x01), block=N (block field as sent, e.g. 0x8064),\n"
        "           param=N (short-reply/drop-mid-frame: bytes sent; pieces: piece size;\n"
        "           late-reply: extra ms; surplus: extra bytes), bytes=HEX (bad-ack reply)\n"
        "  e.g. bad-crc:times=3,block=5   drop:skip=99   bad-ack:always,bytes=AA00FF");
}

FaultRule FaultList::pick(int operation, int block)
{
    for (Entry& r : entries_) {
        if ((r.rule.operation >= 0 && r.rule.operation != operation) ||
            (r.rule.block >= 0 && r.rule.block != block))
            continue;
        // Counts the matching requests that no earlier rule has taken. With skip=2 and times=1 the
        // first two find seen at 0 and 1 and pass, the third is taken, and from the fourth on the
        // rule is spent. A rule that skips or is spent leaves the request to the rules after it.
        if (r.seen++ < r.rule.skip)
            continue;
        if (r.rule.times != FaultRule::kAlways && r.applied >= r.rule.times)
            continue;
        ++r.applied;
        return r.rule;
    }
    return {};
}

} // namespace sim
