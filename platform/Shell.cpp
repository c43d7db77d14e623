#include "platform/Shell.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>

namespace platform
{

namespace
{

QtShell qtShell;
ShellService* installed = nullptr;

// How much of an opener's error output is kept for the message.
constexpr qsizetype kKeptErrorOutput = 4096;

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
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report, judged, shown, program = opener](QProcess::ProcessError e) {
                         if (e != QProcess::FailedToStart)
                             return;
                         report(QStringLiteral("Не удалось открыть %1: программа %2 не запускается (%3)")
                                    .arg(shown, program, process->errorString()));
                         judged();
                     });
    // The error output is drained as it comes and only its start kept: a program the opener waits for may
    // write to it for hours. Its first line says why an open failed.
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
            const QString firstLine =
                QString::fromLocal8Bit(*said).trimmed().section(QLatin1Char('\n'), 0, 0);
            if (status != QProcess::NormalExit)
                report(QStringLiteral("Не удалось открыть %1: программа %2 прервана").arg(shown, program));
            else if (code != 0)
                report(QStringLiteral("Не удалось открыть %1: программа %2 завершилась с кодом %3%4")
                           .arg(shown, program, QString::number(code),
                                firstLine.isEmpty() ? QString()
                                                    : QStringLiteral(" (") + firstLine + QLatin1Char(')')));
            judged();
        });
    process->start();
}

void QtShell::beep()
{
    QApplication::beep();
}

} // namespace platform
