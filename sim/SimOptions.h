#pragma once
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <utility>

#include "sim/Faults.h"

class QCommandLineParser;

namespace records
{
class TRecorderImage;
}

namespace sim
{

// The command-line options the simulators share, with the texts their help shows.
QCommandLineOption PortOption();                          // --port N, default 8888
QCommandLineOption LatencyOption();                       // --latency-ms L, default 0
QCommandLineOption FaultOption(const QString& valueName); // --fault, repeatable
QCommandLineOption ImageOption();                         // --image FILE
QCommandLineOption SeedOption();                          // --seed N, default 1

// Each reads its option from a processed parser; false with the reason when the value is not usable.
bool ReadPort(const QCommandLineParser& parser, const QCommandLineOption& option, quint16& port,
              QString& error);
bool ReadLatency(const QCommandLineParser& parser, const QCommandLineOption& option, int& latencyMs,
                 QString& error);
bool ReadSeed(const QCommandLineParser& parser, const QCommandLineOption& option, quint32& seed,
              QString& error);
bool ReadFaults(const QCommandLineParser& parser, const QCommandLineOption& option, QList<FaultRule>& faults,
                QString& error);

// The recorder data file's bytes over image (a shorter file leaves the rest as it was); false with the
// reason when the file cannot be read.
bool ReadImageFile(const QString& path, records::TRecorderImage& image, QString& error);

// Says text on the error output after the program's name; the exit code of a simulator that cannot run.
int Fail(const QString& text);

// "<program> listening on 127.0.0.1:<port>" on the standard output.
void AnnounceListening(quint16 port);

// A device made of args; null, with the reason, when it cannot start (e.g. its port is taken).
template <class Device, class... Args> std::unique_ptr<Device> StartDevice(QString& error, Args&&... args)
{
    try {
        return std::make_unique<Device>(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
        return nullptr;
    }
}

// The latency and the fault rules, as every simulated device takes them.
template <class Device>
void ApplyLatencyAndFaults(Device& device, int latencyMs, const QList<FaultRule>& faults)
{
    device.setLatencyMs(latencyMs);
    for (const FaultRule& rule : faults)
        device.addFault(rule);
}

} // namespace sim
