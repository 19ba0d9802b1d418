/*
 * Gives each import test a new, empty book stored in a temporary folder, wired to local files,
 * scripted prompts and a fixed clock through BookServices. ImportFixture and ImportBytes each
 * return a fresh TORZA_ImportDoc on that book, and optionally report whether the load succeeded.
 * Reopen opens a second book object on the same folder, and Entries lists the book's non-header
 * items month by month. D and Yen turn dates and whole amounts into the book's day counts and
 * scaled Amount units.
 */
#pragma once
// A new, empty book in a temporary folder for the import tests, with scripted
// prompts and a clock fixed on 2024/03/20.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "import/UOrzaImport.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>

namespace orza::test {

inline double D(int year, int month, int day)
{
    return MonthDayCount(year, month, day);
}

inline Amount Yen(Amount units)
{
    return units * kAmountScale;
}

class ImportTestBook {
public:
    // The added 0.5 day places the clock halfway through 2024/03/20.
    ImportTestBook() : m_clock(MonthDayCount(2024, 3, 20) + 0.5)
    {
        // The last service is left null. Reopen passes the same services, so both book objects
        // share the files, prompts and clock.
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        m_book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard,
                                              services);
        m_book->Open();
        m_book->SetTrackChanges(true);
    }

    TORZA_Book& book() { return *m_book; }
    ScriptedPrompts& prompts() { return m_prompts; }
    LocalFileOps& files() { return m_files; }
    const std::filesystem::path& folder() const { return m_data.path(); }

    // A fresh import of the fixture file tests/fixtures/import/<name>.
    std::unique_ptr<TORZA_ImportDoc> ImportFixture(const std::string& name, bool* loaded = nullptr)
    {
        auto doc = std::make_unique<TORZA_ImportDoc>(*m_book);
        const bool ok = doc->LoadFile(FixturesDir() / "import" / name);
        if (loaded)
            *loaded = ok;
        return doc;
    }

    std::unique_ptr<TORZA_ImportDoc> ImportBytes(const std::string& fileName, const std::string& bytes,
                                                 bool* loaded = nullptr)
    {
        auto doc = std::make_unique<TORZA_ImportDoc>(*m_book);
        const bool ok = doc->LoadBytes(fileName, bytes);
        if (loaded)
            *loaded = ok;
        return doc;
    }

    // The same book opened again from its folder.
    std::unique_ptr<TORZA_Book> Reopen()
    {
        BookServices services{&m_files, &m_prompts, &m_clock, nullptr};
        // A second book object on the same folder, which sees only what was saved to disk.
        auto book = std::make_unique<TORZA_Book>(m_data.path(), "テスト", m_currencies, &m_clipboard,
                                                 services);
        book->Open();
        return book;
    }

    // Every entry of the book in month order.
    std::vector<const TORZA_Item*> Entries()
    {
        std::vector<const TORZA_Item*> list;
        // Month keys are collected first. The months are then fetched one by one with GetMonth,
        // and group headers are skipped.
        std::vector<TYearMonth> months;
        for (const auto& month : m_book->Months())
            months.push_back({month->Year(), month->Month()});
        for (TYearMonth ym : months) {
            if (const TORZA_Month* month = m_book->GetMonth(ym, false, true)) {
                for (const TORZA_Item* item : month->Items()) {
                    if (!item->IsGroupHeader())
                        list.push_back(item);
                }
            }
        }
        return list;
    }

private:
    TempDir m_data;
    LocalFileOps m_files;
    ScriptedPrompts m_prompts;
    FixedClock m_clock;
    TORZA_Currencies m_currencies;
    OwnedItems m_clipboard;
    // Members are destroyed in the reverse order they are declared, so the book is destroyed
    // before the files, prompts, clock, currencies and clipboard it was given.
    std::unique_ptr<TORZA_Book> m_book;
};

} // namespace orza::test
