// Card-reader output: the SF-card and Edy history layouts, and running the
// reader program through ProcessRunner.

#include "ImportTestBook.h"

#include "core/text/Sjis.h"
#include "import/CardReader.h"
#include "platform/ProcessRunner.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

using test::D;
using test::ImportTestBook;
using test::Yen;

// Tests that card-reader history lines become import records in TORZA_ImportDoc, and that ReadCard
// drives the reader program through a ProcessRunner. TabLine builds a history line as the reader
// prints it: each UTF-8 field is converted to Shift-JIS bytes and the fields are joined by single
// tabs, with no tab before the first. The SF-card and Edy tests feed such lines to
// LoadSuicaHistory or LoadEdyHistory and check the records that come back. FakeRunner replaces
// real process runs with scripted results and records every call, so the reader tests can check
// the program, arguments and folder, and read failures from the prompts.
std::string TabLine(std::initializer_list<std::string_view> fields)
{
    std::string line;
    for (std::string_view field : fields) {
        if (!line.empty())
            line += '\t';
        line += ToSjis(field).bytes();
    }
    return line;
}

TEST(CardHistoryTest, SfCardTripsTopUpsAndBalances)
{
    ImportTestBook book;
    TORZA_ImportDoc doc(book.book());
    // Newest first, as the reader prints them.
    const std::vector<std::string> lines = {
        "IDm: 0123456789ABCDEF",
        TabLine({"3", "入金", "24年03月06日", "", "", "", "", "", "", "", "", "3800", "0003"}),
        TabLine({"2", "運賃支払", "24年03月05日", "001", "002", "JR東", "未登録", "003", "004", "JR東", "渋谷", "800", "0002"}),
        TabLine({"1", "運賃支払", "24年03月04日", "001", "002", "JR東", "新宿", "003", "004", "JR東", "渋谷", "1000", "0001"}),
        TabLine({"x", "短い行", "24年03月04日"}),
    };
    // The lines arrive newest first, but the records come out oldest first: r[0] is the 2024/03/04
    // trip.
    ASSERT_TRUE(doc.LoadSuicaHistory(lines));
    const auto& r = doc.Records();
    // Four records come from three dated lines, because the top-up is split into two records. The
    // three-field line yields no record.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].item->Date(), D(2024, 3, 4));
    // Content joins the entry station (field 7) and the exit station (field 11) with an arrow.
    // Shop is the entry company followed by the entry station in parentheses.
    EXPECT_EQ(r[0].item->Content(), "新宿 → 渋谷");
    EXPECT_EQ(r[0].item->Shop(), "JR東(新宿)");
    // No earlier line exists to take a balance difference from, so this trip's expense is 0.
    EXPECT_EQ(r[0].item->ExpenseAmount(), 0);
    // The key is built as "sca", then the IDm's last four characters "CDEF", then the sequence
    // field "0001". sourceKey is the same key without the sequence.
    EXPECT_EQ(r[0].item->ImportKey(), "scaCDEF0001");
    EXPECT_EQ(r[0].sourceKey, "scaCDEF");
    EXPECT_EQ(r[0].sourceBalance, Yen(1000));
    // An entry station given as 未登録 keeps that name and adds the two code fields, 001 and 002.
    EXPECT_EQ(r[1].item->Content(), "未登録(001002) → 渋谷");
    EXPECT_EQ(r[1].item->ExpenseAmount(), Yen(200)); // 1000 then 800
    EXPECT_EQ(r[1].item->ImportType(), "Suica");
    // The top-up: its outgoing side first.
    EXPECT_EQ(r[2].item->Content(), "Suicaチャージ（出金）");
    // The top-up amount comes from the balances: 3800 − 800 = 3000. The outgoing key adds "c" to
    // the plain key.
    EXPECT_EQ(r[2].item->ExpenseAmount(), Yen(3000));
    EXPECT_EQ(r[2].item->ImportKey(), "scaCDEF0003c");
    EXPECT_EQ(r[3].item->Content(), "Suicaチャージ（入金）");
    EXPECT_EQ(r[3].item->IncomeAmount(), Yen(3000));
    // The two halves of the top-up take the book's transfer pair: incoming for the 入金 side and
    // outgoing for the 出金 side.
    const auto [incoming, outgoing] = book.book().Classifications().TransferPair();
    EXPECT_EQ(r[3].item->ClassificationId(), incoming->Id());
    EXPECT_EQ(r[2].item->ClassificationId(), outgoing->Id());
}

