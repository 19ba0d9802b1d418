// The reminder window, the reminder settings window and the tray program's
// timer and menu, offscreen.

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Instance.h"
#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"
#include "reminder/ui/FrmReminder.h"
#include "reminder/ui/FrmReminderSettings.h"
#include "reminder/ui/TrayReminder.h"
#include "support/MemorySettingsStore.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <string>
#include <vector>

using namespace orza;

namespace {

// The same day count as the other reminder tests.
constexpr double kDay = 46000;

// Each launch is recorded as the program followed by its arguments, separated by spaces; the
// working folder is ignored and every launch reports success.
struct Launches {
    std::vector<std::string> seen;
    // The returned function captures this, so a Launches must outlive every launcher taken from
    // it.
    LaunchProgram Launcher()
    {
        return [this](const std::string& program, const std::vector<std::string>& args,
                      const std::string&) {
            std::string line = program;
            for (const std::string& arg : args)
                line += " " + arg;
            seen.push_back(line);
            return true;
        };
    }
};

// A desktop: the reminder folder, the program folder with both programs,
// the autostart folder.
struct Desktop {
    test::TempDir root;
    LocalFileOps files;
    FixedClock clock{kDay + 0.5};
    ScriptedPrompts prompts;
    Launches launches;
    // There is no single-instance channel here; Bin() already works in this initializer because
    // root is declared first, and files and launches come before program as well.
    ReminderProgram program{files, nullptr, Bin(), (root.path() / "autostart").string(),
                            launches.Launcher()};

    // The prefs folder and a program folder holding empty files for both programs, so lookups for
    // either program succeed.
    Desktop()
    {
        std::filesystem::create_directories(root.path() / "prefs");
        std::filesystem::create_directories(Bin());
        test::WriteFileBytes(std::filesystem::path(Bin()) / kMainProgramFile, "");
        test::WriteFileBytes(std::filesystem::path(Bin()) / kReminderProgramFile, "");
    }
    std::string Bin() const { return (root.path() / "bin").string(); }
    std::string Folder() const { return (root.path() / "prefs").string() + "/"; }
    ReminderServices Services()
    {
        // The folder is passed as a string, so every service bundle points at the same prefs
        // folder while desk is alive.
        return ReminderServices{&files, &clock, &prompts, nullptr, &program, Folder()};
    }
    // Reads with the default reader, the way the main program reads the file.
    ReminderPrefs Prefs() const { return ReadReminderPrefs(files, Folder(), clock); }
};

} // namespace

class ReminderWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // The stored 4 days is not a choice, so index 2 shows; choosing index 5 sets 14 days counted
    // from the last opening: kDay - 1 + 14 = kDay + 13.
    void settingsWindowShowsTheStoredIntervalAndUpdates()
    {
        Desktop desk;
        WriteReminderPrefs(desk.files, desk.Folder(), 4, kDay - 1, kDay + 3);
        TFrmReminderSettings window(desk.Services());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("三日坊主防止機能の設定"));
        QCOMPARE(window.Selection()->count(), 8);
        // 4 days is not a choice: the third one shows, and "更新" waits for
        // the user to choose.
        QCOMPARE(window.Selection()->currentIndex(), 2);
        QVERIFY(!window.SetButton()->isEnabled());

        window.Selection()->setCurrentIndex(5);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it to act as the user.
        emit window.Selection()->activated(5);
        QVERIFY(window.SetButton()->isEnabled());
        QTest::mouseClick(window.SetButton(), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Interval(), 14);
        const ReminderPrefs prefs = desk.Prefs();
        QCOMPARE(prefs.Interval, 14);
        QCOMPARE(prefs.DueAt, kDay + 13);
        QCOMPARE(desk.prompts.texts(), (std::vector<std::string>{"三日坊主防止機能の設定を更新しました。"}));
        // Saving the setting launches the tray program once and writes its autostart entry.
        QCOMPARE(desk.launches.seen.size(), std::size_t{1});
        QVERIFY(desk.program.StartupShortcutExists());
    }

    // Interval 7 shows at index 4; choosing index 7, off, and then cancelling writes nothing and
    // shows no message.
    void settingsWindowCancelChangesNothing()
    {
        Desktop desk;
        WriteReminderPrefs(desk.files, desk.Folder(), 7, kDay, kDay + 7);
        TFrmReminderSettings window(desk.Services());
        window.show();
        QCOMPARE(window.Selection()->currentIndex(), 4);
        window.Selection()->setCurrentIndex(7);
        emit window.Selection()->activated(7);
        QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
        QCOMPARE(desk.Prefs().Interval, 7);
        QVERIFY(desk.prompts.asked().empty());
    }

    // Last opened at kDay - 3.25 with now at kDay + 0.5 gives 3.75 days, shown as 3, which falls
    // in the 2-to-4 advice band.
    void reminderWindowCountsDaysAndLaterMovesTheDueMomentByOneDay()
    {
        Desktop desk;
        WriteReminderPrefs(desk.files, desk.Folder(), 3, kDay - 3.25, kDay - 0.25);
        // No settings store and an empty settings-dialog hook; this test needs neither.
        ReminderWindowServices services{desk.Services(), nullptr, desk.launches.Launcher(), {}};
        TFrmReminder window(services);
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("raveruvad for Orza家計簿"));
        QCOMPARE(window.Days(), 3);
        QCOMPARE(window.Headline()->text(), QStringLiteral("最後に家計簿を開いてから3日が経過しています。"));
        QVERIFY(window.Advice()->text().startsWith(QStringLiteral("まだまだ思い出せる範囲です。")));

        // "Later" hides the window and moves only the due moment, to now plus one day: kDay + 1.5,
        // keeping interval and last opening.
        QTest::mouseClick(window.LaterButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        const ReminderPrefs prefs = desk.Prefs();
        QCOMPARE(prefs.Interval, 3);
        QCOMPARE(prefs.LastOpened, kDay - 3.25);
        QCOMPARE(prefs.DueAt, kDay + 1.5);

        // The next day the window shows one day more.
        desk.clock.Set(kDay + 1.6);
        // At kDay + 1.6 the elapsed time is 4.85 days, shown as 4.
        TFrmReminder next(services);
        QCOMPARE(next.Days(), 4);
    }

    void launchFindsTheMainProgramThroughTheRecordedFolder()
    {
        Desktop desk;
        MemorySettingsStore settings;
        ReminderWindowServices services{desk.Services(), &settings, desk.launches.Launcher(), {}};
        {
            TFrmReminder window(services);
            window.show();
            QTest::mouseClick(window.LaunchButton(), Qt::LeftButton);
            // Without a recorded program folder nothing is launched, and one message of kind
            // "platform" says the main program is missing.
            QVERIFY(desk.launches.seen.empty());
            QCOMPARE(desk.prompts.texts(), (std::vector<std::string>{"Orza家計簿が見つかりません。"}));
            QCOMPARE(desk.prompts.asked()[0].kind, std::string("platform"));
        }
        // Once the "setup"/"path" value names the program folder, the launch goes to the main
        // program file there and the window hides.
        settings.WriteString("setup", "path", desk.Bin() + "/");
        TFrmReminder window(services);
        window.show();
        QTest::mouseClick(window.LaunchButton(), Qt::LeftButton);
        QCOMPARE(desk.launches.seen, (std::vector<std::string>{desk.Bin() + "/orza"}));
        QVERIFY(!window.isVisible());
    }

    // The settings-dialog hook stands in for the settings window; returning 0, the off interval,
    // hides the reminder window, while returning 5 leaves it shown.
    void switchingTheReminderOffInItsSettingsClosesTheWindow()
    {
        Desktop desk;
        ReminderWindowServices services{desk.Services(), nullptr, desk.launches.Launcher(),
                                        [](QWidget*) { return 0; }};
        TFrmReminder window(services);
        window.show();
        QTest::mouseClick(window.SettingsButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());

        ReminderWindowServices keep{desk.Services(), nullptr, desk.launches.Launcher(),
                                    [](QWidget*) { return 5; }};
        TFrmReminder stays(keep);
        stays.show();
        QTest::mouseClick(stays.SettingsButton(), Qt::LeftButton);
        QVERIFY(stays.isVisible());
    }

    // Without a tray, SetUp still succeeds when the interval is not 0; with 0 it fails at once.
    void trayTicksStartTheReminderOnceDueAndEndWhenSwitchedOff()
    {
        Desktop desk;
        TrayServices services;
        services.files = &desk.files;
        services.clock = &desk.clock;
        services.prompts = &desk.prompts;
        services.folder = desk.Folder();
        services.programFolder = desk.Bin();
        services.launch = desk.launches.Launcher();
        services.trayAvailable = [] { return false; };

        // Interval 0: the tray program ends at once.
        WriteReminderPrefs(desk.files, desk.Folder(), 0, kDay, kDay);
        QVERIFY(!TOrzaReminder(services).SetUp());

        WriteReminderPrefs(desk.files, desk.Folder(), 3, kDay, kDay + 3);
        TOrzaReminder tray(services);
        QVERIFY(tray.SetUp());
        // The spy is attached before Run so it catches every finished signal that follows.
        QSignalSpy ended(&tray, &TOrzaReminder::finished);
        tray.Run();
        // The first timer after Run is longer than 40 seconds.
        QCOMPARE(tray.Timer()->remainingTime() > 40000, true);

        desk.clock.Set(kDay + 2.9);
        tray.Tick();
        QVERIFY(desk.launches.seen.empty());
        // A tick that is not due rearms the timer with kNextTickMs.
        QCOMPARE(tray.Timer()->interval(), kNextTickMs);
        desk.clock.Set(kDay + 3.01);
        tray.Tick();
        tray.Tick();
        // Each tick past the due moment launches the main program with -Reminder again; the two
        // ticks give two launches.
        QCOMPARE(desk.launches.seen, (std::vector<std::string>{desk.Bin() + "/orza -Reminder",
                                                                desk.Bin() + "/orza -Reminder"}));

        // The menu, in order, with its commands.
        QStringList texts;
        for (QAction* action : tray.Menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"Orza家計簿を開く", "-", "設定...",
                                     "raveruvad for Orza家計簿について...", "-", "終了"}));
        // The third action, "設定...", launches the main program with -SetupReminder.
        tray.Menu()->actions()[2]->trigger();
        QCOMPARE(desk.launches.seen.back(), desk.Bin() + "/orza -SetupReminder");

        // Switched off while running: the next tick ends it.
        WriteReminderPrefs(desk.files, desk.Folder(), 0, kDay, kDay);
        // The tick rereads the prefs, sees interval 0, emits finished once and stops the timer.
        tray.Tick();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!tray.Timer()->isActive());
    }

    void trayWithoutTheMainProgramSaysWhereItLooked()
    {
        Desktop desk;
        // Only the main program is removed; the tray program file stays.
        std::filesystem::remove(std::filesystem::path(desk.Bin()) / kMainProgramFile);
        TrayServices services;
        services.files = &desk.files;
        services.clock = &desk.clock;
        services.prompts = &desk.prompts;
        services.folder = desk.Folder();
        services.programFolder = desk.Bin();
        services.launch = desk.launches.Launcher();
        TOrzaReminder tray(services);
        // SetUp does not need the main program; the lookup happens only when a command needs it.
        QVERIFY(tray.SetUp());
        tray.Command(TrayCommand::OpenMain);
        QVERIFY(desk.launches.seen.empty());
        // The message names the missing program, then after a carriage return the full path it
        // tried.
        QCOMPARE(desk.prompts.texts(),
                 (std::vector<std::string>{"『Orza家計簿』が見つかりません。\r" + desk.Bin() + "/orza"}));
    }
};

// QTEST_MAIN builds the application object and runs the private slots; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ReminderWindowsTest)
#include "ReminderWindowsTest.moc"
