// The ledger's row commands on a real book: inserting blank rows, moving
// entries and whole receipts within their date, copying and pasting within a
// book and between books, and clearing a classification.

#include "ledger/LedgerRowCommands.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCopyBuffer.h"
#include "core/OrzaCurrency.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerEdit.h"
#include "ledger/LedgerRows.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Day count for a day of March 2024, the month that every Ledger shows.
double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// Amounts are stored scaled: Yen(250) is 250 * kAmountScale, which is what ExpenseAmount returns
// for an entry added with 250.
Amount Yen(int value)
{
    return value * kAmountScale;
}

// One open book showing March 2024 with today the 15th.
struct Ledger : test::TestBook {
    // Opens a book with today set to the 15th and the shared copy buffer, then builds rows and
    // commands on that book, with the commands also given its rows and its prompts.
    Ledger(const std::string& name, CopyBuffer& buffer) : TestBook(D(15), name, &buffer)
    {
        month = book->GetMonth({2024, 3}, true);
        rows = std::make_unique<LedgerRows>(*book);
        commands = std::make_unique<LedgerRowCommands>(*book, *rows, &prompts);
    }

    TORZA_Item* Add(int day, const std::string& shop, const std::string& content, int expense,
                    TORZA_Account* account = nullptr)
    {
        // A null account leaves the choice to AddEntry; the -1 is passed through as it stands.
        return AddEntry(D(day), shop, content, Yen(expense), -1, account);
    }

    // Tests call this after adding entries and before the first command; after a command no fill
    // is needed, because Layout is read straight away and already shows the change.
    void Fill() { rows->Fill(month); }

    // The rows down to the last entry: a description, "計" for a receipt
    // total, "空" for an entry without description, "_" for a blank row.
    std::string Layout() const
    {
        // Only rows up to the last dated row count, so the trailing blank rows never show, while a
        // blank row between entries shows as "_".
        int last = -1;
        for (int r = 0; r < rows->Count(); ++r) {
            if (rows->IsDated(r))
                last = r;
        }
        std::string text;
        for (int r = 0; r <= last; ++r) {
            const TORZA_Item* entry = rows->Entry(r);
            if (!text.empty())
                text += ",";
            // A blank row is tested first because it has no entry to ask about; a receipt total
            // shows as "計" whatever its content.
            text += !entry                  ? "_"
                  : entry->IsGroupHeader()  ? "計"
                  : entry->Content().empty() ? "空"
                                             : entry->Content();
        }
        return text;
    }

    // Returns the first entry of the month with that content, or nullptr; Find("") finds the empty
    // entry that InsertRow can add.
    const TORZA_Item* Find(const std::string& content) const
    {
        for (const TORZA_Item* entry : *month) {
            if (entry->Content() == content)
                return entry;
        }
        return nullptr;
    }

    TORZA_Month* month = nullptr;
    std::unique_ptr<LedgerRows> rows;
    // Declared after rows, so the commands built on those rows are destroyed first.
    std::unique_ptr<LedgerRowCommands> commands;
};

class LedgerRowCommandsTest : public ::testing::Test {
protected:
    // Every book opened here shares m_buffer, so copies made in one book can be pasted into
    // another.
    std::unique_ptr<Ledger> Open(const std::string& name) { return std::make_unique<Ledger>(name, m_buffer); }

    // Declared first because the buffer is built with a pointer to it.
    TORZA_Currencies m_currencies;
    // Shared by the books, and declared before them: a closing book takes
    // its copies out.
    CopyBuffer m_buffer{&m_currencies};
};

