/*
 * Reads, writes and interprets the three-line reminder preference file, and holds the texts and
 * rules both programs use to act on it. ReadReminderPrefs falls back to per-reader defaults with
 * read left false. DecideReminderTick starts the reminder only when read is true, so a missing or
 * broken file alone never brings up the reminder window. The choice list maps settings-window
 * positions to intervals in both directions. DaysSinceOpened gives the day count that both
 * ReminderHeadline and ReminderAdvice take.
 */
#include "reminder/ReminderPrefs.h"

#include "core/OrzaXml.h"
#include "core/text/Sjis.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/FolderPaths.h"

#include <cmath>
#include <limits>
#include <optional>

namespace orza {

namespace {

// Advice texts picked by ReminderAdvice; each carries an <IMG src="idx:0"> placeholder that the
// reminder window replaces with the balance icon's path.
constexpr const char* kAdviceBelow2 =
    "昨日の買い物はまだ覚えてますよね？何にお金を使ったか思い出して、<BR>忘れないうちに記入しましょう。<BR><BR>全部記入が終わったら、最後に<IMG src=\"idx:0\">アイコンをクリックしてお財布の中身と家計簿の<BR>残高が合っているかを確認してみましょう。<br><BR>時間がない場合でも、Suica/ICOCA/PiTaPa等のSFカードや、Edyなどの<BR>電子マネーの履歴だけでも読み込んでおくと後日が楽ですよ！";
constexpr const char* kAdvice2To4 =
    "まだまだ思い出せる範囲です。何にお金を使ったか頑張って思い出して、<BR>忘れないうちに記入しましょう。<BR>レシートを取っておくと思い出す手間も省けますよ！<BR><BR>全部記入が終わったら、最後に<IMG src=\"idx:0\">アイコンをクリックしてお財布の中身と家計簿の<BR>残高が合っているかを確認し、金額が合わない場合は「使途不明」として処理しちゃいましょう！<BR>もし後で思い出したらその時に修正すれば良いですし、例え思い出せなくても気にしない<br>気にしない！<BR><BR>時間がない場合でも、Suica/ICOCA/PiTaPa等のSFカードや、Edyなどの<BR>電子マネーの履歴だけでも読み込んでおくと後日が楽ですよ！<BR>";
constexpr const char* kAdvice5To9 =
    "ここまで来ると全てを思い出すのは難しいですね。<br>とりあえず残ってるレシートの個々の合計金額だけでも入力しておいて、<BR>後は<IMG src=\"idx:0\">アイコンをクリックして今日の時点でのお財布の中身で家計簿の残高の<BR>つじつまをあわせてしまいましょう（残高調整）。<br><BR>大丈夫。１年という長い期間でみれば、これくらいの未記入は誤差の範囲です。<BR>それよりも、今日この日に残高だけでも合わせておく事の方が大事です。<BR>";
constexpr const char* kAdvice10To14 =
    "ここまで来ると全てを思い出すのは難しいですね。<br>この間の家計簿の記入はスッパリとあきらめて、<IMG src=\"idx:0\">アイコンをクリックして<BR>今日の時点でのお財布の中身で家計簿の残高のつじつまをあわせてしまいましょう（残高調整）。<br><BR>でも大丈夫。１年という長い期間でみれば、これくらいの未記入はまだまだ誤差の範囲です。<BR>それよりも、今日この日に残高だけでも合わせておく事の方が大事です。<BR><BR>今日からリフレッシュ、リフレッシュ！<BR>";
constexpr const char* kAdvice15AndMore =
    "ここまで来ると全てを思い出すのは難しいですね。<br>この間の家計簿の記入はスッパリとあきらめて、<IMG src=\"idx:0\">アイコンをクリックして<BR>今日の時点でのお財布の中身で家計簿の残高のつじつまをあわせてしまいましょう（残高調整）。<br>今日から気分一新してまたチャレンジしてみて下さい。<BR>";

// A comma counts as the decimal point only when the line has no '.' and exactly one ','. For
// example "45000,75" becomes "45000.75", while "1,234,5" is left as it is for ParseXmlNumber to
// judge.
std::optional<double> ReadDayCount(std::string_view line)
{
    std::string text(line);
    // A file written where the decimal separator is a comma.
    if (text.find('.') == std::string::npos) {
        const std::size_t comma = text.find(',');
        if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos)
            text[comma] = '.';
    }
    return ParseXmlNumber(text);
}

// Values outside the int range read as missing rather than being wrapped, so a first line such as
// 3000000000 makes the caller fall back to 2.
std::optional<int> ReadInterval(std::string_view line)
{
    const std::optional<std::int64_t> value = ParseXmlInteger(line);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

} // namespace

// The answer ends with "/" because both the reader and the writer append the file name directly.
// An empty answer sends both of them down their no-file path.
std::string ReminderFolder(const FixedFolderPaths& paths, FileOps& files)
{
    if (paths.userAppDataFolder.empty())
        return {};
    const std::string folder = paths.userAppDataFolder + kAppFolderName + "/";
    // Creation is tried only when the folder is absent, and a failed creation empties the answer.
    if (!files.FolderExists(folder) && !files.CreateFolders(folder))
        return {};
    return folder;
}

ReminderPrefs ReadReminderPrefs(const FileOps& files, const std::string& folder, const Clock& clock,
                                ReminderReader reader)
{
    const double now = clock.Now();
    ReminderPrefs defaults;
    // The main-program defaults treat this call as an opening, due again in one day. The tray
    // defaults use LastOpened 0 and two days. In both cases read stays false.
    if (reader == ReminderReader::MainProgram) {
        defaults.Interval = 1;
        defaults.LastOpened = now;
        defaults.DueAt = now + 1;
    } else {
        defaults.Interval = 2;
        defaults.LastOpened = 0;
        defaults.DueAt = now + 2;
    }
    if (folder.empty())
        return defaults;
    const std::optional<std::string> bytes = files.ReadAll(folder + kReminderPrefName);
    if (!bytes)
        return defaults;
    const std::vector<std::string> lines = TXMLProject::SplitLines(*bytes);
    // Fewer than three lines means there are no dates to read.
    if (lines.size() <= 2)
        return defaults;
    const std::optional<double> lastOpened = ReadDayCount(lines[1]);
    const std::optional<double> dueAt = ReadDayCount(lines[2]);
    if (!lastOpened || !dueAt)
        return defaults;
    // The interval is taken from the file only once both dates parse. A bad first line alone gives
    // 2, and the dates are still kept.
    ReminderPrefs prefs;
    prefs.Interval = ReadInterval(lines[0]).value_or(2);
    prefs.LastOpened = *lastOpened;
    prefs.DueAt = *dueAt;
    prefs.read = true;
    return prefs;
}

bool WriteReminderPrefs(FileOps& files, const std::string& folder, int interval,
                        double lastOpened, double dueAt)
{
    // Writing requires an existing folder; unlike ReminderFolder, this does not create one.
    if (folder.empty() || !files.FolderExists(folder))
        return false;
    // Three CR LF-ended lines in the order ReadReminderPrefs expects: interval, LastOpened, DueAt.
    const std::string text = std::to_string(interval) + "\r\n" + FormatXmlNumber(lastOpened) +
                             "\r\n" + FormatXmlNumber(dueAt) + "\r\n";
    return files.WriteFileAtomic(folder + kReminderPrefName, text).ok();
}

const std::vector<ReminderChoice>& ReminderChoices()
{
    // This order is the combo box order. Position 2 (interval 3) is the fallback of both lookups
    // below, and interval 0 switches the reminder off.
    static const std::vector<ReminderChoice> choices{
        {"はい。確実に習慣付けたいので、１日でも家計簿をサボったら知らせて下さい。",
         1},
        {"はい。３日以上前の買い物は思い出せなくなるので、２日間家計簿を付け忘れたら知らせて下さい。",
         2},
        {"はい。三日坊主にならないように、３日間家計簿を付けなかったら知らせて下さい。",
         3},
        {"はい。でもあまり頻繁にお知らせされるとプレッシャーを感じるので、５日経つまでは知らせないで下さい。",
         5},
        {"はい。自分は１週間に一度家計簿を付けるタイプなので、７日経ったら教えて下さい。",
         7},
        {"はい。自分はたまに長期間サボる癖があるので、２週間忘れてたら知らせて下さい。",
         14},
        {"はい。自分はたまに長期間サボる癖があるので、１ヶ月間忘れてたら知らせて下さい。",
         30},
        {"いいえ。家計簿はもうすっかり毎日の日課になったのでお知らせは必要ありません。",
         0},
    };
    return choices;
}


// Answers the first position holding that interval. For example 7 gives 4, and an interval of 4,
// which is not in the list, gives 2.
int ReminderChoicePosition(int interval)
{
    const std::vector<ReminderChoice>& choices = ReminderChoices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].interval == interval)
            return static_cast<int>(i);
    }
    return 2;
}

