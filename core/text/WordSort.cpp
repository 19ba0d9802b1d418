#include "core/text/WordSort.h"

#include "core/text/Utf8.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <string>

namespace orza {

namespace {

// One collator per thread: ucol_strcoll on a shared collator is thread-safe,
// but a private one also keeps the conversion buffers next to it.
class WordSortCollator {
public:
    WordSortCollator()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("ja", &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setStrength(m_collator, UCOL_QUATERNARY);
    }
    ~WordSortCollator()
    {
        if (m_collator != nullptr)
            ucol_close(m_collator);
    }
    WordSortCollator(const WordSortCollator&) = delete;
    WordSortCollator& operator=(const WordSortCollator&) = delete;

    int Compare(std::string_view a, std::string_view b)
    {
        std::size_t hyphensA = Prepare(a, m_a);
        std::size_t hyphensB = Prepare(b, m_b);
        int result = 0;
        if (m_collator != nullptr) {
            const UCollationResult r = ucol_strcoll(m_collator, m_a.data(), static_cast<int32_t>(m_a.size()),
                                                    m_b.data(), static_cast<int32_t>(m_b.size()));
            result = r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
        } else {
            result = m_a.compare(m_b) < 0 ? -1 : (m_a == m_b ? 0 : 1);
        }
        if (result != 0)
            return result;
        // Texts that differ only in hyphens or in what the collator ignores
        // must not collapse into one key ("1" and "-1" are different
        // balances): the one with fewer hyphens first, then code points.
        if (hyphensA != hyphensB)
            return hyphensA < hyphensB ? -1 : 1;
        PrepareKeepingHyphens(a, m_a);
        PrepareKeepingHyphens(b, m_b);
        return m_a == m_b ? 0 : (CodePointLess(m_a, m_b) ? -1 : 1);
    }

private:
    // Case-folded UTF-16 without hyphens; returns the number of hyphens left out.
    static std::size_t Prepare(std::string_view text, std::u16string& out)
    {
        return Convert(text, out, true);
    }

    static void PrepareKeepingHyphens(std::string_view text, std::u16string& out)
    {
        Convert(text, out, false);
    }

    static std::size_t Convert(std::string_view text, std::u16string& out, bool dropHyphens)
    {
        out.clear();
        std::size_t hyphens = 0;
        for (std::size_t pos = 0; pos < text.size();) {
            const char c = text[pos];
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                ++pos;
                if (c == '-') {
                    ++hyphens;
                    if (dropHyphens)
                        continue;
                }
                out.push_back(static_cast<char16_t>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte));
                continue;
            }
            const Utf8Step step = DecodeUtf8(text, pos);
            pos += step.size;
            const UChar32 cp = step.cp == kBadUtf8 ? 0xFFFD : u_foldCase(static_cast<UChar32>(step.cp), U_FOLD_CASE_DEFAULT);
            if (cp > 0xFFFF) {
                out.push_back(static_cast<char16_t>(U16_LEAD(cp)));
                out.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
            } else {
                out.push_back(static_cast<char16_t>(cp));
            }
        }
        return hyphens;
    }

    // Code point order of two UTF-16 texts (surrogates sort above the BMP).
    static bool CodePointLess(const std::u16string& a, const std::u16string& b)
    {
        const auto fix = [](char16_t u) {
            return static_cast<unsigned>(u >= 0xD800 ? (u >= 0xE000 ? u - 0x800 : u + 0x2000) : u);
        };
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return fix(a[i]) < fix(b[i]);
        return a.size() < b.size();
    }

    UCollator* m_collator = nullptr;
    std::u16string m_a;
    std::u16string m_b;
};

} // namespace

int CompareWordSort(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    thread_local WordSortCollator collator;
    return collator.Compare(a, b);
}

} // namespace orza
