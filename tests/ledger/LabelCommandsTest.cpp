// Changing an entry's labels from the ledger as undo steps, adding labels as
// text, and the label editor's renames and deletions.

#include "ledger/LabelCommands.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerPopup.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace orza {
namespace {

// Day count of a March day in the test year.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// A book whose today is the 15th, holding one lunch entry. The prompts object answers boxes from
// queued replies and records every box that was asked.
class LabelCommandsTest : public ::testing::Test, protected test::TestBook {
protected:
    LabelCommandsTest() : TestBook(D(15)) {}

    void SetUp() override
    {
        if (book->Labels().Empty())
            book->Labels().CreateDefaults();
        m_month = book->GetMonth({2024, 3}, true);
        ASSERT_NE(m_month, nullptr);
        m_entry = AddEntry(D(5), "", "昼食", 800 * kAmountScale);
        ASSERT_NE(m_entry, nullptr);
        // Cleared so that Changed() shows only what a test's command did.
        book->SetChanged(false);
    }

    TORZA_Label* Label(const std::string& name) const { return book->Labels().FindByName(name); }
    // Dereferences the lookup, so the name must exist.
    int Id(const std::string& name) const { return Label(name)->LabelId(); }

    // The month's only entry; an undo replaces it with a new one.
    const TORZA_Item* Entry() const { return m_month->Count() == 1 ? (*m_month)[0] : nullptr; }
    // Label names of the current entry in stored order. The entry must be there.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TORZA_Label* label : Entry()->Labels().Items())
            names.push_back(label->Name());
        return names;
    }
    // Several snapshots can belong to one undo step and share its sequence number, so counting
    // distinct numbers counts steps.
    std::size_t UndoSteps() const
    {
        std::set<int> steps;
        for (const TORZA_Item* snapshot : book->UndoList().Items())
            steps.insert(snapshot->UndoSequence());
        return steps.size();
    }

    TORZA_Month* m_month = nullptr;
    TORZA_Item* m_entry = nullptr;
};

// Each toggle is its own undo step, and each marks both the book and the month as changed.
TEST_F(LabelCommandsTest, TogglingTwiceRestoresTheEntryInTwoUndoSteps)
{
    LabelCommands commands(*book, &prompts);
    ASSERT_TRUE(commands.Toggle(m_entry, Id("重要")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"重要"}));
    EXPECT_TRUE(book->Changed());
    EXPECT_TRUE(m_month->Modified());
    ASSERT_TRUE(commands.Toggle(m_entry, Id("重要")));
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(UndoSteps(), 2u);

    // Each undo takes back one toggle.
    ASSERT_TRUE(book->Undo());
    // Entry() is fetched again after each undo because the entry object is replaced.
    ASSERT_NE(Entry(), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"重要"}));
    ASSERT_TRUE(book->Undo());
    ASSERT_NE(Entry(), nullptr);
    EXPECT_TRUE(Names().empty());
    // Once both toggles are undone nothing is left to undo, so adding the entry in SetUp left no
    // step.
    EXPECT_FALSE(book->CanUndo());
}

