#include "core/text/KanaWidth.h"

#include "core/text/Sjis.h"
#include "core/text/Utf8.h"

#include <array>
#include <cstddef>

namespace orza {

namespace {

constexpr std::size_t kResultLimit = 1024; // CP932 bytes

constexpr char32_t kHalfVoicedMark = 0xFF9E;     // ﾞ
constexpr char32_t kHalfSemiVoicedMark = 0xFF9F; // ﾟ
constexpr char32_t kFirstHalfKana = 0xFF66;      // ｦ
constexpr char32_t kLastHalfKana = 0xFF9D;       // ﾝ

// Full-width forms of the half-width katakana ｦ (U+FF66) to ﾝ (U+FF9D).
constexpr std::array<char32_t, kLastHalfKana - kFirstHalfKana + 1> kHalfToFullKana = {
    0x30F2,                                         // ｦ ヲ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,         // ｧｨｩｪｫ
    0x30E3, 0x30E5, 0x30E7, 0x30C3,                 // ｬｭｮｯ
    0x30FC,                                         // ｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,         // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,         // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD,         // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8,         // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,         // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB,         // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2,         // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                         // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED,         // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3,                                 // ﾜﾝ
};

struct Composed {
    char32_t base;
    char32_t composed;
};

// Katakana that are a base letter plus the voiced mark.
constexpr Composed kVoiced[] = {
    {0x30AB, 0x30AC}, {0x30AD, 0x30AE}, {0x30AF, 0x30B0}, {0x30B1, 0x30B2}, {0x30B3, 0x30B4}, // ガ行
    {0x30B5, 0x30B6}, {0x30B7, 0x30B8}, {0x30B9, 0x30BA}, {0x30BB, 0x30BC}, {0x30BD, 0x30BE}, // ザ行
    {0x30BF, 0x30C0}, {0x30C1, 0x30C2}, {0x30C4, 0x30C5}, {0x30C6, 0x30C7}, {0x30C8, 0x30C9}, // ダ行
    {0x30CF, 0x30D0}, {0x30D2, 0x30D3}, {0x30D5, 0x30D6}, {0x30D8, 0x30D9}, {0x30DB, 0x30DC}, // バ行
    {0x30A6, 0x30F4}, // ヴ
    {0x30EF, 0x30F7}, // ヷ
    {0x30F2, 0x30FA}, // ヺ
};

// Katakana that are a base letter plus the semi-voiced mark.
constexpr Composed kSemiVoiced[] = {
    {0x30CF, 0x30D1}, {0x30D2, 0x30D4}, {0x30D5, 0x30D7}, {0x30D8, 0x30DA}, {0x30DB, 0x30DD}, // パ行
};

// The katakana that have a hiragana counterpart (ァ..ヶ, ヴ ヵ ヶ included).
constexpr char32_t kFirstHiraganaKatakana = 0x30A1;
constexpr char32_t kLastHiraganaKatakana = 0x30F6;
constexpr char32_t kKatakanaToHiragana = 0x60;

bool HasHiragana(char32_t katakana)
{
    return katakana >= kFirstHiraganaKatakana && katakana <= kLastHiraganaKatakana;
}

char32_t Compose(char32_t base, char32_t mark)
{
    if (mark == kHalfVoicedMark) {
        for (const Composed& c : kVoiced)
            if (c.base == base)
                return c.composed;
    } else if (mark == kHalfSemiVoicedMark) {
        for (const Composed& c : kSemiVoiced)
            if (c.base == base)
                return c.composed;
    }
    return 0;
}

struct HalfForm {
    char32_t letter = 0; // 0: no half-width form
    char32_t mark = 0;   // ﾞ, ﾟ or 0
};

// Half-width forms of U+30A0..U+30FF.
struct HalfKanaTable {
    std::array<HalfForm, 0x60> forms{};

