// The input-assist list editor: selecting and moving items by mouse, OK and
// Escape, the rebuild question and help.

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ui/FrmEditSupportEntry.h"
#include "platform/Help.h"
#include "support/TestBook.h"
#include "support/RecordingHelp.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

struct Fixture : test::TestBook {
    RecordingHelp help;

    // Adds three shops and two descriptions, the descriptions mapped to classification ids 501 and
    // 500. The changed flag is cleared afterwards, so tests see only the dialog's changes.
    Fixture() : TestBook(MonthDayCount(2024, 3, 15))
    {
        for (const char* shop : {"イオン", "コンビニ", "スーパー"})
            book->ShopList().Add(shop);
        book->DescriptionMap().SetValue("牛乳", 501);
        book->DescriptionMap().SetValue("パン", 500);
        book->SetChanged(false);
    }

    // As the ledger writes a new entry.
    void WriteEntry(const std::string& shop, const std::string& content, int classification)
    {
        TORZA_ItemEditRec edit;
        edit.Date = MonthDayCount(2024, 3, 2);
        edit.Shop = shop;
        edit.Content = content;
        // Amounts are stored scaled by kAmountScale.
        edit.ExpenseAmount = 300 * kAmountScale;
        edit.ClassificationId = classification;
        edit.Account = book->Accounts().First();
        book->ApplyEdit(nullptr, nullptr, false, edit,
                        kEditDate | kEditShop | kEditContent | kEditAmounts | kEditPayment | kEditClassification);
    }
};

// Returns the row texts of a list, from top to bottom.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    // Clicks the row's centre inside the viewport, so modifiers select the way a real mouse would.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

} // namespace

class FrmEditSupportEntryTest : public QObject {
    Q_OBJECT

private slots:
    void movedShopsAreDroppedFromTheBookOnOk()
    {
        Fixture f;
        TfrmEditSupportEntry dialog(*f.book, SupportListKind::Shops, &f.prompts, &f.help);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("入力支援リストの編集"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(Texts(dialog.EntryList()), (QStringList{"イオン", "コンビニ", "スーパー"}));
        QVERIFY(!dialog.RemoveButton()->isEnabled());
        QVERIFY(!dialog.RestoreButton()->isEnabled());

        ClickRow(dialog.EntryList(), 0);
        // Ctrl adds row 2, so イオン and スーパー are both selected.
        ClickRow(dialog.EntryList(), 2, Qt::ControlModifier);
        QVERIFY(dialog.RemoveButton()->isEnabled());
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        QCOMPARE(Texts(dialog.EntryList()), QStringList{"コンビニ"});
        QCOMPARE(Texts(dialog.RemovedList()), (QStringList{"イオン", "スーパー"}));
        // After the move neither list has a selection, so both buttons are off.
        QVERIFY(!dialog.RemoveButton()->isEnabled());
        QVERIFY(!dialog.RestoreButton()->isEnabled());

        // One goes back.
        ClickRow(dialog.RemovedList(), 1);
        QVERIFY(dialog.RestoreButton()->isEnabled());
        QTest::mouseClick(dialog.RestoreButton(), Qt::LeftButton);
        QCOMPARE(Texts(dialog.EntryList()), (QStringList{"コンビニ", "スーパー"}));

        QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
        QCOMPARE(f.help.opened(), std::vector<int>{102});

        // OK writes the remaining names to the book's shop list and marks the book changed.
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.ListChanged());
        QCOMPARE(f.book->ShopList().Names(), (std::vector<std::string>{"コンビニ", "スーパー"}));
        QVERIFY(f.book->Changed());
    }

    void escapeLeavesTheBookAlone()
    {
        Fixture f;
        TfrmEditSupportEntry dialog(*f.book, SupportListKind::Descriptions, &f.prompts, &f.help);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(dialog.EntryList(), 0);
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);
        // Escape on the list rejects the dialog. The description removed in the dialog is still in
        // the book, which stays unchanged.
        QTest::keyClick(dialog.EntryList(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(f.book->DescriptionMap().Count(), 2);
        QVERIFY(!f.book->Changed());
    }

    void rebuildAsksFirstAndKeepsClassificationsThroughOk()
    {
        Fixture f;
        // Creates two classifications with ids 502 and 503 and writes one entry for each, whose
        // content names it.
        const int vegetables = f.book->Classifications().CreateAt("野菜", 502, PlaceMode::LastChild, nullptr).Id();
        const int fruit = f.book->Classifications().CreateAt("果物", 503, PlaceMode::LastChild, nullptr).Id();
        f.WriteEntry("八百屋", "野菜", vegetables);
        f.WriteEntry("八百屋", "果物", fruit);
        TfrmEditSupportEntry dialog(*f.book, SupportListKind::Descriptions, &f.prompts, &f.help);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(dialog.EntryList(), 0);
        QTest::mouseClick(dialog.RemoveButton(), Qt::LeftButton);

        // With No, the rebuild does not run, so the removed item stays in the removed list.
        f.prompts.AnswerDialog(Mr::No);
        QTest::mouseClick(dialog.RebuildButton(), Qt::LeftButton);
        QCOMPARE(f.prompts.texts(), std::vector<std::string>{"入力支援キーワードの再構築を行いますか？"});
        QCOMPARE(dialog.RemovedList()->count(), 1);

        // With Yes, the list is rebuilt from the written entries. 牛乳 and パン, which no entry uses,
        // are gone, and the removed list is emptied.
        f.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(dialog.RebuildButton(), Qt::LeftButton);
        QCOMPARE(Texts(dialog.EntryList()), (QStringList{"果物", "野菜"}));
        QCOMPARE(dialog.RemovedList()->count(), 0);

        // Return accepts. The book's map then holds the two contents, each mapped to its entry's
        // classification.
        QTest::keyClick(dialog.EntryList(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(f.book->DescriptionMap().Count(), 2);
        QCOMPARE(f.book->DescriptionMap().GetValue("野菜"), vegetables);
        QCOMPARE(f.book->DescriptionMap().GetValue("果物"), fruit);
    }
};

QTEST_MAIN(FrmEditSupportEntryTest)
#include "FrmEditSupportEntryTest.moc"
