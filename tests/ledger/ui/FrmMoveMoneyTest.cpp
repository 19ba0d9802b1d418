// The transfer dialog on the offscreen platform: opening on the last used
// template, picking another, OK and Enter writing the entries (undone in one
// step), Escape, the modes, refusals, the classification choice, template
// removal and help.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaMoneyTransfer.h"
#include "core/OrzaXml.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/FrmMoveMoney.h"
#include "platform/Help.h"
#include "support/TestBook.h"
#include "support/RecordingHelp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// On the indicator: a radio button takes clicks on its indicator and text
// only, and the layout makes it wider than those.
void ClickRadio(QRadioButton* button)
{
    // x = 6 falls on the indicator, and the click is centred vertically.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Collects the combo box's item texts in order, so a whole list can be compared in one step.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A book with cash, a bank account and a card, and two remembered
// transfers of which the older one was used last.
struct Fixture : test::TestBook {
    // Records the help topics the dialog opens instead of showing them.
    RecordingHelp help;
    std::unique_ptr<LedgerRows> rows;
    TORZA_Account* bank = nullptr;
    TORZA_Classification* incoming = nullptr;
    TORZA_Classification* outgoing = nullptr;

    Fixture() : TestBook(D(15))
    {
        bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        book->CreditCards().AddNew("カード", bank);
        // The pair is the incoming and outgoing classifications used for transfers. Both templates
        // take them for their two sides.
        std::tie(incoming, outgoing) = book->Classifications().TransferPair();

        TORZA_MoneyTransferList list;
        TORZA_MoneyTransfer toBank;
        // toBank leaves Source at its default. The dialog later shows that default as the cash
        // account, "現金".
        toBank.Name = "現金→銀行 <口座移動（出）> 10000 口座移動";
        toBank.Destination = bank->AccountId();
        toBank.SourceClassificationId = outgoing->Id();
        toBank.DestinationClassificationId = incoming->Id();
        toBank.TransferAmount = 10000 * kAmountScale;
        // FindOrAdd registers the template, and its returned id marks toBank as the last one used.
        list.SetLastId(list.FindOrAdd(toBank).Id);
        // toCash starts as a copy of toBank and then overrides the source, destination, content
        // and amount. Destination 0 is the cash account.
        TORZA_MoneyTransfer toCash = toBank;
        toCash.Name = "銀行→現金 <引き出し> 2000 口座移動";
        toCash.Source = bank->AccountId();
        toCash.Destination = 0;
        toCash.SourceContent = "引き出し";
        toCash.TransferAmount = 2000 * kAmountScale;
        list.FindOrAdd(toCash);
        // The templates are stored in the book in their written form. The dialog reads them back
        // from there.
        book->SetMoneyTransferList(list.Write());
        book->SetChanged(false);

        // The rows are filled from March, the month the dialog writes into.
        rows = std::make_unique<LedgerRows>(*book);
        rows->Fill(book->GetMonth({2024, 3}, true));
    }

    std::unique_ptr<TfrmMoveMoney> Open()
    {
        // Passing 0 as the third argument leads the dialog to open on 1 March, as the first test
        // shows.
        auto dialog = std::make_unique<TfrmMoveMoney>(*book, *rows, 0, &prompts, &help);
        dialog->show();
        return dialog;
    }

    int Entries() { return book->GetMonth({2024, 3})->Count(); }
};

} // namespace

class FrmMoveMoneyTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnTheLastUsedTemplateAndWritesAPickedOneUndoneInOneStep()
    {
        Fixture f;
        auto dialog = f.Open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("口座移動の入力"));
        QCOMPARE(dialog->ModeNormal()->text(), QStringLiteral("２つの口座間での口座移動の記入"));
        QVERIFY(dialog->ModeNormal()->isChecked());
        // toCash is listed first, but index 1, toBank, is selected because it was used last.
        QCOMPARE(Items(dialog->History()), (QStringList{QStringLiteral("銀行→現金 <引き出し> 2000 口座移動"),
                                                        QStringLiteral("現金→銀行 <口座移動（出）> 10000 口座移動")}));
        QCOMPARE(dialog->History()->currentIndex(), 1);
        QCOMPARE(dialog->AmountEdit()->text(), QStringLiteral("10000"));
        QCOMPARE(dialog->DestinationBox()->currentText(), QStringLiteral("銀行"));
        QCOMPARE(dialog->DatePicker()->date(), QDate(2024, 3, 1));
        QCOMPARE(dialog->SourceClassificationLabel()->text(), QString::fromStdString(f.outgoing->Name()));

        dialog->History()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to load
        // toCash's fields.
        emit dialog->History()->activated(0);
        QCOMPARE(dialog->AmountEdit()->text(), QStringLiteral("2000"));
        QCOMPARE(dialog->SourceBox()->currentText(), QStringLiteral("銀行"));
        QCOMPARE(dialog->DestinationBox()->currentText(), QStringLiteral("現金"));
        QCOMPARE(dialog->SourceContentEdit()->text(), QStringLiteral("引き出し"));

        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // One transfer writes two entries. The written entry is the cash side, with income of
        // 2000. Entry 0 is the bank side, with the expense and the source content.
        QCOMPARE(f.Entries(), 2);
        TORZA_Item* written = dialog->WrittenEntry();
        QVERIFY(written);
        QCOMPARE(written->Account(), f.book->Accounts().FindById(0));
        QCOMPARE(written->IncomeAmount(), 2000 * kAmountScale);
        const TORZA_Item* paid = (*f.book->GetMonth({2024, 3}))[0];
        QCOMPARE(paid->Account(), f.bank);
        QCOMPARE(paid->ExpenseAmount(), 2000 * kAmountScale);
        QCOMPARE(paid->Content(), std::string("引き出し"));

        // The picked template is the one used last now.
        TORZA_MoneyTransferList stored;
        stored.Read(*f.book->MoneyTransferList());
        QCOMPARE(stored.Count(), 2);
        QCOMPARE(stored.LastUsed()->Name, std::string("銀行→現金 <引き出し> 2000 口座移動"));

        // One Undo removes both entries and leaves nothing more to undo.
        QVERIFY(f.book->Undo());
        QCOMPARE(f.Entries(), 0);
        QVERIFY(!f.book->CanUndo());
    }

    void enterInTheAmountConfirmsAndEscapeCancels()
    {
        Fixture f;
        {
            auto dialog = f.Open();
            dialog->activateWindow();
            // Waiting for activation is needed because focus only reaches the edit in an active
            // window.
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            dialog->AmountEdit()->setFocus();
            // The edit selects its whole text on focus, and QTRY waits for that. Typing "300"
            // therefore replaces 10000 instead of being added to it.
            QTRY_COMPARE(dialog->AmountEdit()->selectedText(), QStringLiteral("10000"));
            QTest::keyClicks(dialog->AmountEdit(), QStringLiteral("300"));
            QTest::keyClick(dialog->AmountEdit(), Qt::Key_Return);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(f.Entries(), 2);
            // The opened template is toBank, so the 300 arrives in the bank account.
            QCOMPARE(dialog->WrittenEntry()->IncomeAmount(), 300 * kAmountScale);
            QCOMPARE(dialog->WrittenEntry()->Account(), f.bank);
        }
        // The template count is taken after the first write, so the Escape case can show it adds
        // no template.
        TORZA_MoneyTransferList templates;
        templates.Read(*f.book->MoneyTransferList());
        const int count = templates.Count();

        auto dialog = f.Open();
        QTest::keyClicks(dialog->AmountEdit(), QStringLiteral("5"));
        QTest::keyClick(dialog->AmountEdit(), Qt::Key_Escape);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->WrittenEntry());
        QCOMPARE(f.Entries(), 2);
        templates.Read(*f.book->MoneyTransferList());
        QCOMPARE(templates.Count(), count);
    }

    void modesRebuildTheListsAndHideTheDestinationDetails()
    {
        Fixture f;
        auto dialog = f.Open();
        QVERIFY(dialog->ModeRevolving()->isEnabled());
        QVERIFY(dialog->DestinationContentEdit()->isVisible());
        // Card mode rebuilds both lists. The sources are cash and the bank, the only destination
        // is the card, marked ★, and the destination content and classification are hidden.
        ClickRadio(dialog->ModeCard());
        QVERIFY(dialog->ModeCard()->isChecked());
        QCOMPARE(Items(dialog->SourceBox()), (QStringList{QStringLiteral("現金"), QStringLiteral("銀行")}));
        QCOMPARE(Items(dialog->DestinationBox()), QStringList{QStringLiteral("★カード")});
        QVERIFY(!dialog->DestinationContentEdit()->isVisible());
        QVERIFY(!dialog->DestinationClassificationButton()->isVisible());

        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // A card repayment writes a single entry, whose credit role is CardRepayment.
        QCOMPARE(f.Entries(), 1);
        QCOMPARE(dialog->WrittenEntry()->CreditRole(), CreditKind::CardRepayment);

        auto again = f.Open();
        QVERIFY(again->ModeCard()->isChecked()); // the template used last
        ClickRadio(again->ModeNormal());
        // Normal mode lists three destinations again and shows the content field once more.
        QCOMPARE(again->DestinationBox()->count(), 3);
        QVERIFY(again->DestinationContentEdit()->isVisible());

        Fixture bare;
        // A book without cards disables both card modes, and the dialog falls back to normal mode.
        bare.book->CreditCards().Remove(&bare.book->CreditCards()[0]);
        auto withoutCards = bare.Open();
        QVERIFY(!withoutCards->ModeRevolving()->isEnabled());
        QVERIFY(!withoutCards->ModeCard()->isEnabled());
        QVERIFY(withoutCards->ModeNormal()->isChecked());
    }

    void refusalsKeepTheDialogOpenAndClassificationsAreChecked()
    {
        Fixture f;
        TORZA_Classification& food = f.book->Classifications().CreateAt(
            "食費", f.book->Classifications().FirstFreeId(), PlaceMode::LastChild, nullptr);
        auto dialog = f.Open();
        // An amount of 0 is refused with a message, the dialog stays open and nothing is written.
        dialog->AmountEdit()->setText(QStringLiteral("0"));
        QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{"入力した金額が正しくありません"});
        QCOMPARE(f.Entries(), 0);

        int picked = food.Id();
        int askedWith = -2;
        // The hook stands in for the classification picker. It records the current id it was given
        // and returns the picked id whenever an anchor widget is passed.
        dialog->ChooseClassification = [&](QWidget* anchor, int current) -> std::optional<int> {
            askedWith = current;
            return anchor ? std::optional<int>(picked) : std::nullopt;
        };
        f.prompts.clear();
        QTest::mouseClick(dialog->DestinationClassificationButton(), Qt::LeftButton);
        // The picker is asked with the incoming classification as the current one. The new "食費"
        // classification is refused with a message, and the label keeps its old name.
        QCOMPARE(askedWith, f.incoming->Id());
        QCOMPARE(f.prompts.texts(),
                 std::vector<std::string>{"口座移動の費目には[収支計算に使用されない]費目を指定してください"});
        QCOMPARE(dialog->DestinationClassificationLabel()->text(), QString::fromStdString(f.incoming->Name()));

        // Picking the outgoing classification is accepted, and it shows in both the label and
        // Values().
        picked = f.outgoing->Id();
        QTest::mouseClick(dialog->DestinationClassificationButton(), Qt::LeftButton);
        QCOMPARE(dialog->DestinationClassificationLabel()->text(), QString::fromStdString(f.outgoing->Name()));
        QCOMPARE(dialog->Values().destinationClassificationId, f.outgoing->Id());

        QTest::mouseClick(dialog->HelpButton(), Qt::LeftButton);
        // The help button opens exactly one topic, which the recorder keeps.
        QCOMPARE(f.help.opened(), std::vector<int>{310});
    }

    void removingATemplateAsksFirst()
    {
        Fixture f;
        auto dialog = f.Open();
        dialog->History()->setCurrentIndex(0);
        // Answering No keeps both templates and leaves the book unchanged.
        f.prompts.AnswerDialog(Mr::No);
        QTest::mouseClick(dialog->RemoveButton(), Qt::LeftButton);
        QCOMPARE(dialog->History()->count(), 2);
        QVERIFY(!f.book->Changed());

        // Answering Yes removes the selected template, toCash, and marks the book changed. The
        // question names that template between \r line breaks.
        f.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(dialog->RemoveButton(), Qt::LeftButton);
        QCOMPARE(Items(dialog->History()), QStringList{QStringLiteral("現金→銀行 <口座移動（出）> 10000 口座移動")});
        QVERIFY(f.book->Changed());
        QCOMPARE(f.prompts.asked().back().text,
                 std::string("口座移動テンプレート:\r銀行→現金 <引き出し> 2000 口座移動\rを削除します。宜しいですか？"));
    }
};

QTEST_MAIN(FrmMoveMoneyTest)
#include "FrmMoveMoneyTest.moc"
