// The day memo window on the offscreen platform: typing memos that are kept
// with the month (characters the book cannot hold fitted as typed), moving
// between days and months, deleting, jumping, the column switches, the
// search dialog and the export.

#include "core/OrzaBook/OrzaBook.h"
#include "core/UOrzaMonth.h"
#include "core/text/Sjis.h"
#include "ledger/DayMemo.h"
#include "ledger/ui/FrmMemo.h"
#include "ledger/ui/FrmSearch.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestBook.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <sstream>

using namespace orza;

namespace {

// Every date in this file falls in 2024, so D(3, 15) is 15 March 2024.
double D(int month, int day)
{
    return MonthDayCount(2024, month, day);
}

struct Fixture : test::TestBook {
    std::unique_ptr<TfrmMemo> window;
    std::vector<std::tuple<int, int, int>> jumps;

    // The working range is February to March 2024, and both months exist before the window opens.
    // The change flag is cleared, and the window is shown on 15 March.
    Fixture() : TestBook(D(3, 15))
    {
        book->SetWorkingRange({2024, 2}, {2024, 3});
        book->GetMonth({2024, 2}, true);
        book->GetMonth({2024, 3}, true);
        book->SetChanged(false);
        window = std::make_unique<TfrmMemo>(*book, &prompts, nullptr, nullptr);
        // Each jump the window asks for is recorded as (year, month, day), so the test can check
        // what it reported.
        window->OnJump = [this](int y, int m, int d) { jumps.emplace_back(y, m, d); };
        window->resize(800, 500);
        window->show();
        window->ShowMonthAndDay(2024, 3, 15);
    }

    // Selecting all and then inserting replaces the whole text the way typing would, so the window
    // sees the editor as modified.
    void Type(QPlainTextEdit* editor, const QString& text)
    {
        editor->setFocus();
        editor->selectAll();
        editor->insertPlainText(text);
    }

    // The result is dereferenced, so this is only used for February and March, which the fixture
    // created.
    TORZA_Month& Month(int month) { return *book->GetMonth({2024, month}, false, true); }
};

} // namespace

class FrmMemoTest : public QObject {
    Q_OBJECT

private slots:
    void memosAreKeptWithTheMonthAsShown()
    {
        Fixture f;
        QCOMPARE(f.window->MonthLabel()->text(), QStringLiteral("2024年 3月"));
        QCOMPARE(f.window->DayPane()->title(), QStringLiteral("2024年3月15日のメモ"));
        QVERIFY(!f.window->DeleteButton()->isEnabled());

        // A character the book files cannot hold becomes "?" as it is saved,
        // and the editor then shows what was kept.
        f.Type(f.window->MemoEditor(), QStringLiteral("映画😀\n二行目"));
        f.Type(f.window->PreEditor(), QStringLiteral("★給料"));
        QVERIFY(f.window->Modified());
        // Moving to another day stores the edited one and marks the book changed. The line break
        // typed as \n is stored as \r\n.
        f.window->LoadDay(16);
        QVERIFY(f.book->Changed());
        QCOMPARE(f.Month(3).DayNote(15), std::string("映画?\r\n二行目"));
        QCOMPARE(f.Month(3).DayNoteBefore(15), std::string("★給料"));
        f.window->LoadDay(15);
        // Reloading day 15 shows what was stored, with \n line breaks again, and enables Delete
        // now that the day has a memo.
        QCOMPARE(f.window->MemoEditor()->toPlainText(), QStringLiteral("映画?\n二行目"));
        QVERIFY(f.window->DeleteButton()->isEnabled());
        // The pre-memo's mark has its own column, or stands before the
        // headline when it has none.
        QCOMPARE(QString::fromStdString(f.window->ListSource().Rows()[14].cells[1]),
                 QStringLiteral("<a href=\"給料\">★</a>"));
        QCOMPARE(QString::fromStdString(f.window->ListSource().Rows()[14].cells[2]), QStringLiteral("映画?"));
        f.window->SetPreSeparate(false);
        QCOMPARE(QString::fromStdString(f.window->ListSource().Rows()[14].cells[2]),
                 QStringLiteral("<a href=\"給料\">★</a>映画?"));

        QCOMPARE(f.book->Save(false), Mr::Yes);
        // The window is destroyed before Reopen, so it never outlives the book it was built on.
        f.window.reset();
        f.Reopen();
        QCOMPARE(f.book->GetMonth({2024, 3}, false, true)->DayNote(15), std::string("映画?\r\n二行目"));
    }

