#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace sim
{

// What the device does wrong with one reply.
enum class Fault {
    None,
    BadCrc,         // the reply's check byte is wrong (frames, status, identification, clock)
    WrongEcho,      // a block frame names the next block (its check byte fits)
    Silence,        // no reply at all
    ShortReply,     // only the first param bytes (default: half the reply)
    Pieces,         // the reply in pieces of param bytes (default 16), 20 ms apart
    LateReply,      // the reply after param ms more (default 1500)
    SurplusBytes,   // param junk bytes (default 8) after the reply
    BadAck,         // writes, probe and short commands answer bytes (default AA 00 00) instead
    DropConnection, // the connection closes instead of the reply
    DropMidFrame,   // param bytes of the reply (default half), then the connection closes
};

// A fault for the requests that match operation and block: the first skip of them pass, the next
// times of them get the fault (kAlways: every one after the skipped).
struct FaultRule {
    static constexpr int kAlways = -1;
    Fault kind = Fault::None;
    int times = 1;
    int skip = 0;
    int operation = -1; // -1: any
    int block = -1;     // the header's block field as sent (bit 15 included); -1: any
    int param = 0;      // 0: the kind's default
    QByteArray bytes;   // BadAck

    static FaultRule On(Fault kind, int operation = -1, int block = -1, int times = 1)
    {
        FaultRule rule;
        rule.kind = kind;
        rule.operation = operation;
        rule.block = block;
        rule.times = times;
        return rule;
    }
};

// A device's fault rules with what each has consumed so far. Not thread-safe: the device's lock guards it.
class FaultList
{
public:
    void add(const FaultRule& rule) { entries_.append({rule, 0, 0}); }
    void clear() { entries_.clear(); }
    // The rule that applies to a request of this operation and block; consumes one of its times.
    FaultRule pick(int operation, int block);

private:
    struct Entry {
        FaultRule rule;
        int seen = 0;
        int applied = 0;
    };
    QList<Entry> entries_;
};

// "kind[:key=value,...]", kinds bad-crc, wrong-echo, silence, short-reply, pieces, late-reply,
// surplus, bad-ack, drop, drop-mid-frame; keys times (a number or "always"), skip, op, block,
// param, bytes (hexadecimal). False with a reason when the text is not a fault.
bool ParseFaultRule(const QString& text, FaultRule& rule, QString* error = nullptr);
QString FaultHelp();

} // namespace sim
