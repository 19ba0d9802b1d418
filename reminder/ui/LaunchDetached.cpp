/*
 * Supplies LaunchProgram functions backed by QProcess::startDetached, plus a variant that the
 * environment can switch off.
 */
#include "reminder/ui/LaunchDetached.h"

#include <QProcess>
#include <QtGlobal>
#include <QStringList>

namespace orza {

LaunchProgram DetachedLauncher()
{
    return [](const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingFolder) {
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        return QProcess::startDetached(QString::fromStdString(program), list,
                                       QString::fromStdString(workingFolder));
    };
}

LaunchProgram TrayProgramLauncher()
{
    // Only the value 1 disables launching. The returned launcher then always answers false, so
    // ReminderProgram::Start answers false.
    if (qEnvironmentVariableIntValue("ORZA_NO_TRAY_PROGRAM") == 1)
        return [](const std::string&, const std::vector<std::string>&, const std::string&) {
            return false;
        };
    return DetachedLauncher();
}

} // namespace orza
