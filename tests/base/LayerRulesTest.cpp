// Keeps the include graph pointing one way. The layers, lowest first:
//   core/text, base          text conversion and helpers that need nothing else
//   platform                 interfaces to the outside world
//   core                     the book engine
//   subsystem models         books, ledger, schedule, credit, reports, import,
//                            online, reminder (each only on those it builds on)
//   ui folders, platform/qt  windows and Qt implementations
//   app                      the programs
// Where the engine has to reach a subsystem, it defines an interface that the
// subsystem fills in, so core never includes one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// LayerOf names a file's layer after one of these top folders. A path under any other unknown
// folder gets an empty layer, which Check allows.
const std::set<std::string> kSubsystems{"books",  "ledger", "schedule", "credit",
                                        "reports", "import", "online",  "reminder"};

// The subsystem models each model may include besides its own.
const std::map<std::string, std::set<std::string>> kBuildsOn{
    {"schedule", {}},
    {"credit", {"schedule"}},
    {"reminder", {}},
    {"books", {"reminder"}},
    {"online", {"books"}},
    {"ledger", {"schedule", "credit", "books"}},
    {"reports", {"schedule", "credit", "ledger"}},
    {"import", {"schedule", "credit", "ledger", "books"}},
};

// The environment variable takes precedence. Otherwise three parent_path steps climb from this
// file through tests/base and tests to the source root.
fs::path SourceDir()
{
    if (const char* dir = std::getenv("ORZA_SOURCE_DIR"))
        return dir;
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}

// The target is what Check judges, and the line number only goes into the fault report.
struct Include {
    std::string target; // "core/OrzaItem.h", or "<QWidget>" for a system header
    int line;
};

// Each line is parsed by hand in this order: leading blanks, '#', blanks, the word include,
// blanks, then a quoted or angle-bracket target. Other directives and unterminated targets are
// skipped.
std::vector<Include> IncludesOf(const fs::path& file)
{
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::string_view rest(text);
        // find_first_not_of gives npos on an all-blank line. Clamping to size keeps remove_prefix
        // inside the view.
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (!rest.starts_with('#'))
            continue;
        rest.remove_prefix(1);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (!rest.starts_with("include"))
            continue;
        rest.remove_prefix(7);
        rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
        if (rest.empty())
            continue;
        // Any other opening character, such as a macro name, leaves close as '\0'. That makes end
        // npos, so the line is skipped.
        const char close = rest[0] == '"' ? '"' : rest[0] == '<' ? '>' : '\0';
        const std::size_t end = close ? rest.find(close, 1) : std::string_view::npos;
        if (end == std::string_view::npos)
            continue;
        std::string target(rest.substr(1, end - 1));
        // System targets keep their brackets so that Check can tell them apart by the leading '<'.
        found.push_back({close == '>' ? "<" + target + ">" : target, line});
    }
    return found;
}

bool IsQt(const std::string& target)
{
    // Only angle-bracket headers whose name starts with Q count as Qt, for example "<QWidget>".
    // Quoted headers never do.
    return target.size() > 2 && target[0] == '<' && target[1] == 'Q';
}

bool IsUi(const std::string& path)
{
    // A ui folder counts at any depth, as in "ledger/ui/MainUnit.h", and also at the top.
    return path.find("/ui/") != std::string::npos || path.starts_with("ui/");
}

std::string TopFolder(const std::string& path)
{
    // This is the text before the first '/', or the whole path when there is no slash.
    return path.substr(0, path.find('/'));
}

// Where a file sits: "text" (core/text and base), "platform", "qtplatform",
// "core", a subsystem's name, "ui", "app"; empty for headers outside the tree.
std::string LayerOf(const std::string& path)
{
    // The order matters. core/text and core/Amount.h must match before the general "core/" prefix,
    // platform/qt before platform/, and ui before core, so that a ui folder under core is ui.
    if (path.starts_with("core/text/") || path.starts_with("base/") || path == "core/Amount.h")
        return "text";
    if (path.starts_with("platform/qt/"))
        return "qtplatform";
    if (path.starts_with("platform/"))
        return "platform";
    if (IsUi(path))
        return "ui";
    if (path.starts_with("core/"))
        return "core";
    if (path.starts_with("app/"))
        return "app";
    const std::string top = TopFolder(path);
    return kSubsystems.count(top) ? top : std::string();
}

