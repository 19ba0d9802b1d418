// The label menus of the ledger on the offscreen platform: the submenu of an
// entry, the popup of a label link and the label editor, each carried out on
// the book and followed by a refresh.

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/FrmEditLabel.h"
#include "ledger/ui/LabelMenus.h"
#include "support/TestBook.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

// Each test builds its own book holding one March 2024 entry with no labels, and label menus bound
// to that entry, so no state carries over between tests.
struct Fixture : test::TestBook {
    TORZA_Month* month = nullptr;
    TORZA_Item* entry = nullptr;
    int refreshes = 0;
    std::unique_ptr<LabelMenus> menus;

    Fixture() : TestBook(MonthDayCount(2024, 3, 15))
    {
        // Creates the default labels only when the book has none; the label counts and names the
        // tests expect come from these defaults.
        if (book->Labels().Empty())
            book->Labels().CreateDefaults();
        month = book->GetMonth({2024, 3}, true);
        entry = AddEntry(MonthDayCount(2024, 3, 5), "", "昼食", 800 * kAmountScale);
        // The refresh callback only counts calls, so each test can check how many commands ended
        // in a refresh.
        menus = std::make_unique<LabelMenus>(*book, prompts, nullptr, nullptr, [this] { ++refreshes; });
        // Every menu command acts on this entry; nothingHappensWithoutAnEntry clears it to show
        // that each command then does nothing.
        menus->SetEntry(entry);
    }

    QStringList EntryLabels() const
    {
        QStringList names;
        for (const TORZA_Label* label : entry->Labels().Items())
            names << QString::fromStdString(label->Name());
        return names;
    }
    // Matches the whole caption exactly and returns the first such action, or nullptr when no
    // caption matches.
    static QAction* Find(const QMenu& menu, const QString& caption)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }
    // The description cell of the entry as the grid shows it.
    std::string DescriptionCell() const
    {
        // Builds new rows and cells from the book on each call, so the text reflects the entry's
        // current labels rather than an earlier layout.
        LedgerRows rows(*book);
        rows.Fill(month);
        LedgerCells cells(*book, rows);
        return cells.Text(rows.RowOf(entry), kColContent);
    }
};

} // namespace

class LabelMenusTest : public QObject {
    Q_OBJECT

private slots:
    void submenuListsTheLabelsThenTheCommands()
    {
        Fixture f;
        f.entry->SetLabels(f.book->Labels().ParseNames("重要"));
        QMenu popup;
        QMenu* submenu = f.menus->AddLabelSubmenu(popup, QString::fromUtf8(kLabelSubmenuCaption));
        QCOMPARE(submenu->title(), QStringLiteral("タグ編集..."));
        const QList<QAction*> actions = submenu->actions();
        // Nine labels, then the separator and two commands, so index 9 is the separator and
        // indices 10 and 11 are the commands.
        QCOMPARE(actions.size(), 9 + 3);
        QCOMPARE(actions[0]->text(), QStringLiteral("ToDo"));
        QVERIFY(actions[0]->isCheckable() && !actions[0]->isChecked());
        QCOMPARE(actions[1]->text(), QStringLiteral("重要"));
        QVERIFY(actions[1]->isChecked());
        QVERIFY(actions[9]->isSeparator());
        QCOMPARE(actions[10]->text(), QStringLiteral("新しいタグを追加..."));
        QCOMPARE(actions[11]->text(), QStringLiteral("タグの編集画面を開く..."));

        // Choosing a label toggles it.
        actions[0]->trigger();
        // Toggling a label on appends it after the labels already there.
        QCOMPARE(f.EntryLabels(), (QStringList{"重要", "ToDo"}));
        actions[1]->trigger();
        QCOMPARE(f.EntryLabels(), (QStringList{"ToDo"}));
        // Each toggle refreshes once, so two triggers give two refreshes.
        QCOMPARE(f.refreshes, 2);
    }

