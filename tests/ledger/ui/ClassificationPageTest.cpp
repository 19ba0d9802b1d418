// The classification page and its floating chooser: shortcut keys, choosing
// and cancelling, docking back, drops with their questions, and editing
// through the tool bar.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/YearMonth.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/ClassificationTreeWidget.h"
#include "ledger/ui/FrmAutoDivColor.h"
#include "ledger/ui/FrmClassificationTree.h"
#include "ledger/ui/FrmEditCategory.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/TestSupport.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

// Builds a book in a temporary directory with a fixed clock, scripted prompts and a page. The
// clipboard is built from the currencies, so currencies is declared before it.
struct Fixture {
    test::TempDir data;
    LocalFileOps files;
    FixedClock clock{MonthDayCount(2024, 3, 15)};
    TORZA_Currencies currencies;
    OwnedItems clipboard{&currencies};
    ScriptedPrompts prompts;
    std::unique_ptr<TORZA_Book> book;
    ClassificationPage page;

    Fixture()
    {
        // The last of the four services is left null.
        BookServices services{&files, &prompts, &clock, nullptr};
        book = std::make_unique<TORZA_Book>(data.path(), "テスト", currencies, &clipboard, services);
        book->Open();
        // Change tracking is turned on and the changed flag cleared, so later Changed() checks see
        // only what the test itself does.
        book->SetTrackChanges(true);
        book->SetChanged(false);
        // ShowDivShortcut makes the floating chooser number its nodes, as in "2.光熱費". The 240 by
        // 300 size is what the chooser opens with in the first test.
        book->Options().ShowDivShortcut = true;
        book->Options().ClsfWinWidth = 240;
        book->Options().ClsfWinHeight = 300;
    }

    // 0 A (1 A1, 2 A2), 3 B, 4 C.
    void UseSmallTree()
    {
        TORZA_Classifications& table = book->Classifications();
        // Clear empties the table before the five nodes are added with the explicit ids 0 to 4. A1
        // and A2 go under A by passing its reference as the parent.
        table.Clear();
        TORZA_Classification& a = table.CreateAt("A", 0, PlaceMode::LastChild, nullptr);
        table.CreateAt("A1", 1, PlaceMode::LastChild, &a);
        table.CreateAt("A2", 2, PlaceMode::LastChild, &a);
        table.CreateAt("B", 3, PlaceMode::LastChild, nullptr);
        table.CreateAt("C", 4, PlaceMode::LastChild, nullptr);
    }

    void Show()
    {
        // Tests that want the small tree call UseSmallTree before this, so the page is filled from
        // it.
        page.SetBook(book.get(), prompts);
        page.resize(800, 600);
        page.show();
        // A failing QVERIFY here returns only from this helper, not from the calling test.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }

    QTreeWidget* Tree() const { return page.Tree(); }
    TORZA_Classification* ById(int id) const { return book->Classifications().FindById(id); }
};

} // namespace

