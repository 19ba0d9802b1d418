/*
 * Turns a grid into tab-separated text with CR LF line ends and puts it on the clipboard, then
 * shows an information message. IsRich is read once, and rich cells pass through StripTags.
 */
#include "platform/GridText.h"

#include "base/TextHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Prompts.h"

namespace orza {

std::string GridToText(const GridTextSource& grid)
{
    const bool rich = grid.IsRich();
    std::string text;
    for (int row = 0; row < grid.RowCount(); ++row) {
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            if (column > 0)
                text += '\t';
            // CellText takes the column first. An empty grid yields an empty text; every row, the
            // last included, ends with CR LF.
            text += rich ? StripTags(grid.CellText(column, row)) : grid.CellText(column, row);
        }
        text += "\r\n";
    }
    return text;
}

void CopyGridToClipboard(const GridTextSource& grid, Clipboard& clipboard, Prompts& prompts)
{
    clipboard.SetText(GridToText(grid));
    prompts.PlatformMessage("表全体をテキスト形式でクリップボードにコピーしました。\r"
                            "Microsoft(R) Excel(R)等の表計算ソフトなどに貼り付けできます。",
                            MsgType::Information, Btn::OK);
}

} // namespace orza
