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

// Windows lay out text, and the system's font configuration keeps what it loaded to the end of a
// process whose application object is never destroyed (libFuzzer's loop never returns). The library
// never calls our code, so no leak of ours can have it on its stack.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

void Broken(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz: broken promise: %s %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace fuzzing
