/*
 * Keeps the open books as a vector of window and book pairs. An index is a position in that vector
 * and shifts down after Delete, so it must be looked up again after a removal. Lookups are linear,
 * and an index out of range gives nullptr.
 */
#include "books/FormList.h"

namespace orza {

void TORZA_FormList::Add(std::unique_ptr<BookWindow> window, TORZA_Book* book)
{
    m_forms.push_back(Form{std::move(window), book});
}

int TORZA_FormList::IndexOfBook(const TORZA_Book* book) const
{
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        if (m_forms[i].book == book)
            return static_cast<int>(i);
    }
    return -1;
}

int TORZA_FormList::IndexOfWindow(const BookWindow* window) const
{
    for (std::size_t i = 0; i < m_forms.size(); ++i) {
        if (m_forms[i].window.get() == window)
            return static_cast<int>(i);
    }
    return -1;
}

BookWindow* TORZA_FormList::Window(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_forms[static_cast<std::size_t>(index)].window.get();
}

TORZA_Book* TORZA_FormList::BookAt(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_forms[static_cast<std::size_t>(index)].book;
}

std::unique_ptr<BookWindow> TORZA_FormList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return nullptr;
    // The window is moved out before the erase, so erasing the entry does not destroy it; the
    // caller gets sole ownership.
    auto it = m_forms.begin() + index;
    std::unique_ptr<BookWindow> window = std::move(it->window);
    m_forms.erase(it);
    return window;
}

} // namespace orza
