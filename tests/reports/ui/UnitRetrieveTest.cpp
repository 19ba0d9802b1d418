// The search window: a keyword search with its table and totals, a bulk
// change of classification with its undo, and the label search.

#include "core/OrzaClassification.h"
#include "platform/qt/HtmlGrid.h"
#include "reports/ui/UnitRetrieve.h"
#include "support/MemoryClipboard.h"
#include "support/TestBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace orza;
using namespace orza::test;

namespace {

double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

// Same scaling as in the report test: whole yen times kAmountScale.
Amount Yen(long long units)
{
    return static_cast<Amount>(units) * kAmountScale;
}

struct Fixture {
    // The window is built in the initializer list after tb, and it is declared after clipboard, so
    // both exist when its constructor receives their addresses.
    Fixture() : tb(D(2024, 6, 15)), window(*tb.book, &tb.prompts, &clipboard)
    {
        TORZA_Classifications& table = tb.book->Classifications();
        table.Clear();
        table.CreateAt("食費", 1, PlaceMode::LastChild, nullptr);
        table.CreateAt("交通費", 2, PlaceMode::LastChild, nullptr);
        table.RecomputeLevels();
        tb.AddEntry(D(2024, 4, 10), "カフェ", "コーヒー", Yen(400), 1);
        tb.AddEntry(D(2024, 5, 10), "駅", "切符", Yen(200), 2);
        tb.AddEntry(D(2024, 5, 12), "喫茶", "珈琲とケーキ", Yen(900), 1);
        // Bind runs only after the classifications and entries have been added to the book.
        window.Bind();
    }

    // Gathers one column's html from every grid row, including the totals row that ends the table.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < window.Source().RowCount(); ++row)
            texts << QString::fromStdString(window.Source().Cell(row, column).html);
        return texts;
    }

    TestBook tb;
    MemoryClipboard clipboard;
    TfrmRetrieve window;
};

} // namespace

class UnitRetrieveTest : public QObject {
    Q_OBJECT

private slots:
    void keywordSearchFillsTheTableWithTotals()
    {
        Fixture f;
        f.window.show();
        QCOMPARE(f.window.windowTitle(), QStringLiteral("家計簿の検索・集計"));
        // The hiragana "こーひー" still finds the katakana "コーヒー", and "or" joins it with the "ケーキ"
        // match.
        f.window.SearchText()->setText(QStringLiteral("こーひー or ケーキ"));
        f.window.Run();
        QCOMPARE(f.Column(kRetContent),
                 (QStringList{QStringLiteral("コーヒー"), QStringLiteral("珈琲とケーキ"), QStringLiteral("■合計(JPY)■")}));
        QCOMPARE(f.Column(kRetDate).front(), QStringLiteral("2024/4/10"));
        // The expense column of the totals row adds the two hits: 400 + 900 = 1,300.
        QCOMPARE(f.Column(kRetExpense).back(), QStringLiteral("1,300"));
        QCOMPARE(f.Column(kRetClassification).front(), QStringLiteral("食費"));
        QVERIFY(f.window.Bundle()->isEnabled());

        // The combo index is taken straight from the SortKind value, so the combo's order has to
        // follow the enum's order.
        f.window.SortKindBox()->setCurrentIndex(static_cast<int>(SortKind::ExpenseDescending));
        f.window.Run();
        // Sorting by expense, largest first, puts the 900 entry ahead of the 400 one.
        QCOMPARE(f.Column(kRetContent).front(), QStringLiteral("珈琲とケーキ"));
    }

    void bulkClassificationChangeIsUndoneAsOneStep()
    {
        Fixture f;
        f.window.show();
        f.window.SearchText()->setText(QStringLiteral("駅 or カフェ"));
        f.window.Run();
        QCOMPARE(f.window.Result().Items().size(), std::size_t{2});
        int changed = 0;
        f.window.OnEntriesChanged = [&] { ++changed; };
        // Every classification choice answers key 2, and the scripted Yes confirms the change.
        f.window.OnChooseClassification = [](const QRect&) { return 2; };
        f.window.SelectRows({0, 1});
        f.tb.prompts.AnswerDialog(Mr::Yes);
        f.window.PerformAction(8); // "費目の一括変更"
        QCOMPARE(QString::fromStdString(f.tb.prompts.texts().back()), QStringLiteral("費目を一括変更しました。"));
        QCOMPARE(f.Column(kRetClassification).mid(0, 2), (QStringList{QStringLiteral("交通費"), QStringLiteral("交通費")}));
        // Both rows change, yet the entries-changed callback fires only once.
        QCOMPARE(changed, 1);

        f.window.PerformAction(19); // "元に戻す"
        // Undo returns the April row to food. The May row was already transport before the change.
        QCOMPARE(f.Column(kRetClassification).mid(0, 2), (QStringList{QStringLiteral("食費"), QStringLiteral("交通費")}));

        // Without a selection an action is refused with a message.
        f.window.SelectRows({});
        // With no rows selected, the action is refused with the message checked below, not run.
        f.window.PerformAction(6);
        QCOMPARE(QString::fromStdString(f.tb.prompts.texts().back()), QString::fromUtf8(kNoSelectionMessage));
    }

    void labelSearchAndDetailMode()
    {
        Fixture f;
        TORZA_Label* label = f.tb.book->Labels().Obtain("仕事");
        TORZA_Item* ticket = f.tb.AddEntry(D(2024, 5, 20), "駅", "出張", Yen(1500), 2);
        ticket->Labels().Add(label);
        // Only the new trip entry carries the label, so exactly one item is found.
        f.window.SearchLabel(label->LabelId());
        QCOMPARE(f.window.Result().Items().size(), std::size_t{1});
        // The content cell shows the label as a link ending in "仕事</a>".
        QVERIFY(f.Column(kRetContent).front().contains(QStringLiteral("仕事</a>")));

        TfrmRetrieve detail(*f.tb.book, &f.tb.prompts, &f.clipboard);
        // Over May, for classification 1, only the cake entry matches. The ticket and the trip
        // belong to classification 2.
        detail.ShowDetail(D(2024, 5, 1), D(2024, 5, 31), {1}, "食費", false);
        QCOMPARE(detail.windowTitle(), QStringLiteral("明細"));
        QCOMPARE(detail.Result().Items().size(), std::size_t{1});
        QCOMPARE(detail.DivisionText()->text(), QStringLiteral("食費"));
    }
};

QTEST_MAIN(UnitRetrieveTest)
#include "UnitRetrieveTest.moc"
