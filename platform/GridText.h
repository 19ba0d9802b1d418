#pragma once
// Copying a whole grid to the clipboard as text that spreadsheets accept.
// Grids take part by implementing GridTextSource; the model never sees a
// widget.

#include <string>

namespace orza {

class Clipboard;
class Prompts;

class GridTextSource {
public:
    virtual ~GridTextSource() = default;

    // Every row, fixed (heading) rows included.
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    // The text of a cell as the grid holds it (with tags for a rich grid).
    virtual std::string CellText(int column, int row) const = 0;
    // True for grids whose cells hold HTML-like markup; their tags are
    // dropped before copying.
    virtual bool IsRich() const = 0;
};

// Cells separated by a tab, each row ended by CR LF.
std::string GridToText(const GridTextSource& grid);

// Puts GridToText on the clipboard and tells the user so.
void CopyGridToClipboard(const GridTextSource& grid, Clipboard& clipboard, Prompts& prompts);

} // namespace orza
