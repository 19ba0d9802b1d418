#pragma once
// Applying the book's remembered window bounds and column widths to widgets.

#include <string_view>

class QTableView;
class QWidget;

namespace orza {

class TORZA_Book;

// Stores the window's bounds (its normal bounds when maximized) under the
// key and marks the book changed when anything stored changed; answers
// whether it did.
bool StoreWindowSize(TORZA_Book& book, const QWidget& window, std::string_view key);
// Gives the window the stored bounds, moved and if need be narrowed fully
// onto the work area of the screen it overlaps most (the primary screen when
// it overlaps none), and maximizes it when it was stored maximized. False,
// window untouched, when nothing is stored under the key.
bool RestoreWindowSize(TORZA_Book& book, QWidget& window, std::string_view key);

// columnNames: comma-separated, one per column of the view's model.
bool StoreColumnWidths(TORZA_Book& book, const QTableView& view, std::string_view key,
                       std::string_view columnNames);
bool RestoreColumnWidths(TORZA_Book& book, QTableView& view, std::string_view key,
                         std::string_view columnNames);

} // namespace orza
