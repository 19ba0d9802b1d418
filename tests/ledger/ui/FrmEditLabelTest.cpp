// The label editor on the offscreen platform: the list and its selection by
// mouse, the buttons that follow the selection, renames and deletions that
// reach the book at once, and the result read after OK.

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LabelCommands.h"
#include "ledger/ui/FrmEditLabel.h"
#include "platform/Help.h"
#include "support/TestBook.h"
#include "support/RecordingHelp.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace orza;

namespace {

// TestBook supplies the book and the prompts. The fixture adds a help recorder and the dialog
// opened on that book.
struct Fixture : test::TestBook {
    RecordingHelp help;
    std::unique_ptr<TFrmEditLabel> dialog;

    // The dialog opens for an entry carrying ToDo and お得.
    Fixture() : TestBook(MonthDayCount(2024, 3, 15))
    {
        // Default labels are created only when the book has none, so the names looked up below
        // exist.
        if (book->Labels().Empty())
            book->Labels().CreateDefaults();
        TORZA_Labels entryLabels(&book->Labels());
        entryLabels.Add(book->Labels().FindByName("お得"));
        entryLabels.Add(book->Labels().FindByName("ToDo"));
        dialog = std::make_unique<TFrmEditLabel>(nullptr, *book, entryLabels, &prompts, &help);
        dialog->show();
    }

    // Dereferences the lookup without a check, so use it only for names that exist.
    int Id(const char* name) const { return book->Labels().FindByName(name)->LabelId(); }
    QListWidget* List() const { return dialog->LabelList(); }
    QListWidgetItem* Item(const QString& name) const
    {
        // Returns null when no row has exactly this text, which is how the tests check removals.
        const auto found = List()->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    void Click(const QString& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QListWidgetItem* item = Item(name);
        QVERIFY2(item, qPrintable(name));
        // Clicks the centre of the item's rectangle inside the viewport, so modifiers select the
        // way a real mouse would.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, modifiers,
                          List()->visualItemRect(item).center());
    }
    QStringList Names() const
    {
        QStringList names;
        for (int row = 0; row < List()->count(); ++row)
            names << List()->item(row)->text();
        return names;
    }
    // Which of clear, rename and delete are enabled.
    QList<bool> Buttons() const
    {
        return {dialog->ClearButton()->isEnabled(), dialog->RenameButton()->isEnabled(),
                dialog->DeleteButton()->isEnabled()};
    }
};

} // namespace

class FrmEditLabelTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheLabelsByNameWithTheEntrysSelected()
    {
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("タグの選択・編集"));
        QStringList expected;
        // The dialog is expected to list the labels in LabelsByName order.
        for (const TORZA_Label* label : LabelsByName(*f.book))
            expected << QString::fromStdString(label->Name());
        QCOMPARE(f.Names(), expected);
        QCOMPARE(f.Names().size(), 9);
        QCOMPARE(f.List()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // In the list's order, not the entry's.
        const std::vector<int> both = f.Names().indexOf("ToDo") < f.Names().indexOf("お得")
                                          ? std::vector<int>{f.Id("ToDo"), f.Id("お得")}
                                          : std::vector<int>{f.Id("お得"), f.Id("ToDo")};
        QCOMPARE(f.dialog->SelectedLabelIds(), both);
        // With two labels selected, only clear is enabled. Rename and delete need exactly one.
        QCOMPARE(f.Buttons(), (QList<bool>{true, false, false}));
    }

    void buttonsFollowTheSelection()
    {
        Fixture f;
        // Clear empties the selection and disables all three buttons.
        QTest::mouseClick(f.dialog->ClearButton(), Qt::LeftButton);
        QVERIFY(f.dialog->SelectedLabelIds().empty());
        QCOMPARE(f.Buttons(), (QList<bool>{false, false, false}));
        f.Click("重要");
        QCOMPARE(f.dialog->SelectedLabelIds(), std::vector<int>{f.Id("重要")});
        QCOMPARE(f.Buttons(), (QList<bool>{true, true, true}));
        // Ctrl adds 無駄, and with two selected again only clear is enabled.
        f.Click("無駄", Qt::ControlModifier);
        QCOMPARE(f.dialog->SelectedLabelIds().size(), std::size_t(2));
        QCOMPARE(f.Buttons(), (QList<bool>{true, false, false}));
        QTest::mouseClick(f.dialog->findChild<QPushButton*>("btnHelp"), Qt::LeftButton);
        QCOMPARE(f.help.opened(), std::vector<int>{kHelpEditLabel});
    }

    void renameReachesTheBookAndTheResultAfterOk()
    {
        Fixture f;
        f.Click("ToDo");
        const int id = f.Id("ToDo");

        // A taken name is refused.
        f.prompts.AnswerText("重要");
        QTest::mouseClick(f.dialog->RenameButton(), Qt::LeftButton);
        QCOMPARE(f.prompts.texts().back(), std::string(kDuplicateLabelNameError));
        QVERIFY(f.Item("ToDo"));
        QVERIFY(!f.dialog->LabelsChanged());

        // Spaces and commas become underscores, so "a b,c" is stored as "a_b_c".
        f.prompts.AnswerText("a b,c");
        QTest::mouseClick(f.dialog->RenameButton(), Qt::LeftButton);
        // The rename reaches the book before OK, and the renamed row stays selected.
        QCOMPARE(f.book->Labels().FindById(id)->Name(), std::string("a_b_c"));
        QVERIFY(f.Item("a_b_c"));
        QVERIFY(!f.Item("ToDo"));
        QVERIFY(f.Item("a_b_c")->isSelected());
        QVERIFY(f.dialog->LabelsChanged());
        QVERIFY(f.book->Changed());

        // After OK, the selection read from the dialog is the renamed label plus お得.
        f.Click("お得", Qt::ControlModifier);
        QTest::mouseClick(f.dialog->OkButton(), Qt::LeftButton);
        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        const std::vector<int> chosen = f.dialog->SelectedLabelIds();
        QCOMPARE(chosen.size(), std::size_t(2));
        QVERIFY(std::find(chosen.begin(), chosen.end(), id) != chosen.end());
    }

    void deletionStaysWhenTheDialogIsCancelled()
    {
        Fixture f;
        f.Click("お得");
        const int id = f.Id("お得");
        // With No, both the label and its row stay.
        f.prompts.AnswerDialog(Mr::No);
        QTest::mouseClick(f.dialog->DeleteButton(), Qt::LeftButton);
        QVERIFY(f.Item("お得"));
        QVERIFY(!f.book->Labels().FindById(id)->Deleted());

        f.prompts.AnswerDialog(Mr::Yes);
        // Yes removes the row, leaving 8 rows, and drops it from the selection.
        QTest::mouseClick(f.dialog->DeleteButton(), Qt::LeftButton);
        QVERIFY(!f.Item("お得"));
        QCOMPARE(f.Names().size(), 8);
        QCOMPARE(f.Buttons(), (QList<bool>{false, false, false}));
        // Cancel does not undo the deletion. The label stays flagged as deleted in the book, which
        // is marked changed.
        QTest::mouseClick(f.dialog->CancelButton(), Qt::LeftButton);
        QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
        QVERIFY(f.dialog->LabelsChanged());
        QVERIFY(f.book->Labels().FindById(id)->Deleted());
        QVERIFY(f.book->Changed());
    }
};

QTEST_MAIN(FrmEditLabelTest)
#include "FrmEditLabelTest.moc"
