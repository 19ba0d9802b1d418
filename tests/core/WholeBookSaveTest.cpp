// Saving many months at once: their files are built together, several at a
// time, and written in one batch.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace orza {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

const TYearMonth kFirst{2005, 1};
constexpr int kMonths = 40;

class WholeBookSaveTest : public ::testing::Test {
protected:
    std::unique_ptr<TORZA_Book> MakeBook()
    {
        return std::make_unique<TORZA_Book>(m_data.path(), "家計簿", m_currencies, &m_clipboard,
                                            BookServices{&m_files, &m_prompts, &m_clock, nullptr});
    }
    std::filesystem::path Folder() const { return m_data.path() / "家計簿"; }

    void AddEntry(TORZA_Book& book, TYearMonth ym, int day, const std::string& shop, Amount yen)
    {
        auto item = std::make_unique<TORZA_Item>(&m_currencies);
        item->SetDate(MonthDayCount(ym.year, ym.month, day));
        item->SetShop(shop);
        item->SetExpenseAmount(yen * kAmountScale);
        item->SetAccount(book.Accounts().First());
        book.Insert(nullptr, std::move(item));
    }

    TempDir m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock{MonthDayCount(2008, 4, 20)};
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard{&m_currencies};
};

// Each month's file gets that month's bytes, with its balances carried
// through the months before it; a damaged month in the middle is reported
// and left as it is without keeping the others from the disk; a month left
// with nothing loses its file; no temporary file stays behind.
TEST_F(WholeBookSaveTest, EveryMonthGetsItsOwnFileAndADamagedOneStaysAsItWas)
{
    const TYearMonth kDamaged = kFirst.Plus(17);
    const TYearMonth kNoteOnly = kFirst.Plus(25);
    {
        auto book = MakeBook();
        ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
        book->SetTrackChanges(true);
        for (int m = 0; m < kMonths; ++m) {
            const TYearMonth ym = kFirst.Plus(m);
            if (ym == kNoteOnly) {
                book->GetMonth(ym, true)->SetDayNote(2, "メモだけ");
                book->RequestSave(ym);
                continue;
            }
            AddEntry(*book, ym, 3, "店" + std::to_string(m), 100 + m);
            AddEntry(*book, ym, 9, "八百屋", 7);
        }
        ASSERT_EQ(book->Save(false), Mr::Yes);
    }
    const std::string damaged = "garbage\x81\r\n<Other/>";
    WriteFileBytes(Folder() / TORZA_Month::FileName(kDamaged.year, kDamaged.month), damaged);

    auto book = MakeBook();
    ASSERT_EQ(book->Open(), TORZA_Book::OpenResult::Opened);
    book->SetTrackChanges(true);
    book->LoadMonths(kFirst, kFirst.Plus(kMonths - 1));
    // An entry early on changes the balances of every month after it.
    AddEntry(*book, kFirst, 1, "最初", 1000);
    TORZA_Month* broken = book->GetMonth(kDamaged);
    ASSERT_TRUE(broken->FileUnreadable());
    auto stray = std::make_unique<TORZA_Item>(&m_currencies);
    stray->SetDate(MonthDayCount(kDamaged.year, kDamaged.month, 2));
    stray->SetAccount(book->Accounts().First());
    broken->Append(std::move(stray));
    book->GetMonth(kNoteOnly)->SetDayNote(2, "");
    for (int m = 0; m < kMonths; ++m)
        book->RequestSave(kFirst.Plus(m));

    EXPECT_EQ(book->Save(false), Mr::Cancel);
    EXPECT_NE(book->LastSaveError().find(broken->FileName()), std::string::npos);
    EXPECT_EQ(ReadFileBytes(Folder() / broken->FileName()), damaged);
    EXPECT_FALSE(std::filesystem::exists(Folder() / TORZA_Month::FileName(kNoteOnly.year, kNoteOnly.month)));

    int written = 0;
    for (int m = 0; m < kMonths; ++m) {
        const TYearMonth ym = kFirst.Plus(m);
        if (ym == kDamaged || ym == kNoteOnly)
            continue;
        const TORZA_Month* month = book->GetMonth(ym, false, false);
        ASSERT_NE(month, nullptr);
        EXPECT_FALSE(month->Modified()) << month->FileName();
        MonthFileAction alone;
        ASSERT_TRUE(month->BuildFile(*book, alone));
        EXPECT_EQ(ReadFileBytes(Folder() / month->FileName()), alone.bytes) << month->FileName();
        ++written;
    }
    EXPECT_EQ(written, kMonths - 2);
    for (const FolderEntry& entry : m_files.ListFolder(Folder()))
        EXPECT_EQ(entry.name.substr(entry.name.size() - 4), ".oza") << entry.name;
}

} // namespace
} // namespace orza