    HalfKanaTable()
    {
        for (std::size_t i = 0; i < kHalfToFullKana.size(); ++i)
            at(kHalfToFullKana[i]).letter = kFirstHalfKana + static_cast<char32_t>(i);
        for (const Composed& c : kVoiced)
            at(c.composed) = {at(c.base).letter, kHalfVoicedMark};
        for (const Composed& c : kSemiVoiced)
            at(c.composed) = {at(c.base).letter, kHalfSemiVoicedMark};
        at(0x30FB).letter = 0xFF65; // ・ ･
    }

    HalfForm& at(char32_t katakana) { return forms[katakana - 0x30A0]; }
    const HalfForm& at(char32_t katakana) const { return forms[katakana - 0x30A0]; }
};

const HalfKanaTable& HalfKana()
{
    static const HalfKanaTable table;
    return table;
}

// Full-width characters outside the katakana block that have a half-width
// form CP932 can hold.
char32_t HalfWidthOf(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)
        return cp - 0xFEE0; // ！..～, ＼ included
    switch (cp) {
    case 0x3000: return 0x20;   // ideographic blank
    case 0xFFE5: return 0x5C;   // ￥: the yen of CP932 files is byte 0x5C
    case 0x2018:                // ‘
    case 0x2019: return 0x27;   // ’
    case 0x201C:                // “
    case 0x201D: return 0x22;   // ”
    case 0x3001: return 0xFF64; // 、
    case 0x3002: return 0xFF61; // 。
    case 0x300C: return 0xFF62; // 「
    case 0x300D: return 0xFF63; // 」
    case 0x309B: return kHalfVoicedMark;     // ゛
    case 0x309C: return kHalfSemiVoicedMark; // ゜
    default: return 0;
    }
}

template <typename MapFn>
std::string MapCodePoints(std::string_view utf8, MapFn&& map)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = DecodeUtf8(utf8, pos);
        if (step.cp == kBadUtf8) {
            out.push_back(utf8[pos]); // not ours to repair; ToSjis turns it into "?"
            ++pos;
            continue;
        }
        pos += map(step.cp, utf8, pos + step.size, out) + step.size;
    }
    return out;
}

} // namespace

std::string ToHiragana(std::string_view utf8)
{
    // Half-width katakana turn into hiragana as well (with a following ﾞ or ﾟ
    // folded in), so that a word typed in either width normalises alike.
    std::string out = MapCodePoints(utf8, [](char32_t cp, std::string_view text, std::size_t next, std::string& o) -> std::size_t {
        if (HasHiragana(cp)) {
            AppendUtf8(o, cp - kKatakanaToHiragana);
            return 0;
        }
        if (cp >= kFirstHalfKana && cp <= kLastHalfKana) {
            const char32_t full = kHalfToFullKana[cp - kFirstHalfKana];
            if (HasHiragana(full)) {
                if (next < text.size()) {
                    const Utf8Step mark = DecodeUtf8(text, next);
                    const char32_t composed = Compose(full, mark.cp);
                    if (composed != 0 && HasHiragana(composed)) {
                        AppendUtf8(o, composed - kKatakanaToHiragana);
                        return mark.size;
                    }
                }
                AppendUtf8(o, full - kKatakanaToHiragana);
                return 0;
            }
        }
        AppendUtf8(o, cp);
        return 0;
    });
    return TruncateCp932(out, kResultLimit);
}

std::string ToHalfWidth(std::string_view utf8)
{
    const HalfKanaTable& kana = HalfKana();
    std::string out = MapCodePoints(utf8, [&](char32_t cp, std::string_view, std::size_t, std::string& o) -> std::size_t {
        if (cp >= 0x30A0 && cp <= 0x30FF) {
            const HalfForm& form = kana.at(cp);
            if (form.letter != 0) {
                AppendUtf8(o, form.letter);
                if (form.mark != 0)
                    AppendUtf8(o, form.mark);
                return 0;
            }
        }
        const char32_t half = HalfWidthOf(cp);
        AppendUtf8(o, half != 0 ? half : cp);
        return 0;
    });
    return TruncateCp932(out, kResultLimit);
}

} // namespace orza
