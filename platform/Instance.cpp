/*
 * Maps each instance role to its short name. A value outside the enumerators leaves the switch and
 * gets "unknown", so the result is never empty.
 */
#include "platform/Instance.h"

namespace orza {

std::string_view RoleName(InstanceRole role)
{
    switch (role) {
    case InstanceRole::MainProgram:
        return "main";
    case InstanceRole::Installer:
        return "installer";
    case InstanceRole::ReminderSettings:
        return "reminder-settings";
    case InstanceRole::Reminder:
        return "reminder";
    case InstanceRole::TrayProgram:
        return "tray";
    }
    return "unknown";
}

} // namespace orza
