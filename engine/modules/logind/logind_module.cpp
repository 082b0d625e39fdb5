// The logind module: power and session requests sent to the system's
// login manager (logind) on the system bus. Loaded only when a run may
// really leave the system, so ordinary runs start without QtDBus.
#include "engine/power_seam.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <csignal>
#include <unistd.h>

namespace orvel {

namespace {

const QString LoginService = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
constexpr int CallTimeoutMs = 5000;

// Calls a method and waits for logind's answer (acceptance or refusal).
bool callLogind(const QString &path, const QString &interface, const QString &method,
                const QVariantList &arguments)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(LoginService, path, interface, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, CallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The object path of the session this program runs in ("" when none).
QString ownSessionPath()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    QDBusMessage byPid = QDBusMessage::createMethodCall(LoginService, ManagerPath,
                                                       ManagerInterface,
                                                       QStringLiteral("GetSessionByPID"));
    byPid.setArguments({QVariant::fromValue(uint(::getpid()))});
    QDBusReply<QDBusObjectPath> reply = bus.call(byPid, QDBus::Block, CallTimeoutMs);
    if (reply.isValid())
        return reply.value().path();
    // A program started outside the session's process tree still knows
    // its session from the environment.
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (id.isEmpty())
        return {};
    QDBusMessage byId = QDBusMessage::createMethodCall(LoginService, ManagerPath,
                                                      ManagerInterface,
                                                      QStringLiteral("GetSession"));
    byId.setArguments({id});
    reply = bus.call(byId, QDBus::Block, CallTimeoutMs);
    return reply.isValid() ? reply.value().path() : QString();
}

}  // namespace

}  // namespace orvel

extern "C" Q_DECL_EXPORT bool orvelRequestFromLogind(orvel::PowerOperation operation)
{
    using namespace orvel;
    const QVariantList notInteractive{false};
    switch (operation) {
    case PowerOperation::Reboot:
        return callLogind(ManagerPath, ManagerInterface, QStringLiteral("Reboot"), notInteractive);
    case PowerOperation::PowerOff:
        return callLogind(ManagerPath, ManagerInterface, QStringLiteral("PowerOff"), notInteractive);
    case PowerOperation::Standby:
        return callLogind(ManagerPath, ManagerInterface, QStringLiteral("Suspend"), notInteractive);
    case PowerOperation::LogOff:
    case PowerOperation::ForcedLogOff: {
        const QString session = ownSessionPath();
        if (session.isEmpty())
            return false;
        // Terminating a session asks its programs to close (they receive
        // SIGTERM first); the forced form kills them outright.
        if (operation == PowerOperation::LogOff)
            return callLogind(session, SessionInterface, QStringLiteral("Terminate"), {});
        return callLogind(session, SessionInterface, QStringLiteral("Kill"),
                          {QStringLiteral("all"), QVariant::fromValue(qint32(SIGKILL))});
    }
    }
    return false;
}

