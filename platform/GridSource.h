#pragma once
// What a grid shows, asked cell by cell. The grid widget keeps no cell text
// of its own: it asks the source every time it paints, edits or hit-tests,
// so the source computes texts, colours and hints from its data on demand.
//
// Rows and columns count from 0 and cover the body only; the header row is
// separate (HeaderHtml). Texts are UTF-8 in the mini HTML of MiniHtml.h.

#include "platform/MiniHtml.h"

#include <cstdint>
#include <string>

namespace orza {

// Colours here are 0xRRGGBB. kGridNoColour leaves the grid's own colour.
inline constexpr std::uint32_t kGridNoColour = 0xFFFFFFFFu;

// The book files and the settings keep colours as 0xBBGGRR; this turns one
// of those into the grid's 0xRRGGBB.
constexpr std::uint32_t GridColourFromBgr(std::uint32_t bgr)
{
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

enum class GridAlign : std::uint8_t { Left, Centre, Right };

struct GridCell {
    std::string html;                         // mini HTML shown in the cell
    std::uint32_t background = kGridNoColour;
    std::uint32_t fontColour = kGridNoColour; // text without a <font color> of its own
    GridAlign alignment = GridAlign::Left;  // cells are always centred vertically
    bool bold = false;
    std::string hint;                         // tooltip; empty for none; "\r" or "\n" break lines
    bool editable = false;
    int check = -1;                           // -1 no check box, 0 unchecked, 1 checked
};

// Told by the source when what it shows has changed. The grid widget is the
// listener; it repaints (and re-counts rows) on these calls.
class GridSourceListener {
public:
    virtual void GridRowsChanged(int firstRow, int lastRow) = 0;
    // Anything may have changed, row and column counts included. The current
    // cell stays where it is while it still exists.
    virtual void GridChanged() = 0;
    // The source is being destroyed; nothing may reach it any more.
    virtual void GridSourceGone() = 0;

protected:
    ~GridSourceListener() = default;
};

class GridSource {
public:
    // A window may well destroy its source before its grid; the grid is
    // told so that it never reaches a dead source.
    virtual ~GridSource()
    {
        if (m_listener)
            m_listener->GridSourceGone();
    }

    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual GridCell Cell(int row, int column) const = 0;
    virtual std::string HeaderHtml(int column) const = 0;
    // Initial width in pixels; 0 or less leaves the grid's default.
    virtual int ColumnWidth(int /*column*/) const { return 0; }

    // Selection veto: false keeps the cursor where it is when the user (mouse
    // or keys) tries to move it onto this cell.
    virtual bool CanSelect(int /*row*/, int /*column*/) const { return true; }

    // Editing. BeginEdit may still refuse an editable cell. CommitEdit runs
    // once when an edit ends with Enter, Tab or the focus leaving; false
    // refuses the text (the cell then shows whatever Cell says, unchanged).
    // CancelEdit runs instead when the edit ends with Escape.
    // By default the editor starts with the cell's text without its markup.
    virtual std::string EditText(int row, int column) const { return MiniHtmlPlainText(Cell(row, column).html); }
    virtual bool BeginEdit(int /*row*/, int /*column*/) { return true; }
    virtual bool CommitEdit(int /*row*/, int /*column*/, const std::string& /*text*/) { return false; }
    virtual void CancelEdit(int /*row*/, int /*column*/) {}

    // A click on <a href="...">: href as written in the cell (entities decoded).
    virtual void LinkClicked(int /*row*/, int /*column*/, const std::string& /*href*/) {}
    // The tooltip over a link; by default its target.
    virtual std::string LinkHint(int /*row*/, int /*column*/, const std::string& href) const { return href; }

    // A click on the check box of a cell whose check is 0 or 1.
    virtual void CheckClicked(int /*row*/, int /*column*/, bool /*checked*/) {}

    // One listener at a time: a source shows in one grid.
    void SetListener(GridSourceListener* listener) { m_listener = listener; }
    GridSourceListener* Listener() const { return m_listener; }

protected:
    void NotifyRowsChanged(int firstRow, int lastRow) const
    {
        if (m_listener)
            m_listener->GridRowsChanged(firstRow, lastRow);
    }
    void NotifyChanged() const
    {
        if (m_listener)
            m_listener->GridChanged();
    }

private:
    GridSourceListener* m_listener = nullptr;
};

} // namespace orza
