// Fixed-seed mutation runs over every statement parser, seeded with the
// fixtures: damaged statements must fail or load, never crash, hang or read
// out of bounds (the test build runs under the sanitizers).
//
// ORZA_FUZZ_ITERATIONS sets the mutations per parser family (default 2000,
// about a minute for all families in the sanitized test build);
// ORZA_FUZZ_SEED changes the seed.

#include "ImportTestBook.h"

#include "core/text/Sjis.h"
#include "import/ImportText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace orza {
namespace {

using test::FixturesDir;
using test::ImportTestBook;
using test::ReadFileBytes;

// Feeds every statement parser family and the line splitters with randomly mutated copies of the
// fixtures; a run passes only if each input ends normally with consistent output. Iterations and
// Seed read the environment. Mutate applies one to eight random edits, some drawn from
// kDictionary. Each TEST_P instance loads its family's mutated seeds with the format forced, then
// runs the same bytes through detection. A fixed mt19937 seed makes the inputs repeat from run to
// run, so a failure can be replayed with the same seed and iteration count.
int Iterations()
{
    const char* text = std::getenv("ORZA_FUZZ_ITERATIONS");
    const int value = text ? std::atoi(text) : 0;
    // atoi gives 0 for unreadable text, so such text falls back to 2000, as do zero and negative
    // counts.
    return value > 0 ? value : 2000;
}

std::uint32_t Seed()
{
    const char* text = std::getenv("ORZA_FUZZ_SEED");
    // Any set value is taken, and text strtoul cannot read gives a seed of zero rather than the
    // default.
    return text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : 20240320u;
}

// Bytes that parsers find interesting.
constexpr std::string_view kDictionary[] = {
    ",", "\"", "\t", "\r\n", "\n", "<", ">", "</", "/", "\x82", "\xE3\x81", "\0", "1e20", "-",
    "99999999999999999999", "<STMTTRN>", "<BANKTRANLIST>", "<EncryptedData>", "<START_CP_1>",
    "<END_CP_1>", "=?=", "入金", "ﾁｬｰｼﾞ", "\xFF\xFE",
};

std::string Mutate(std::string bytes, std::mt19937& random)
{
    // A bound of zero returns 0 instead of building a distribution up to bound-1, which would wrap
    // for size_t; empty strings rely on this for insert positions.
    auto pick = [&random](std::size_t bound) {
        return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    // pick(8) is 0 to 7, so each call makes 1 to 8 edits.
    const int steps = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < steps; ++i) {
        switch (pick(7)) {
        case 0: // flip a bit
            if (!bytes.empty())
                bytes[pick(bytes.size())] ^= static_cast<char>(1 << pick(8));
            break;
        case 1: // a random byte
            if (!bytes.empty())
                bytes[pick(bytes.size())] = static_cast<char>(pick(256));
            break;
        case 2: // insert a dictionary word
            bytes.insert(pick(bytes.size() + 1), kDictionary[pick(std::size(kDictionary))]);
            break;
        case 3: // erase a run
            if (!bytes.empty()) {
                const std::size_t at = pick(bytes.size());
                // at is below the size, so at least one byte follows it and the run is 1 to
                // min(32, remaining) bytes, never past the end.
                bytes.erase(at, 1 + pick(std::min<std::size_t>(32, bytes.size() - at)));
            }
            break;
        case 4: // duplicate a run
            // Duplication stops once the input reaches 65536 bytes, which bounds growth.
            if (!bytes.empty() && bytes.size() < 1 << 16) {
                const std::size_t at = pick(bytes.size());
                const std::size_t length = 1 + pick(std::min<std::size_t>(256, bytes.size() - at));
                bytes.insert(pick(bytes.size() + 1), bytes.substr(at, length));
            }
            break;
        case 5: // truncate
            // The new size is anywhere from 0 to the current size inclusive.
            bytes.resize(pick(bytes.size() + 1));
            break;
        // Case 6 inserts one word, then up to 63 more at independent positions.
        default: // repeat a dictionary word many times
            bytes.insert(pick(bytes.size() + 1), std::string(kDictionary[pick(std::size(kDictionary))]) + "");
            for (std::size_t n = pick(64); n > 0; --n)
                bytes.insert(pick(bytes.size() + 1), kDictionary[pick(std::size(kDictionary))]);
            break;
        }
    }
    return bytes;
}

struct Family {
    const char* name;
    StatementFormat format;
    std::vector<const char*> seeds;
};

class StatementFuzzTest : public ::testing::TestWithParam<Family> {};

TEST_P(StatementFuzzTest, MutatedStatementsNeverCrash)
{
    const Family& family = GetParam();
    std::vector<std::string> seeds;
    for (const char* seed : family.seeds)
        seeds.push_back(ReadFileBytes(FixturesDir() / "import" / seed));
    // Adding the format value gives each family its own stream from one seed.
    std::mt19937 random(Seed() + static_cast<std::uint32_t>(family.format));
    ImportTestBook book;
    const int iterations = Iterations();
    for (int i = 0; i < iterations; ++i) {
        // Seeds are used in turn, i modulo their count.
        const std::string bytes = Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], random);
        // A fresh document per iteration, but one shared book, so whatever the parsers add to the
        // book stays for later iterations.
        TORZA_ImportDoc doc(book.book());
        const bool loaded = doc.LoadBytes("fuzz.csv", bytes, family.format);
        if (!loaded) {
            // A failed load must still give a message to show.
            EXPECT_FALSE(doc.FailureMessage("f").empty());
        }
        for (const ImportRecord& record : doc.Records())
            ASSERT_GT(record.item->Date(), 0) << "iteration " << i;
        // Detection over the same bytes must not fail either.
        std::vector<std::string> lines = SplitStatementLines(bytes);
        DetectFormat("fuzz.csv", lines);
        // Clearing the recorded prompts keeps their lists from growing across iterations.
        book.prompts().clear();
    }
}

