/*
 * Keeps an ordered, owning list of spending categories. Lookups scan it linearly, by number or by
 * pointer. Add numbers a new category one past the largest number in use, while Append keeps a
 * stored number as given. Move and Take reorder or release entries in place, ChooserList turns the
 * list order into display names, and FillDefaults seeds four categories with fixed numbers.
 */
#include "core/OrzaCategory.h"

#include <algorithm>

namespace orza {

TORZA_Category* TORZA_Categories::FindById(int catId) const
{
    for (const auto& category : m_items) {
        if (category->CatId() == catId)
            return category.get();
    }
    return nullptr;
}

int TORZA_Categories::IndexOf(const TORZA_Category* category) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == category)
            return static_cast<int>(i);
    }
    return -1;
}

TORZA_Category& TORZA_Categories::Add(std::string catName, std::string catComment)
{
    // Starting one below kFirstId makes an empty list yield 100. With 100 and 105 in use, the new
    // category gets 106, so gaps left by removed categories are never refilled.
    int largest = kFirstId - 1;
    for (const auto& category : m_items)
        largest = std::max(largest, category->CatId());
    return Append(largest + 1, std::move(catName), std::move(catComment));
}

TORZA_Category& TORZA_Categories::Append(int catId, std::string catName, std::string catComment)
{
    m_items.push_back(
        std::make_unique<TORZA_Category>(catId, std::move(catName), std::move(catComment)));
    return *m_items.back();
}

std::vector<std::string> TORZA_Categories::ChooserList(bool withNone) const
{
    std::vector<std::string> names;
    // The one extra slot covers the optional kNoCategory entry.
    names.reserve(m_items.size() + 1);
    for (const auto& category : m_items)
        names.push_back(category->CatName());
    if (withNone)
        names.emplace_back(kNoCategory);
    return names;
}

void TORZA_Categories::FillDefaults(TORZA_Categories& categories)
{
    // The numbers 100 to 103 are written as given. ReadFrom calls this only when no category was
    // read, so they cannot clash with stored numbers.
    categories.Append(100, "固定枠",
                      "毎月または定期的に必ず発生する支出で、金額が固定で自分の努力では減らせないもの"
                      "（例：家賃、ローン、授業料、小遣い、プロバイダなど）");
    categories.Append(101, "やりくり枠",
                      "毎月必ず発生するが、努力次第で抑えられる支出（食費、光熱費、電話代等）");
    categories.Append(102, "特別枠",
                      "電化製品や不定期な医療費、冠婚葬祭等、生活に関連する支出だが毎月の収支とは別で"
                      "扱いたい特別な支出");
    categories.Append(103, "ゆとり枠",
                      "趣味や旅行など、生活に必須ではない、ゆとりのある生活のための支出");
}

void TORZA_Categories::Move(int from, int to)
{
    // The index to counts in the list as it stands after the removal. Moving from 0 to 2 in a list
    // of four leaves the item at position 2.
    auto item = std::move(m_items[static_cast<std::size_t>(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
}

std::unique_ptr<TORZA_Category> TORZA_Categories::Take(const TORZA_Category* category)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [category](const auto& item) { return item.get() == category; });
    // A category not in this list gives nullptr and changes nothing; otherwise ownership passes to
    // the caller and the list shrinks by one.
    if (it == m_items.end())
        return nullptr;
    std::unique_ptr<TORZA_Category> taken = std::move(*it);
    m_items.erase(it);
    return taken;
}

} // namespace orza