class ClassificationPageTest : public QObject {
    Q_OBJECT

private slots:
    void chooserPicksByShortcutKeys()
    {
        Fixture f;
        f.Show();
        // While docked, the tree shows no shortcut numbers.
        QVERIFY(!f.Tree()->topLevelItem(0)->text(0).startsWith(QStringLiteral("1.")));

        int chosen = -1;
        int cancelled = 0;
        // Opens the chooser beside a rectangle. chosen records the id passed on a choice, and
        // cancelled counts the cancel callbacks.
        auto open = [&](int current) {
            f.page.ShowChooser(QRect(100, 200, 80, 20), current, [&](int id) { chosen = id; },
                               [&] { ++cancelled; });
        };
        open(-1);
        QVERIFY(f.Tree()->isWindow());
        QVERIFY(f.Tree()->isVisible());
        QCOMPARE(f.Tree()->size(), QSize(240, 300));
        // The expected position matches the rectangle's right edge, 100 + 80 = 180. For the top,
        // the rectangle's vertical centre of 210 less half the 300 height gives 60.
        QCOMPARE(f.Tree()->pos(), QPoint(180, 60));
        QCOMPARE(f.Tree()->topLevelItem(1)->text(0), QStringLiteral("2.光熱費"));

        // "2" opens the second top-level classification at its first child.
        QTest::keyClick(f.Tree(), Qt::Key_2);
        // Id 13 is the first child of the second top-level node in the book's default tree.
        QCOMPARE(ClassificationTreeWidget::IdOf(f.Tree()->currentItem()), 13);
        // Resizing before choosing checks that the size the chooser has when it closes is written
        // back to the options.
        f.Tree()->resize(260, 320);
        QTest::keyClick(f.Tree(), Qt::Key_Return);
        QCOMPARE(chosen, 13);
        QVERIFY(!f.Tree()->isVisible());
        QCOMPARE(f.book->Options().ClsfWinWidth, 260);
        QCOMPARE(f.book->Options().ClsfWinHeight, 320);

        // Reopened on the last choice: a digit now picks among its siblings.
        open(-1);
        // With current at -1, the chooser reopens on the last choice, 13. Key 3 then picks among
        // that node's siblings, reaching id 15.
        QCOMPARE(ClassificationTreeWidget::IdOf(f.Tree()->currentItem()), 13);
        QTest::keyClick(f.Tree(), Qt::Key_3);
        QCOMPARE(ClassificationTreeWidget::IdOf(f.Tree()->currentItem()), 15);
        // One open branch at a time.
        f.Tree()->topLevelItem(0)->setExpanded(true);
        QVERIFY(!f.Tree()->topLevelItem(1)->isExpanded());
        // "." closes every branch and goes to the first node; Up wraps to
        // the last one.
        QTest::keyClick(f.Tree(), Qt::Key_Period);
        QCOMPARE(ClassificationTreeWidget::IdOf(f.Tree()->currentItem()), 0);
        // Up from the first node wraps round to the last node of the default tree.
        QTest::keyClick(f.Tree(), Qt::Key_Up);
        QCOMPARE(ClassificationTreeWidget::IdOf(f.Tree()->currentItem()), 122);
        // Escape calls the cancel callback and leaves the earlier choice untouched.
        QTest::keyClick(f.Tree(), Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
        QCOMPARE(chosen, 13);
        QVERIFY(!f.Tree()->isVisible());

        // Showing the page docks the tree back, without numbers.
        f.page.hide();
        f.page.show();
        QVERIFY(!f.Tree()->isWindow());
        QCOMPARE(f.Tree()->parentWidget()->objectName(), QStringLiteral("pnlDock"));
        QCOMPARE(f.Tree()->topLevelItem(1)->text(0), QStringLiteral("光熱費"));
    }

    void chooserWindowAcceptsWithEnter()
    {
        Fixture f;
        TFrmClassificationTree window(nullptr, *f.book);
        QCOMPARE(window.windowTitle(), QStringLiteral("費目ツリー"));
        // Preset puts the cursor on id 1 before the window is shown. On Enter, the window accepts
        // with whichever node is current.
        window.Preset(1);
        window.show();
        QCOMPARE(ClassificationTreeWidget::IdOf(window.Tree()->currentItem()), 1);
        QTest::keyClick(window.Tree(), Qt::Key_2);
        QTest::keyClick(window.Tree(), Qt::Key_Return);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        // 7 外食 is the second child of 0 食費.
        QCOMPARE(window.ChosenId(), 7);
    }

    void dropAsksWhereTheClassificationGoes()
    {
        Fixture f;
        f.UseSmallTree();
        f.Show();

        // B onto C, answered "sub-item".
        f.prompts.AnswerDialog(Mr::No);
        f.page.DropOn(3, 4);
        QCOMPARE(QString::fromStdString(f.prompts.asked().back().text),
                 QStringLiteral("＜B＞を＜C＞の直前に移動する場合は「はい」を選んで下さい\r"
                                "＜C＞のサブ費目にする場合は「いいえ」を選んで下さい"));
        // With B under C, only A and C remain at top level.
        QCOMPARE(f.Tree()->topLevelItemCount(), 2);
        QTreeWidgetItem* c = f.Tree()->topLevelItem(1);
        QCOMPARE(c->childCount(), 1);
        QCOMPARE(c->child(0)->text(0), QStringLiteral("B"));
        QCOMPARE(f.ById(3)->Parent(), f.ById(4));
        // The move marks the book changed, a flag the fixture had cleared.
        QVERIFY(f.book->Changed());

        // A with its children before C; cancelled, nothing moves.
        f.prompts.AnswerDialog(Mr::Cancel);
        f.page.DropOn(0, 4);
        QCOMPARE(f.Tree()->topLevelItem(0)->childCount(), 2);
        QCOMPARE(f.book->Classifications().At(0).Id(), 0);

        // A child dropped on its parent goes before it.
        f.prompts.AnswerDialog(Mr::Yes);
        f.page.DropOn(3, 4);
        QCOMPARE(QString::fromStdString(f.prompts.asked().back().text),
                 QStringLiteral("[C]の直前に移動しますか？"));
        QCOMPARE(f.Tree()->topLevelItemCount(), 3);
        QCOMPARE(f.Tree()->topLevelItem(1)->text(0), QStringLiteral("B"));
    }

    void toolBarEditsTheSelectedClassification()
    {
        Fixture f;
        f.UseSmallTree();
        f.Show();
        // The toolbar controls are found by object name, so renaming any of them in the form
        // breaks these lookups.
        auto* name = f.page.findChild<QLabel*>(QStringLiteral("lblSelectedDivision"));
        auto* remove = f.page.findChild<QToolButton*>(QStringLiteral("tbtnDeleteDiv"));
        auto* up = f.page.findChild<QToolButton*>(QStringLiteral("tbtnDivUp"));
        auto* keywords = f.page.findChild<QPlainTextEdit*>(QStringLiteral("memoAssistKeywords"));
        QVERIFY(name && remove && up && keywords);
        // With nothing selected, the label shows the placeholder text and delete is disabled.
        QCOMPARE(name->text(), QStringLiteral("＜未選択＞"));
        QVERIFY(!remove->isEnabled());

        f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(1)); // A2
        QCOMPARE(name->text(), QStringLiteral("A2"));
        QVERIFY(remove->isEnabled());
        QVERIFY(up->isEnabled());
        // Until it is focused, the keywords box holds a hint text instead of keywords.
        QVERIFY(keywords->toPlainText().startsWith(QStringLiteral("ここにカンマやスペースで")));

        // Keywords typed for A2 are kept when another node is selected.
        keywords->setFocus();
        QVERIFY(keywords->toPlainText().isEmpty());
        // The Japanese comma splits the text into two keywords. They are stored on A2 (id 2) when
        // the selection moves to B.
        keywords->setPlainText(QStringLiteral("すし、てんぷら"));
        f.Tree()->setCurrentItem(f.Tree()->topLevelItem(1));
        QCOMPARE(f.ById(2)->Keywords(), (std::vector<std::string>{"すし", "てんぷら"}));

        // A new classification right after B, then deleted with the Delete key.
        f.prompts.AnswerText("D");
        QTest::mouseClick(f.page.findChild<QToolButton*>(QStringLiteral("tbtnCreateDivDown")),
                          Qt::LeftButton);
        QCOMPARE(f.Tree()->topLevelItem(2)->text(0), QStringLiteral("D"));
        QCOMPARE(f.Tree()->currentItem(), f.Tree()->topLevelItem(2));
        f.prompts.AnswerDialog(Mr::Yes);
        // Delete answered Yes removes D from the tree, but id 5 stays in the table, only disabled.
        QTest::keyClick(f.Tree(), Qt::Key_Delete);
        QCOMPARE(f.Tree()->topLevelItemCount(), 3);
        QVERIFY(!f.ById(5)->Enabled());

        // Renaming in place to a name in use is refused and undone.
        f.Tree()->topLevelItem(1)->setText(0, QStringLiteral("A"));
        QCOMPARE(QString::fromStdString(f.prompts.asked().back().text),
                 QStringLiteral("その費目名は既に使われています。"));
        QCOMPARE(f.Tree()->topLevelItem(1)->text(0), QStringLiteral("B"));
        // Surrounding spaces are trimmed before the name is stored.
        f.Tree()->topLevelItem(1)->setText(0, QStringLiteral(" E "));
        QCOMPARE(f.ById(3)->Name(), std::string("E"));

        // Leaving analysis greys the children's box.
        f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0));
        auto* analysis = f.page.findChild<QCheckBox*>(QStringLiteral("cbUseAnalysis"));
        QVERIFY(analysis->isEnabled());
        // Unticking the box for A clears its analysis flag. When A's child is selected, the box
        // then shows as disabled.
        analysis->click();
        QVERIFY(!f.ById(0)->AnalysisTarget());
        f.Tree()->setCurrentItem(f.Tree()->topLevelItem(0)->child(0));
        QVERIFY(!analysis->isEnabled());
    }

    void categoryEditorConfirmsPendingEdits()
    {
        Fixture f;
        // The editor works on the book's categories directly, so each assertion reads the
        // categories after its step.
        TFrmEditCategory editor(nullptr, *f.book, f.prompts);
        QCOMPARE(editor.windowTitle(), QStringLiteral("費目カテゴリの編集"));
        editor.show();
        const TORZA_Categories& categories = f.book->Classifications().Categories();
        QCOMPARE(editor.List()->count(), categories.Count());
        editor.List()->setCurrentRow(1);
        // Confirm stays disabled until a field differs from the selected category.
        QVERIFY(!editor.ConfirmButton()->isEnabled());
        editor.NameEdit()->setText(QStringLiteral(" 別名 "));
        QVERIFY(editor.ConfirmButton()->isEnabled());
        // Moving it confirms the edit first.
        editor.MoveCurrent(true);
        QCOMPARE(categories.At(0).CatName(), std::string("別名"));
        QCOMPARE(editor.List()->currentRow(), 0);
        editor.CommentEdit()->setPlainText(QStringLiteral("説明"));
        // accept also commits the pending comment.
        editor.accept();
        QCOMPARE(categories.At(0).CatComment(), std::string("説明"));
        QVERIFY(f.book->Changed());

        // The colour dialog needs no book. It starts at strength 12, on a slider ranging from 2 to
        // 16.
        TfrmAutoDivColor colours;
        QCOMPARE(colours.windowTitle(), QStringLiteral("費目の自動配色"));
        QCOMPARE(colours.Strength(), 12);
        QCOMPARE(colours.StrengthBar()->minimum(), 2);
        QCOMPARE(colours.StrengthBar()->maximum(), 16);
    }
};

QTEST_MAIN(ClassificationPageTest)
#include "ClassificationPageTest.moc"