TEST_F(LedgerRowCommandsTest, InsertPlacesOneBlankRowAndOptionallyAnEmptyEntry)
{
    // Entries are A on the 3rd and B and C on the 5th, on rows 0 to 2; the result row is always
    // the new blank row and the column is always the shop column.
    struct Case {
        bool below;
        bool twoLines;
        int cursor;
        const char* layout;
        int row;
    } const cases[] = {
        {false, false, 1, "A,_,B,C", 1},
        {true, false, 1, "A,B,_,C", 2},
        {false, false, 0, "A,B,C", 0},         // nothing above the first row
        {false, true, 2, "A,B,_,空,C", 2},     // the empty entry takes the date 5 after B
        {false, true, 1, "A,_,空,B,C", 1},     // ... and goes in front of B, not after C
        {true, true, 2, "A,B,C,_,空", 3},      // below the last entry: its date
    };
    // For example, {false, true, 2} puts the blank row above C on row 2 and an empty entry dated
    // the 5th on row 3, giving A,B,_,空,C.
    for (const Case& c : cases) {
        auto ledger = Open("挿入");
        ledger->book->Options().InsertBelow = c.below;
        ledger->book->Options().Insert2Lines = c.twoLines;
        ledger->Add(3, "店", "A", 100);
        ledger->Add(5, "店1", "B", 200);
        ledger->Add(5, "店2", "C", 300);
        ledger->Fill();
        // Counted before the insert, so the test can tell whether an entry was added.
        const int entries = ledger->month->Count();

        const RowCommandResult result = ledger->commands->InsertRow(c.cursor);
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(ledger->Layout(), c.layout);
        EXPECT_EQ(result.row, c.row);
        EXPECT_EQ(result.column, kColShop);
        // With two lines an entry dated the 5th is added and a single undo removes it; without two
        // lines only a row is added and the month keeps its entry count.
        if (c.twoLines) {
            const TORZA_Item* empty = ledger->Find("");
            ASSERT_NE(empty, nullptr);
            EXPECT_EQ(empty->Date(), D(5));
            // The empty entry is one undo step.
            ASSERT_TRUE(ledger->book->Undo());
            EXPECT_EQ(ledger->month->Count(), entries);
        } else {
            EXPECT_EQ(ledger->month->Count(), entries);
        }
    }
}

TEST_F(LedgerRowCommandsTest, ASecondInsertDropsTheEarlierBlankRow)
{
    auto ledger = Open("挿入");
    ledger->book->Options().InsertBelow = false;
    ledger->Add(3, "店", "A", 100);
    ledger->Add(5, "店1", "B", 200);
    ledger->Add(5, "店2", "C", 300);
    ledger->Fill();
    ledger->commands->InsertRow(1);
    ASSERT_EQ(ledger->Layout(), "A,_,B,C");

    // C is on row 3 now; the blank above B goes, so the new one lands on 2.
    const RowCommandResult result = ledger->commands->InsertRow(3);
    EXPECT_EQ(ledger->Layout(), "A,B,_,C");
    EXPECT_EQ(result.row, 2);
}

TEST_F(LedgerRowCommandsTest, EntriesAndReceiptsMoveWithinTheirDateOnly)
{
    auto ledger = Open("移動");
    ledger->Add(4, "駅", "W", 100);
    ledger->Add(5, "本屋", "X", 200);
    ledger->Add(5, "スーパー", "m1", 10);
    ledger->Add(5, "スーパー", "m2", 20);
    ledger->Add(5, "スーパー", "m3", 30);
    ledger->Add(5, "薬局", "Y", 300);
    ledger->Add(6, "駅", "Z", 400);
    ledger->Fill();
    ASSERT_EQ(ledger->Layout(), "W,X,計,m1,m2,m3,Y,Z");
    // Change tracking is on and the modified flag is cleared, so the final check shows that the
    // moves marked the month.
    ledger->book->SetTrackChanges(true);
    ledger->month->SetModified(false);

    struct Step {
        int row;
        bool up;
        const char* layout;
        int cursor; // -1: refused, the cursor stays
    } const steps[] = {
        {6, true, "W,X,Y,計,m1,m2,m3,Z", 2},  // a row passes a whole receipt
        {3, true, "W,X,計,m1,m2,m3,Y,Z", 2},  // a receipt moves as one block
        {3, true, "W,X,計,m1,m2,m3,Y,Z", -1}, // not up onto its total row
        {3, false, "W,X,計,m2,m1,m3,Y,Z", 4}, // within its receipt one line at a time
        {1, true, "W,X,計,m2,m1,m3,Y,Z", -1}, // W has another date
        {6, false, "W,X,計,m2,m1,m3,Y,Z", -1}, // Z has another date
        {2, true, "W,計,m2,m1,m3,X,Y,Z", 1},
        {1, false, "W,X,計,m2,m1,m3,Y,Z", 2}, // the receipt passes X the other way
    };
    // Steps run on one ledger, each starting from the layout the step before left; in the first, Y
    // on row 6 moves up past the whole receipt and lands on row 2, where the total was.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.layout);
        const RowCommandResult result = ledger->commands->MoveWithinDate(step.row, step.up);
        EXPECT_EQ(ledger->Layout(), step.layout);
        EXPECT_EQ(result.changed, step.cursor >= 0);
        // A refused move reports no change and leaves the cursor on the row it was given; an
        // accepted move puts the cursor on the date column of the moved row or block.
        EXPECT_EQ(result.row, step.cursor >= 0 ? step.cursor : step.row);
        if (step.cursor >= 0) {
            EXPECT_EQ(result.column, kColDate);
        }
    }
    // After all the moves the receipt is still whole: three lines and a total of 10 + 20 + 30 =
    // 60.
    const TORZA_Item* total = ledger->rows->Entry(2);
    ASSERT_TRUE(total && total->IsGroupHeader());
    EXPECT_EQ(total->GroupCount(), 3);
    EXPECT_EQ(total->ExpenseAmount(), Yen(60));
    EXPECT_TRUE(ledger->month->Modified());
}

