// The transfer dialog's logic: opening values, proposed dates, choice lists,
// the OK checks, writing the entries as one undo step and the templates it
// leaves in the book.

#include "ledger/MoneyTransferEntry.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaMoney.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaXml.h"
#include "ledger/LedgerRows.h"
#include "support/TestBook.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

// Dates are day counts from MonthDayCount for 2024, so every expected date below compares exactly
// as a double.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

class MoneyTransferEntryTest : public ::testing::Test, protected test::TestBook {
protected:
    // The book's today is fixed at 15 March 2024. The date cases set their own today with
    // SetToday, so only they move it.
    MoneyTransferEntryTest() : TestBook(D(3, 15)) {}

    // The incoming classification of the transfer pair must not be an analysis target, while the
    // new food classification must be one. The check cases rely on that contrast between the two.
    void SetUp() override
    {
        m_bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        m_card = &book->CreditCards().AddNew("カード", m_bank);
        TORZA_Classifications& classifications = book->Classifications();
        std::tie(m_incoming, m_outgoing) = classifications.TransferPair();
        ASSERT_TRUE(m_incoming && m_outgoing);
        ASSERT_FALSE(m_incoming->EffectiveAnalysisTarget());
        m_food = &classifications.CreateAt("食費", classifications.FirstFreeId(), PlaceMode::LastChild, nullptr);
        ASSERT_TRUE(m_food->EffectiveAnalysisTarget());
        m_rows = std::make_unique<LedgerRows>(*book);
        // Rows start on March, so an Entry made before any other Show opens on that month.
        Show(3);
    }

    // GetMonth is called with true before the rows are filled. Show must be called again after
    // Add, because the rows only see entries present when Fill ran.
    TORZA_Month* Show(int month)
    {
        TORZA_Month* shown = book->GetMonth({2024, month}, true);
        m_rows->Fill(shown);
        return shown;
    }

    // Each added entry has an empty shop and content and an expense of 100 whole units, which is
    // 100 * kAmountScale in stored units.
    TORZA_Item* Add(double date) { return AddEntry(date, "", "", 100 * kAmountScale); }

    // Each call builds a new dialog on the fixture's rows and prompt recorder, so it reads the
    // book's templates as they are at that moment.
    std::unique_ptr<MoneyTransferEntry> Entry(int row = 0)
    {
        return std::make_unique<MoneyTransferEntry>(*book, *m_rows, row, &prompts);
    }

    // A plain transfer from cash to the bank that passes every check.
    TransferValues CashToBank(const std::string& amount = "10000")
    {
        // The source comes from InitialValues. With no templates that is 0, the first account in
        // the choice lists and the one Write books the outgoing half on.
        TransferValues values = Entry()->InitialValues();
        values.destination = m_bank->AccountId();
        values.amountText = amount;
        return values;
    }

    std::unique_ptr<LedgerRows> m_rows;
    TORZA_Account* m_bank = nullptr;
    TORZA_CreditCard* m_card = nullptr;
    TORZA_Classification* m_incoming = nullptr;
    TORZA_Classification* m_outgoing = nullptr;
    TORZA_Classification* m_food = nullptr;
};

TEST_F(MoneyTransferEntryTest, WithoutTemplatesOpensOnAPlainTransferFromCash)
{
    const TransferValues values = Entry()->InitialValues();
    EXPECT_EQ(values.mode, TransferMode::Normal);
    // Account id 0 is the first account, which heads every choice list.
    EXPECT_EQ(values.source, 0);
    EXPECT_EQ(values.destination, 0);
    EXPECT_EQ(values.sourceClassificationId, m_outgoing->Id());
    EXPECT_EQ(values.destinationClassificationId, m_incoming->Id());
    EXPECT_EQ(values.sourceContent, "口座移動（出）");
    EXPECT_EQ(values.destinationContent, "口座移動（入）");
    EXPECT_EQ(MoneyTransferEntry::ParseAmountText(values.amountText), 0);
    // The month is empty, so row 0 has nothing above it and the date falls back to the first of
    // the month.
    EXPECT_EQ(values.date, D(3, 1)); // an empty month
}

