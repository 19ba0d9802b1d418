/*
 * Tests a line-based XML reader and writer: lines read into an element tree, case-insensitive
 * lookup, typed attribute and value accessors, indented or flat CR LF output, file save and load,
 * and a scrambled form that hides the top element's body behind a password. The Read and BodyOf
 * helpers build documents, so each test varies only the lines or the body length. Text is handled
 * as CP932 bytes: quotes, brackets and letters count only at character boundaries, and text
 * attributes are stored as base64 of CP932 unless a document or element turns that off. Malformed,
 * very deep and very wide input is shown to read within bounds.
 */
#include "core/OrzaXml.h"

#include "core/text/Sjis.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/FailingFileOps.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orza {
namespace {

// The declaration that Read puts in front of every body and that every written document starts
// with; the byte-offset checks depend on its length.
const std::string kDecl = "<?xml version=\"1.0\" ?>";

// A document read from the given lines (the declaration is added in front).
std::unique_ptr<TXMLProject> Read(std::vector<std::string> body, bool base64Values = true)
{
    // The base64 mode is set before loading because it decides how text is read, for example
    // whether entities are decoded.
    auto doc = std::make_unique<TXMLProject>();
    doc->SetBase64Values(base64Values);
    body.insert(body.begin(), kDecl);
    doc->LoadFromLines(body);
    return doc;
}

// Turns UTF-8 test text into its CP932 bytes, so expectations can compare the raw stored bytes.
std::string Cp932(std::string_view utf8)
{
    return ToSjis(utf8).bytes();
}

// ---- reading ------------------------------------------------------------

TEST(XmlReadTest, AttributeValueMayHoldGreaterThan)
{
    // The ">" inside the quoted y value does not end the tag; the element closes at "/>" with no
    // children and no value.
    auto doc = Read({"<A x=\"1\" y=\"a>b\" />"});
    ASSERT_EQ(doc->Root().Children().Count(), 1);
    const TXMLItem& a = *doc->Top();
    EXPECT_EQ(a.Name(), "A");
    EXPECT_EQ(a.GetAttr("x"), "1");
    EXPECT_EQ(a.GetAttr("y"), "a>b");
    EXPECT_TRUE(a.Children().Empty());
    EXPECT_EQ(a.Value(), "");
}

TEST(XmlReadTest, ValueOverSeveralLines)
{
    // The text lines between an open tag and its closing tag join into one value, with CR LF
    // between them.
    auto doc = Read({"<R>", "<A>one", "two", "three</A>", "</R>"});
    const TXMLItem* a = doc->FindElement("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Value(), "one\r\ntwo\r\nthree");
    // R completed a child, so the text of its own closing line is not its value.
    EXPECT_EQ(doc->Top()->Value(), "");
}

TEST(XmlReadTest, LineClassification)
{
    struct Case {
        std::vector<std::string> lines;
        int children;     // of the top element
        const char* name; // of its first child
        const char* value;
    };
    const Case cases[] = {
        // An unquoted attribute value makes the line text, not an element.
        {{"<R>", "<A x=1 />", "</R>"}, 0, "", ""},
        {{"<R>", "<A x=\"1 />", "</R>"}, 0, "", ""},
        {{"<R>", "<A/>", "</R>"}, 1, "A", ""},
        {{"<R>", "<A />", "</R>"}, 1, "A", ""},
        {{"<R>", "  <A x=\"1\"/>", "</R>"}, 1, "A", ""},
        {{"<R>", "<A>text</A>", "</R>"}, 1, "A", "text"},
        {{"<R>", "\t<A k=\"v\">text</A>", "</R>"}, 1, "A", "text"},
        {{"<R>", "<?pi ignored?>", "<A>x</A>", "</R>"}, 1, "A", "x"},
        // A ">" in the value on one line: the element stays open and the
        // next closing line ends it.
        {{"<R>", "<A>a>b</A>", "</R>"}, 1, "A", "a>b</A>\r\n"},
    };
    // Failures print c.lines[1], the line under test in each case.
    for (const Case& c : cases) {
        auto doc = Read(c.lines);
        ASSERT_NE(doc->Top(), nullptr) << c.lines[1];
        const TXMLItemList& children = doc->Top()->Children();
        ASSERT_EQ(children.Count(), c.children) << c.lines[1];
        if (c.children > 0) {
            EXPECT_EQ(children[0].Name(), c.name) << c.lines[1];
            EXPECT_EQ(children[0].Value(), c.value) << c.lines[1];
        }
    }
}

TEST(XmlReadTest, OnlyTheFirstTopElementIsRead)
{
    // Lines before the first tag are skipped, and once A closes, C and D are not read, so the root
    // keeps one child.
    auto doc = Read({"junk before", "<A>", "<B />", "</A>", "<C />", "<D>", "</D>"});
    ASSERT_EQ(doc->Root().Children().Count(), 1);
    EXPECT_EQ(doc->Top()->Name(), "A");
    EXPECT_EQ(doc->FindElement("C"), nullptr);

    // A self-closed top element also ends reading, so B is dropped.
    auto single = Read({"<A x=\"1\" />", "<B />"});
    EXPECT_EQ(single->Root().Children().Count(), 1);
}

TEST(XmlReadTest, LookupIgnoresCaseAndSearchesDepthFirst)
{
    auto doc = Read({"<Settings ID=\"7\">", "<X>", "<Y>", "<Items n=\"deep\" />", "</Y>", "</X>",
                     "<Items n=\"shallow\" />", "</Settings>"});
    TXMLItem* top = doc->Top();
    ASSERT_NE(top, nullptr);
    // Attribute names match regardless of case; "7" parses, so the fallback 0 is not used.
    EXPECT_TRUE(top->HasAttr("id"));
    EXPECT_EQ(top->GetAttrInt("iD", 0), 7);
    // Pre-order: the whole subtree of X comes before X's next sibling.
    TXMLItem* items = doc->FindElement("items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetAttr("N"), "deep");
    // The two-argument form searches below the given element, here X, and finds the same deep
    // Items.
    EXPECT_EQ(doc->FindElement(top->FindElement("x"), "ITEMS"), items);
    EXPECT_EQ(items->Parent()->Name(), "Y");
    // Lookup also matches the top element itself; a name that is found nowhere gives nullptr.
    EXPECT_EQ(doc->FindElement("settings"), top);
    EXPECT_EQ(doc->FindElement("missing"), nullptr);
}

TEST(XmlReadTest, PlainTextDocumentsDecodeEntitiesOnce)
{
    // With base64 off the standard entities decode, and &ent1;&ent2; become CR and LF, as the
    // expected string shows.
    auto doc = Read({"<A t=\"&lt;&gt;&amp;&quot;&apos;&ent1;&ent2;\">&amp;quot;&amp;lt;</A>"}, false);
    const TXMLItem& a = *doc->Top();
    EXPECT_EQ(a.GetAttr("t"), "<>&\"'\r\n");
    // Escaped entity names stay literal text.
    EXPECT_EQ(a.Value(), "&quot;&lt;");
    // Base64Text is false in a plain document, so ValueText returns the stored value unchanged.
    EXPECT_FALSE(a.Base64Text());
    EXPECT_EQ(a.ValueText(), "&quot;&lt;");
}

TEST(XmlReadTest, MalformedLinesNeverBreakReading)
{
    // Each fragment breaks a tag in its own way: unclosed brackets, an open quote, lone lead
    // bytes, a stray closing tag and extra closers.
    const std::vector<std::string> lines = {
        "<",   "<A", "</", ">", "<>", "< />", "<A x=\"", "<A x=\"\x82\"", "\x82", "<A\x82>",
        "<A x=\"1\" y=\"2>", "=\"\"", "<R a=\"\x82", "<A>\x82</", "</R>", "</R>", "</R>",
    };
    // Every prefix as a document, so each line gets to be the first tag.
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // The body runs from line n onward; writing it back with ToLines must not fail either.
        std::vector<std::string> body(lines.begin() + static_cast<std::ptrdiff_t>(n), lines.end());
        auto doc = Read(body);
        (void)doc->ToLines();
    }
    // A document that opens with a stray closing tag gets no top element, even though B follows.
    auto doc = Read({"</A>", "<B />"});
    EXPECT_EQ(doc->Root().Children().Count(), 0);
}

TEST(XmlReadTest, DeepNestingIsBoundedAndSafe)
{
    // Builds depth nested E elements around one Leaf; closed adds the matching closing tags.
    auto nested = [](int depth, bool closed) {
        std::vector<std::string> lines;
        for (int i = 0; i < depth; ++i)
            lines.push_back("<E>");
        lines.push_back("<Leaf />");
        for (int i = 0; closed && i < depth; ++i)
            lines.push_back("</E>");
        return lines;
    };
    // Counts the levels by following each first child down from the top.
    auto depthOf = [](const TXMLProject& doc) {
        int depth = 0;
        for (const TXMLItem* e = doc.Top(); e; e = e->Children().Empty() ? nullptr : &e->Children()[0])
            ++depth;
        return depth;
    };

    // A thousand levels are read whole.
    auto deepest = Read(nested(999, true));
    // 999 E levels plus Leaf make 1000 levels; all are read and the top is closed.
    EXPECT_TRUE(deepest->TopClosed());
    EXPECT_NE(deepest->FindElement("leaf"), nullptr);

    // Beyond them the reading stops and the document counts as cut short.
    constexpr int kDepth = 100000;
    // 100000 unclosed levels are read only down to 1000, so the top never closes, Leaf is out of
    // reach and depthOf gives 1000.
    auto doc = Read(nested(kDepth, false));
    EXPECT_FALSE(doc->TopClosed());
    EXPECT_EQ(doc->FindElement("leaf"), nullptr);
    EXPECT_EQ(depthOf(*doc), 1000);
    EXPECT_EQ(doc->FindElement("none"), nullptr);
    // The declaration, 999 opening and closing lines, the innermost as "<E />".
    EXPECT_EQ(doc->ToLines().size(), static_cast<std::size_t>(2 * 1000));
    // Indentation stops growing, so the output stays linear in the depth.
    EXPECT_LT(doc->ToBytes().size(), static_cast<std::size_t>(1000) * 300);
    doc.reset(); // frees the levels without recursion

    // A document that never closes its top element is cut short too.
    EXPECT_FALSE(Read({"<A>", "<B />"})->TopClosed());
    // Once the top element has closed, a later unclosed "<Late>" does not count as cutting the
    // document short.
    EXPECT_TRUE(Read({"<A>", "<B />", "</A>", "<Late>"})->TopClosed());
    EXPECT_TRUE(Read({"<A />"})->TopClosed());
}

TEST(XmlReadTest, RepeatedAttributesReplaceInPlace)
{
    // X matches x regardless of case, so its value replaces the first slot while the first-seen
    // spelling "x" is kept.
    auto doc = Read({"<A x=\"1\" Y=\"2\" X=\"3\" />"});
    const TXMLItem& a = *doc->Top();
    ASSERT_EQ(a.Attrs().size(), 2u);
    EXPECT_EQ(a.Attrs()[0].name, "x");
    EXPECT_EQ(a.Attrs()[0].value, "3");

    // A hostile line with very many attributes is read in linear time.
    std::string line = "<B";
    // One line with 100000 distinct attribute names.
    for (int i = 0; i < 100000; ++i)
        line += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    line += " />";
    auto many = Read({line});
    ASSERT_NE(many->Top(), nullptr);
    // All of them are kept, and the last is still found by name.
    EXPECT_EQ(many->Top()->Attrs().size(), 100000u);
    EXPECT_EQ(many->Top()->GetAttr("a99999"), "99999");

    // Repeats are replaced the same way before and after a line has so many
    // names that they are hashed.
    std::string forty = "<C";
    for (int i = 0; i < 40; ++i)
        forty += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // N3 replaces slot 3 and keeps the spelling n3, and n39 replaces slot 39, so the count stays
    // 40.
    forty += " N3=\"x\" n39=\"y\" />";
    auto repeated = Read({forty});
    const TXMLItem& c = *repeated->Top();
    ASSERT_EQ(c.Attrs().size(), 40u);
    EXPECT_EQ(c.Attrs()[3].name, "n3");
    EXPECT_EQ(c.Attrs()[3].value, "x");
    EXPECT_EQ(c.Attrs()[39].value, "y");
}

TEST(XmlReadTest, QuotesAndBracketsCountOnlyAtCharacterBoundaries)
{
    // "\x82\"" is one double-byte character, so x runs on to the next quote;
    // in "\x82\x82\"" the lead bytes pair up and the quote closes x.
    auto swallowed = Read({"<A x=\"\x82\" y=\"1\" />"});
    // x runs from its opening quote to the quote before 1, so y never starts and only one
    // attribute is found.
    ASSERT_NE(swallowed->Top(), nullptr);
    ASSERT_EQ(swallowed->Top()->Attrs().size(), 1u);
    EXPECT_EQ(swallowed->Top()->GetAttr("x"), "\x82\" y=");

    auto paired = Read({"<A x=\"\x82\x82\" y=\"1\">\x82\x82</A>"});
    ASSERT_NE(paired->Top(), nullptr);
    EXPECT_EQ(paired->Top()->GetAttr("x"), "\x82\x82");
    EXPECT_EQ(paired->Top()->GetAttr("y"), "1");
    // The same pairing holds in the value, so the closing tag is found right after it.
    EXPECT_EQ(paired->Top()->Value(), "\x82\x82");

    // A lead byte before "<" hides it: the line is text of the element.
    auto hidden = Read({"<R>", "\x82<B />", "</R>"});
    ASSERT_NE(hidden->Top(), nullptr);
    EXPECT_EQ(hidden->Top()->Children().Count(), 0);
    // With no child, R keeps its text: the empty rest of its opening line, the hidden line and the
    // empty text before "</R>", joined by CR LF.
    EXPECT_EQ(hidden->Top()->Value(), "\r\n\x82<B />\r\n");
}

TEST(XmlReadTest, NamesMatchIgnoringCaseOfSingleByteLettersOnly)
{
    struct Case {
        const char* name;
        const char* asked;
        bool same;
    };
    // Only single-byte ASCII letters fold case; double-byte characters compare byte for byte as
    // whole characters.
    const Case cases[] = {
        {"Items", "ITEMS", true},
        {"Items", "Item", false},
        {"Item", "Items", false},
        {"", "", true},
        {"a", "B", false},
        {"@", "`", false}, // differ by the case bit but are no letters
        {"[x", "{X", false},
        {"\x83\x41z", "\x83\x41Z", true},
        {"\x83\x61", "\x83\x41", false}, // the letter is the second byte of a character
        {"x\x83", "X\x83", true},         // a lead byte that ends the name stands alone
        {"\x83x", "\x84x", false},
    };
    for (const Case& c : cases) {
        TXMLItem item(c.name);
        EXPECT_EQ(item.IsNamed(c.asked), c.same) << c.name << " / " << c.asked;
        // The same rule holds for element names through IsNamed and for attribute names through
        // HasAttr.
        item.SetAttr(c.name, "v");
        EXPECT_EQ(item.HasAttr(c.asked), c.same) << c.name << " / " << c.asked;
    }
}

// ---- elements -----------------------------------------------------------

TEST(XmlItemTest, TextsAreBase64OfCp932)
{
    TXMLItem item("ITM");
    // SetAttrText stores base64 of the CP932 bytes, and GetAttrText decodes it back, with the
    // attribute name matched regardless of case.
    item.SetAttrText("SH", "あ");
    EXPECT_EQ(item.GetAttr("SH"), "gqA=");
    EXPECT_EQ(item.GetAttrText("sh"), "あ");
    // Empty text is stored as an empty value, and both it and a missing attribute read back as
    // empty text.
    item.SetAttrText("CM", "");
    EXPECT_EQ(item.GetAttr("CM"), "");
    EXPECT_EQ(item.GetAttrText("CM"), "");
    EXPECT_EQ(item.GetAttrText("missing"), "");

    // GetAttrText also decodes a value that was set raw.
    item.SetAttr("RAW", "gqA=");
    EXPECT_EQ(Cp932(item.GetAttrText("RAW")), "\x82\xA0");

    // The second constructor argument turns base64 off for this element, so text is stored as
    // plain CP932 bytes.
    TXMLItem plain("A", false);
    plain.SetAttrText("t", "表示");
    EXPECT_EQ(plain.GetAttr("t"), "\x95\x5C\x8E\xA6");
    EXPECT_EQ(plain.GetAttrText("t"), "表示");
    plain.SetValueText("ソ");
    EXPECT_EQ(plain.Value(), "\x83\x5C");
    EXPECT_EQ(plain.ValueText(), "ソ");
}

TEST(XmlItemTest, AttributesKeepTheirPlace)
{
    TXMLItem item("A");
    item.SetAttrInt("ID", 1);
    item.SetAttrBool("On", true);
    // "id" replaces the value in the first slot but keeps the spelling "ID"; booleans are written
    // as TRUE and FALSE.
    item.SetAttrInt("id", 2);
    ASSERT_EQ(item.Attrs().size(), 2u);
    EXPECT_EQ(item.Attrs()[0].name, "ID");
    EXPECT_EQ(item.Attrs()[0].value, "2");
    EXPECT_EQ(item.Attrs()[1].value, "TRUE");
    item.SetAttrBool("On", false);
    EXPECT_EQ(item.GetAttr("ON"), "FALSE");
}

TEST(XmlItemTest, TypedGettersAndSetters)
{
    struct IntCase {
        const char* raw;
        int expected; // with default -9
    };
    // Surrounding spaces and a leading plus sign are accepted; anything else, including values
    // beyond int range, gives the default -9.
    const IntCase ints[] = {{"42", 42},  {"-1000000001", -1000000001}, {" 7 ", 7}, {"+3", 3},
                            {"", -9},    {"12x", -9}, {"1.5", -9}, {"99999999999", -9},
                            {"+-1", -9}, {"0x10", -9}};
    TXMLItem item("A");
    for (const IntCase& c : ints) {
        item.SetAttr("v", c.raw);
        EXPECT_EQ(item.GetAttrInt("v", -9), c.expected) << "'" << c.raw << "'";
    }
    EXPECT_EQ(item.GetAttrInt("absent", -9), -9);
    item.SetAttr("big", "99999999999");
    // GetAttrInt64 reads the value that does not fit an int.
    EXPECT_EQ(item.GetAttrInt64("big", 0), 99999999999);

    struct BoolCase {
        const char* raw;
        bool expected;
    };
    // TRUE, true and T read as true; anything else, even TRUE with a leading space, is false.
    const BoolCase bools[] = {{"TRUE", true}, {"true", true}, {"T", true},
                              {"FALSE", false}, {"", false}, {"yes", false}, {" TRUE", false}};
    for (const BoolCase& c : bools) {
        item.SetAttr("b", c.raw);
        EXPECT_EQ(item.GetAttrBool("b"), c.expected) << "'" << c.raw << "'";
    }

    struct NumberCase {
        double value;
        const char* text;
    };
    // Numbers are written with at most 15 significant digits and no trailing zeros. Magnitudes of
    // 1E-6 and below, or 1E15 and above, use E notation, and -0 is written as 0.
    const NumberCase numbers[] = {
        {1.0, "1"},       {0.1, "0.1"},       {1234.5, "1234.5"},   {-2.5, "-2.5"},
        {15.0, "15"},     {1e-5, "0.00001"},  {1e-6, "1E-6"},       {1.5e20, "1.5E20"},
        {1e15, "1E15"},   {39083.5, "39083.5"}, {0.1 + 0.2, "0.3"},
        {123456789012345.0, "123456789012345"}, {1.0 / 3.0, "0.333333333333333"},
        {-0.0, "0"},      {-47000.0, "-47000"}, {999999999999999.0, "999999999999999"},
        {-1e15, "-1E15"}, {1e16, "1E16"},
    };
    for (const NumberCase& c : numbers) {
        item.SetAttrNumber("n", c.value);
        EXPECT_EQ(item.GetAttr("n"), c.text);
        // 15 digits: equal to the last digit kept, not to the last bit.
        EXPECT_NEAR(item.GetAttrNumber("n"), c.value, std::abs(c.value) * 1e-14) << c.text;
    }
    // Empty text, words, special values, a comma decimal, trailing junk and a doubled sign all
    // read as 0.0.
    for (const char* bad : {"", "abc", "inf", "nan", "1,5", "1.5x", "--1"}) {
        item.SetAttr("n", bad);
        EXPECT_EQ(item.GetAttrNumber("n"), 0.0) << bad;
    }

    // The value getters fail on malformed text instead of giving a default.
    item.SetValueInt(-12);
    EXPECT_EQ(item.ValueInt(), -12);
    item.SetValue("x12");
    // Text that does not parse gives nullopt from both the int and the number getter.
    EXPECT_EQ(item.ValueInt(), std::nullopt);
    EXPECT_EQ(item.ValueNumber(), std::nullopt);
    item.SetValueNumber(2.25);
    EXPECT_EQ(item.Value(), "2.25");
    EXPECT_EQ(item.ValueNumber(), 2.25);
    item.SetValueBool(true);
    EXPECT_TRUE(item.ValueBool());

    // 12345000 is written as 1234.5, so amounts are scaled by 10000; a missing attribute gives the
    // default.
    item.SetAttrAmount("EX", 12345000);
    EXPECT_EQ(item.GetAttr("EX"), "1234.5");
    EXPECT_EQ(item.GetAttrAmount("EX", 0), 12345000);
    EXPECT_EQ(item.GetAttrAmount("none", 5), 5);
}

TEST(XmlItemTest, ChildrenCanBeHandedOverAndBack)
{
    TXMLItem settings("Settings");
    settings.AddChild("A");
    auto sizeRec = std::make_unique<TXMLItem>("SizeRec");
    TXMLItem* raw = sizeRec.get();
    // AdoptChild takes ownership and sets the parent; DetachChild hands ownership back and clears
    // the parent, and detaching the same pointer again gives nullptr.
    settings.AdoptChild(std::move(sizeRec));
    EXPECT_EQ(raw->Parent(), &settings);
    EXPECT_EQ(settings.FindElement("sizerec"), raw);

    std::unique_ptr<TXMLItem> back = settings.DetachChild(raw);
    ASSERT_EQ(back.get(), raw);
    EXPECT_EQ(back->Parent(), nullptr);
    EXPECT_EQ(settings.Children().Count(), 1);
    EXPECT_EQ(settings.DetachChild(raw), nullptr);
}

// ---- writing ------------------------------------------------------------

TEST(XmlWriteTest, LineForms)
{
    TXMLProject doc;
    // AdoptChild returns a reference to the adopted element, so the tree can be built under it.
    TXMLItem& top = doc.Root().AdoptChild(std::make_unique<TXMLItem>("Top"));
    top.SetAttrInt("AppVersion", 574);
    top.SetValue("never written"); // an element with children writes no value
    TXMLItem& list = top.AddChild("List");
    list.AddChildInt("N", 5);
    list.AddChild("Empty");
    // AddChildBool writes its value as FALSE, and the text attribute is stored as base64.
    list.AddChildBool("B", false).SetAttrText("t", "あ");
    top.AddChildNumber("R", 0.5);

    const std::vector<std::string> indented = {
        kDecl,
        "<Top AppVersion=\"574\">",
        "  <List>",
        "    <N>5</N>",
        "    <Empty />",
        "    <B t=\"gqA=\">FALSE</B>",
        "  </List>",
        "  <R>0.5</R>",
        "</Top>",
    };
    // Each level indents by two spaces; a childless element with no value is written as "<Name
    // />", and one with a value opens and closes on the same line.
    EXPECT_EQ(doc.ToLines(), indented);

    // Without indentation the line count is the same, and each line starts at its tag.
    doc.SetIndent(false);
    std::vector<std::string> flat = doc.ToLines();
    ASSERT_EQ(flat.size(), indented.size());
    EXPECT_EQ(flat[4], "<Empty />");
    EXPECT_EQ(flat[6], "</List>");

    std::string bytes = doc.ToBytes();
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "</Top>\r\n");
    // ToBytes ends every line with CR LF, so the first LF comes right after the declaration and
    // its CR.
    EXPECT_EQ(bytes.find('\n', 0), kDecl.size() + 1);
}

TEST(XmlWriteTest, PlainTextRoundTrips)
{
    // Values that stress escaping: markup characters, each line-break form, literal entity names,
    // CP932 whose trail bytes look like ASCII, lone lead bytes and a single space.
    const std::vector<std::string> values = {
        "a<b>c&d\"e'f",
        "line1\r\nline2\nline3\r",
        "&quot;&amp;&ent1;",            // entity names as literal text
        Cp932("表示のソフト、能力"),      // trail bytes 0x5C and 0x7C
        std::string("\x81<\x81\"", 4), // lone lead bytes swallow what follows
        " ",
    };
    TXMLProject doc;
    doc.SetBase64Values(false);
    TXMLItem& top = doc.Root().AdoptChild(std::make_unique<TXMLItem>("L", false));
    for (const std::string& v : values) {
        TXMLItem& e = top.AddChild("V");
        e.SetValue(v);
        e.SetAttr("a", v);
    }
    std::vector<std::string> lines = doc.ToLines();
    // In plain mode both the attribute and the value escape the five markup characters as
    // entities.
    EXPECT_EQ(lines[2], "  <V a=\"a&lt;b&gt;c&amp;d&quot;e&apos;f\">a&lt;b&gt;c&amp;d&quot;e&apos;f</V>");
    // The value's line breaks are encoded, so the written line holds no CR.
    EXPECT_EQ(lines[3].find('\r'), std::string::npos);

    TXMLProject back;
    back.SetBase64Values(false);
    // Reading back in plain mode must restore every value and attribute exactly.
    back.LoadFromBytes(doc.ToBytes());
    ASSERT_NE(back.Top(), nullptr);
    ASSERT_EQ(back.Top()->Children().Count(), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TXMLItem& e = back.Top()->Children()[static_cast<int>(i)];
        EXPECT_EQ(e.Value(), values[i]) << i;
        EXPECT_EQ(e.GetAttr("a"), values[i]) << i;
    }
}

TEST(XmlWriteTest, Base64ValuesAreWrittenAsStored)
{
    TXMLProject doc;
    TXMLItem& top = doc.Root().AdoptChild(std::make_unique<TXMLItem>("T"));
    top.AddChild("V").SetValue("a<b");
    // In base64 mode SetValue stores the text raw, and the writer puts it out without escaping
    // "<".
    EXPECT_EQ(doc.ToLines()[2], "  <V>a<b</V>");
}

// ---- files --------------------------------------------------------------

TEST(XmlFileTest, GoldenDocumentsRoundTripByteForByte)
{
    struct Case {
        const char* file;
        bool base64Values;
        bool indent;
    };
    // settings.oza uses base64 and indentation, notices.xml plain text without indentation; each
    // must be written back identical to its file.
    const Case cases[] = {{"settings.oza", true, true}, {"notices.xml", false, false}};
    for (const Case& c : cases) {
        auto path = test::FixturesDir() / "xml" / c.file;
        std::string original = test::ReadFileBytes(path);
        ASSERT_FALSE(original.empty()) << path;
        TXMLProject doc;
        doc.SetBase64Values(c.base64Values);
        doc.SetIndent(c.indent);
        ASSERT_TRUE(doc.LoadFromFile(path)) << doc.ErrorText();
        EXPECT_EQ(doc.ToBytes(), original) << c.file;
    }
}

TEST(XmlFileTest, GoldenDocumentsReadAsExpected)
{
    // The default base64 mode applies: text attributes decode through GetAttrText, element values
    // through ValueBool and ValueInt, and EX through the scaled amount getter.
    TXMLProject settings;
    ASSERT_TRUE(settings.LoadFromFile(test::FixturesDir() / "xml" / "settings.oza"));
    TXMLItem* top = settings.Top();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetAttrText("BookName"), "家計簿");
    EXPECT_EQ(top->GetAttrText("DefaultCurrencyCode"), "JPY");
    EXPECT_EQ(settings.FindElement("OPTIONS")->GetAttrNumber("Rate"), 1.5);
    EXPECT_FALSE(settings.FindElement("AutoSave")->ValueBool());
    EXPECT_EQ(settings.FindElement("FontSize")->ValueInt(), 9);
    EXPECT_EQ(settings.FindElement("account")->GetAttrText("Name"), "現金");
    EXPECT_EQ(settings.FindElement("CR")->GetAttrAmount("EX", 0), 12345000);
    EXPECT_EQ(settings.FindElement("CommonMemo")->ValueText(),
              "ここには共通のメモを書くことが出来ます。\r\n備忘録やToDoリストとしてご活用ください。");