TEST(CardHistoryTest, EdyHistory)
{
    ImportTestBook book;
    TORZA_ImportDoc doc(book.book());
    // The 2000年01月01日00:00 line with zero amounts yields no record. The three records are the
    // charge's two sides plus the payment.
    const std::vector<std::string> lines = {
        "EDY: 1234567812345678",
        TabLine({"0003 支払", "2000年01月01日00:00", "0", "0", "3"}),
        TabLine({"0002 支払", "2024年03月06日12:00", "500", "2500", "2"}),
        TabLine({"0001 ﾁｬｰｼﾞ", "2024年03月05日10:15", "3000", "3000", "1"}),
    };
    ASSERT_TRUE(doc.LoadEdyHistory(lines));
    const auto& r = doc.Records();
    ASSERT_EQ(r.size(), 3u);
    // The outgoing side ends in a blank where the incoming side carries the time. Its key is
    // "edy", the card's last four digits 5678, the six-digit sequence and a trailing "c".
    EXPECT_EQ(r[0].item->Content(), "Edyﾁｬｰｼﾞ（出金） ");
    EXPECT_EQ(r[0].item->ImportKey(), "edy5678000001c");
    EXPECT_EQ(r[0].item->ExpenseAmount(), Yen(3000));
    EXPECT_EQ(r[1].item->Content(), "Edyﾁｬｰｼﾞ（入金） 10:15");
    EXPECT_EQ(r[1].item->ImportKey(), "edy5678000001");
    EXPECT_EQ(r[1].item->IncomeAmount(), Yen(3000));
    EXPECT_EQ(r[2].item->Date(), D(2024, 3, 6));
    EXPECT_EQ(r[2].item->Content(), "Edy支払 12:00");
    EXPECT_EQ(r[2].item->ExpenseAmount(), Yen(500));
    // sourceBalance is read from the fourth field, 2500.
    EXPECT_EQ(r[2].sourceBalance, Yen(2500));
}

TEST(CardHistoryTest, HostileReaderOutput)
{
    ImportTestBook book;
    // Each input must fail in both loaders: no lines, an empty line, a lone lead byte, a cut-off
    // date, an amount of 1e20 (too large for Amount), and a line of 13 tabs only.
    for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
             {},
             {""},
             {std::string("\x82")},
             {TabLine({"1", "入金", "24年0", "", "", "", "", "", "", "", "", "1e20", "1"})},
             {TabLine({"1", "入金", "24年03月06日", "", "", "", "", "", "", "", "", "1e20", "1"})},
             {std::string(13, '\t')},
         }) {
        // Each case gets a fresh document, so a failure cannot be hidden by records left from an
        // earlier case.
        TORZA_ImportDoc suica(book.book());
        EXPECT_FALSE(suica.LoadSuicaHistory(lines));
        // A failed load leaves no partial records behind.
        EXPECT_TRUE(suica.Records().empty());
        TORZA_ImportDoc edy(book.book());
        EXPECT_FALSE(edy.LoadEdyHistory(lines));
    }
}

// Answers each run from a script and records the calls.
class FakeRunner final : public ProcessRunner {
public:
    ProcessRun Run(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder, int) override
    {
        calls.push_back({program, args, workingFolder});
        // Answers are used in order. Once the script runs out, every further call returns a
        // default ProcessRun.
        ProcessRun run = answers.empty() ? ProcessRun{} : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return run;
    }

    struct Call {
        std::string program;
        std::vector<std::string> args;
        std::string folder;
    };
    std::vector<Call> calls;
    std::vector<ProcessRun> answers;
};

// Builds a run marked as started, with the given standard output, error text and exit code.
ProcessRun Output(std::string out, std::string err = {}, int exitCode = 0)
{
    ProcessRun run;
    run.started = true;
    run.out = std::move(out);
    run.err = std::move(err);
    run.exitCode = exitCode;
    return run;
}

