// Entry lines taken apart without the element tree must read exactly as the
// tree reads them, and any file the scanner is not sure of must go to the
// tree whole.

#include "core/MonthFileScan.h"

#include "core/OrzaXml.h"
#include "core/UOrzaMonth.h"
#include "support/TestSupport.h"
#include "tests/core/FakeEntryContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orza {
namespace {

using test::FakeEntryContext;
using test::FixturesDir;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

TEST(MonthFileScanTest, EntryLinesOfThePlainFormAndTheirTexts)
{
    struct Case {
        std::string line;
        bool plain;
        std::vector<std::pair<EntryAttr, std::string>> texts; // checked when plain
    };
    const Case cases[] = {
        {R"(<ITM IA="0" EA="680" DT="39083" SH="g1KDk4Nyg2o=" CL="101" AT="0" />)", true,
         {{EntryAttr::EA, "680"}, {EntryAttr::SH, "g1KDk4Nyg2o="}, {EntryAttr::AT, "0"}}},
        // Names ignore letter case, a repeated name keeps its last text, and
        // names no entry reads are passed over.
        {"\t <ITM ea=\"1\" ZZ=\"x\" EA=\"2\"DT=\"39083\"   />  ", true,
         {{EntryAttr::EA, "2"}, {EntryAttr::DT, "39083"}}},
        {R"(<ITM />)", true, {}},
        {R"(<ITM CM="" />)", true, {{EntryAttr::CM, ""}}},
        // Anything else is the tree's to read.
        {R"(<itm EA="1" />)", false, {}},
        {R"(<ITM/>)", false, {}},
        {R"(<ITM EA="1">)", false, {}},
        {R"(<ITM EA="1" /> trailing)", false, {}},
        {R"(<ITM EA="1 />)", false, {}},
        {R"(<ITM EA=1 />)", false, {}},
        {R"(<ITM EA ="1" />)", false, {}},
        {R"(<ITM EA="a>b" />)", false, {}},
        {R"(<ITM EA="a<b" />)", false, {}},
        {"<ITM SH=\"\x83\x4a\" />", false, {}},
        {R"(<ITM EA="1" /)", false, {}},
        {R"(<ITM E-A="1" />)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScannedEntries entries;
        // The line sits after some other bytes, as in a file.
        const std::string bytes = "<Items>\r\n" + c.line;
        ASSERT_EQ(entries.AddLine(std::string_view(bytes).substr(9), 9), c.plain);
        ASSERT_EQ(entries.Count(), c.plain ? 1u : 0u);
        if (!c.plain)
            continue;
        EntryAttrs attrs;
        entries.Gather(0, bytes, attrs);
        for (const auto& [name, text] : c.texts) {
            ASSERT_NE(attrs.Find(name), nullptr);
            EXPECT_EQ(*attrs.Find(name), text);
        }
        EXPECT_EQ(attrs.Find(EntryAttr::LV), nullptr);
    }
    // A line that failed halfway leaves nothing of itself behind.
    ScannedEntries entries;
    ASSERT_TRUE(entries.AddLine(R"(<ITM EA="1" />)", 0));
    ASSERT_FALSE(entries.AddLine(R"(<ITM EA="2" CL="3" X />)", 0));
    ASSERT_TRUE(entries.AddLine(R"(<ITM IA="4" />)", 0));
    const std::string bytes = R"(<ITM EA="1" />)";
    EntryAttrs first;
    entries.Gather(0, bytes, first);
    EXPECT_EQ(first.Find(EntryAttr::CL), nullptr);
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The month as the tree alone reads it and as the program reads its file;
// both must give the same entries, the same repairs and the same file.
void ExpectSameAsTheTree(const std::string& bytes, bool scanned, bool placeholders = true)
{
    FakeEntryContext treeBook;
    FakeEntryContext fileBook;
    treeBook.makesPlaceholders = fileBook.makesPlaceholders = placeholders;

    TXMLProject document;
    document.LoadFromBytes(bytes);
    TORZA_Month byTree(&treeBook.currencies, 2007, 1);
    ASSERT_TRUE(byTree.ReadDocument(document, treeBook));

    TempDir dir;
    WriteFileBytes(dir / "200701.oza", bytes);
    LocalFileOps files;
    MonthFileRead read = TORZA_Month::ReadFile(dir.path(), 2007, 1, files);
    EXPECT_EQ(!read.entries.Empty(), scanned);
    TORZA_Month byFile(&fileBook.currencies, 2007, 1);
    ASSERT_EQ(byFile.Load(read, fileBook), TORZA_Month::LoadResult::Read);

    ASSERT_EQ(byFile.Count(), byTree.Count());
    EXPECT_EQ(byFile.Modified(), byTree.Modified());
    EXPECT_EQ(fileBook.placeholders, treeBook.placeholders);
    MonthFileAction fromTree;
    MonthFileAction fromFile;
    ASSERT_TRUE(byTree.BuildFile(treeBook, fromTree));
    ASSERT_TRUE(byFile.BuildFile(fileBook, fromFile));
    EXPECT_EQ(fromFile.bytes, fromTree.bytes);
}

TEST(MonthFileScanTest, FilesReadAsTheTreeReadsThem)
{
    const std::string golden = ReadFileBytes(FixturesDir() / "month" / "200701.oza");
    // The golden month holds an entry with revolving terms as a child: the
    // whole file goes to the tree. Without it, every entry line is plain.
    const std::size_t revolving = golden.find("<ITM IA=\"0\" EA=\"20300\"");
    const std::size_t afterIt = golden.find("</ITM>\r\n", revolving) + 8;
    ASSERT_NE(revolving, std::string::npos);
    const std::string plain = golden.substr(0, revolving) + golden.substr(afterIt);

    SCOPED_TRACE("golden");
    ExpectSameAsTheTree(golden, false);
    {
        SCOPED_TRACE("plain");
        ExpectSameAsTheTree(plain, true);
    }
    {
        SCOPED_TRACE("line feeds only");
        std::string lf;
        for (char c : plain) {
            if (c != '\r')
                lf += c;
        }
        ExpectSameAsTheTree(lf, true);
    }
    {
        SCOPED_TRACE("repeated and folded names");
        ExpectSameAsTheTree(Replace(plain, R"(IA="0" EA="680")", R"(EA="1" ia="0" ZZ="" EA="680")"), true);
    }
    {
        SCOPED_TRACE("repairs: a time of day, an unknown classification");
        std::string repaired = Replace(plain, R"(DT="39083")", R"(DT="39083.5")");
        repaired = Replace(repaired, R"(CL="103")", R"(CL="999")");
        ExpectSameAsTheTree(repaired, true, false);
        ExpectSameAsTheTree(repaired, true, true);
    }
    {
        SCOPED_TRACE("a second Items after the first");
        ExpectSameAsTheTree(Replace(plain, "</MonthData>",
                                    "<Items>\r\n<ITM EA=\"5\" DT=\"39100\" />\r\n</Items>\r\n</MonthData>"),
                            false);
    }
    {
        SCOPED_TRACE("Items below another element");
        ExpectSameAsTheTree(Replace(Replace(plain, "<Items>\r\n", "<Other>\r\n<Items>\r\n"), "</Items>\r\n",
                                    "</Items>\r\n</Other>\r\n"),
                            false);
    }
    {
        SCOPED_TRACE("a word Items in a memo");
        ExpectSameAsTheTree(Replace(plain, R"(St1="" St2="" />)", R"(St1="" St2="" Note="items" />)"), false);
    }
    {
        SCOPED_TRACE("a line between the entries that is not an entry");
        ExpectSameAsTheTree(Replace(plain, "<ITM IA=\"250000\"", "\r\n<ITM IA=\"250000\""), false);
    }
    {
        SCOPED_TRACE("a month cut inside its entries");
        const std::string cut = plain.substr(0, plain.find("<ITM IA=\"250000\""));
        ExpectSameAsTheTree(cut, false);
    }
}

} // namespace
} // namespace orza