    TXMLProject notices;
    notices.SetBase64Values(false);
    ASSERT_TRUE(notices.LoadFromFile(test::FixturesDir() / "xml" / "notices.xml"));
    // Plain mode decodes entities such as &amp; in attributes and values alike.
    EXPECT_EQ(notices.Top()->GetAttrText("Source"), "お知らせ & 更新");
    const TXMLItem& first = notices.Top()->Children()[0];
    EXPECT_EQ(first.GetAttrText("Title"), "表示の不具合を修正しました");
    EXPECT_EQ(first.ValueText(), "新しい版では<表>の\"ソ\"が正しく出ます\r\n次の行");
    EXPECT_EQ(notices.Top()->Children()[1].GetAttrText("title"), "It's fine");
}

TEST(XmlFileTest, SaveAndLoadReportFailures)
{
    test::TempDir dir;
    TXMLProject doc;
    // AddChild with a second argument also sets the child's value.
    doc.Root().AdoptChild(std::make_unique<TXMLItem>("A")).AddChild("B", "x");
    ASSERT_TRUE(doc.SaveToFile(dir / "a.oza")) << doc.ErrorText();
    EXPECT_EQ(test::ReadFileBytes(dir / "a.oza"), doc.ToBytes());

    TXMLProject other;
    other.Root().AdoptChild(std::make_unique<TXMLItem>("Kept"));
    EXPECT_FALSE(other.LoadFromFile(dir / "missing.oza"));
    EXPECT_FALSE(other.ErrorText().empty());
    ASSERT_NE(other.Top(), nullptr);
    EXPECT_EQ(other.Top()->Name(), "Kept"); // a failed load leaves the tree alone

    EXPECT_FALSE(doc.SaveToFile(dir / "no-such-folder" / "a.oza"));
    EXPECT_FALSE(doc.ErrorText().empty());

    // A save that fails midway leaves the previous file whole.
    FailingFileOps failing;
    // The write step is made to fail, so the earlier a.oza must still read back with B and without
    // C.
    failing.FailWritesAt(FailingFileOps::Step::Write);
    doc.Top()->AddChild("C");
    EXPECT_FALSE(doc.SaveToFile(dir / "a.oza", failing));
    TXMLProject reread;
    ASSERT_TRUE(reread.LoadFromFile(dir / "a.oza"));
    EXPECT_EQ(reread.FindElement("C"), nullptr);
    EXPECT_NE(reread.FindElement("B"), nullptr);
}

