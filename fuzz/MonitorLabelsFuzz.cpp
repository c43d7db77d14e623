// The label files of the monitoring window's check lists (LUVA_WIFI keeps one per group): any bytes
// in any of them when the window is shown. A label never holds a line break, a missing file leaves
// the group's labels as they were, and what the window saves on closing loads back as the same labels.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSupport.h"
#include "luva_wifi/WindowProfiles.h"
#include "windows/DeviceStatus.h"
#include "windows/MonitoringWindow.h"

using fuzzing::Expect;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzing::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzing::FuzzInput in(data, size);
    static const QString folder = [] {
        const QString path = QDir(fuzzing::ScratchDir()).filePath(QStringLiteral("labels"));
        QDir().mkpath(path);
        return path;
    }();
    static const windows::MonitoringProfile profile = luva::statusMonitoringProfile(folder);
    // One window for the whole run, as the program keeps its monitoring window.
    static windows::DeviceStatus* status = new windows::DeviceStatus;
    static windows::MonitoringWindow* window = new windows::MonitoringWindow(profile, *status, nullptr);

    QList<bool> present;
    QList<QStringList> before;
    for (int g = 0; g < profile.groups.size(); ++g) {
        const windows::CheckListGroupSpec& group = profile.groups[g];
        before << window->items(g);
        const QString path = QDir(folder).filePath(group.labelFile);
        QFile::remove(path);
        const bool written = !group.labelFile.isEmpty() && (in.byte() & 1);
        if (written) {
            QFile file(path);
            Expect(file.open(QIODevice::WriteOnly), "scratch label file");
            file.write(in.piece(255));
        }
        present << written;
    }

    window->loadLabelFiles();
    QList<QStringList> loaded;
    for (int g = 0; g < profile.groups.size(); ++g) {
        const QStringList labels = window->items(g);
        if (!present[g])
            Expect(labels == before[g], "a missing label file leaves the group's labels as they are");
        for (const QString& label : labels)
            Expect(!label.contains(QLatin1Char('\n')) && !label.contains(QLatin1Char('\r')),
                   "a label holds no line break", label);
        loaded << labels;
    }

    window->saveLabelFiles();
    window->loadLabelFiles();
    for (int g = 0; g < profile.groups.size(); ++g)
        Expect(window->items(g) == loaded[g], "saved labels load back the same", loaded[g].join(QLatin1Char('|')));
    window->saveLabelFiles(); // as on closing: the next input finds the window as it was left
    return 0;
}