TEST_F(MoneyTransferEntryTest, ChoiceListsAndCaptionsFollowTheMode)
{
    // A disabled account appears in neither list.
    book->Accounts().AddNew("休眠口座", nullptr).SetEnabled(false);
    auto entry = Entry();
    auto texts = [](const std::vector<TransferChoice>& choices) {
        std::vector<std::string> out;
        for (const TransferChoice& choice : choices)
            out.push_back(choice.text);
        return out;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(entry->SourceChoices(TransferMode::Normal)), (Texts{"現金", "銀行", "★カード"}));
    EXPECT_EQ(texts(entry->DestinationChoices(TransferMode::Normal)), (Texts{"現金", "銀行", "★カード"}));
    // A card's key is its card id negated, which keeps it apart from the non-negative account ids.
    // The repayment cases use the same negated id as their destination.
    EXPECT_EQ(entry->DestinationChoices(TransferMode::Normal)[2].Key(), -m_card->CardId());
    // Both repayment modes list only accounts as sources and only cards as destinations. They
    // share the same captions and hide the destination details.
    for (TransferMode mode : {TransferMode::Revolving, TransferMode::Card}) {
        EXPECT_EQ(texts(entry->SourceChoices(mode)), (Texts{"現金", "銀行"}));
        EXPECT_EQ(texts(entry->DestinationChoices(mode)), (Texts{"★カード"}));
        const TransferLabels labels = MoneyTransferEntry::Labels(mode);
        EXPECT_STREQ(labels.source, "　支払い口座：");
        EXPECT_STREQ(labels.destination, "返済先カード：");
        EXPECT_STREQ(labels.amount, "返済金額：");
        EXPECT_FALSE(labels.destinationDetails);
    }
    const TransferLabels normal = MoneyTransferEntry::Labels(TransferMode::Normal);
    EXPECT_STREQ(normal.source, "移動元の口座：");
    EXPECT_STREQ(normal.destination, "移動先の口座：");
    EXPECT_STREQ(normal.amount, "移動金額：");
    EXPECT_TRUE(normal.destinationDetails);

    // A mode change keeps what fits and takes the first item otherwise.
    TransferValues values = CashToBank();
    values.mode = TransferMode::Card;
    // Cash is in the repayment source list, so it is kept. The bank is not a card, so the
    // destination falls to the first card choice.
    values = entry->FitToMode(values);
    EXPECT_EQ(values.source, 0);
    EXPECT_EQ(values.destination, -m_card->CardId());

    EXPECT_TRUE(entry->RepaymentModesEnabled());
    book->CreditCards().Remove(m_card);
    // With the only card removed, a newly built dialog turns the repayment modes off.
    EXPECT_FALSE(Entry()->RepaymentModesEnabled());
}