// ---- scrambled documents ------------------------------------------------

// A document whose body (the lines inside the top element, with CR LF) is
// exactly `bodyBytes` long.
std::unique_ptr<TXMLProject> BodyOf(std::size_t bodyBytes)
{
    // Indentation is off, so the length is exact: 6 bytes before the filler, 4 after it and 2 for
    // CR LF make the 12 subtracted, and bodyBytes must be at least 12.
    auto doc = std::make_unique<TXMLProject>();
    doc->SetIndent(false);
    TXMLItem& top = doc->Root().AdoptChild(std::make_unique<TXMLItem>("OrzaMoneyBookSettings"));
    // "<C v=\"" + filler + "\" />" + CR LF
    top.AddChild("C").SetAttr("v", std::string(bodyBytes - 12, 'x'));
    return doc;
}

TEST(XmlScrambleTest, LayoutOfAScrambledDocument)
{
    // A 41-byte body becomes 82 hex digits; a line holds 80, so the cipher value takes an 80-digit
    // line and a 2-digit line, 11 lines in all.
    auto doc = BodyOf(41);
    doc->SetPassword("secret");
    doc->SetEncrypted(true);
    std::vector<std::string> lines = doc->ToLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], kDecl);
    EXPECT_EQ(lines[1], "<OrzaMoneyBookSettings>");
    EXPECT_EQ(lines[2], "<EncryptedData>");
    EXPECT_EQ(lines[3], "<CipherData>");
    EXPECT_EQ(lines[4], "<CipherValue>");
    EXPECT_EQ(lines[5].size(), 80u);
    EXPECT_EQ(lines[6].size(), 2u);
    EXPECT_EQ(lines[5].find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(lines[7], "</CipherValue>");
    EXPECT_EQ(lines[8], "</CipherData>");
    EXPECT_EQ(lines[9], "</EncryptedData>");
    EXPECT_EQ(lines[10], "</OrzaMoneyBookSettings>");

    // Unscrambled, the document is the declaration, the top opening, C and the top closing: 4
    // lines.
    EXPECT_EQ(BodyOf(40)->ToLines().size(), 4u); // not encrypted: written plainly
    auto exact = BodyOf(40);
    exact->SetPassword("secret");
    exact->SetEncrypted(true);
    EXPECT_EQ(exact->ToLines().size(), 10u); // 40 bytes: one line, no empty one
}

