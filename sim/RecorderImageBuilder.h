#pragma once
#include "records/RecorderImage.h"

#include <QDateTime>
#include <QString>

namespace sim
{

// A plausible recorder image for tests, demos and benchmarks: identification with Cyrillic texts, four
// configured modes, settings, counters and distributions, both cycle rings with valid stamps, power and
// mode logs, and operative pages whose cycles carry the stamps of the newest work cycles. The same seed
// and options always give the same bytes.
class RecorderImageBuilder
{
public:
    struct Options {
        // Both rings wrapped: every slot holds a record.
        bool fullRings = false;
        // Every operative page used: the ring has wrapped and holds cycles throughout.
        bool fullOperative = false;
        // Every slot of the power log used.
        bool fullPowerLog = false;
        // Recorder serial number (16 bytes at image offset 1568); empty: one made from the seed.
        QString serial;
        // The recorder's time of the last read-out; invalid: a fixed date made from the seed.
        QDateTime readingTime;
    };

    static records::TRecorderImage build(quint32 seed, const Options& options);
    static records::TRecorderImage build(quint32 seed) { return build(seed, Options{}); }
    // Options with every area full, as a benchmark needs.
    static Options full();
};

} // namespace sim
