/*
 * Checks GridToText and CopyGridToClipboard against an in-memory table. GridToText joins cells
 * with tabs and ends every row, including the last, with CR LF; a source that reports itself rich
 * has its markup removed. Copying puts that same text on a MemoryClipboard and records a single
 * information prompt in ScriptedPrompts.
 */
#include "platform/GridText.h"

#include "platform/Clipboard.h"
#include "support/MemoryClipboard.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orza {
namespace {

// A GridTextSource over a vector of rows, where the first row is the header; the rich flag decides
// whether cell markup is stripped.
class TableSource final : public GridTextSource {
public:
    TableSource(std::vector<std::vector<std::string>> rows, bool rich)
        : m_rows(std::move(rows)), m_rich(rich)
    {
    }
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const override
    {
        // The width is taken from the first row, so every row must have at least that many cells;
        // an empty table has zero columns.
        return m_rows.empty() ? 0 : static_cast<int>(m_rows[0].size());
    }
    // The arguments come column first, while the storage is indexed row first.
    std::string CellText(int column, int row) const override
    {
        return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    bool IsRich() const override { return m_rich; }

private:
    std::vector<std::vector<std::string>> m_rows;
    bool m_rich;
};

// Covers bold markup, a font tag with an attribute, and an empty cell that must still produce its
// tab.
const std::vector<std::vector<std::string>> kRows = {
    {"日付", "内容", "金額"},
    {"1/5", "<b>食費</b>", "1,200"},
    {"1/6", "", "<font color=\"#FF0000\">-300</font>"},
};

TEST(GridText, RowsEndInCrLfAndRichCellsLoseTheirTags)
{
    EXPECT_EQ(GridToText(TableSource(kRows, true)),
              "日付\t内容\t金額\r\n"
              "1/5\t食費\t1,200\r\n"
              "1/6\t\t-300\r\n");
    EXPECT_EQ(GridToText(TableSource(kRows, false)),
              "日付\t内容\t金額\r\n"
              "1/5\t<b>食費</b>\t1,200\r\n"
              "1/6\t\t<font color=\"#FF0000\">-300</font>\r\n");
    // An empty table yields an empty string, with no line ending.
    EXPECT_EQ(GridToText(TableSource({}, false)), "");
}

TEST(GridText, CopyPutsTextOnClipboardAndTellsTheUser)
{
    MemoryClipboard clipboard;
    ScriptedPrompts prompts;
    // The copy is checked against GridToText output itself, so the two cannot drift apart.
    CopyGridToClipboard(TableSource(kRows, true), clipboard, prompts);

    EXPECT_EQ(clipboard.text(), GridToText(TableSource(kRows, true)));
    // Exactly one prompt: an information message with only an OK button.
    ASSERT_EQ(prompts.asked().size(), 1U);
    const auto& asked = prompts.asked()[0];
    EXPECT_EQ(asked.kind, "platform");
    EXPECT_EQ(asked.type, MsgType::Information);
    EXPECT_EQ(asked.buttons, Btn::OK);
    EXPECT_EQ(asked.text, "表全体をテキスト形式でクリップボードにコピーしました。\r"
                          "Microsoft(R) Excel(R)等の表計算ソフトなどに貼り付けできます。");
}

} // namespace
} // namespace orza