TEST_F(MoneyTransferEntryTest, ProposedDateFromTheCursorRow)
{
    // The row is either a fixed index or a negative code resolved through FirstFreeRow. Compare
    // "above tomorrow, blank below" with "above tomorrow, dated below": both have today 15th and
    // an entry on the 16th. The first proposes the 16th, while the pending blank row below the
    // entry makes the second propose today. Past and future months take the entry's own date.
    struct Case {
        const char* what;
        int month;
        std::vector<int> days;
        int pendingBlankAfterDay; // 0: none
        double today;
        int row; // -1: the last blank below an entry, -2: the one before it
        double expected;
    } const cases[] = {
        {"dated row", 1, {10}, 0, D(1, 15), 0, D(1, 10)},
        {"nothing above", 2, {}, 0, D(2, 15), 0, D(2, 1)},
        {"today's month, above tomorrow, blank below", 4, {16}, 0, D(4, 15), -1, D(4, 16)},
        {"today's month, above tomorrow, dated below", 5, {16, 20}, 16, D(5, 15), -2, D(5, 15)},
        {"today's month, above earlier, blank below", 6, {10}, 0, D(6, 15), -1, D(6, 15)},
        {"today's month, separator row", 7, {10, 20}, 0, D(7, 15), -2, D(7, 10)},
        {"past month", 8, {10}, 0, D(9, 15), -1, D(8, 10)},
        {"future month", 10, {20}, 0, D(9, 15), -1, D(10, 20)},
    };
    // Each case uses its own month, so entries added by earlier cases never sit in the rows being
    // tested.
    for (const Case& c : cases) {
        book->SetToday(c.today);
        book->GetMonth({2024, c.month}, true);
        for (int day : c.days) {
            TORZA_Item* entry = Add(D(c.month, day));
            if (day == c.pendingBlankAfterDay)
                m_rows->SetPendingBlankAfter(entry);
        }
        Show(c.month);
        // FirstFreeRow(true) gives the row before the last blank, and FirstFreeRow(false) gives
        // the last blank itself.
        const int row = c.row >= 0 ? c.row : m_rows->FirstFreeRow(c.row == -2);
        ASSERT_TRUE(MoneyTransferEntry::CanOpen(*m_rows, row)) << c.what;
        EXPECT_EQ(MoneyTransferEntry::ProposedDate(*m_rows, row, c.today), c.expected) << c.what;
        // The static ProposedDate and the date the dialog opens with must agree for the same row
        // and today.
        EXPECT_EQ(Entry(row)->InitialValues().date, c.expected) << c.what;
    }
}

TEST_F(MoneyTransferEntryTest, OkRefusesBadValuesWithTheirMessages)
{
    // Check returns the refused message and shows that same text once. An empty string means the
    // values pass and nothing is shown.
    const std::string classificationError = "口座移動の費目には[収支計算に使用されない]費目を指定してください";
    struct Case {
        const char* what;
        std::function<void(TransferValues&)> change;
        std::string error;
        int buttons;
        int help;
    } const cases[] = {
        {"analysed source classification", [&](auto& v) { v.sourceClassificationId = m_food->Id(); },
         classificationError, Btn::OK + Btn::Help, 310},
        {"missing destination classification", [](auto& v) { v.destinationClassificationId = -1; },
         classificationError, Btn::OK + Btn::Help, 310},
        {"classification is checked before the accounts",
         [&](auto& v) {
             // Both the classification and the accounts are wrong here, yet only the
             // classification message comes back. That shows the order in which the checks run.
             v.destinationClassificationId = m_food->Id();
             v.destination = v.source;
         },
         classificationError, Btn::OK + Btn::Help, 310},
        {"same account", [](auto& v) { v.destination = v.source; }, "移動元と移動先の口座が同じです。",
         Btn::OK + Btn::Help, 310},
        {"text amount", [](auto& v) { v.amountText = "abc"; }, "入力した金額が正しくありません", Btn::OK, 0},
        {"empty amount", [](auto& v) { v.amountText = ""; }, "入力した金額が正しくありません", Btn::OK, 0},
        {"zero amount", [](auto& v) { v.amountText = "0"; }, "入力した金額が正しくありません", Btn::OK, 0},
        {"negative amount", [](auto& v) { v.amountText = "-5"; }, "入力した金額が正しくありません", Btn::OK, 0},
        {"repayments take any classification",
         [&](auto& v) {
             // In Card mode even an analysed classification is accepted.
             v.mode = TransferMode::Card;
             v.destination = -m_card->CardId();
             v.sourceClassificationId = m_food->Id();
         },
         "", 0, 0},
        {"a fraction that rounds to a yen", [](auto& v) { v.amountText = "0.6"; }, "", 0, 0},
        {"a fraction that rounds to nothing", [](auto& v) { v.amountText = "0.3"; },
         "入力した金額が正しくありません", Btn::OK, 0},
    };
    auto entry = Entry();
    // One dialog is reused for every case. Clearing the prompts each time leaves asked() holding
    // only this case's message.
    for (const Case& c : cases) {
        prompts.clear();
        TransferValues values = CashToBank();
        c.change(values);
        EXPECT_EQ(entry->Check(values), c.error) << c.what;
        if (c.error.empty()) {
            EXPECT_TRUE(prompts.asked().empty()) << c.what;
            continue;
        }
        ASSERT_EQ(prompts.asked().size(), 1u) << c.what;
        EXPECT_EQ(prompts.asked()[0].text, c.error) << c.what;
        EXPECT_EQ(prompts.asked()[0].type, MsgType::Error) << c.what;
        // Classification and same-account errors offer OK with Help and the help context 310.
        // Amount errors offer plain OK with no help context.
        EXPECT_EQ(prompts.asked()[0].buttons, c.buttons) << c.what;
        EXPECT_EQ(prompts.asked()[0].helpContext, c.help) << c.what;
    }

    // The chooser's pick is checked the same way, in normal mode only.
    prompts.clear();
    // Only a refused pick shows a message, and only Normal mode checks the classification. The
    // total therefore stays at one prompt after the two accepted picks.
    EXPECT_FALSE(entry->AcceptClassification(TransferMode::Normal, m_food->Id()));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{classificationError});
    EXPECT_TRUE(entry->AcceptClassification(TransferMode::Normal, m_incoming->Id()));
    EXPECT_TRUE(entry->AcceptClassification(TransferMode::Revolving, m_food->Id()));
    EXPECT_EQ(prompts.asked().size(), 1u);
}

