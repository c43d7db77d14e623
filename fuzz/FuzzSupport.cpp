#include "fuzz/FuzzSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"

namespace fuzzing
{

void StartApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Lives until exit: the targets run inside libFuzzer's loop, which never returns to us.
    static platform::Application* app = new platform::Application(argc, argv);
    (void)app;
}

QString ScratchDir()
{
    // In memory where the system offers it: the settings files are synced to disk on every write.
    const QString shm = QStringLiteral("/dev/shm");
    static QTemporaryDir* dir = QFileInfo(shm).isWritable()
                                    ? new QTemporaryDir(shm + QStringLiteral("/crane-fuzz-XXXXXX"))
                                    : new QTemporaryDir();
    static const struct Remover {
        ~Remover() { dir->remove(); }
    } remover;
    return dir->path();
}

void Broken(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz: broken promise: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzzing
