#include "platform/qt/InstanceQt.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSysInfo>
#include <QThread>
#include <QtGlobal>

#include <cerrno>
#include <chrono>
#include <optional>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace orza {

namespace {

// Every wait for another process is bounded by this: a holder that hangs must
// not hang the start that asks it.
constexpr int kAnswerTimeoutMs = 2000;
// A request is one short line; anything longer is not ours.
constexpr qint64 kMaxRequestLength = 64;
// A lock file that exists but cannot be read yet is being written by a start
// at this very moment; one older than this was left half-written by a crash.
constexpr qint64 kFreshLockMs = 2000;

bool ProcessRuns(qint64 pid, const QString& processName)
{
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
        return false;
    // A pid can be reused by another program after a crash.
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString target = exe.symLinkTarget();
    if (!target.isEmpty() && !processName.isEmpty() && QFileInfo(target).fileName() != processName)
        return false;
    return true;
}

std::optional<InstanceRequest> ParseRequest(const QByteArray& line)
{
    if (line == "activate")
        return InstanceRequest::Activate;
    if (line == "quit")
        return InstanceRequest::Quit;
    return std::nullopt;
}

} // namespace

QtInstance::Held::Held() = default;
QtInstance::Held::Held(Held&&) noexcept = default;
QtInstance::Held& QtInstance::Held::operator=(Held&&) noexcept = default;
QtInstance::Held::~Held()
{
    // Stop answering before the role is given up, so nobody reaches a
    // process that no longer holds it.
    server.reset();
    lock.reset();
}

QtInstance::QtInstance(QString folder)
    : m_folder(folder.isEmpty() ? DefaultFolder() : std::move(folder))
{
}

QtInstance::~QtInstance()
{
    m_held.clear();
}

QString QtInstance::DefaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

QString QtInstance::BaseName(InstanceRole role) const
{
    // The uid keeps users apart when the shared temp folder is used.
    return QStringLiteral("orza-%1-%2")
        .arg(static_cast<qulonglong>(::getuid()))
        .arg(QString::fromUtf8(RoleName(role).data(), static_cast<qsizetype>(RoleName(role).size())));
}

QString QtInstance::LockPath(InstanceRole role) const
{
    return QDir(m_folder).filePath(BaseName(role) + QStringLiteral(".lock"));
}

QString QtInstance::SocketPath(InstanceRole role) const
{
    return QDir(m_folder).filePath(BaseName(role) + QStringLiteral(".sock"));
}

bool QtInstance::Claim(InstanceRole role)
{
    if (m_held.count(role) != 0)
        return true;

    Held held;
    held.lock = std::make_unique<QLockFile>(LockPath(role));
    // A live holder keeps its role however long it runs; only a holder that
    // is gone makes the lock stale.
    held.lock->setStaleLockTime(0);
    // The short wait covers a stale lock that a concurrent look-up keeps from
    // being removed for a moment.
    if (!held.lock->tryLock(std::chrono::milliseconds(150)))
        return false;

    // Holding the lock, any socket file of that name was left by a holder
    // that died.
    const QString socketPath = SocketPath(role);
    QLocalServer::removeServer(socketPath);
    held.server = std::make_unique<QLocalServer>();
    held.server->setSocketOptions(QLocalServer::UserAccessOption);
    if (held.server->listen(socketPath)) {
        QLocalServer* server = held.server.get();
        QObject::connect(server, &QLocalServer::newConnection, server,
                         [this, server] { Accept(server); });
    } else {
        // The role is still ours; only requests cannot reach us.
        qWarning("orza: cannot listen on %s: %s", qPrintable(socketPath),
                 qPrintable(held.server->errorString()));
        held.server.reset();
    }
    m_held.emplace(role, std::move(held));
    return true;
}

void QtInstance::Release(InstanceRole role)
{
    m_held.erase(role);
}

bool QtInstance::IsHeldElsewhere(InstanceRole role)
{
    if (m_held.count(role) != 0)
        return false;
    // Reading the lock file's record instead of trying the lock: a trial
    // lock could make a start that claims at the same moment fail.
    const QString path = LockPath(role);
    const QLockFile probe(path);
    qint64 pid = 0;
    QString hostName;
    QString processName;
    if (!probe.getLockInfo(&pid, &hostName, &processName)) {
        const QFileInfo info(path);
        if (!info.exists())
            return false;
        const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
        return age >= 0 && age < kFreshLockMs;
    }
    if (!hostName.isEmpty() && hostName != QSysInfo::machineHostName())
        return true; // a shared folder: cannot tell, so assume it runs
    if (pid == static_cast<qint64>(::getpid()))
        return false;
    return ProcessRuns(pid, processName);
}

bool QtInstance::Activate(InstanceRole role)
{
    return Send(role, QByteArrayLiteral("activate"));
}

bool QtInstance::QuitTrayProgram()
{
    return Send(InstanceRole::TrayProgram, QByteArrayLiteral("quit"));
}

void QtInstance::SetRequestHandler(std::function<void(InstanceRequest)> handler)
{
    m_handler = std::move(handler);
}

bool QtInstance::Send(InstanceRole role, const QByteArray& request)
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    const QString socketPath = SocketPath(role);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
            socket.write(request + '\n');
            if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                return false;
            while (!socket.canReadLine()) {
                if (deadline.hasExpired() ||
                    !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                    return false;
            }
            return socket.readLine(kMaxRequestLength).trimmed() == "ok";
        }
        // A holder that has just taken its role starts listening a moment
        // later; keep knocking while the role is held.
        if (deadline.hasExpired() || !IsHeldElsewhere(role))
            return false;
        QThread::msleep(50);
    }
}

void QtInstance::Accept(QLocalServer* server)
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Answer(socket); });
        if (socket->bytesAvailable() > 0)
            Answer(socket);
    }
}

void QtInstance::Answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kMaxRequestLength)
            socket->abort();
        return;
    }
    const std::optional<InstanceRequest> request =
        ParseRequest(socket->readLine(kMaxRequestLength).trimmed());
    socket->write(request ? "ok\n" : "unknown\n");
    socket->flush();
    socket->disconnectFromServer();
    if (request && m_handler)
        m_handler(*request);
}

} // namespace orza
