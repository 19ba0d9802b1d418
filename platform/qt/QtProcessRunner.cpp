/*
 * Runs a program to completion or until a time limit, then collects its output and how it ended
 * into a ProcessRun.
 */
#include "platform/qt/QtProcessRunner.h"

#include <QProcess>
#include <QStringList>

namespace orza {

ProcessRun QtProcessRunner::Run(const std::string& program, const std::vector<std::string>& args,
                                const std::string& workingFolder, int timeoutMs)
{
    ProcessRun run;
    QProcess process;
    QStringList list;
    for (const auto& arg : args)
        list << QString::fromStdString(arg);
    if (!workingFolder.empty())
        process.setWorkingDirectory(QString::fromStdString(workingFolder));
    // With input from the null device, a child that reads stdin sees end of input instead of
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QString::fromStdString(program), list, QIODevice::ReadOnly);
    // The same limit applies separately to starting and to finishing. If the program fails to
    // start, run returns with started still false.
    if (!process.waitForStarted(timeoutMs > 0 ? timeoutMs : DefaultTimeoutMs))
        return run;
    run.started = true;
    if (!process.waitForFinished(timeoutMs > 0 ? timeoutMs : DefaultTimeoutMs)) {
        run.timedOut = true;
        // Kills the process, then waits up to five seconds for it to be reaped before reading its
        // output.
        process.kill();
        process.waitForFinished(5000);
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    // A killed process exits as a crash, so a timeout is not also counted as a crash.
    run.crashed = !run.timedOut && process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    return run;
}

} // namespace orza
