// The reminder's preference file, the tray program's tick, the texts of the
// reminder window and how the main program keeps the tray program running.

#include "reminder/ReminderPrefs.h"
#include "reminder/ReminderProgram.h"

#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Instance.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

namespace fs = std::filesystem;

// Whole days are added to this count for intervals and due moments, and fractions for the time
// within a day, so kDay + 0.5 is halfway through that day.
constexpr double kDay = 46000; // a Monday in 2025, as a day count

// Each test gets a fresh temporary folder, real file operations and a clock fixed at kDay + 0.5,
// so the fallback values that are computed from "now" are predictable.
class ReminderPrefsTest : public ::testing::Test {
protected:
    // Folder ends in a slash, the form in which the prefs functions are given the folder here;
    // File is the full path of the prefs file inside it.
    std::string Folder() const { return dir.path().string() + "/"; }
    fs::path File() const { return dir.path() / kReminderPrefName; }

    test::TempDir dir;
    LocalFileOps files;
    FixedClock clock{kDay + 0.5};
};

TEST_F(ReminderPrefsTest, RoundTripKeepsTheFractionOfTheDay)
{
    // The interval, the last opening and the due moment are written in that order.
    ASSERT_TRUE(WriteReminderPrefs(files, Folder(), 3, kDay + 0.3752314814814815, kDay + 3.375));
    // Three CRLF-terminated lines; the fraction is cut to ten decimals, so 0.3752314814814815 is
    // stored as .3752314815 while .375 stays exact.
    EXPECT_EQ(test::ReadFileBytes(File()), "3\r\n46000.3752314815\r\n46003.375\r\n");
    const ReminderPrefs prefs = ReadReminderPrefs(files, Folder(), clock);
    EXPECT_TRUE(prefs.read);
    EXPECT_EQ(prefs.Interval, 3);
    // The ten-decimal rounding leaves a difference of about 2e-11, so this compares with a
    // tolerance while DueAt compares exactly.
    EXPECT_NEAR(prefs.LastOpened, kDay + 0.3752314814814815, 1e-9);
    EXPECT_DOUBLE_EQ(prefs.DueAt, kDay + 3.375);

    // Not written when the folder is missing.
    EXPECT_FALSE(WriteReminderPrefs(files, Folder() + "missing/", 1, 0, 1));
    // The write fails without creating the missing folder on the way.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST_F(ReminderPrefsTest, ReadsDecimalCommaAndFallsBackOnUnreadableFiles)
{
    // A comma as the decimal separator is accepted, so "46000,25" reads as 46000.25.
    test::WriteFileBytes(File(), "5\r\n46000,25\r\n46005,25\r\n");
    ReminderPrefs prefs = ReadReminderPrefs(files, Folder(), clock);
    EXPECT_TRUE(prefs.read);
    EXPECT_EQ(prefs.Interval, 5);
    EXPECT_DOUBLE_EQ(prefs.LastOpened, 46000.25);

    // LF-only line endings are read too, and a first line that is no number still leaves read
    // true, with interval 2.
    test::WriteFileBytes(File(), "x\n46000\n46001\n");
    prefs = ReadReminderPrefs(files, Folder(), clock);
    EXPECT_TRUE(prefs.read);
    EXPECT_EQ(prefs.Interval, 2) << "an interval that is not a number";

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each case must leave read false and give the defaults built from the clock, whatever part of
    // the file it breaks.
    const Case unreadable[] = {
        {"two lines", "3\r\n46000\r\n"},
        {"a date that is no number", "3\r\nyesterday\r\n46003\r\n"},
        {"binary", std::string("\0\xff\xfe\r\n\x80\r\n\x01", 9)},
        {"two commas", "3\r\n46,000,5\r\n46003\r\n"},
    };
    for (const Case& c : unreadable) {
        test::WriteFileBytes(File(), c.bytes);
        prefs = ReadReminderPrefs(files, Folder(), clock);
        EXPECT_FALSE(prefs.read) << c.what;
        EXPECT_EQ(prefs.Interval, 1) << c.what;
        // With the clock at kDay + 0.5 the defaults are LastOpened = kDay + 0.5 and DueAt = kDay +
        // 1.5, one default day later.
        EXPECT_DOUBLE_EQ(prefs.LastOpened, clock.Now()) << c.what;
        EXPECT_DOUBLE_EQ(prefs.DueAt, clock.Now() + 1) << c.what;
    }
    fs::remove(File());
    // A folder at the file's path makes reading fail even though something exists there.
    fs::create_directory(File()); // a folder where the file should be
    // Read as the tray program, the fallback interval is 2 rather than 1, so DueAt becomes kDay +
    // 2.5.
    prefs = ReadReminderPrefs(files, Folder(), clock, ReminderReader::TrayProgram);
    EXPECT_FALSE(prefs.read);
    EXPECT_EQ(prefs.Interval, 2);
    EXPECT_DOUBLE_EQ(prefs.DueAt, clock.Now() + 2);
}

// Interval 0 quits whatever the due moment; otherwise the reminder starts only when now is
// strictly after DueAt, and prefs that were not read never start it, even five days past due.
TEST(ReminderTickTest, DecisionOverDaysAndSettings)
{
    struct Case {
        const char* what;
        bool read;
        int interval;
        double dueAt;
        double now;
        ReminderTick expected;
    };
    const Case cases[] = {
        {"switched off", true, 0, kDay + 3, kDay + 10, ReminderTick::Quit},
        {"switched off, even before it is due", true, 0, kDay + 3, kDay, ReminderTick::Quit},
        {"not yet due", true, 3, kDay + 3, kDay + 2.99, ReminderTick::Wait},
        {"due at this very moment", true, 3, kDay + 3, kDay + 3, ReminderTick::Wait},
        {"just past due", true, 3, kDay + 3, kDay + 3.001, ReminderTick::StartReminder},
        {"long past due keeps firing", true, 1, kDay + 1, kDay + 40, ReminderTick::StartReminder},
        {"no file never fires", false, 2, kDay - 5, kDay, ReminderTick::Wait},
    };
    for (const Case& c : cases) {
        // Only read, Interval and DueAt are set; LastOpened keeps its default, as the decision
        // does not need it.
        ReminderPrefs prefs;
        prefs.read = c.read;
        prefs.Interval = c.interval;
        prefs.DueAt = c.dueAt;
        EXPECT_EQ(DecideReminderTick(prefs, c.now), c.expected) << c.what;
    }
}

TEST(ReminderTextsTest, ChoicesDaysAndAdvice)
{
    // Intervals 1, 2, 3, 5, 7, 14, 30 and 0 are the eight choices in order; 4 and -1 are not among
    // them and show as position 2, the 3-day choice.
    const std::pair<int, int> positions[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3},
                                              {7, 4}, {14, 5}, {30, 6}, {0, 7}, {-1, 2}};
    for (const auto& [interval, position] : positions)
        EXPECT_EQ(ReminderChoicePosition(interval), position) << interval;
    ASSERT_EQ(ReminderChoices().size(), 8u);
    // The reverse lookup turns position 7 into 0 (off) and position 6 into 30.
    EXPECT_EQ(ReminderChoiceInterval(7), 0);
    EXPECT_EQ(ReminderChoiceInterval(6), 30);

    // Elapsed time is cut to whole days: 2.7 days gives 2, and a last opening half a day after now
    // gives 0 rather than a negative count.
    EXPECT_EQ(DaysSinceOpened(kDay + 3.2, kDay + 0.5), 2);
    EXPECT_EQ(DaysSinceOpened(kDay, kDay + 0.5), 0);
    EXPECT_EQ(ReminderHeadline(3), "最後に家計簿を開いてから3日が経過しています。");

    // The advice falls into bands of at most 1 day (negatives included), 2 to 4, 5 to 9, 10 to 14
    // and 15 or more; each text also carries the idx:0 image tag.
    const std::pair<int, const char*> advice[] = {
        {-3, "昨日の買い物"}, {1, "昨日の買い物"},   {2, "まだまだ"},  {4, "まだまだ"},
        {5, "とりあえず"},    {9, "とりあえず"},     {10, "リフレッシュ"}, {14, "リフレッシュ"},
        {15, "気分一新"},     {400, "気分一新"},
    };
    for (const auto& [days, words] : advice) {
        const std::string text = ReminderAdvice(days);
        EXPECT_NE(text.find(words), std::string::npos) << days;
        EXPECT_NE(text.find("<IMG src=\"idx:0\">"), std::string::npos) << days;
    }
}