    void deletingJumpingAndMonths()
    {
        Fixture f;
        // The day gets both a main note and an after-note, so the test can show that Delete clears
        // only the first.
        f.Month(3).SetDayNote(15, "日記");
        f.Month(3).SetDayNoteAfter(15, "◎後");
        f.Month(2).SetDayNote(20, "二月");
        f.window->ShowMonthAndDay(2024, 3, 15);

        // The queued Yes answers the delete question. The main note is cleared and the after-note
        // is kept.
        f.prompts.AnswerDialog(Mr::Yes);
        QTest::mouseClick(f.window->DeleteButton(), Qt::LeftButton);
        QCOMPARE(f.prompts.texts().back(), std::string(kMemoDeleteQuestion));
        QCOMPARE(f.Month(3).DayNote(15), std::string());
        QCOMPARE(f.Month(3).DayNoteAfter(15), std::string("◎後"));

        // Jump reports the day now shown through OnJump, exactly once.
        f.window->Jump();
        QCOMPARE(f.jumps.size(), std::size_t{1});
        QCOMPARE(f.jumps.back(), std::make_tuple(2024, 3, 15));

        // Ctrl+Left moves to February and selects day 20, the day there that has a memo.
        QTest::keyClick(f.window.get(), Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(f.window->Session().Month(), (TYearMonth{2024, 2}));
        QCOMPARE(f.window->Session().Day(), 20);
        // In February, the first month of the range, Ctrl+B beeps once and leaves the month as it
        // is. Ctrl+N then moves on to March.
        QTest::keyClick(f.window.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(f.prompts.beeps(), 1);
        QCOMPARE(f.window->Session().Month(), (TYearMonth{2024, 2}));
        QTest::keyClick(f.window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(f.window->Session().Month(), (TYearMonth{2024, 3}));
    }

    void columnSwitchesOfThePreAndPostMemo()
    {
        // A new book shows the pre-memo in its own column, the post-memo not.
        Fixture f;
        // Column 1 holds the pre-memo and column 3 the post-memo. Each label offers the switch
        // opposite to the current state.
        QVERIFY(!f.window->List()->isColumnHidden(1));
        QVERIFY(f.window->PreLabel()->text().contains(QStringLiteral("別カラムにしない")));
        QVERIFY(f.window->List()->isColumnHidden(3));
        QVERIFY(f.window->PostLabel()->text().contains(QStringLiteral("別カラムで表示")));
        f.window->SetPreSeparate(false);
        QVERIFY(f.window->List()->isColumnHidden(1));
        QVERIFY(f.window->PreLabel()->text().contains(QStringLiteral("別カラムで表示")));
        f.window->SetPostSeparate(true);
        QVERIFY(!f.window->List()->isColumnHidden(3));
        QVERIFY(f.window->PostLabel()->text().contains(QStringLiteral("別カラムにしない")));
    }

    void searchTellsTheWindowEachDayFound()
    {
        Fixture f;
        f.Month(2).SetDayNote(3, "映画の日");
        f.Month(3).SetDayNote(9, "また映画");
        TfrmSearch search(*f.book, &f.prompts);
        std::vector<std::pair<int, int>> found;
        search.OnFound = [&](int, int month, int day) { found.emplace_back(month, day); };
        // The search button stays disabled until a word is entered.
        QVERIFY(!search.SearchButton()->isEnabled());
        search.SearchWord()->setText(QStringLiteral("映画"));
        QVERIFY(search.SearchButton()->isEnabled());
        // Search finds 3 February. Next finds 9 March, and a second Next reports kMemoNotFound and
        // disables itself. The days arrive in date order.
        QTest::mouseClick(search.SearchButton(), Qt::LeftButton);
        QVERIFY(search.NextButton()->isEnabled());
        QTest::mouseClick(search.NextButton(), Qt::LeftButton);
        QTest::mouseClick(search.NextButton(), Qt::LeftButton);
        QCOMPARE(found, (std::vector<std::pair<int, int>>{{2, 3}, {3, 9}}));
        QCOMPARE(f.prompts.texts().back(), std::string(kMemoNotFound));
        QVERIFY(!search.NextButton()->isEnabled());
    }

    void exportWritesShiftJisCsv()
    {
        Fixture f;
        f.Month(3).SetDayNote(5, "カンマ, \"引用\"");
        const std::filesystem::path target = f.data.path() / "memo.csv";
        // The queued No answers the export's question, and the queued text supplies the target
        // path.
        f.prompts.AnswerDialog(Mr::No);
        f.prompts.AnswerText(target.string());
        f.window->Export();
        QCOMPARE(f.prompts.texts().back(), std::string(kMemoExported));
        std::ifstream in(target, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The file is Shift JIS and each field is quoted. Inner quotes are doubled, the comma
        // stays inside its field, and the line ends with \r\n.
        QCOMPARE(FromSjis(bytes.str()), std::string("\"2024/03/05\",\"カンマ, \"\"引用\"\"\"\r\n"));

        // Once the only memo is cleared, the export stops with kMemoNothingToExport.
        f.Month(3).SetDayNote(5, "");
        f.prompts.AnswerDialog(Mr::No);
        f.window->Export();
        QCOMPARE(f.prompts.texts().back(), std::string(kMemoNothingToExport));
    }
};

QTEST_MAIN(FrmMemoTest)
#include "FrmMemoTest.moc"
