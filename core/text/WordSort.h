#pragma once
// The locale word sort that orders the keyed maps of a book: Japanese
// collation on case-folded text with hyphens ("-") ignored. Numeric keys come
// out as 0, 1, -1, -1000000001, 2, -2, 3, -3. Texts equal but for hyphens are
// still different keys: the one with fewer hyphens comes first ("coop" just
// before "co-op", "1" just before "-1"). Only texts equal after case folding
// compare as 0.

#include <string_view>

namespace orza {

// <0, 0 or >0 like strcmp. UTF-8 arguments.
int CompareWordSort(std::string_view a, std::string_view b);

struct WordSortLess {
    bool operator()(std::string_view a, std::string_view b) const
    {
        return CompareWordSort(a, b) < 0;
    }
};

} // namespace orza