// The tray program's side of the single-instance channel.
class TrayInstance final : public Instance {
public:
    // Claiming always succeeds and no other copy is seen; only a quit request is recorded, so
    // tests can count how often the main program told the tray program to stop.
    bool Claim(InstanceRole) override { return true; }
    void Release(InstanceRole) override {}
    bool IsHeldElsewhere(InstanceRole) override { return false; }
    bool Activate(InstanceRole) override { return false; }
    bool QuitTrayProgram() override
    {
        ++quitRequests;
        return true;
    }
    void SetRequestHandler(std::function<void(InstanceRequest)>) override {}
    int quitRequests = 0;
};

class ReminderProgramTest : public ReminderPrefsTest {
protected:
    // The members below are declared in the order the program needs them, so instance and launches
    // exist when the program takes their address and a lambda capturing this.
    ReminderProgramTest()
        : program(files, &instance, (dir.path() / "bin").string(),
                  (dir.path() / "autostart").string(),
                  [this](const std::string& path, const std::vector<std::string>& args,
                         const std::string& folder) {
                      // Each launch is recorded as "path|number of arguments|working folder" and
                      // reported as a success without starting anything.
                      launches.push_back(path + "|" + std::to_string(args.size()) + "|" + folder);
                      return true;
                  })
    {
        fs::create_directories(dir.path() / "bin");
        // A tray program file in the program folder, for the program to launch.
        test::WriteFileBytes(dir.path() / "bin" / kReminderProgramFile, "#!");
    }
    fs::path Shortcut() const { return dir.path() / "autostart" / kReminderAutostartFile; }