TEST(CardReaderTest, RunsTheReaderAndReportsItsFailures)
{
    ImportTestBook book;
    // The reader sits in a folder whose name contains a blank. The empty file exists only so the
    // program can be found.
    const std::filesystem::path program = book.folder() / "reader dir" / "reader";
    std::filesystem::create_directories(program.parent_path());
    test::WriteFileBytes(program, "");
    const ReaderSettings sf{program.string(), "-h", "-i"};
    std::vector<std::string> lines;

    FakeRunner runner;
    runner.answers = {Output("IDm: 1234\n"), Output("line1\r\nline2\r\n")};
    ASSERT_TRUE(ReadCard(CardKind::SfCard, sf, runner, book.files(), book.prompts(), lines, 1000));
    // The two outputs are joined and split on line ends. LF and CRLF are treated alike, and a
    // final newline adds no empty line.
    EXPECT_EQ(lines, (std::vector<std::string>{"IDm: 1234", "line1", "line2"}));
    ASSERT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(runner.calls[0].program, program.string()); // blanks in the path need no quoting
    EXPECT_EQ(runner.calls[0].args, (std::vector<std::string>{"-i"}));
    EXPECT_EQ(runner.calls[1].args, (std::vector<std::string>{"-h"}));
    // The reader runs from its own folder.
    EXPECT_EQ(runner.calls[0].folder, program.parent_path().string());

    // Edy without an identity run.
    FakeRunner edyRunner;
    edyRunner.answers = {Output("data\n")};
    // kNotNeeded as the identity option skips the identity run, so only the data run is made.
    const ReaderSettings edy{program.string(), "-e", kNotNeeded};
    ASSERT_TRUE(ReadCard(CardKind::Edy, edy, edyRunner, book.files(), book.prompts(), lines, 1000));
    EXPECT_EQ(edyRunner.calls.size(), 1u);

    struct Case {
        ProcessRun run;
        std::string message;
    };
    ProcessRun timedOut = Output("partial");
    timedOut.timedOut = true;
    // Each failure of the identity run produces one prompt. It is the ID header, a \r, and then
    // the error text, the exit code, or the timeout notice. Partial output from a timed-out run is
    // not used.
    const std::vector<Case> failures = {
        {Output("", "no card"), "Suica IDを読み込めませんでした：\rno card"},
        {Output("", "", 3), "Suica IDを読み込めませんでした：\r読み取りプログラムが異常終了しました（終了コード 3）。"},
        {timedOut, "Suica IDを読み込めませんでした：\r読み取りプログラムが時間内に終了しませんでした。"},
    };
    for (const Case& c : failures) {
        FakeRunner failing;
        failing.answers = {c.run};
        book.prompts().clear();
        EXPECT_FALSE(ReadCard(CardKind::SfCard, sf, failing, book.files(), book.prompts(), lines, 1000));
        ASSERT_EQ(book.prompts().texts().size(), 1u);
        EXPECT_EQ(book.prompts().texts()[0], c.message);
    }

    book.prompts().clear();
    FakeRunner unused;
    // A program path that does not exist fails before any run, and the message names that path.
    const ReaderSettings missing{(book.folder() / "nothing").string(), "-h", ""};
    EXPECT_FALSE(ReadCard(CardKind::SfCard, missing, unused, book.files(), book.prompts(), lines, 1000));
    EXPECT_TRUE(unused.calls.empty());
    EXPECT_EQ(book.prompts().texts()[0], "アプリケーションが見つかりません。\r" + missing.program);
}

TEST(CardReaderTest, KnownReaderOptions)
{
    ReaderSettings settings;
    // The reader is recognised by its file name in any letter case and in any folder. Other names
    // return false.
    ASSERT_TRUE(KnownReaderOptions(CardKind::SfCard, "/opt/x/SFCPeep.EXE", settings));
    EXPECT_EQ(settings.dataOption, "-h");
    EXPECT_EQ(settings.idOption, "-i");
    ASSERT_TRUE(KnownReaderOptions(CardKind::Edy, "/opt/x/sfcpeep.exe", settings));
    EXPECT_EQ(settings.dataOption, "-e");
    EXPECT_EQ(settings.idOption, "(不要)");
    EXPECT_FALSE(KnownReaderOptions(CardKind::Edy, "/opt/x/other", settings));
}

} // namespace
} // namespace orza
