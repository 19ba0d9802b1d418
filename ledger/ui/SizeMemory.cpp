/*
 * Saves and restores window bounds and table column widths in the book through TORZA_SizeRecorder,
 * each under a caller-chosen key. The store functions mark the book changed only when the recorder
 * reports a change. Restoring a window fits its outer frame into the screens' work areas, trying
 * the primary screen first. Restoring columns sets only the widths that differ, and returns false,
 * leaving the view as it was, when the recorder returns false.
 */
#include "ledger/ui/SizeMemory.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/SizeRecorder.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>

#include <vector>

namespace orza {

namespace {

ScreenRect ToScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// Work areas with the primary screen first.
std::vector<ScreenRect> WorkAreas()
{
    std::vector<ScreenRect> areas;
    // The list is empty when Qt reports no screens.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(ToScreenRect(primary->availableGeometry()));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(ToScreenRect(screen->availableGeometry()));
    }
    return areas;
}

int ColumnCount(const QTableView& view)
{
    // Without a header the count is 0, so the width loops do nothing.
    return view.horizontalHeader() ? view.horizontalHeader()->count() : 0;
}

} // namespace

bool StoreWindowSize(TORZA_Book& book, const QWidget& window, std::string_view key)
{
    WindowBounds bounds;
    bounds.maximized = window.isMaximized();
    // pos() is the outer corner, size() the inner size; move() and resize()
    // take them back the same way. A maximized window keeps its normal
    // bounds, of which Qt reports the inner rectangle.
    QRect rect = window.geometry();
    QPoint corner = window.pos();
    // The frame offset of the current geometry is applied to the normal geometry. Example: pos
    // (100,100) with geometry at (108,131) gives an offset of (8,31); a normal top-left of (50,60)
    // then yields the corner (42,29).
    if (bounds.maximized && window.normalGeometry().isValid()) {
        rect = window.normalGeometry();
        corner = rect.topLeft() - (window.geometry().topLeft() - window.pos());
    }
    bounds.left = corner.x();
    bounds.top = corner.y();
    bounds.width = rect.width();
    bounds.height = rect.height();
    const bool changed = TORZA_SizeRecorder(book).StoreWindow(bounds, key);
    if (changed)
        book.MarkChanged();
    return changed;
}

bool RestoreWindowSize(TORZA_Book& book, QWidget& window, std::string_view key)
{
    // The bounds start from the window's current values before the recorder fills them in.
    WindowBounds bounds{window.y(), window.x(), window.width(), window.height(), false};
    if (!TORZA_SizeRecorder(book).RestoreWindow(bounds, key))
        return false;

    // The outer frame is what must be on screen; its extra size stays.
    const QRect frame = window.frameGeometry();
    // Example: a frame of 816x639 around an 800x600 window gives extras of 16 and 39. These are
    // added for fitting and taken off again before resize.
    const int extraWidth = frame.width() - window.width();
    const int extraHeight = frame.height() - window.height();
    const ScreenRect fitted = FitToWorkAreas(
        {bounds.left, bounds.top, bounds.width + extraWidth, bounds.height + extraHeight},
        WorkAreas());

    // Maximized and minimized states are cleared so that resize and move act on the normal bounds.
    // Maximized is set again afterwards if it was stored.
    window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    window.resize(fitted.width - extraWidth, fitted.height - extraHeight);
    window.move(fitted.left, fitted.top);
    if (bounds.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return true;
}

bool StoreColumnWidths(TORZA_Book& book, const QTableView& view, std::string_view key,
                       std::string_view columnNames)
{
    std::vector<int> widths;
    for (int column = 0; column < ColumnCount(view); ++column)
        widths.push_back(view.columnWidth(column));
    const bool changed = TORZA_SizeRecorder(book).StoreColumns(widths, key, columnNames);
    if (changed)
        book.MarkChanged();
    return changed;
}

bool RestoreColumnWidths(TORZA_Book& book, QTableView& view, std::string_view key,
                         std::string_view columnNames)
{
    std::vector<int> widths;
    for (int column = 0; column < ColumnCount(view); ++column)
        widths.push_back(view.columnWidth(column));
    // A snapshot of the current widths, so that only columns the recorder changed are set on the
    // view.
    const std::vector<int> before = widths;
    if (!TORZA_SizeRecorder(book).RestoreColumns(widths, key, columnNames))
        return false;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (widths[i] != before[i])
            view.setColumnWidth(static_cast<int>(i), widths[i]);
    }
    return true;
}

} // namespace orza
