/*
 * Tests for TORZA_Labels: the default labels and their ids, lookup by name, building label lists
 * from id text and from typed names, taking labels from a description's prefix, and the OrzaLabels
 * stored form. Lists built by FromIdText and ParseNames point into the book they came from.
 */
#include "core/OrzaLabels.h"

#include "core/OrzaXml.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Names in list order, so tests check order as well as content.
std::vector<std::string> Names(const TORZA_Labels& labels)
{
    std::vector<std::string> names;
    for (const TORZA_Label* label : labels.Items())
        names.push_back(label->Name());
    return names;
}

TEST(LabelsTest, DefaultsAndIds)
{
    TORZA_Labels book;
    // An empty book starts its ids at 1. The nine defaults take ids 1 to 9.
    EXPECT_EQ(book.NextId(), 1);
    book.CreateDefaults();
    ASSERT_EQ(book.Count(), 9);
    EXPECT_EQ(book[0]->Name(), "ToDo");
    EXPECT_EQ(book[8]->Name(), "無駄");
    EXPECT_EQ(book[8]->LabelId(), 9);
    EXPECT_EQ(book.NextId(), 10);
    // ASCII case is ignored when matching names.
    EXPECT_EQ(book.FindByName("todo"), book[0]);
    EXPECT_EQ(book.FindByName("TODO"), book[0]);

    // Non-numeric and empty pieces, unknown id 42 and the repeated 3 are dropped, and text order
    // is kept. The result refers to the book's labels without owning them.
    TORZA_Labels picked = book.FromIdText("3,x,,42,1,3");
    EXPECT_EQ(Names(picked), (std::vector<std::string>{"立替払い", "ToDo"}));
    EXPECT_FALSE(picked.OwnsLabels());
    book.FindById(3)->SetDeleted(true);
    // A label deleted after picking is left out of IdText, and FromIdText skips it too.
    EXPECT_EQ(picked.IdText(), "1");
    EXPECT_EQ(Names(book.FromIdText("3,1")), (std::vector<std::string>{"ToDo"}));
}

TEST(LabelsTest, ObtainRevivesDeletedLabels)
{
    TORZA_Labels book;
    book.CreateDefaults();
    TORZA_Label* gift = book.FindByName("ギフト");
    gift->SetDeleted(true);
    // A deleted label with the requested name is revived with its old id 8 instead of creating a
    // new one.
    EXPECT_EQ(book.Obtain("ギフト"), gift);
    EXPECT_FALSE(gift->Deleted());
    EXPECT_EQ(gift->LabelId(), 8);
    TORZA_Label* fresh = book.Obtain("旅行");
    // A new name takes NextId, 10. Asking again returns the same label.
    EXPECT_EQ(fresh->LabelId(), 10);
    EXPECT_EQ(book.Obtain("旅行"), fresh);
    EXPECT_EQ(book.Count(), 10);
}

TEST(LabelsTest, ParseNamesSplitsAndNormalises)
{
    TORZA_Labels book;
    book.CreateDefaults();
    // Splits on the ideographic comma, the full-width space, spaces and commas, drops empty pieces
    // and repeats, and turns full-width letters and digits into ASCII before matching names
    // case-insensitively. 食費, 外食 and A1 are not in the book, so they are created there with ids 10
    // to 12.
    TORZA_Labels parsed = book.ParseNames("ｔｏｄｏ、食費　外食 ,,Ａ１,食費");
    EXPECT_EQ(Names(parsed), (std::vector<std::string>{"ToDo", "食費", "外食", "A1"}));
    EXPECT_EQ(book.Count(), 12);
    EXPECT_EQ(book.FindByName("A1")->LabelId(), 12);
    // Only letters and digits change width: katakana stay full width.
    EXPECT_EQ(Names(book.ParseNames("ギフト")), (std::vector<std::string>{"ギフト"}));
    EXPECT_EQ(book.Count(), 12);
}

TEST(LabelsTest, TakeFromDescription)
{
    struct Case {
        const char* typed;
        const char* description;
        std::vector<std::string> labels;
    };
    // The prefixes tag:, labels: and l: are recognised in any case, in full width and with a
    // full-width colon. The list ends at the first space and the trimmed rest becomes the
    // description. A space right after the colon gives no labels. A prefix elsewhere than at the
    // start, or a longer word like tagx:, leaves the text alone.
    const Case cases[] = {
        {"tag:食費,外食 ランチ", "ランチ", {"食費", "外食"}},
        {"Tag:x", "", {"x"}},
        {"ＴＡＧ：重要、ToDo　 お昼  ", "お昼", {"重要", "ToDo"}},
        {"labels:a，b c", "c", {"a", "b"}},
        {"l:z", "", {"z"}},
        {"t: 本", "本", {}},
        {"ランチ tag:x", "ランチ tag:x", {}},
        {"tagx:y z", "tagx:y z", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        TORZA_Labels book;
        book.CreateDefaults();
        std::string description = c.typed;
        TORZA_Labels labels = book.TakeFromDescription(description);
        EXPECT_EQ(description, c.description) << c.typed;
        EXPECT_EQ(Names(labels), c.labels) << c.typed;
    }
}

TEST(LabelsTest, StoredForm)
{
    TORZA_Labels book;
    book.CreateDefaults();
    book.FindById(2)->SetDeleted(true);
    TXMLItem settings("S");
    book.WriteTo(settings);
    // One OrzaLabels child is written, with one element per label not deleted: 8 of 9.
    ASSERT_EQ(settings.Children().Count(), 1);
    EXPECT_EQ(settings.Children()[0].Children().Count(), 8);

    TORZA_Labels back;
    // Reading replaces the book's labels with the stored ones.
    back.ReadFrom(settings);
    EXPECT_EQ(back.Count(), 8);
    EXPECT_EQ(back.FindById(2), nullptr);
    EXPECT_EQ(back.FindById(9)->Name(), "無駄");

    // An empty list writes nothing, so the defaults come back.
    TORZA_Labels empty;
    TXMLItem none("S");
    empty.WriteTo(none);
    EXPECT_TRUE(none.Children().Empty());
    // A settings node without the section brings back the defaults.
    back.ReadFrom(none);
    EXPECT_EQ(back.Count(), 9);

    TXMLProject doc;
    // Entries with ID 0, a negative ID or an empty name are dropped. Of the two with ID 5 only one
    // is kept.
    doc.LoadFromBytes("<?xml version=\"1.0\" ?>\r\n"
                      "<S>\r\n<OrzaLabels>\r\n<Label ID=\"0\" Name=\"eA==\" />\r\n"
                      "<Label ID=\"4\" Name=\"\" />\r\n<Label ID=\"5\" Name=\"eQ==\" />\r\n"
                      "<Label ID=\"5\" Name=\"eg==\" />\r\n<Label ID=\"-1\" Name=\"eg==\" />\r\n"
                      "</OrzaLabels>\r\n</S>\r\n");
    back.ReadFrom(*doc.Top());
    EXPECT_EQ(Names(back), (std::vector<std::string>{"y"}));
    // The next id follows the largest id kept, 5.
    EXPECT_EQ(back.NextId(), 6);
}

} // namespace
} // namespace orza