TEST(XmlScrambleTest, KeyDerivation)
{
    std::array<std::uint8_t, 8> key{};
    std::uint8_t step = 0;
    // Passwords shorter than 3 letters once the surrounding spaces are trimmed are refused; " abc
    // " below gives the same key as "abc".
    EXPECT_FALSE(TXMLProject::DeriveKey("  ab  ", key, step));
    EXPECT_FALSE(TXMLProject::DeriveKey("", key, step));
    ASSERT_TRUE(TXMLProject::DeriveKey("abc", key, step));
    // "abc" repeats to "abcabcab"; worked by hand, s grows 195, 390, 588,
    // 783, and 783 mod 256 = 15 is odd and at least 10.
    const std::array<std::uint8_t, 8> expected = {0x25, 0xE7, 0xAF, 0x71,
                                                  0x70, 0xAF, 0xE8, 0x24};
    EXPECT_EQ(key, expected);
    EXPECT_EQ(step, 15);
    std::array<std::uint8_t, 8> padded{};
    std::uint8_t paddedStep = 0;
    ASSERT_TRUE(TXMLProject::DeriveKey(" abc ", padded, paddedStep));
    EXPECT_EQ(padded, key);

    TXMLProject doc;
    doc.SetEncrypted(true);
    doc.SetPassword("ab");
    // With a two-letter password the document does not count as encrypted, even though encryption
    // was asked for first.
    EXPECT_FALSE(doc.Encrypted());
}