    void labelAddedFromTheSubmenuShowsAsALinkWithItsOwnPopup()
    {
        Fixture f;
        QMenu popup;
        QMenu* submenu = f.menus->AddLabelSubmenu(popup, QString::fromUtf8(kLabelSubmenuCaption));
        f.prompts.AnswerText("旅行 ToDo");
        Fixture::Find(*submenu, QStringLiteral("新しいタグを追加..."))->trigger();
        QCOMPARE(f.prompts.texts().front(), std::string(kAddLabelsCaption) + "\n" + kAddLabelsPrompt);
        QCOMPARE(f.EntryLabels(), (QStringList{"旅行", "ToDo"}));
        QCOMPARE(f.refreshes, 1);

        const std::string cell = f.DescriptionCell();
        // The label's link is an href made of the label-menu scheme, a colon and the label name.
        const std::size_t at = cell.find("href=\"" + std::string(kLinkLabelMenu) + ":旅行\"");
        QVERIFY2(at != std::string::npos, cell.c_str());

        // The link's popup: search waits for its feature; removal takes the
        // label off the entry but leaves it in the book.
        QMenu* labelPopup = f.menus->LabelPopup("旅行");
        QVERIFY(labelPopup);
        QCOMPARE(labelPopup->objectName(), QStringLiteral("pmnLabels"));
        QVERIFY(!Fixture::Find(*labelPopup, QStringLiteral("このタグで家計簿を検索"))->isEnabled());
        QAction* other = Fixture::Find(*labelPopup, QStringLiteral("他のタグを追加／削除"));
        QVERIFY(other && other->menu());
        Fixture::Find(*labelPopup, QStringLiteral("このタグを削除"))->trigger();
        QCOMPARE(f.EntryLabels(), (QStringList{"ToDo"}));
        // Removing a label from the entry still leaves it findable in the book.
        QVERIFY(f.book->Labels().FindByName("旅行"));
        QCOMPARE(f.refreshes, 2);
        QVERIFY(f.DescriptionCell().find("旅行") == std::string::npos);

        // A name the book does not know yields no popup.
        QVERIFY(!f.menus->LabelPopup("ないタグ"));
    }

    void editorResultIsAppliedWhenItCloses()
    {
        Fixture f;
        f.entry->SetLabels(f.book->Labels().ParseNames("重要"));
        f.menus->OpenEditor();
        QPointer<TFrmEditLabel> editor = f.menus->Editor();
        QVERIFY(editor && editor->isVisible());
        QListWidget* list = editor->LabelList();
        const auto found = list->findItems(QStringLiteral("無駄"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Control adds 無駄 to the selection, so 重要 stays selected and the entry ends up with both
        // labels.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(found.front()).center());
        QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
        QCOMPARE(f.EntryLabels().size(), 2);
        QVERIFY(f.EntryLabels().contains("重要") && f.EntryLabels().contains("無駄"));
        QCOMPARE(f.refreshes, 1);
        // The editor is deleted some time after it closes; QTRY_VERIFY polls until the QPointer
        // becomes null.
        QTRY_VERIFY(!editor);

        // Cancelled after a deletion: the entry keeps its labels, the ledger
        // still refreshes for the deleted one.
        f.menus->OpenEditor();
        editor = f.menus->Editor();
        QVERIFY(editor);
        list = editor->LabelList();
        // A plain click selects only 無駄, the label that the delete button will act on.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->findItems(QStringLiteral("無駄"), Qt::MatchExactly).front()).center());
        // Queues the Yes answer for the confirmation that the delete button asks.
        f.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(editor->DeleteButton(), Qt::LeftButton);
        QTest::mouseClick(editor->CancelButton(), Qt::LeftButton);
        // The deleted label stays in the book, marked as deleted.
        QVERIFY(f.book->Labels().FindByName("無駄")->Deleted());
        QCOMPARE(f.EntryLabels().size(), 2);
        // The cancel keeps the entry's labels, yet the deletion still brings one more refresh.
        QCOMPARE(f.refreshes, 2);
    }

    void nothingHappensWithoutAnEntry()
    {
        Fixture f;
        f.menus->SetEntry(nullptr);
        f.menus->AddLabels();
        f.menus->OpenEditor();
        f.menus->ToggleLabel(1);
        QVERIFY(!f.menus->Editor());
        QVERIFY(f.prompts.asked().empty());
        QCOMPARE(f.refreshes, 0);
        // No command ran, so the book has nothing to undo.
        QVERIFY(!f.book->CanUndo());
    }
};

QTEST_MAIN(LabelMenusTest)
#include "LabelMenusTest.moc"