// A label the entry does not carry cannot be removed, and trying records no step. The two steps
// are the SetFromIds and the one removal.
TEST_F(LabelCommandsTest, RemovingTakesOnlyALabelTheEntryHas)
{
    LabelCommands commands(*book, &prompts);
    ASSERT_TRUE(commands.SetFromIds(m_entry, {Id("お得"), Id("ToDo")}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"お得", "ToDo"}));
    EXPECT_FALSE(commands.Remove(m_entry, Id("重要")));
    EXPECT_TRUE(commands.Remove(m_entry, Id("お得")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ToDo"}));
    EXPECT_EQ(UndoSteps(), 2u);
    // The label stays in the book.
    EXPECT_FALSE(Label("お得")->Deleted());
}

TEST_F(LabelCommandsTest, AddingAsTextReplacesTheLabelsWithTheAnswer)
{
    struct Case {
        std::optional<std::string> answer;
        std::vector<std::string> labels;
        std::size_t undoSteps;
    };
    const Case cases[] = {
        {std::nullopt, {"重要", "ToDo"}, 0},          // cancelled
        {"重要,ToDo", {"重要", "ToDo"}, 1},           // the proposal as it was
        {"ｘ y、todo", {"x", "y", "ToDo"}, 1},        // new names make labels
        {"", {}, 1},
    };
    for (const Case& c : cases) {
        // A fresh book for each case.
        Reopen();
        // SetUp runs again after Reopen to rebuild the month and the entry for the fresh book.
        SetUp();
        LabelCommands commands(*book, &prompts);
        ASSERT_TRUE(commands.SetFromIds(m_entry, {Id("重要"), Id("ToDo")}));
        // Counted after SetFromIds, so only the step of AddByText is measured.
        const std::size_t before = UndoSteps();
        prompts.clear();
        prompts.AnswerText(c.answer);
        // True exactly when a step was recorded.
        EXPECT_EQ(commands.AddByText(m_entry), c.undoSteps > 0);
        ASSERT_EQ(prompts.asked().size(), 1u);
        // The box text is the caption and the prompt on two lines.
        EXPECT_EQ(prompts.asked()[0].text, std::string(kAddLabelsCaption) + "\n" + kAddLabelsPrompt);
        EXPECT_EQ(Names(), c.labels) << c.answer.value_or("(cancelled)");
        EXPECT_EQ(UndoSteps() - before, c.undoSteps);
    }
}

// The proposal joins names with commas and no spaces, and it skips labels flagged deleted.
TEST_F(LabelCommandsTest, TheProposalLeavesOutDeletedLabels)
{
    LabelCommands commands(*book, &prompts);
    ASSERT_TRUE(commands.SetFromIds(m_entry, {Id("重要"), Id("無駄"), Id("ToDo")}));
    EXPECT_EQ(LabelCommands::Proposal(*m_entry), "重要,無駄,ToDo");
    Label("無駄")->SetDeleted(true);
    EXPECT_EQ(LabelCommands::Proposal(*m_entry), "重要,ToDo");
    // An unchanged OK does not bring the deleted label back.
    prompts.AnswerText("重要,ToDo");
    ASSERT_TRUE(commands.AddByText(m_entry));
    EXPECT_TRUE(Label("無駄")->Deleted());
    EXPECT_EQ(Names(), (std::vector<std::string>{"重要", "ToDo"}));
}

TEST_F(LabelCommandsTest, RenamingCleansTheNameAndRefusesInvalidOrTakenOnes)
{
    using R = LabelCommands::RenameResult;
    struct Case {
        std::string typed;
        R result;
        std::string stored;
        const char* error;
    };
    const Case cases[] = {
        {"todo", R::Duplicate, "ToDo", kDuplicateLabelNameError},
        {"重要", R::Duplicate, "ToDo", kDuplicateLabelNameError},
        {"ToDo", R::Unchanged, "ToDo", nullptr},
        {" \u3000 ", R::Invalid, "ToDo", kInvalidLabelNameError},
        {"a b,c", R::Renamed, "a_b_c", nullptr},
        {"\u3000ｘ、y\u3000z ", R::Renamed, "x_y_z", nullptr},
        {"Done", R::Renamed, "Done", nullptr},
    };
    for (const Case& c : cases) {
        // A fresh book for each case.
        Reopen();
        SetUp();
        LabelCommands commands(*book, &prompts);
        const int id = Id("ToDo");
        prompts.clear();
        prompts.AnswerText(c.typed);
        // Only a real rename returns true and marks the book changed.
        EXPECT_EQ(commands.AskRename(id), c.result == R::Renamed) << c.typed;
        EXPECT_EQ(book->Labels().FindById(id)->Name(), c.stored) << c.typed;
        EXPECT_EQ(book->Changed(), c.result == R::Renamed) << c.typed;
        const auto& asked = prompts.asked();
        // A refused name shows a second box, of error type.
        ASSERT_EQ(asked.size(), c.error ? 2u : 1u) << c.typed;
        EXPECT_EQ(asked[0].text, std::string(kRenameLabelCaption) + "\n" + "タグ「ToDo」の新しい名前を入力してください：");
        if (c.error) {
            EXPECT_EQ(asked[1].text, c.error);
            EXPECT_EQ(asked[1].type, MsgType::Error);
        }
    }
    // A cancelled box changes nothing and shows nothing.
    Reopen();
    SetUp();
    LabelCommands commands(*book, &prompts);
    prompts.clear();
    // With no answer queued, the box counts as cancelled.
    EXPECT_FALSE(commands.AskRename(Id("ToDo")));
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_FALSE(book->Changed());
}

// The confirmation defaults to the second button, No. Answering No changes nothing.
TEST_F(LabelCommandsTest, DeletingAsksWithNoFocusedAndKeepsTheLabelOnEntries)
{
    LabelCommands commands(*book, &prompts);
    ASSERT_TRUE(commands.SetFromIds(m_entry, {Id("ギフト")}));
    book->SetChanged(false);
    const int id = Id("ギフト");

    prompts.clear();
    prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(commands.AskDelete(id));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].text, "タグ「ギフト」を削除してもよろしいですか？");
    EXPECT_EQ(prompts.asked()[0].buttons, Btn::YesNo);
    EXPECT_EQ(prompts.asked()[0].defaultButton, 2);
    EXPECT_FALSE(Label("ギフト")->Deleted());
    EXPECT_FALSE(book->Changed());

    // Yes only flags the label deleted. The entry still carries it, but the submenu hides it, and
    // toggling or renaming it is refused.
    prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(commands.AskDelete(id));
    EXPECT_TRUE(book->Labels().FindById(id)->Deleted());
    EXPECT_TRUE(book->Changed());
    EXPECT_EQ(Names(), (std::vector<std::string>{"ギフト"}));
    for (const LedgerLabelItem& item : LedgerLabelSubmenu(*book, *m_entry))
        EXPECT_NE(item.caption, "ギフト");
    // A deleted label can be neither toggled nor renamed.
    EXPECT_FALSE(commands.Toggle(m_entry, id));
    prompts.AnswerText("x");
    EXPECT_FALSE(commands.AskRename(id));
}