// Each family's name field becomes its instance's test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Layouts, StatementFuzzTest,
    ::testing::Values(Family{"ofx", StatementFormat::Ofx, {"bank_sgml.ofx", "bank_xml.ofx"}},
                      Family{"agurippa", StatementFormat::Agurippa, {"agurippa.csv"}},
                      Family{"jnb", StatementFormat::JnbCsv, {"jnb.csv"}},
                      Family{"ebk", StatementFormat::EbkCsv, {"ebk.csv"}},
                      Family{"household", StatementFormat::HouseholdCsv, {"household.csv"}},
                      Family{"citi", StatementFormat::CitiCsv, {"citi.csv"}},
                      Family{"saison", StatementFormat::SaisonCsv, {"saison.csv"}},
                      Family{"coded", StatementFormat::CodedHouseholdCsv, {"coded.csv"}},
                      Family{"aggregation", StatementFormat::AggregationCsv, {"aggregation.csv"}},
                      Family{"sbi", StatementFormat::SbiCsv, {"sbi.csv"}},
                      Family{"transferapp", StatementFormat::TransferAppCsv, {"transferapp.csv"}},
                      Family{"ufj", StatementFormat::UfjCsv, {"ufj.csv"}},
                      Family{"own", StatementFormat::OwnCsv, {"own.csv"}}),
    [](const ::testing::TestParamInfo<Family>& param) { return std::string(param.param.name); });

TEST(StatementFuzzTest, MutatedLinesThroughTheSplitters)
{
    std::mt19937 random(Seed());
    const std::vector<std::string> seeds = SplitStatementLines(
        ReadFileBytes(FixturesDir() / "import" / "sbi.csv") + ReadFileBytes(FixturesDir() / "import" / "own.csv"));
    // Each line is mutated on its own, ten times the per-family count.
    for (int i = 0; i < Iterations() * 10; ++i) {
        const std::string line = Mutate(seeds[static_cast<std::size_t>(i) % seeds.size()], random);
        const auto fields = SplitCsvLineSjis(line);
        std::size_t total = 0;
        for (const std::string& field : fields)
            total += field.size();
        // Splitting may drop quotes and separators but never adds bytes, so the fields total at
        // most the line length, and a line of n bytes has at most n+1 fields.
        ASSERT_LE(total, line.size());
        ASSERT_LE(fields.size(), line.size() + 1);
        const auto tabs = SplitTabLineSjis(line);
        ASSERT_LE(tabs.size(), line.size() + 1);
        // Only termination is checked; the amount is discarded.
        ReadAmountText(line);
    }
}

TEST(StatementFuzzTest, MutatedCardReaderOutput)
{
    // The offset keeps this stream apart from the splitter test, which uses the bare seed.
    std::mt19937 random(Seed() + 99);
    // Two inline card reader histories, converted to Shift_JIS, are the seeds; neither loader's
    // result is checked, so only crashes and sanitizer reports fail this test.
    const std::string suica = ToSjis("IDm: 0123\r\n3\t入金\t24年03月06日\t\t\t\t\t\t\t\t\t3800\t0003\r\n"
                                     "1\t運賃支払\t24年03月04日\t1\t2\tJR\t新宿\t3\t4\tJR\t渋谷\t1000\t0001\r\n")
                                  .bytes();
    const std::string edy = ToSjis("EDY: 5678\r\n0002 支払\t2024年03月06日12:00\t500\t2500\t2\r\n"
                                   "0001 ﾁｬｰｼﾞ\t2024年03月05日10:15\t3000\t3000\t1\r\n")
                                .bytes();
    ImportTestBook book;
    for (int i = 0; i < Iterations(); ++i) {
        TORZA_ImportDoc a(book.book());
        a.LoadSuicaHistory(SplitStatementLines(Mutate(suica, random)));
        TORZA_ImportDoc b(book.book());
        b.LoadEdyHistory(SplitStatementLines(Mutate(edy, random)));
    }
}

} // namespace
} // namespace orza
