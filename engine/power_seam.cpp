// The power seam: which operation exit flags ask for, and which seam an
// engine gets.
#include "power_seam.h"

#include "module_loader.h"

#include <cstdlib>
#include <cstring>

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

// Asked of the C library: every run asks, and Qt's own reading of the
// environment would cost each start a page of that library.
bool systemExitAllowed()
{
    const char *allowed = std::getenv("LUMORA_ALLOW_SYSTEM_EXIT");
    return allowed && std::strcmp(allowed, "1") == 0;
}

std::unique_ptr<PowerSeam> makePowerSeam()
{
    if (systemExitAllowed())
        return std::make_unique<LogindPower>();
    return std::make_unique<PowerRecorder>();
}

bool LogindPower::request(PowerOperation operation)
{
    static const auto send = moduleEntry<decltype(orvelRequestFromLogind)>(
        "lumora_logind.so", "orvelRequestFromLogind");
    return send && send(operation);
}

}  // namespace orvel
