#pragma once
// Instance over a lock file and a local socket per role, both in the user's
// runtime folder (XDG_RUNTIME_DIR, or the temp folder when there is none).
// The lock file decides who holds a role; the socket carries requests to the
// holder. A lock file left by a process that died is taken over.

#include "platform/Instance.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace orza {

class QtInstance final : public Instance {
public:
    // folder: where lock files and sockets live; empty for DefaultFolder().
    explicit QtInstance(QString folder = {});
    ~QtInstance() override;
    QtInstance(const QtInstance&) = delete;
    QtInstance& operator=(const QtInstance&) = delete;

    static QString DefaultFolder();

    bool Claim(InstanceRole role) override;
    void Release(InstanceRole role) override;
    bool IsHeldElsewhere(InstanceRole role) override;
    bool Activate(InstanceRole role) override;
    bool QuitTrayProgram() override;
    void SetRequestHandler(std::function<void(InstanceRequest)> handler) override;

    QString LockPath(InstanceRole role) const;
    QString SocketPath(InstanceRole role) const;

private:
    struct Held {
        std::unique_ptr<QLockFile> lock;
        std::unique_ptr<QLocalServer> server;
        Held();
        Held(Held&&) noexcept;
        Held& operator=(Held&&) noexcept;
        ~Held();
    };

    QString BaseName(InstanceRole role) const;
    bool Send(InstanceRole role, const QByteArray& request);
    void Accept(QLocalServer* server);
    void Answer(QLocalSocket* socket);

    QString m_folder;
    std::map<InstanceRole, Held> m_held;
    std::function<void(InstanceRequest)> m_handler;
};

} // namespace orza
