#include "platform/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>

namespace platform
{

namespace
{

QtShell qtShell;
ShellService* installed = nullptr;

Q_LOGGING_CATEGORY(lcShell, "platform.shell", QtWarningMsg)

// How much of an opener's error output is kept for the log.
constexpr qsizetype kKeptErrorOutput = 4096;

// Why the opener gave up, by its exit status (the desktop's opener documents 1 to 4); its own words, in
// English, go to the log.
QString openerFailure(const QString& program, int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("программа %1 вызвана неверно").arg(program);
    case 2:
        return QStringLiteral("файл или папка не найдены");
    case 3:
        return QStringLiteral("нет программы, которая открывает такие файлы или папки");
    case 4:
        return QStringLiteral("программа, которая открывает такие файлы или папки, не смогла его открыть");
    default:
        return QStringLiteral("программа %1 завершилась с кодом %2").arg(program, QString::number(code));
    }
}

} // namespace

ShellService& shell()
{
    return installed ? *installed : qtShell;
}
void setShell(ShellService* service)
{
    installed = service;
}

void OpenDocument(const QString& path, QObject* context, OpenFailed failed)
{
    shell().openDocument(path, context, std::move(failed));
}
void Beep()
{
    shell().beep();
}

void QtShell::openDocument(const QString& path, QObject* context, OpenFailed failed)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QPointer<QObject> guard(context);
    const auto report = [guard, hasContext = context != nullptr, failed](const QString& reason) {
        if (failed && (!hasContext || guard))
            failed(reason);
    };
    if (!QFileInfo::exists(path)) {
        report(QStringLiteral("Файл не найден: ") + shown);
        return;
    }
    // The opener may stay until the document's program closes: its answer comes from the event loop, so
    // the window goes on meanwhile. The process object is never destroyed while the opener runs, since
    // destroying it would end the opener and with it the program it started.
    auto* process = new QProcess;
    ++*running_;
    const auto judged = [process, running = running_] {
        --*running;
        process->deleteLater();
    };
    process->setProgram(opener);
    process->setArguments({QFileInfo(path).absoluteFilePath()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [process, report, judged, shown, program = opener](QProcess::ProcessError e) {
            if (e != QProcess::FailedToStart)
                return;
            qCWarning(lcShell).noquote()
                << "opener" << program << "did not start for" << shown << ":" << process->errorString();
            report(QStringLiteral("Не удалось открыть %1: программа %2 не запускается, нет программы "
                                  "для открытия файлов и папок")
                       .arg(shown, program));
            judged();
        });
    // The error output is drained as it comes and only its start kept: a program the opener waits for may
    // write to it for hours. Its first lines say why an open failed.
    auto said = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, said] {
        const QByteArray more = process->readAllStandardError();
        if (said->size() < kKeptErrorOutput)
            said->append(more.left(kKeptErrorOutput - said->size()));
    });
    QObject::connect(
        process, &QProcess::finished, process,
        [process, report, judged, shown, said, program = opener](int code, QProcess::ExitStatus status) {
            said->append(process->readAllStandardError().left(kKeptErrorOutput));
            if (status != QProcess::NormalExit || code != 0)
                qCWarning(lcShell).noquote() << "opener" << program << "failed for" << shown << "with status"
                                             << code << ":" << QString::fromLocal8Bit(*said).trimmed();
            if (status != QProcess::NormalExit)
                report(QStringLiteral("Не удалось открыть %1: программа %2 прервана").arg(shown, program));
            else if (code != 0)
                report(QStringLiteral("Не удалось открыть %1: %2").arg(shown, openerFailure(program, code)));
            judged();
        });
    process->start();
}

void QtShell::beep()
{
    QApplication::beep();
}

} // namespace platform