TEST_F(LedgerRowCommandsTest, PasteWithinTheBookKeepsAccountAndClassificationAndWarnsAboutLostLinks)
{
    auto ledger = Open("家計簿");
    TORZA_Book& book = *ledger->book;
    book.Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    TORZA_Account& bank = book.Accounts().AddNew("銀行", book.DefaultCurrency());
    // Entries are 食パン on the 3rd in the bank account with classification 500, 給料 on the 5th with
    // auto-fill link 7, and 切符 on the 8th.
    ledger->Add(3, "パン屋", "食パン", 250, &bank)->SetClassificationId(500);
    ledger->Add(5, "会社", "給料", 0)->SetAutoFillId(7);
    ledger->Add(8, "駅", "切符", 150);
    ledger->Fill();

    // Copying from row 0 with 2 takes 食パン and 給料.
    const CopyResult copied = ledger->commands->CopyRows(0, 2);
    EXPECT_EQ(copied.copied, 2);
    EXPECT_EQ(copied.status, "2行をコピーしました");
    ASSERT_TRUE(ledger->commands->CanPaste());
    EXPECT_EQ(m_buffer.SourceBook(), "家計簿");

    // Renamed since the copy, it is still the book the copies came from.
    book.SetBookName("改名後");
    // The queued Yes answers the confirmation that PasteAt asks before pasting.
    ledger->prompts.AnswerDialog(Mr::Yes);
    const RowCommandResult result = ledger->commands->PasteAt(1);
    ASSERT_TRUE(result.changed);
    // The copies go after the cursor's entry 給料 and take its date, the 5th, so the first copy
    // lands on row 2.
    EXPECT_EQ(ledger->Layout(), "食パン,給料,食パン,給料,切符");
    EXPECT_EQ(result.row, 2);
    EXPECT_EQ(result.column, kColDate);
    const TORZA_Item* pasted = ledger->rows->Entry(2);
    EXPECT_EQ(pasted->Date(), D(5));
    EXPECT_EQ(pasted->Account(), &bank);
    EXPECT_EQ(pasted->ClassificationId(), 500);
    EXPECT_EQ(pasted->ExpenseAmount(), Yen(250));
    // The auto-fill link of the copy is dropped to -1, which is what the second prompt warns
    // about.
    EXPECT_EQ(ledger->rows->Entry(3)->AutoFillId(), -1);

    const auto& asked = ledger->prompts.asked();
    // There are exactly two prompts: the confirmation, which states the row count and uses "\r" as
    // its line break, then the warning about lost links.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "コピーしたデータ（2行）を選択した行に貼り付けします。\rよろしいですか？");
    EXPECT_EQ(asked[1].text, kPasteDroppedWarning);
    EXPECT_EQ(asked[1].type, MsgType::Warning);
    EXPECT_EQ(asked[1].helpContext, kHelpPaste);
}

