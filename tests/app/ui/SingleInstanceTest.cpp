// Starts the real orza program several times side by side and checks that
// only one copy of each kind keeps running.

#include "platform/qt/InstanceQt.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <map>
#include <memory>
#include <vector>

#include <signal.h>

namespace orza {

// Each slot is one scenario run against real child processes. Every child is kept in m_children so
// cleanup can kill and delete it. Standard output is gathered per process in m_output, because
// each read drains what QProcess holds.
class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // Unlike the command-line tests, the build folder must come from ORZA_BIN_DIR here.
    void initTestCase();
    // This runs after each test function: it kills children still running, frees them, and drops
    // the runtime folder so the next test starts with an empty one.
    void cleanup();

    void secondStartActivatesTheRunningCopyAndEnds();
    void reminderYieldsToRunningMainProgram();
    void secondReminderSettingsEndsSilently();
    void twoStartsAtTheSameInstantLeaveOneRunning();
    void crashedCopyDoesNotBlockTheNextStart();

private:
    QProcess* Start(const QStringList& arguments = {});
    QByteArray Output(QProcess* process);
    bool WaitForTrace(QProcess* process, const char* event);
    bool WaitForCleanEnd(QProcess* process);

    static constexpr int kStartTimeoutMs = 15000; // a sanitized build starts slowly
    static constexpr int kEndTimeoutMs = 8000;

    // The folder is created by the first Start of a test and removed in cleanup.
    std::unique_ptr<test::TempDir> m_runtime;
    QString m_program;
    std::vector<QProcess*> m_children;
    // The map keeps everything read so far, so a later check still sees lines an earlier wait
    // already consumed.
    std::map<QProcess*, QByteArray> m_output;
};

void SingleInstanceTest::initTestCase()
{
    const QString binDir = qEnvironmentVariable("ORZA_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "ORZA_BIN_DIR is not set");
    m_program = binDir + QStringLiteral("/orza");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program + " is not built"));
}

void SingleInstanceTest::cleanup()
{
    for (QProcess* process : m_children) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
        delete process;
    }
    m_children.clear();
    m_output.clear();
    m_runtime.reset();
}

QProcess* SingleInstanceTest::Start(const QStringList& arguments)
{
    // Each test gets a runtime folder of its own, so no copy left over from
    // another test or another program can take part.
    if (!m_runtime)
        m_runtime = std::make_unique<test::TempDir>();
    // The private runtime folder keeps the lock and socket files apart, and offscreen needs no
    // display. The trace flag goes with the "orza: " lines the waits look for, and leak reports
    // are switched off because LeakSanitizer would turn a clean end into a nonzero exit.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       QString::fromStdString(m_runtime->path().string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ORZA_TEST_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    // The process has no Qt parent; m_children owns it until cleanup deletes it.
    auto* process = new QProcess;
    process->setProcessEnvironment(environment);
    // Separate channels keep error output out of the stdout that is searched for trace lines.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setProgram(m_program);
    process->setArguments(arguments);
    m_children.push_back(process);
    process->start();
    return process;
}

QByteArray SingleInstanceTest::Output(QProcess* process)
{
    // The first call for a process creates an empty entry in the map.
    QByteArray& output = m_output[process];
    output += process->readAllStandardOutput();
    return output;
}

// This polls in 100 ms reads for up to kStartTimeoutMs. It stops early if the process has ended,
// and a last check still accepts a line that arrived with the end.
bool SingleInstanceTest::WaitForTrace(QProcess* process, const char* event)
{
    // Matching the whole line with its newline keeps "running" from matching a longer event that
    // begins the same way.
    const QByteArray line = QByteArray("orza: ") + event + '\n';
    QElapsedTimer timer;
    timer.start();
    while (!Output(process).contains(line)) {
        if (timer.elapsed() > kStartTimeoutMs || process->state() == QProcess::NotRunning) {
            qWarning("no \"%s\"; stdout: %s\nstderr: %s", event, Output(process).constData(),
                     process->readAllStandardError().constData());
            return Output(process).contains(line);
        }
        process->waitForReadyRead(100);
    }
    return true;
}

// This succeeds only for a normal exit with code 0 within kEndTimeoutMs.
bool SingleInstanceTest::WaitForCleanEnd(QProcess* process)
{
    // waitForFinished() answers false for a process that has already ended.
    if (process->state() != QProcess::NotRunning && !process->waitForFinished(kEndTimeoutMs)) {
        qWarning("still running after %d ms", kEndTimeoutMs);
        return false;
    }
    // The call gathers the last stdout, so callers can check it after the end.
    Output(process);
    if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        return true;
    qWarning("exit status %d, code %d; stdout: %s\nstderr: %s",
             static_cast<int>(process->exitStatus()), process->exitCode(),
             Output(process).constData(), process->readAllStandardError().constData());
    return false;
}