// A position outside the list, such as -1 from a combo box with no current item, answers the third
// choice's interval, 3.
int ReminderChoiceInterval(int position)
{
    const std::vector<ReminderChoice>& choices = ReminderChoices();
    if (position < 0 || position >= static_cast<int>(choices.size()))
        return ReminderChoices()[2].interval;
    return choices[static_cast<std::size_t>(position)].interval;
}

// Example: now 45010.3 and lastOpened 45007.9 differ by 2.4, giving 2; a lastOpened in the future
// gives zero or a negative count. NaN or infinite differences give 0, and huge ones are clamped to
// the int range so the cast stays defined.
int DaysSinceOpened(double now, double lastOpened)
{
    const double days = std::trunc(now - lastOpened);
    if (!std::isfinite(days))
        return 0;
    if (days > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (days < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(days);
}

std::string ReminderHeadline(int days)
{
    return "最後に家計簿を開いてから" + std::to_string(days) + "日が経過しています。";
}

// The bands are below 2, 2–4, 5–9, 10–14, and 15 or more days; negative counts fall into the first
// band.
std::string ReminderAdvice(int days)
{
    if (days < 2)
        return kAdviceBelow2;
    if (days <= 4)
        return kAdvice2To4;
    if (days <= 9)
        return kAdvice5To9;
    if (days <= 14)
        return kAdvice10To14;
    return kAdvice15AndMore;
}

// Interval 0 is checked before read, but neither reader's defaults hold 0, so Quit comes only from
// a file that stores 0. The due moment must be strictly passed: a now equal to DueAt still waits.
ReminderTick DecideReminderTick(const ReminderPrefs& prefs, double now)
{
    if (prefs.Interval == 0)
        return ReminderTick::Quit;
    if (prefs.read && now > prefs.DueAt)
        return ReminderTick::StartReminder;
    return ReminderTick::Wait;
}

} // namespace orza