TEST_F(LedgerRowCommandsTest, PasteOnAReceiptTotalGoesAfterTheWholeReceipt)
{
    auto ledger = Open("家計簿");
    ledger->Add(4, "駅", "W", 100);
    ledger->Add(5, "スーパー", "m1", 10);
    ledger->Add(5, "スーパー", "m2", 20);
    ledger->Fill();
    ASSERT_EQ(ledger->Layout(), "W,計,m1,m2");
    ASSERT_EQ(ledger->commands->CopyRows(0, 1).copied, 1);

    // Between the total and its lines the copy would break the receipt.
    ledger->prompts.AnswerDialog(Mr::Yes);
    // Row 1 is the receipt total, so the copy of W lands after m2, dated the 5th, and the receipt
    // still has two lines.
    ASSERT_TRUE(ledger->commands->PasteAt(1).changed);
    EXPECT_EQ(ledger->Layout(), "W,計,m1,m2,W");
    EXPECT_EQ(ledger->rows->Entry(4)->Date(), D(5));
    EXPECT_EQ(ledger->rows->Entry(1)->GroupCount(), 2);
}

TEST_F(LedgerRowCommandsTest, PasteFromAnotherBookMatchesClassificationsByNameAndUsesCash)
{
    auto from = Open("家計簿A");
    from->book->Classifications().CreateAt("パン代", 500, PlaceMode::LastChild, nullptr);
    from->book->Classifications().CreateAt("謎の費目", 501, PlaceMode::LastChild, nullptr);
    TORZA_Account& bank = from->book->Accounts().AddNew("銀行", from->book->DefaultCurrency());
    from->Add(3, "パン屋", "食パン", 250, &bank)->SetClassificationId(500);
    from->Add(4, "居酒屋", "飲み会", 4000, &bank)->SetClassificationId(501);
    from->Fill();
    // Asking for 99 rows still copies only the two entries there are.
    ASSERT_EQ(from->commands->CopyRows(0, 99).copied, 2);

    auto to = Open("家計簿B");
    to->book->Classifications().CreateAt("パン代", 620, PlaceMode::LastChild, nullptr);
    to->Add(10, "駅", "切符", 150);
    to->Fill();
    ASSERT_TRUE(to->commands->CanPaste());

    to->prompts.AnswerDialog(Mr::Yes);
    // The first free row is below 切符, so the copies take its date, the 10th.
    const RowCommandResult result = to->commands->PasteAt(to->rows->FirstFreeRow(false));
    ASSERT_TRUE(result.changed);
    EXPECT_EQ(to->Layout(), "切符,食パン,飲み会");
    const TORZA_Item* bread = to->rows->Entry(1);
    const TORZA_Item* party = to->rows->Entry(2);
    EXPECT_EQ(bread->Date(), D(10));
    // パン代 exists by name in both books, so 500 becomes 620; 謎の費目 has no match, so that entry is
    // left unclassified at -1.
    EXPECT_EQ(bread->ClassificationId(), 620);
    EXPECT_EQ(party->ClassificationId(), -1);
    for (const TORZA_Item* entry : {bread, party}) {
        // The bank account exists only in the source book, so both copies go to the account with
        // id 0 and have no card.
        EXPECT_EQ(entry->Account(), to->book->Accounts().FindById(0));
        EXPECT_EQ(entry->Card(), nullptr);
    }
    EXPECT_EQ(result.message, kPasteFromOtherBookWarning);

    // Closing the source book takes its copies out of the shared buffer.
    from.reset();
    EXPECT_FALSE(to->commands->CanPaste());
}

TEST_F(LedgerRowCommandsTest, PasteOfFiveRowsIsOneUndoStep)
{
    auto ledger = Open("家計簿");
    for (int i = 1; i <= 5; ++i)
        ledger->Add(i, "店" + std::to_string(i), "品" + std::to_string(i), i * 100);
    ledger->Fill();
    ledger->commands->CopyRows(0, 5);

    ledger->prompts.AnswerDialog(Mr::Yes);
    // Pasting at row 4, the row of 品5, brings the month to 10 entries.
    ASSERT_TRUE(ledger->commands->PasteAt(4).changed);
    ASSERT_EQ(ledger->month->Count(), 10);

    LedgerEditor editor(*ledger->book, *ledger->rows, &ledger->prompts);
    // One undo through the editor removes all five copies; after it nothing is left to undo, so
    // the entries added by the test made no undo step.
    ASSERT_TRUE(editor.Undo());
    EXPECT_EQ(ledger->Layout(), "品1,品2,品3,品4,品5");
    EXPECT_FALSE(ledger->book->CanUndo());
}

