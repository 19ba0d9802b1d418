// The card windows on the offscreen platform: the card page and its
// commands, the card dialog, the revolving settings, the payment method
// dialog with its schedule, and the repayment dialog, each with its inputs,
// its refusals and OK.

#include "credit/CardBook.h"

#include "core/OrzaAccount.h"
#include "core/OrzaCreditCard.h"
#include "credit/CardPage.h"
#include "credit/PaymentMethods.h"
#include "credit/Revolving.h"
#include "credit/ui/AmountField.h"
#include "credit/ui/CreditCardPage.h"
#include "credit/ui/FrmCreditCardEdit.h"
#include "credit/ui/FrmCreditMethod.h"
#include "credit/ui/FrmCreditReimburse.h"
#include "credit/ui/FrmRevoParam.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace orza;
using orza::test::CardBook;
using orza::test::D;
using orza::test::Yen;

// Each private slot is one test case run by QTest. Every case builds its own CardBook, and
// f.prompts receives the message boxes: answers queued with AnswerDialog are used in order, and
// each text shown is recorded.
class CreditWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void cardPageListsCardsWithTheirPrincipalAndTotals()
    {
        CardBook f(D(2024, 3, 20));
        f.Buy(D(2024, 3, 5), 1200);
        // The caption and usage follow the current month, so March is chosen before the page is
        // built.
        f.book->SetCurrentMonth({2024, 3});
        CreditCardPage page(nullptr, *f.book, &f.prompts, nullptr);
        QCOMPARE(page.Caption()->text(), QStringLiteral("2024年3月1日(金)～2024年3月31日(日)の利用状況"));
        QCOMPARE(page.Grid()->rowCount(), 2); // the card and the yen totals
        auto cell = [&](int row, int column) { return page.Grid()->item(row, column)->text(); };
        QCOMPARE(cell(0, 0), QStringLiteral("カードA"));
        QCOMPARE(cell(0, 1), QStringLiteral("15日"));
        QCOMPARE(cell(0, 2), QStringLiteral("翌月10日"));
        QCOMPARE(cell(0, 3), QStringLiteral("なし"));
        QCOMPARE(cell(0, 6), QStringLiteral("0"));
        QCOMPARE(cell(0, 8), QStringLiteral("1,200"));
        QCOMPARE(cell(0, 10), QStringLiteral("198,800"));
        QCOMPARE(cell(1, 5), QStringLiteral("合計(JPY):"));
        QCOMPARE(cell(1, 8), QStringLiteral("1,200"));
        // Edit is enabled only while a card row is selected, not on the totals row. With a single
        // card, neither Up nor Down can move it.
        QVERIFY(!page.EditButton()->isEnabled());
        page.Grid()->selectRow(0);
        QVERIFY(page.EditButton()->isEnabled());
        QVERIFY(!page.UpButton()->isEnabled());
        QVERIFY(!page.DownButton()->isEnabled());
        page.Grid()->selectRow(1);
        QVERIFY(!page.EditButton()->isEnabled());

        // The grid's popup copies it whole as text, the header first.
        auto* copy = page.Grid()->findChild<QAction*>(QStringLiteral("pmnGridCopy"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("表をテキスト形式でコピー"));
        QCOMPARE(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        copy->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4); // header, card, totals, and the final line break
        QVERIFY(lines[1].startsWith(QStringLiteral("カードA\t15日\t翌月10日\tなし\t")));
        QCOMPARE(f.prompts.texts().back(), std::string("表全体をテキスト形式でクリップボードにコピーしました。\r"
                                                       "Microsoft(R) Excel(R)等の表計算ソフトなどに貼り付けできます。"));

        // The card is in use: deleting it is refused with the reason.
        page.Grid()->selectRow(0);
        // DeleteCard shows the usage refusal as its message, and the card stays in the list.
        page.DeleteCard();
        QCOMPARE(f.prompts.texts().back(), std::string("2024/03/05の記入で使用されているので削除できません。"));
        QCOMPARE(f.book->CreditCards().Count(), 1);
    }

    void newCardAsksAndRefusesADuplicateName()
    {
        CardBook f;
        CreditCardPage page(nullptr, *f.book, &f.prompts, nullptr);
        int shown = 0;
        QString firstTitle;
        std::string firstName;
        // The card dialog is replaced by a callback. The first call sees the default name and the
        // title, then returns the taken name; the second returns a free name with shift direction
        // 0. Returning true counts as OK.
        page.SetCardDialog([&](CardSettings& settings, const QString& title) {
            ++shown;
            if (shown == 1) {
                firstTitle = title;
                firstName = settings.name;
                settings.name = "カードA"; // taken
            } else {
                settings.name = "カードB";
                settings.shiftDirection = 0;
            }
            return true;
        });
        f.prompts.AnswerDialog(Mr::OK);  // the duplicate warning
        f.prompts.AnswerDialog(Mr::Yes); // add it? yes: the dialog again
        f.prompts.AnswerDialog(Mr::Yes); // add カードB
        // NewCard uses the three queued answers in order and shows the dialog twice before it adds
        // the card.
        page.NewCard();
        QCOMPARE(shown, 2);
        QCOMPARE(firstTitle, QStringLiteral("クレジットカードの新規作成"));
        QCOMPARE(firstName, std::string("名称未設定"));
        QCOMPARE(f.book->CreditCards().Count(), 2);
        QCOMPARE(f.book->CreditCards()[1].Name(), std::string("カードB"));
        QCOMPARE(f.book->CreditCards()[1].ShiftDirection(), 0);
        const std::vector<std::string> texts = f.prompts.texts();
        QCOMPARE(texts[0], std::string(kDuplicateCardName));
        QCOMPARE(texts[1], std::string("クレジットカード「カードA」を追加しますか？"));

        // No to the question adds nothing.
        page.SetCardDialog([](CardSettings& settings, const QString&) {
            settings.name = "カードC";
            return true;
        });
        f.prompts.AnswerDialog(Mr::No);
        page.NewCard();
        QCOMPARE(f.book->CreditCards().Count(), 2);

        // Deleting the unused card after confirming.
        page.SelectCard(&f.book->CreditCards()[1]);
        QVERIFY(page.UpButton()->isEnabled());
        f.prompts.AnswerDialog(Mr::Yes);
        page.DeleteCard();
        QCOMPARE(f.book->CreditCards().Count(), 1);
    }

    void cardDialogStoresItsInputsAndRefusesAnOversizedLimit()
    {
        CardBook f;
        // A second account is added so that index 2 of the account list exists; it is checked only
        // through the stored settings.
        TORZA_Account& other = f.book->Accounts().AddNew("郵便局", f.book->DefaultCurrency());
        Q_UNUSED(other);
        TfrmCreditCardEdit dialog(nullptr, *f.book, SettingsOf(*f.card), QStringLiteral("クレジットカードの内容編集"),
                                  &f.prompts, nullptr);
        dialog.show();
        // Done starts disabled. An empty name keeps it so, and a zero limit disables it again. An
        // oversized limit passes the field check but is refused on click, and the message quotes
        // the text entered.
        QVERIFY(!dialog.DoneButton()->isEnabled());
        QCOMPARE(dialog.CloseDay()->currentText(), QStringLiteral("15日"));
        QVERIFY(!dialog.AvoidHoliday()->isChecked());
        QVERIFY(!dialog.Before()->isEnabled());

        dialog.NameField()->setText(QString());
        QVERIFY(!dialog.DoneButton()->isEnabled());
        dialog.NameField()->setText(QStringLiteral("新カード"));
        QVERIFY(dialog.DoneButton()->isEnabled());
        dialog.Limit()->setText(QStringLiteral("0"));
        QVERIFY(!dialog.DoneButton()->isEnabled());

        dialog.Limit()->setText(QStringLiteral("99999999999999999999"));
        QVERIFY(dialog.DoneButton()->isEnabled());
        dialog.DoneButton()->click();
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(f.prompts.texts().back(), std::string(kAmountRefused) + "99999999999999999999");

        dialog.Limit()->setText(QStringLiteral("300000"));
        dialog.AvoidHoliday()->setChecked(true);
        // Before is usable only while AvoidHoliday is checked; checking both is stored as
        // shiftDirection -1.
        QVERIFY(dialog.Before()->isEnabled());
        dialog.Before()->setChecked(true);
        dialog.InstalmentRate()->setValue(12.5);
        dialog.AutoRevolving()->setChecked(false);
        dialog.Account()->setCurrentIndex(2); // 郵便局: no question
        bool revoShown = false;
        // The revolving settings dialog is replaced by a callback that changes the terms. Clicking
        // the link runs it, and the changed terms come back in the card settings.
        dialog.SetRevoDialog([&](TORZA_RevoInfo& terms, const QString& mark) {
            revoShown = true;
            // The yen has its symbol.
            Q_UNUSED(mark);
            terms.payfix = Yen(12345);
            terms.slide = false;
            return true;
        });
        dialog.RevolvingLink()->click();
        QVERIFY(revoShown);
        dialog.DoneButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const CardSettings& s = dialog.Settings();
        QCOMPARE(s.name, std::string("新カード"));
        QCOMPARE(s.limit, Yen(300000));
        QCOMPARE(s.shiftDirection, -1);
        QCOMPARE(s.instalmentRate, 12.5);
        // Unchecking AutoRevolving is stored as AtP false.
        QVERIFY(!s.terms.AtP);
        QCOMPARE(s.terms.payfix, Yen(12345));
        QCOMPARE(s.account->Name(), std::string("郵便局"));

        // StoreCardSettings copies the accepted settings onto the card itself.
        StoreCardSettings(*f.book, *f.card, s);
        QCOMPARE(f.card->Name(), std::string("新カード"));
        QCOMPARE(f.card->Limit(), Yen(300000));
        QVERIFY(!f.card->RevoTerms().AtP);
    }

    void cardDialogAsksAboutTheFirstAccount()
    {
        CardBook f;
        CardSettings settings = SettingsOf(*f.card);
        settings.account = f.book->Accounts().First();
        TfrmCreditCardEdit dialog(nullptr, *f.book, settings, QStringLiteral("t"), &f.prompts, nullptr);
        dialog.show();
        dialog.NameField()->setText(QStringLiteral("カードX"));
        // Choosing the first account makes Done ask a question first. No leaves the dialog open
        // with result 0 and the question's text recorded; Yes accepts.
        f.prompts.AnswerDialog(Mr::No);
        dialog.DoneButton()->click();
        QCOMPARE(dialog.result(), 0);
        QVERIFY(f.prompts.texts().back().starts_with("引き落とし口座が「"));
        f.prompts.AnswerDialog(Mr::Yes);
        dialog.DoneButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void revolvingSettingsReadTheirFields()
    {
        CardBook f;
        TFrmRevoParam dialog(nullptr, TORZA_RevoInfo{}, QStringLiteral("￥"), &f.prompts);
        dialog.show();
        // The monthly rate shown is the yearly rate over twelve: 15 / 12 = 1.25 and 18 / 12 =
        // 1.50.
        QCOMPARE(dialog.MonthlyRate()->text(), QStringLiteral("1.25％"));
        dialog.YearlyRate()->setValue(18);
        QCOMPARE(dialog.MonthlyRate()->text(), QStringLiteral("1.50％"));
        QCOMPARE(dialog.AmountField("seThUpto1")->text(), QStringLiteral("50000"));
        // A non-numeric amount is refused on OK, with the text quoted, while 15,000 with its comma
        // is read as 15000.
        dialog.AmountField("seAmStep")->setText(QStringLiteral("abc"));
        dialog.OkButton()->click();
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(f.prompts.texts().back(), std::string(kAmountRefused) + "abc");
        dialog.AmountField("seAmStep")->setText(QStringLiteral("15,000"));
        // FixButton turns the slide table off, and the two combo boxes store their chosen index as
        // RvN and RvH.
        dialog.FixButton()->setChecked(true);
        dialog.FreeTerm()->setCurrentIndex(2);
        dialog.DailyMonthly()->setCurrentIndex(0);
        dialog.OkButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Terms().pas, Yen(15000));
        QVERIFY(!dialog.Terms().slide);
        QCOMPARE(dialog.Terms().RvN, 2);
        QCOMPARE(dialog.Terms().RvH, 0);
        QCOMPARE(dialog.Terms().rate, 18.0);
    }

    void paymentMethodScheduleIsEditableAndChecked()
    {
        CardBook f;
        TORZA_Item* purchase = f.Buy(D(2024, 3, 1), 100000, "テレビ");
        TFrmCreditMethod dialog(nullptr, *f.book, *purchase, &f.prompts, nullptr);
        dialog.show();
        // For a one-time purchase, OK is off at first, and after choosing instalments it stays off
        // until Recalculate builds a schedule.
        QVERIFY(dialog.OneTime()->isChecked());
        QVERIFY(!dialog.OkButton()->isEnabled());
        QVERIFY(dialog.Caption()->text().contains(QStringLiteral("2024/3/1(金) 店-テレビ")));
        // The fee rate is taken from the card's 15 % yearly rate.
        QCOMPARE(dialog.FeeAuto()->text(), QStringLiteral("15.00％（カード情報の実質年率を使用）"));

        dialog.Instalments()->setChecked(true);
        QVERIFY(!dialog.OkButton()->isEnabled());
        dialog.Count()->setValue(3);
        // Recalculate fills the grid for three instalments: rows 1 to 3 hold them from 10 April,
        // and row 4 holds the totals. There, 102,510 is the 100,000 purchase plus the fee of 2510
        // shown in the fee field.
        dialog.Recalculate()->click();
        QVERIFY(dialog.OkButton()->isEnabled());
        QCOMPARE(dialog.Grid()->rowCount(), 5);
        QCOMPARE(dialog.Grid()->item(1, 1)->text(), QStringLiteral("2024/04/10"));
        QCOMPARE(dialog.Grid()->item(1, 4)->text(), QStringLiteral("34,310"));
        QCOMPARE(dialog.Grid()->item(4, 4)->text(), QStringLiteral("102,510"));
        QCOMPARE(dialog.FeeField()->text(), QStringLiteral("2510"));

        // Bases that no longer add up to the purchase keep OK disabled.
        dialog.Grid()->item(1, 2)->setText(QStringLiteral("33332"));
        QCOMPARE(dialog.Note()->text(), QString::fromUtf8(kScheduleMismatch));
        QVERIFY(!dialog.OkButton()->isEnabled());
        // After this edit the three bases add up to the purchase again, so the normal note returns
        // and OK is enabled.
        dialog.Grid()->item(2, 2)->setText(QStringLiteral("33334"));
        QCOMPARE(dialog.Note()->text(), QString::fromUtf8(kScheduleNote));
        QVERIFY(dialog.OkButton()->isEnabled());

        // "prev" at the first month beeps; "next" moves the dates.
        dialog.StartLink(QStringLiteral("prev"));
        QCOMPARE(f.prompts.beeps(), 1);
        dialog.StartLink(QStringLiteral("next"));
        QCOMPARE(dialog.Grid()->item(1, 1)->text(), QStringLiteral("2024/05/10"));
        QCOMPARE(dialog.StartShift(), 1);

        dialog.OkButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const InstalmentPlan plan = dialog.Plan();
        // The plan, start shift and rate read from the dialog are applied, and the purchase
        // becomes a parent with three plan lines.
        TORZA_Item* parent = ChangePaymentMethod(*f.book, *purchase, false, dialog.Method(), &plan,
                                                 dialog.StartShift(), dialog.Rate());
        QVERIFY(parent);
        QCOMPARE(parent->InstallmentCount(), 3);
        QCOMPARE(f.book->PlanLines(parent->InstallmentId()).size(), std::size_t(3));

        // Opened again on the plan: instalments chosen, the schedule shown.
        TFrmCreditMethod again(nullptr, *f.book, *parent, &f.prompts, nullptr);
        QVERIFY(again.Instalments()->isChecked());
        QVERIFY(again.Valid());
        QCOMPARE(again.Count()->value(), 3);
        QCOMPARE(again.Grid()->item(4, 2)->text(), QStringLiteral("100,000"));
    }

    void repaymentDialogWritesAVoluntaryRepayment()
    {
        CardBook f(D(2024, 6, 15));
        TORZA_ItemEditRec edit;
        edit.Date = D(2024, 1, 20);
        edit.ExpenseAmount = Yen(60000);
        edit.Card = f.card;
        edit.Revolving = true;
        f.book->ApplyEdit(nullptr, nullptr, false, edit, kEditAmounts | kEditPayment | kEditDate | kEditRevolving);

        // For a new repayment in March with no item, the form starts on the first day of that
        // month with the only card and its bank.
        RepaymentForm form = RepaymentFormFor(*f.book, nullptr, {2024, 3});
        QCOMPARE(form.date, D(2024, 3, 1));
        QCOMPARE(form.card, f.card);
        QCOMPARE(form.account, f.bank);
        // The time given is noon on 15 June, and it becomes the stamp in the written content.
        TFrmCreditReimburse dialog(nullptr, *f.book, form, D(2024, 6, 15) + 0.5, &f.prompts, nullptr);
        dialog.show();
        QCOMPARE(dialog.OkButton()->text(), QStringLiteral("新規追加"));
        QVERIFY(dialog.BalanceDue()->parentWidget()->isHidden());
        QCOMPARE(dialog.RevolvingBalance()->text(), QStringLiteral("\\60,000"));
        dialog.Principal()->setText(QStringLiteral("10000"));
        dialog.Fee()->setText(QStringLiteral("100"));
        QCOMPARE(dialog.Total()->text(), QStringLiteral("10,100"));
        // The revolving balance shown subtracts only the principal, 60,000 - 10,000 = 50,000,
        // while the total adds principal and fee.
        QCOMPARE(dialog.RevolvingBalance()->text(), QStringLiteral("\\50,000"));

        // A fee such as 1e30 is refused on OK, and the message quotes the text entered.
        dialog.Fee()->setText(QStringLiteral("1e30"));
        dialog.OkButton()->click();
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(f.prompts.texts().back(), std::string(kAmountRefused) + "1e30");

        dialog.Fee()->setText(QStringLiteral("100"));
        dialog.OkButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        TORZA_Item* written = dialog.Written();
        QVERIFY(written);
        QCOMPARE(written->CreditRole(), CreditKind::RevolvingRepayment);
        // The written expense is principal plus fee, 10,000 + 100, and the fee is also kept as the
        // handling fee.
        QCOMPARE(written->ExpenseAmount(), Yen(10100));
        QCOMPARE(written->HandlingFee(), Yen(100));
        QCOMPARE(written->Content(), std::string("リボ任意返済(2024/06/15_12:00:00記入)"));
        QCOMPARE(written->Shop(), std::string("★カードA"));

        // Updating it appends a stamp each time; card and date are fixed.
        RepaymentForm again = RepaymentFormFor(*f.book, written, {2024, 3});
        // Updating the written item fixes card and date and shows its principal. On OK it appends
        // an update stamp from the new time to the content, and the expense becomes 20,000 + 100.
        TFrmCreditReimburse update(nullptr, *f.book, again, D(2024, 6, 16), &f.prompts, nullptr);
        QCOMPARE(update.OkButton()->text(), QStringLiteral("更新"));
        QVERIFY(!update.Card()->isEnabled());
        QVERIFY(!update.Date()->isEnabled());
        QCOMPARE(update.Principal()->text(), QStringLiteral("10000"));
        update.Principal()->setText(QStringLiteral("20000"));
        update.OkButton()->click();
        QVERIFY(update.Written());
        QCOMPARE(update.Written()->Content(),
                 std::string("リボ任意返済(2024/06/15_12:00:00記入)_2024/06/16_00:00:00更新)"));
        QCOMPARE(update.Written()->ExpenseAmount(), Yen(20100));
    }
};

// QTEST_MAIN supplies main, and the moc output is included because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(CreditWindowsTest)
#include "CreditWindowsTest.moc"
