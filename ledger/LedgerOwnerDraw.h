#pragma once
// What the ledger grid draws over its cells after the normal painting, as a
// short list of primitives per cell that the widget side paints: the line
// between days, the frame of a receipt's detail rows, the edges of the
// header and the mark of a day that has a memo. Colours are 0xBBGGRR;
// kLedgerLineColour stands for the grid's own line colour.

#include <cstdint>
#include <vector>

namespace orza {

class LedgerRows;
class TORZA_Book;

inline constexpr std::uint32_t kLedgerLineColour = 0xFFFFFFFEu;
inline constexpr std::uint32_t kLedgerDaySeparatorColour = 0xAA7777;
inline constexpr std::uint32_t kLedgerHeaderLight = 0xFFFFFF;
inline constexpr std::uint32_t kLedgerHeaderDark = 0x716F70;
inline constexpr std::uint32_t kLedgerMemoOuter = 0x8888FF;
inline constexpr std::uint32_t kLedgerMemoInner = 0x5555FF;

enum class LedgerEdge : std::uint8_t { Top, Bottom, Left, Right };

struct LedgerDrawOp {
    enum class Kind : std::uint8_t {
        Line,       // along an edge, `inset` pixels inside the cell
        DottedLine, // the same, dotted
        Frame,      // a rectangle `inset` pixels inside the cell, `width` thick
        Focus,      // the focus rectangle of the current cell
    };
    Kind kind = Kind::Line;
    LedgerEdge edge = LedgerEdge::Bottom;
    int inset = 0;
    int width = 1;
    std::uint32_t colour = kLedgerLineColour;

    bool operator==(const LedgerDrawOp&) const = default;
};

struct LedgerDrawContext {
    int topRow = 0;        // the topmost visible row
    bool current = false;  // the cell is the cursor cell
    bool printing = false;
};

// The primitives of a body cell, in painting order.
std::vector<LedgerDrawOp> LedgerCellDecorations(const LedgerRows& rows, TORZA_Book& book, int row, int column,
                                                 const LedgerDrawContext& context);
// The edges of a header cell.
std::vector<LedgerDrawOp> LedgerHeaderDecorations();

} // namespace orza