TEST_F(LedgerRowCommandsTest, PasteNeedsAYesAndAnEntryAtOrAboveTheCursor)
{
    auto from = Open("家計簿");
    from->Add(3, "店", "A", 100);
    from->Fill();
    from->commands->CopyRows(0, 1);

    from->prompts.AnswerDialog(Mr::No);
    // With No answered, nothing is pasted and the month keeps its single entry.
    EXPECT_FALSE(from->commands->PasteAt(0).changed);
    EXPECT_EQ(from->month->Count(), 1);

    // An empty month has no date to paste on.
    auto empty = Open("空の家計簿");
    empty->Fill();
    empty->prompts.AnswerDialog(Mr::Yes);
    // The confirmation is asked and answered before the paste finds no entry at or above row 0;
    // the failure returns kPasteFailedError, shows it as a second prompt of type Error, and leaves
    // no undo step.
    const RowCommandResult result = empty->commands->PasteAt(0);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.message, kPasteFailedError);
    EXPECT_EQ(empty->month->Count(), 0);
    EXPECT_FALSE(empty->book->CanUndo());
    ASSERT_EQ(empty->prompts.asked().size(), 2u);
    EXPECT_EQ(empty->prompts.asked()[1].type, MsgType::Error);
}

TEST_F(LedgerRowCommandsTest, ClearClassificationAsksAndIsOneUndoStep)
{
    auto ledger = Open("家計簿");
    TORZA_Book& book = *ledger->book;
    book.Classifications().CreateAt("食費", 500, PlaceMode::LastChild, nullptr);
    ledger->Add(3, "店", "分類あり", 100)->SetClassificationId(500);
    ledger->Add(4, "店2", "分類なし", 100);
    // 分類あり on the 3rd has classification 500, 分類なし on the 4th has none, and 家賃 on the 20th, after
    // today, has both a classification and an auto-fill link.
    TORZA_Item* future = ledger->Add(20, "大家", "家賃", 80000);
    future->SetClassificationId(500);
    future->SetAutoFillId(3);
    ledger->Fill();
    // Looked up rather than hard-coded, because the separator row sits before the entry on the
    // 20th.
    const int futureRow = ledger->rows->RowOf(future);

    struct Case {
        int row;
        const char* asked; // nullptr: nothing asked or shown
    } const refused[] = {
        {1, nullptr},                              // no classification
        {ledger->rows->FirstFreeRow(false), nullptr}, // blank row
        {futureRow, kFutureAutoFillClassificationError},
    };
    // A refused row keeps its classification; only the later auto-filled entry gets a message, and
    // the other rows are refused silently.
    for (const Case& c : refused) {
        ledger->prompts.clear();
        EXPECT_FALSE(ledger->commands->ClearClassification(c.row).changed) << c.row;
        ASSERT_EQ(ledger->prompts.asked().size(), c.asked ? 1u : 0u) << c.row;
        if (c.asked) {
            EXPECT_EQ(ledger->prompts.asked()[0].text, c.asked);
        }
    }
    EXPECT_EQ(future->ClassificationId(), 500);

    ledger->prompts.clear();
    ledger->prompts.AnswerDialog(Mr::No);
    // Answering No to the question keeps classification 500.
    EXPECT_FALSE(ledger->commands->ClearClassification(0).changed);
    EXPECT_EQ(ledger->rows->Entry(0)->ClassificationId(), 500);

    ledger->prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(ledger->commands->ClearClassification(0).changed);
    EXPECT_EQ(ledger->prompts.texts().back(), kClearClassificationQuestion);
    EXPECT_EQ(ledger->rows->Entry(0)->ClassificationId(), -1);
    ASSERT_TRUE(book.Undo());
    // Undo goes through the book rather than the commands, so the rows are filled again before row
    // 0 is read.
    ledger->Fill();
    EXPECT_EQ(ledger->rows->Entry(0)->ClassificationId(), 500);
}

} // namespace
} // namespace orza