TEST_F(MoneyTransferEntryTest, ATransferWritesTwoEntriesAsOneUndoStep)
{
    // Row 0 holds an entry dated 1 March, so the proposed date is that day and both halves land
    // after it.
    TORZA_Item* before = Add(D(3, 1));
    Show(3);
    auto entry = Entry(0);
    const TransferValues values = CashToBank();
    ASSERT_EQ(entry->Check(values), "");
    // Write returns the incoming half, the last of the two entries added.
    TORZA_Item* written = entry->Write(values);
    ASSERT_NE(written, nullptr);

    const TORZA_Month* month = m_rows->Month();
    ASSERT_EQ(month->Count(), 3);
    EXPECT_EQ((*month)[0], before);
    const TORZA_Item& out = *(*month)[1];
    const TORZA_Item& in = *(*month)[2];
    EXPECT_EQ(written, &in);
    EXPECT_EQ(out.Date(), D(3, 1));
    EXPECT_EQ(out.Account(), book->Accounts().FindById(0));
    EXPECT_EQ(out.ExpenseAmount(), 10000 * kAmountScale);
    EXPECT_EQ(out.IncomeAmount(), 0);
    EXPECT_EQ(out.ClassificationId(), m_outgoing->Id());
    EXPECT_EQ(out.Content(), "口座移動（出）");
    EXPECT_EQ(in.Date(), D(3, 1));
    EXPECT_EQ(in.Account(), m_bank);
    EXPECT_EQ(in.IncomeAmount(), 10000 * kAmountScale);
    EXPECT_EQ(in.ExpenseAmount(), 0);
    EXPECT_EQ(in.ClassificationId(), m_incoming->Id());
    EXPECT_EQ(in.Content(), "口座移動（入）");
    // The rows were refilled after the write, which puts the returned entry on row 2 behind the
    // outgoing half.
    EXPECT_EQ(m_rows->RowOf(written), 2); // the rows were refilled

    // One Undo removes both halves. CanUndo is false afterwards, so the write left a single step
    // and the earlier Add left none.
    ASSERT_TRUE(book->Undo());
    EXPECT_EQ(month->Count(), 1);
    EXPECT_FALSE(book->CanUndo());
}