// An empty answer allows the include; otherwise it says what is wrong.
std::string Check(const std::string& from, const std::string& target)
{
    // The Qt rule comes first. Other system headers are then always allowed, and so are targets
    // outside every known layer.
    const std::string layer = LayerOf(from);
    if (IsQt(target))
        return layer == "ui" || layer == "qtplatform" || layer == "app" ? "" : "Qt in Qt-free code";
    if (target.starts_with("<"))
        return "";
    const std::string to = LayerOf(target);
    if (to.empty())
        return "";
    // Windows and programs may include anything except that a window may not include a program's
    // file. For example, "reports/ui/FrmReport.cpp" including "ledger/ui/MainUnit.h" passes here.
    if (layer == "app" || layer == "ui")
        return to == "app" && layer != "app" ? "a window includes a program's file" : "";
    if (to == "ui")
        return "Qt-free code includes a window";
    if (to == "app")
        return "includes a program's file";
    if (layer == "text")
        return to == "text" ? "" : "the bottom layer reaches up";
    if (layer == "platform")
        return to == "text" || to == "platform" ? "" : "platform includes a model folder";
    if (layer == "qtplatform")
        return to == "text" || to == "platform" || to == "qtplatform" ? "" : "platform includes a model folder";
    // Only core and subsystem layers reach this point, because text and the two platform layers
    // have already returned.
    if (to == "qtplatform")
        return "Qt-free code includes the Qt platform";
    if (layer == "core")
        return to == "text" || to == "platform" || to == "core" ? "" : "the engine includes a subsystem";
    // A subsystem model.
    if (to == "text" || to == "platform" || to == "core" || to == layer)
        return "";
    // A subsystem absent from kBuildsOn may include no other subsystem. For "schedule/Rules.cpp"
    // including "credit/CardDates.h", schedule's set is empty, so the answer is "schedule does not
    // build on credit".
    const auto allowed = kBuildsOn.find(layer);
    if (allowed != kBuildsOn.end() && allowed->second.count(to))
        return "";
    return layer + " does not build on " + to;
}

TEST(LayerRules, ExamplesOfEachRule)
{
    struct Case {
        const char* from;
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"core/OrzaItem.cpp", "core/text/Sjis.h", true},
        {"core/OrzaBook/OrzaBook.cpp", "credit/CardDates.h", false},
        {"core/OrzaBook/OrzaBook.cpp", "<QString>", false},
        {"base/AmountExpression.h", "core/Amount.h", true},
        {"base/TextHelpers.cpp", "core/OrzaItem.h", false},
        {"platform/GridText.cpp", "platform/Prompts.h", true},
        {"platform/qt/GridCopy.cpp", "books/OrzaBooks.h", false},
        {"platform/qt/GridCopy.cpp", "<QClipboard>", true},
        {"credit/CardDates.cpp", "schedule/HolidayList.h", true},
        {"schedule/Rules.cpp", "credit/CardDates.h", false},
        {"ledger/LedgerEdit.cpp", "ledger/ui/MainUnit.h", false},
        {"reports/ui/FrmReport.cpp", "ledger/ui/MainUnit.h", true},
        {"books/FormList.h", "books/BookWindow.h", true},
        {"ledger/ui/MainUnit.cpp", "app/orza/StartUp.h", false},
    };
    // Only whether a fault came back is compared, not its wording.
    for (const Case& c : cases)
        EXPECT_EQ(Check(c.from, c.target).empty(), c.allowed) << c.from << " -> " << c.target;
}

TEST(LayerRules, TheTreeKeepsThem)
{
    const fs::path root = SourceDir();
    // Without this check, a wrong root would skip every folder below and the test would pass with
    // nothing checked.
    ASSERT_TRUE(fs::is_directory(root / "core")) << root;
    std::vector<std::string> faults;
    for (const char* top : {"base", "core", "platform", "books", "ledger", "schedule", "credit", "reports",
                            "import", "online", "reminder", "app"}) {
        // Top folders that are absent are skipped, not reported.
        if (!fs::is_directory(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const fs::path& file = entry.path();
            if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp"))
                continue;
            // generic_string gives forward slashes, so the prefix tests in LayerOf match on every
            // platform.
            const std::string from = fs::relative(file, root).generic_string();
            for (const Include& include : IncludesOf(file)) {
                const std::string fault = Check(from, include.target);
                if (!fault.empty())
                    faults.push_back(from + ":" + std::to_string(include.line) + ": " + include.target + " (" +
                                     fault + ")");
            }
        }
    }
    // All faults are collected into one message, so a single run lists every bad include.
    std::string report;
    for (const std::string& fault : faults)
        report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << report;
}

} // namespace
