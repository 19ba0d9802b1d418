// What a book does to things that outlive it or span its months: the shared
// clipboard, and the recorded range that decides which months the next
// opening reads.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/Prompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orza {
namespace {

class BookLifecycleTest : public ::testing::Test {
protected:
    std::unique_ptr<TORZA_Book> MakeBook(const std::string& name)
    {
        BookServices services{&m_files, nullptr, &m_clock, nullptr};
        auto book = std::make_unique<TORZA_Book>(m_data.path(), name, m_currencies, &m_clipboard, services);
        EXPECT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        book->SetTrackChanges(true);
        return book;
    }
    // A copy of an entry of the book, as the grid's copy command makes one.
    TORZA_Item* CopyOf(TORZA_Book& book)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetAccount(book.Accounts().First());
        item->SetExpenseAmount(100 * kAmountScale);
        m_clipboard.Add(item.get());
        return item.release();
    }

    test::TempDir m_data;
    LocalFileOps m_files;
    FixedClock m_clock{MonthDayCount(2026, 12, 12)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

TEST_F(BookLifecycleTest, ClosingABookTakesOnlyItsOwnCopiesOffTheClipboard)
{
    auto first = MakeBook("一冊目");
    auto second = MakeBook("二冊目");
    CopyOf(*first);
    TORZA_Item* kept = CopyOf(*second);
    CopyOf(*first);
    first.reset();
    ASSERT_EQ(m_clipboard.Count(), 1);
    EXPECT_EQ(m_clipboard[0], kept);
    EXPECT_EQ(m_clipboard[0]->Account(), second->Accounts().First());
}

TEST_F(BookLifecycleTest, RecordedRangeOnlyGrowsBackwardsAndNeverCollapses)
{
    auto book = MakeBook("範囲");
    book->SetCurrentMonth({2026, 12});
    for (TYearMonth ym : {TYearMonth{2026, 3}, TYearMonth{2026, 9}}) {
        book->GetMonth(ym, true)->SetDayNote(1, "データ");
        book->RequestSave(ym);
    }
    ASSERT_EQ(book->Save(false), Mr::Yes);
    EXPECT_EQ(book->RecordedStart(), (TYearMonth{2026, 3}));
    EXPECT_EQ(book->RecordedEnd(), (TYearMonth{2026, 9}));

    // An import reaching further back moves the start only.
    book->ExtendRecordedStart({2025, 11});
    EXPECT_EQ(book->RecordedStart(), (TYearMonth{2025, 11}));
    EXPECT_EQ(book->RecordedEnd(), (TYearMonth{2026, 9}));

    // Emptying every month keeps the range, so no stored month can fall
    // outside the next opening.
    for (TYearMonth ym : {TYearMonth{2026, 3}, TYearMonth{2026, 9}}) {
        book->GetMonth(ym)->SetDayNote(1, "");
        book->RequestSave(ym);
    }
    ASSERT_EQ(book->Save(false), Mr::Yes);
    auto reopened = MakeBook("範囲");
    EXPECT_TRUE(reopened->RecordedStart().IsSet());
    EXPECT_LE(reopened->RecordedStart(), (TYearMonth{2026, 3}));
    EXPECT_GE(reopened->RecordedEnd(), (TYearMonth{2026, 9}));
}

} // namespace
} // namespace orza