TEST_F(MoneyTransferEntryTest, AFractionOfAYenIsRoundedAwayLikeATypedAmount)
{
    Add(D(3, 1));
    Show(3);
    ASSERT_NE(Entry(0)->Write(CashToBank("100.5")), nullptr);
    const TORZA_Month* month = m_rows->Month();
    ASSERT_EQ(month->Count(), 3);
    // 100.5 is rounded by RoundEntryAmount in the bank's currency, the book default, and leaves no
    // fraction of a unit.
    EXPECT_EQ((*month)[1]->ExpenseAmount(), RoundEntryAmount(m_bank->AccountCurrency(), 1005 * kAmountScale / 10));
    EXPECT_EQ((*month)[1]->ExpenseAmount() % kAmountScale, 0);
    // Both halves carry the same rounded amount, so the transfer stays balanced.
    EXPECT_EQ((*month)[2]->IncomeAmount(), (*month)[1]->ExpenseAmount());
}

TEST_F(MoneyTransferEntryTest, NothingWrittenIsToldAndAnsweredAsNothing)
{
    Add(D(3, 1));
    Show(3);
    auto entry = Entry(0);
    TransferValues values = CashToBank();
    // Date 0 is refused by Write. It returns null, shows one message and leaves the month as it
    // was.
    values.date = 0; // no day any month could hold
    prompts.clear();
    EXPECT_EQ(entry->Write(values), nullptr);
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"口座移動を記入できませんでした。"});
    EXPECT_EQ(m_rows->Month()->Count(), 1);
}

TEST_F(MoneyTransferEntryTest, RepaymentsWriteOneEntryOnThePayingAccount)
{
    const struct {
        TransferMode mode;
        int role;
        const char* name;
    } cases[] = {
        {TransferMode::Revolving, 6, "銀行→★カード <返済> 3000 リボ任意返済"},
        {TransferMode::Card, 5, "銀行→★カード <返済> 3000 カード任意返済"},
    };
    // Each mode writes one expense on the paying account, linked to the card through SettleCard
    // and not Card, with that mode's credit role. The template name ends with the mode's own
    // suffix.
    for (const auto& c : cases) {
        TransferValues values = CashToBank("3000");
        values.mode = c.mode;
        values.source = m_bank->AccountId();
        values.destination = -m_card->CardId();
        values.sourceContent = "返済";
        auto entry = Entry();
        EXPECT_EQ(entry->TemplateName(values), c.name);
        ASSERT_EQ(entry->Check(values), "");
        TORZA_Item* written = entry->Write(values);
        ASSERT_NE(written, nullptr);
        ASSERT_EQ(m_rows->Month()->Count(), 1);
        EXPECT_EQ(written->Account(), m_bank);
        EXPECT_EQ(written->Card(), nullptr);
        EXPECT_EQ(written->SettleCard(), m_card);
        EXPECT_EQ(ToInt(written->CreditRole()), c.role);
        EXPECT_EQ(written->ExpenseAmount(), 3000 * kAmountScale);
        EXPECT_EQ(written->Content(), "返済");
        ASSERT_TRUE(book->Undo());
        EXPECT_EQ(m_rows->Month()->Count(), 0);
        // Undo does not refill the rows, so they are filled again before the next case builds its
        // dialog.
        m_rows->Fill(m_rows->Month()); // as the grid does after an undo
    }
}

