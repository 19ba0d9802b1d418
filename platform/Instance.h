#pragma once
// Coordination between running copies of the programs of one user.
//
// A process claims a role for as long as it runs. A claim is exclusive per
// user: of two processes that try at the same moment exactly one gets it, and
// a claim left behind by a process that died does not count. The holder of a
// role can be asked to bring its window to the front, and the tray program
// can be asked to quit.

#include <functional>
#include <string_view>

namespace orza {

enum class InstanceRole {
    MainProgram,      // normal start, installation, removal
    Installer,        // the installation window
    ReminderSettings, // the reminder settings window started by the tray program
    Reminder,         // the reminder window started by the tray program
    TrayProgram,      // the reminder tray program
};

// A short, file-name-safe name of the role ("main", "installer", ...).
std::string_view RoleName(InstanceRole role);

enum class InstanceRequest {
    Activate, // restore the main window from minimised and bring it to the front
    Quit,     // end the program
};

class Instance {
public:
    virtual ~Instance() = default;

    // Takes the role for this process. False when a running process holds it
    // (or the claim cannot be recorded at all). Claiming a role this process
    // already holds succeeds.
    virtual bool Claim(InstanceRole role) = 0;

    // Gives a claimed role back; nothing happens for a role not held.
    virtual void Release(InstanceRole role) = 0;

    // Whether a running process other than this one holds the role. Never
    // takes the role, so it cannot make a concurrent Claim fail.
    virtual bool IsHeldElsewhere(InstanceRole role) = 0;

    // Asks the holder of the role to restore and activate its window. True
    // when the holder confirmed the request; waits at most a few seconds.
    virtual bool Activate(InstanceRole role) = 0;

    // Asks the tray program to quit; false when it does not run or did not
    // answer.
    virtual bool QuitTrayProgram() = 0;

    // Requests other processes send to the roles this process holds arrive
    // here, on the thread that runs the event loop.
    virtual void SetRequestHandler(std::function<void(InstanceRequest)> handler) = 0;
};

} // namespace orza