TEST(XmlScrambleTest, RoundTripWithAGivenPassword)
{
    auto doc = BodyOf(100);
    // The Japanese name must not show up anywhere in the scrambled bytes.
    doc->Top()->AddChild("Name", "家計簿");
    doc->SetPassword("secret");
    doc->SetEncrypted(true);
    std::string bytes = doc->ToBytes();
    EXPECT_EQ(bytes.find("家計簿"), std::string::npos);

    ScriptedPrompts prompts;
    TXMLProject back(&prompts);
    back.SetPassword("secret");
    back.SetIndent(false);
    ASSERT_TRUE(back.LoadFromBytes(bytes));
    // The password was set before loading, so no prompt is shown.
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(back.Encrypted());
    ASSERT_NE(back.FindElement("Name"), nullptr);
    EXPECT_EQ(back.FindElement("Name")->ValueText(), "家計簿");
    EXPECT_EQ(back.ToBytes(), bytes); // written scrambled again

    // A wrong password reads garbage, never crashes.
    TXMLProject wrong;
    wrong.SetPassword("other");
    wrong.LoadFromBytes(bytes);
    EXPECT_EQ(wrong.FindElement("Name"), nullptr);
}

TEST(XmlScrambleTest, PasswordIsAskedUntilLongEnough)
{
    auto doc = BodyOf(60);
    doc->SetPassword("secret");
    doc->SetEncrypted(true);
    std::string bytes = doc->ToBytes();

    ScriptedPrompts prompts;
    // The first two answers are too short once trimmed, so the reader asks again until "secret" is
    // given.
    prompts.AnswerText("ab");
    prompts.AnswerText("  ");
    prompts.AnswerText("secret");
    TXMLProject back(&prompts);
    back.LoadFromBytes(bytes);
    ASSERT_EQ(prompts.asked().size(), 3u);
    EXPECT_EQ(prompts.asked()[0].kind, "input");
    EXPECT_EQ(prompts.asked()[0].text, "Password Protected Document\nPassword(3 to 8 letters):");
    EXPECT_NE(back.FindElement("C"), nullptr);
    EXPECT_EQ(back.Password(), "secret");

    // Cancelling falls back to the built-in password.
    auto fallback = BodyOf(60);
    fallback->SetPassword("quabtrim");
    fallback->SetEncrypted(true);
    ScriptedPrompts cancelling;
    // A nullopt answer cancels the prompt.
    cancelling.AnswerText(std::nullopt);
    TXMLProject reader(&cancelling);
    reader.LoadFromBytes(fallback->ToBytes());
    EXPECT_EQ(cancelling.asked().size(), 1u);
    EXPECT_EQ(reader.Password(), "quabtrim");
    EXPECT_NE(reader.FindElement("C"), nullptr);
}

TEST(XmlScrambleTest, MarkersAreMatchedIgnoringCaseAndJunkIsSkipped)
{
    auto doc = BodyOf(50);
    doc->SetPassword("quabtrim");
    doc->SetEncrypted(true);
    std::vector<std::string> lines = doc->ToLines();
    lines[2] = "<encrypteddata>";
    // The marker in lower case is still recognised, and the spaces and tab inside the hex line are
    // skipped.
    lines[5] = "  " + lines[5].substr(0, 40) + " \t" + lines[5].substr(40);
    TXMLProject back;
    back.LoadFromLines(lines);
    EXPECT_TRUE(back.Encrypted());
    EXPECT_NE(back.FindElement("C"), nullptr);

    // Odd digits and non-digits in a damaged body read as garbage.
    lines[5] = "ZZ" + lines[5] + "1";
    TXMLProject damaged;
    damaged.LoadFromLines(lines);
    EXPECT_TRUE(damaged.Encrypted());
}

} // namespace
} // namespace orza