    TrayInstance instance;
    std::vector<std::string> launches;
    ReminderProgram program;
};

TEST_F(ReminderProgramTest, FirstOpeningWritesDefaultsStartsTheTrayAndTheAutostartEntry)
{
    // With no prefs file yet, the opening writes interval 1 and now as the last opening, due one
    // day later.
    NoteBookOpened(program, files, Folder(), clock);
    const ReminderPrefs prefs = ReadReminderPrefs(files, Folder(), clock);
    EXPECT_EQ(prefs.Interval, 1);
    EXPECT_DOUBLE_EQ(prefs.LastOpened, clock.Now());
    EXPECT_DOUBLE_EQ(prefs.DueAt, clock.Now() + 1);
    const std::string bin = (dir.path() / "bin").string();
    // One launch of the tray program with no arguments, its working folder being the program
    // folder with a trailing slash.
    EXPECT_EQ(launches, std::vector<std::string>{bin + "/OrzaKakeiboReminder|0|" + bin + "/"});
    const std::string entry = test::ReadFileBytes(Shortcut());
    EXPECT_NE(entry.find("Name=raveruvad for Orza家計簿\n"), std::string::npos);
    EXPECT_NE(entry.find("Exec=" + bin + "/OrzaKakeiboReminder\n"), std::string::npos);
    EXPECT_NE(entry.find("Path=" + bin + "\n"), std::string::npos);

    // Days later the interval stays and the due moment moves on.
    WriteReminderPrefs(files, Folder(), 3, kDay, kDay + 3);
    // At kDay + 5.25 with interval 3 the due moment becomes now plus the interval, kDay + 8.25.
    clock.Set(kDay + 5.25);
    NoteBookOpened(program, files, Folder(), clock);
    EXPECT_DOUBLE_EQ(ReadReminderPrefs(files, Folder(), clock).DueAt, kDay + 8.25);
}

TEST_F(ReminderProgramTest, SwitchedOffStopsTheTrayAndRemovesTheEntry)
{
    // The entry is created first so that its removal can be seen.
    ASSERT_TRUE(program.SetStartupShortcut(true));
    WriteReminderPrefs(files, Folder(), 0, kDay, kDay);
    NoteBookOpened(program, files, Folder(), clock);
    // Interval 0 asks the running tray program to quit once, launches nothing and deletes the
    // autostart entry.
    EXPECT_EQ(instance.quitRequests, 1);
    EXPECT_TRUE(launches.empty());
    EXPECT_FALSE(fs::exists(Shortcut()));

    // The settings window counts the new interval from the last opening.
    WriteReminderPrefs(files, Folder(), 0, kDay - 2, kDay - 2);
    // The new interval counts from the stored last opening: kDay - 2 + 7 = kDay + 5, and switching
    // on again launches the tray program and writes the entry back.
    ApplyReminderInterval(program, files, Folder(), clock, 7);
    const ReminderPrefs prefs = ReadReminderPrefs(files, Folder(), clock);
    EXPECT_EQ(prefs.Interval, 7);
    EXPECT_DOUBLE_EQ(prefs.LastOpened, kDay - 2);
    EXPECT_DOUBLE_EQ(prefs.DueAt, kDay + 5);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_TRUE(fs::exists(Shortcut()));
}

// Plain paths pass unchanged; a path with a space is put in double quotes, and inside the quotes $
// and " get a doubled backslash and % is doubled.
TEST(DesktopEntryTest, ExecArgumentsAreQuotedWhereNeeded)
{
    EXPECT_EQ(DesktopExecArgument("/opt/orza/OrzaKakeiboReminder"), "/opt/orza/OrzaKakeiboReminder");
    EXPECT_EQ(DesktopExecArgument("/home/a b/家計簿/x"), "\"/home/a b/家計簿/x\"");
    EXPECT_EQ(DesktopExecArgument("/a$b\"c%d"), "\"/a\\\\$b\\\\\"c%%d\"");
}

} // namespace
} // namespace orza