// Once the entry is deleted from the book, every command on it or on null returns false, asks
// nothing, adds no label and records no undo step. The deletion itself leaves nothing to undo.
TEST_F(LabelCommandsTest, CommandsOnAnEntryThatHasGoneDoNothing)
{
    LabelCommands commands(*book, &prompts);
    const TORZA_Item* gone = m_entry;
    book->Delete(m_entry);
    const int labels = book->Labels().Count();
    prompts.AnswerText("新しいタグ");
    EXPECT_FALSE(commands.Toggle(gone, Id("ToDo")));
    EXPECT_FALSE(commands.AddByText(gone));
    EXPECT_FALSE(commands.SetFromText(gone, "別のタグ"));
    EXPECT_FALSE(commands.SetFromIds(gone, {Id("ToDo")}));
    EXPECT_FALSE(commands.Toggle(nullptr, Id("ToDo")));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(book->Labels().Count(), labels);
    EXPECT_FALSE(book->CanUndo());
}

// Obtain makes each label by name. The listing sorts ignoring case and leaves out the deleted
// label.
TEST(LabelsByNameTest, SortsByNameIgnoringCaseAndLeavesOutDeletedLabels)
{
    test::TempDir data;
    LocalFileOps files;
    FixedClock clock{D(1)};
    TORZA_Currencies currencies;
    OwnedItems clipboard{&currencies};
    TORZA_Book book(data.path(), "テスト", currencies, &clipboard, {&files, nullptr, &clock, nullptr});
    for (const char* name : {"b", "C", "A", "gone"})
        book.Labels().Obtain(name);
    book.Labels().FindByName("gone")->SetDeleted(true);
    std::vector<std::string> names;
    for (const TORZA_Label* label : LabelsByName(book))
        names.push_back(label->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "b", "C"}));
}

} // namespace
} // namespace orza
