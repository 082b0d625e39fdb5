// Power and session operations: restarting, suspending, shutting down the
// computer and ending the user's session. They go through this seam so
// that tests and ordinary runs can never take the machine down: the
// recorder, which only notes what was asked, is what an engine gets unless
// the environment variable LUMORA_ALLOW_SYSTEM_EXIT is "1"; then the
// requests go to the system's login manager (logind) over D-Bus, through
// the logind module (lumora_logind.so), loaded on the first request.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace orvel {

enum class PowerOperation {
    LogOff,        // end the session; its programs are asked to close
    ForcedLogOff,  // end the session; its programs are closed without asking
    Reboot,
    PowerOff,
    Standby,       // the power-saving state; the session stays
};

// The exit flags scripts pass for leaving the system, as Windows numbers
// them: log off 0, shut down 1, reboot 2, force 4, power off 8, force if
// hung 16.
namespace exitflag {
inline constexpr int LogOff = 0, ShutDown = 1, Reboot = 2, Force = 4, PowerOff = 8,
                     ForceIfHung = 16;
}

// The operation that a set of exit flags asks for. The one combination
// force + force-if-hung + reboot (22) is the request for standby.
PowerOperation powerOperationForExitFlags(int flags);

// A readable name of an operation ("reboot", "standby", ...).
QString powerOperationName(PowerOperation operation);

class PowerSeam {
public:
    virtual ~PowerSeam() = default;
    // Asks for the operation and returns at once; the system carries it out
    // on its own schedule. False when the system refused or cannot be
    // reached. Never reports anything itself.
    virtual bool request(PowerOperation operation) = 0;

    // The same request given by exit flags.
    bool requestByExitFlags(int flags) { return request(powerOperationForExitFlags(flags)); }
};

// Notes every request and does nothing else.
class PowerRecorder : public PowerSeam {
public:
    bool request(PowerOperation operation) override
    {
        requests_.push_back(operation);
        return true;
    }
    const std::vector<PowerOperation> &requests() const { return requests_; }
    void clear() { requests_.clear(); }

private:
    std::vector<PowerOperation> requests_;
};

// Sends the requests to logind on the system bus, without interactive
// authorization: a request the user is not allowed to make is refused, and
// every request fails when the logind module cannot be loaded.
class LogindPower : public PowerSeam {
public:
    bool request(PowerOperation operation) override;
};

// True when LUMORA_ALLOW_SYSTEM_EXIT is "1".
bool systemExitAllowed();

// The seam a new engine uses: logind when systemExitAllowed(), else a
// recorder.
std::unique_ptr<PowerSeam> makePowerSeam();

}  // namespace orvel

// The logind module's entry, looked up by this name: sends one request and
// says whether logind accepted it.
extern "C" bool orvelRequestFromLogind(orvel::PowerOperation operation);
