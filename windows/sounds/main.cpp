// Writes the display board's alarm: a PCM wave file, 2 channels, 48,000 samples per second, 16 bits,
// 1.85 seconds: three short high beeps with soft edges, then quiet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBits = 16;
constexpr double kSeconds = 1.85;
constexpr double kPitchHz = 2200.0;
constexpr double kBeepSeconds = 0.22;
constexpr double kBeepEvery = 0.45;
constexpr int kBeeps = 3;
constexpr double kEdgeSeconds = 0.01; // fade in and out, so the beeps do not click
constexpr double kLevel = 0.6;
constexpr double kPi = 3.14159265358979323846;

// Low byte first, as a RIFF file needs, whatever the byte order of the machine: 0x1234 goes out as
// 34 12.
void put16(std::vector<unsigned char>& out, std::uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// The terminating zero is left out: the chunk tags are exactly four bytes long.
void putText(std::vector<unsigned char>& out, const char* text)
{
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<unsigned char>(*c));
}

// Loudness from 0 to 1 at time t. For t = 0.455 the second beep, begun at 0.45, gives local 0.005,
// half of the 0.01 fade, so 0.5. The third beep ends at 1.12 s and the rest is silence.
double envelope(double t)
{
    for (int b = 0; b < kBeeps; ++b) {
        const double start = b * kBeepEvery;
        const double local = t - start;
        if (local < 0 || local >= kBeepSeconds)
            continue;
        // The distance to the nearer end of the beep, so one ramp serves both fade in and fade
        // out.
        const double edge = std::min(local, kBeepSeconds - local);
        return edge < kEdgeSeconds ? edge / kEdgeSeconds : 1.0;
    }
    return 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_alarm_sound OUTPUT.wav\n");
        return 2;
    }
    // 1.85 * 48000 gives 88,800 frames of 4 bytes, so 355,200 bytes of samples.
    const auto frames = static_cast<std::uint32_t>(kSeconds * kRate);
    const std::uint32_t blockAlign = kChannels * kBits / 8;
    const std::uint32_t dataSize = frames * blockAlign;
    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    putText(out, "RIFF");
    // The RIFF size leaves out its own 8-byte head: the 44 header bytes less 8, plus the samples.
    put32(out, 36 + dataSize);
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, kChannels);
    put32(out, kRate);
    put32(out, kRate * blockAlign);
    put16(out, static_cast<std::uint16_t>(blockAlign));
    put16(out, kBits);
    putText(out, "data");
    put32(out, dataSize);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double value = kLevel * envelope(t) * std::sin(2 * kPi * kPitchHz * t);
        // The level of 0.6 keeps samples within about 19,660 either way, so the cast cannot
        // overflow.
        const auto sample = static_cast<std::int16_t>(std::lround(value * 32767));
        for (int c = 0; c < kChannels; ++c)
            put16(out, static_cast<std::uint16_t>(sample));
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // Closing flushes the buffered bytes and can fail by itself, so it comes first in the test and
    // runs even after a short write.
    if (std::fclose(file) != 0 || !ok) {
        std::fprintf(stderr, "make_alarm_sound: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
