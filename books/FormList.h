#pragma once
// The books that are open, each with its main window. A book is open exactly
// when it is listed here; the list owns the windows.

#include "books/BookWindow.h"

#include <memory>
#include <vector>

namespace orza {

class TORZA_Book;

class TORZA_FormList {
public:
    TORZA_FormList() = default;
    TORZA_FormList(const TORZA_FormList&) = delete;
    TORZA_FormList& operator=(const TORZA_FormList&) = delete;

    int Count() const { return static_cast<int>(m_forms.size()); }
    void Add(std::unique_ptr<BookWindow> window, TORZA_Book* book);
    // -1 when the book is not open.
    int IndexOfBook(const TORZA_Book* book) const;
    int IndexOfWindow(const BookWindow* window) const;
    BookWindow* Window(int index) const;
    TORZA_Book* BookAt(int index) const;
    // Takes the entry out; the caller decides when the window goes.
    std::unique_ptr<BookWindow> Delete(int index);

private:
    struct Form {
        std::unique_ptr<BookWindow> window;
        TORZA_Book* book = nullptr;
    };
    std::vector<Form> m_forms;
};

} // namespace orza