void SingleInstanceTest::secondStartActivatesTheRunningCopyAndEnds()
{
    QProcess* first = Start();
    QVERIFY(WaitForTrace(first, "running"));
    // The probe looks at the same runtime folder as the children.
    QtInstance probe(QString::fromStdString(m_runtime->path().string()));
    QVERIFY(probe.IsHeldElsewhere(InstanceRole::MainProgram));

    // An unknown first argument followed by a mode word is a normal start too.
    QProcess* second = Start({QStringLiteral("-x"), QStringLiteral("-install")});
    // The second copy must end with code 0, never claim the role, and make the first one report
    // activation.
    QVERIFY(WaitForCleanEnd(second));
    QVERIFY(!Output(second).contains("orza: running"));
    QVERIFY(WaitForTrace(first, "activation requested"));
    QCOMPARE(first->state(), QProcess::Running);
}

// Both reminder modes end cleanly while the main program runs, and the main program is asked to
// activate.
void SingleInstanceTest::reminderYieldsToRunningMainProgram()
{
    QProcess* main = Start();
    QVERIFY(WaitForTrace(main, "running"));

    for (const QString& mode : {QStringLiteral("-Reminder"), QStringLiteral("-SetupReminder")}) {
        QProcess* reminder = Start({mode});
        QVERIFY2(WaitForCleanEnd(reminder), qPrintable(mode));
        QVERIFY2(!Output(reminder).contains("orza: running"), qPrintable(mode));
    }
    QVERIFY(WaitForTrace(main, "activation requested"));

    // The reminder looked without claiming: the main program still holds its
    // role, and a later normal start still finds it.
    QProcess* again = Start();
    QVERIFY(WaitForCleanEnd(again));
    QVERIFY(Output(again).contains("orza: yielded"));
}

void SingleInstanceTest::secondReminderSettingsEndsSilently()
{
    // The first one stays up, held by its message, until it is killed.
    QProcess* first = Start({QStringLiteral("-SetupReminder")});
    // The second copy of the same mode must end cleanly and never reach the first.
    QVERIFY(WaitForTrace(first, "running"));

    QProcess* second = Start({QStringLiteral("-SetupReminder")});
    QVERIFY(WaitForCleanEnd(second));
    QVERIFY(!Output(second).contains("orza: running"));
    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(!Output(first).contains("activation requested"));

    // The other reminder window is not held back by this one.
    QProcess* reminder = Start({QStringLiteral("-Reminder")});
    QVERIFY(WaitForTrace(reminder, "running"));
}

void SingleInstanceTest::twoStartsAtTheSameInstantLeaveOneRunning()
{
    // Each round also starts after the previous winner was killed, which leaves its lock behind as
    // a crash would.
    for (int round = 0; round < 3; ++round) {
        QProcess* a = Start();
        QProcess* b = Start();
        QVERIFY(a->waitForStarted(kStartTimeoutMs));
        QVERIFY(b->waitForStarted(kStartTimeoutMs));

        QElapsedTimer timer;
        timer.start();
        while (a->state() == QProcess::Running && b->state() == QProcess::Running) {
            QVERIFY2(timer.elapsed() < kStartTimeoutMs, "both copies keep running");
            QTest::qWait(50);
        }
        // Whichever copy is no longer running is the one that yielded.
        QProcess* ended = a->state() == QProcess::Running ? b : a;
        QProcess* running = ended == a ? b : a;
        QVERIFY(WaitForCleanEnd(ended));
        QVERIFY(WaitForTrace(running, "running"));
        // The wait shows the winner keeps running rather than also giving way late.
        QTest::qWait(300);
        QCOMPARE(running->state(), QProcess::Running);

        running->kill();
        QVERIFY(running->waitForFinished(kEndTimeoutMs));
        QVERIFY(Output(ended).contains("orza: yielded"));
    }
}

void SingleInstanceTest::crashedCopyDoesNotBlockTheNextStart()
{
    QProcess* crashed = Start();
    QVERIFY(WaitForTrace(crashed, "running"));
    // SIGKILL leaves the lock file and the socket file behind.
    ::kill(static_cast<pid_t>(crashed->processId()), SIGKILL);
    QVERIFY(crashed->waitForFinished(kEndTimeoutMs));

    QtInstance probe(QString::fromStdString(m_runtime->path().string()));
    // The lock file left by the killed copy still exists but is not held, so it must not count as
    // a running copy.
    QVERIFY(QFileInfo::exists(probe.LockPath(InstanceRole::MainProgram)));
    QVERIFY(!probe.IsHeldElsewhere(InstanceRole::MainProgram));

    QProcess* next = Start();
    QVERIFY(WaitForTrace(next, "running"));
    QVERIFY(probe.IsHeldElsewhere(InstanceRole::MainProgram));
    // While the new copy holds the role, the probe cannot claim it.
    QVERIFY(!probe.Claim(InstanceRole::MainProgram));

    // And the new holder is reachable through the socket name the dead one
    // left behind.
    QVERIFY(probe.Activate(InstanceRole::MainProgram));
    QVERIFY(WaitForTrace(next, "activation requested"));
}

} // namespace orza

QTEST_MAIN(orza::SingleInstanceTest)
#include "SingleInstanceTest.moc"