TEST_F(MoneyTransferEntryTest, TheSameTransferTwiceKeepsOneTemplateAtTheTopOfTheHistory)
{
    const TransferValues first = CashToBank("10000");
    // The first and third writes carry identical values, so they share one template and only the
    // 500 write adds another.
    Entry()->Write(first);
    Entry()->Write(CashToBank("500"));
    Entry()->Write(first);

    auto entry = Entry();
    ASSERT_EQ(entry->Templates().Count(), 2);
    const std::vector<const TORZA_MoneyTransfer*> history = entry->History();
    EXPECT_EQ(history[0]->Name, "現金→銀行 <口座移動（出）> 10000 口座移動");
    // The repeated template keeps its id 1 and moves back to the top of the history, ahead of the
    // newer 500 template.
    EXPECT_EQ(history[0]->Id, 1);
    EXPECT_EQ(history[1]->Name, "現金→銀行 <口座移動（出）> 500 口座移動");
    EXPECT_EQ(entry->Templates().LastUsed(), history[0]);

    // The next opening starts from the template used last.
    const TransferValues again = entry->InitialValues();
    EXPECT_EQ(again.destination, m_bank->AccountId());
    EXPECT_EQ(again.amountText, "10000");
}

// A template pointing at a classification that is missing (998, 999) or is only a placeholder
// (990) opens on the transfer pair instead. A template with both classifications real keeps them.
TEST_F(MoneyTransferEntryTest, DeletedClassificationsOpenOnTheTransferPair)
{
    TORZA_Classification& otherOut = book->Classifications().CreateAt(
        "引出し", book->Classifications().FirstFreeId(), PlaceMode::LastChild, nullptr);
    otherOut.SetAnalysisTarget(false);
    const int placeholderId = 990;
    book->Classifications().GetOrPlaceholder(placeholderId);
    const struct {
        const char* what;
        int source;
        int destination;
        bool pair;
    } cases[] = {
        {"both exist", otherOut.Id(), m_incoming->Id(), false},
        {"source deleted", 998, m_incoming->Id(), true},
        {"destination deleted", otherOut.Id(), 999, true},
        {"only a placeholder is left", placeholderId, m_incoming->Id(), true},
    };
    for (const auto& c : cases) {
        TORZA_MoneyTransferList list;
        TORZA_MoneyTransfer transfer;
        transfer.Destination = m_bank->AccountId();
        transfer.SourceClassificationId = c.source;
        transfer.DestinationClassificationId = c.destination;
        // SetLastId marks the only template as the one used last, so InitialValues starts from it.
        // Writing the list into the book replaces the previous case's list.
        list.SetLastId(list.FindOrAdd(transfer).Id);
        book->SetMoneyTransferList(list.Write());

        const TransferValues values = Entry()->InitialValues();
        EXPECT_EQ(values.sourceClassificationId, c.pair ? m_outgoing->Id() : c.source) << c.what;
        EXPECT_EQ(values.destinationClassificationId, c.pair ? m_incoming->Id() : c.destination) << c.what;
    }
}

TEST_F(MoneyTransferEntryTest, RemovingATemplateAsksAndMarksTheBookChanged)
{
    Entry()->Write(CashToBank("10000"));
    // The write marked the book changed. Clearing that flag lets the removal's own effect be seen.
    book->SetChanged(false);
    auto entry = Entry();
    const TORZA_MoneyTransfer* transfer = entry->History()[0];

    // Answering No keeps the template and leaves the book unchanged. The prompt quotes the
    // template's name between \r breaks.
    prompts.AnswerDialog(Mr::No);
    EXPECT_FALSE(entry->RemoveTemplate(transfer));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].text,
              "口座移動テンプレート:\r現金→銀行 <口座移動（出）> 10000 口座移動\rを削除します。宜しいですか？");
    EXPECT_EQ(prompts.asked()[0].buttons, Btn::YesNo);
    EXPECT_FALSE(book->Changed());

    prompts.AnswerDialog(Mr::Yes);
    EXPECT_TRUE(entry->RemoveTemplate(transfer));
    EXPECT_TRUE(entry->Templates().Empty());
    EXPECT_TRUE(book->Changed());
    // A newly built dialog also finds no templates, so the removal reached the book and not only
    // this dialog's copy.
    EXPECT_TRUE(Entry()->Templates().Empty()); // the book keeps the change
}

} // namespace
} // namespace orza
