#pragma once
// What the book selection window needs from the main window of an open book,
// so that the two windows can be built and tested apart.

#include <functional>

class QWidget;

namespace orza {

class TORZA_Book;

class BookWindow {
public:
    virtual ~BookWindow() = default;
    virtual QWidget* Widget() = 0;
    virtual TORZA_Book* Book() const = 0;
    // Runs the window's close sequence (the save question included); false
    // when the user cancelled and the window stays open.
    virtual bool RequestClose() = 0;
};

// Creates and shows the main window of an opened book. onClosed is called
// once the window has closed for good, before it is destroyed.
using BookWindowFactory =
    std::function<BookWindow*(TORZA_Book& book, std::function<void(BookWindow*)> onClosed)>;

} // namespace orza
