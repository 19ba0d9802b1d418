/*
 * Entry of the windowed program: reads the start mode from the untouched argv, sets up the Qt
 * application with the Japanese locale and the icon, then hands the instance, prompts and a help
 * hook to RunStart.
 */
#include "app/orza/StartUp.h"
#include "books/StartMode.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/InstanceQt.h"
#include "platform/qt/JapaneseLocale.h"
#include "platform/qt/ProgramIcon.h"
#include "platform/qt/QtPrompts.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The mode comes from the command line as given: QApplication takes the
    // options it knows out of argv.
    const orza::StartMode mode = orza::StartModeFromArgv(argc, argv);
    QApplication app(argc, argv);
    orza::UseJapaneseLocale(app);
    QApplication::setWindowIcon(orza::ProgramIcon());

    orza::QtInstance instance;
    orza::QtPrompts prompts;
    orza::HelpViewer help;
    // The hook ties the help viewer to the prompts only once RunStart decides to run, and detaches
    // it after closing every help window.
    const orza::HelpHook helpHook{[&prompts, &help] { prompts.SetHelp(&help); },
                                  [&prompts, &help] {
                                      help.CloseAll();
                                      prompts.SetHelp(nullptr);
                                  }};
    return orza::RunStart(mode, instance, prompts, helpHook);
}
