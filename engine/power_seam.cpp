// The recorder's counterpart: power and session requests to logind.
#include "power_seam.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <csignal>
#include <unistd.h>

namespace orvel {

PowerOperation powerOperationForExitFlags(int flags)
{
    if (flags == (exitflag::Force | exitflag::ForceIfHung | exitflag::Reboot))
        return PowerOperation::Standby;
    if (flags & exitflag::Reboot)
        return PowerOperation::Reboot;
    if (flags & (exitflag::ShutDown | exitflag::PowerOff))
        return PowerOperation::PowerOff;
    if (flags & exitflag::Force)
        return PowerOperation::ForcedLogOff;
    return PowerOperation::LogOff;
}

QString powerOperationName(PowerOperation operation)
{
    switch (operation) {
    case PowerOperation::LogOff: return QStringLiteral("log off");
    case PowerOperation::ForcedLogOff: return QStringLiteral("forced log off");
    case PowerOperation::Reboot: return QStringLiteral("reboot");
    case PowerOperation::PowerOff: return QStringLiteral("power off");
    case PowerOperation::Standby: return QStringLiteral("standby");
    }
    return {};
}

bool systemExitAllowed()
{
    return qgetenv("LUMORA_ALLOW_SYSTEM_EXIT") == "1";
}

std::unique_ptr<PowerSeam> makePowerSeam()
{
    if (systemExitAllowed())
        return std::make_unique<LogindPower>();
    return std::make_unique<PowerRecorder>();
}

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

bool LogindPower::request(PowerOperation operation)
{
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

}  // namespace orvel
