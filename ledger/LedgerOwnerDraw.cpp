/*
 * Builds the draw operations that decorate a ledger cell or the header; the caller paints them in
 * list order. The operations are day separators under a day's last row, frame lines around the
 * rows of one receipt group, and a double frame on the date cell that first shows a day with a day
 * note. A focus mark is added for the current cell. Only rows, the book's day notes and the
 * context are read, so the same call serves screen and printing.
 */
#include "ledger/LedgerOwnerDraw.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerCells.h"
#include "ledger/LedgerRows.h"

namespace orza {

namespace {

using Kind = LedgerDrawOp::Kind;

// Defaults to a solid line with no inset.
LedgerDrawOp Line(LedgerEdge edge, std::uint32_t colour, int inset = 0, Kind kind = Kind::Line)
{
    LedgerDrawOp op;
    op.kind = kind;
    op.edge = edge;
    op.inset = inset;
    op.colour = colour;
    return op;
}

// The line between days goes under a row when the next row starts another
// date; an undated row carries it only when the dates around it differ.
bool EndsDay(const LedgerRows& rows, int row)
{
    if (!rows.IsDated(row + 1))
        return false;
    const double next = rows.DateAt(row + 1);
    if (rows.IsDated(row))
        return rows.DateAt(row) != next;
    return rows.DateAt(row - 1) != next;
}

} // namespace

std::vector<LedgerDrawOp> LedgerCellDecorations(const LedgerRows& rows, TORZA_Book& book, int row, int column,
                                                 const LedgerDrawContext& context)
{
    std::vector<LedgerDrawOp> ops;
    // Two bottom lines are drawn: one in the line colour inset by 1, then the day separator line
    // at the edge.
    if (EndsDay(rows, row)) {
        ops.push_back(Line(LedgerEdge::Bottom, kLedgerLineColour, 1));
        ops.push_back(Line(LedgerEdge::Bottom, kLedgerDaySeparatorColour));
    }

    const TORZA_Item* entry = rows.Entry(row);
    // Group members get vertical lines on the outer columns. Between two rows of the same receipt,
    // the inner columns get a dotted bottom line and the framed columns a solid one. No bottom
    // line is drawn under a receipt's last row.
    if (entry && entry->IsGroupMember()) {
        const TORZA_Item* next = rows.Entry(row + 1);
        const bool sameReceipt = next && next->GroupId() == entry->GroupId();
        switch (column) {
        case kColShop:
        case kColBalance:
            ops.push_back(Line(LedgerEdge::Left, kLedgerLineColour));
            break;
        case kColDate:
        case kColAccount:
            ops.push_back(Line(LedgerEdge::Right, kLedgerLineColour));
            break;
        default:
            if (sameReceipt)
                ops.push_back(Line(LedgerEdge::Bottom, kLedgerLineColour, 0, Kind::DottedLine));
            break;
        }
        const bool framed = column == kColDate || column == kColShop || column == kColAccount || column == kColBalance;
        if (framed && sameReceipt)
            ops.push_back(Line(LedgerEdge::Bottom, kLedgerLineColour));
    }

    if (column == kColDate && entry) {
        // The top visible row counts as the first of its day, so the memo frame still shows when
        // the day's earlier rows are scrolled out.
        const bool firstOfDay = row == context.topRow || rows.DateAt(row - 1) != entry->Date();
        if (firstOfDay && book.HasDayNote(entry->Date())) {
            // Printing uses a 3-pixel frame. The inner frame is inset by the outer one's width so
            // it sits just inside it.
            const int width = context.printing ? 3 : 1;
            LedgerDrawOp outer;
            outer.kind = Kind::Frame;
            outer.colour = kLedgerMemoOuter;
            outer.width = width;
            LedgerDrawOp inner = outer;
            inner.colour = kLedgerMemoInner;
            inner.inset = width;
            ops.push_back(outer);
            ops.push_back(inner);
        }
    }

    // The focus mark is pushed last, so it is drawn over every other decoration.
    if (context.current) {
        LedgerDrawOp focus;
        focus.kind = Kind::Focus;
        ops.push_back(focus);
    }
    return ops;
}

std::vector<LedgerDrawOp> LedgerHeaderDecorations()
{
    // Light top and left edges with dark bottom and right edges give the header cells a raised
    // look.
    return {Line(LedgerEdge::Top, kLedgerHeaderLight), Line(LedgerEdge::Left, kLedgerHeaderLight),
            Line(LedgerEdge::Bottom, kLedgerHeaderDark), Line(LedgerEdge::Right, kLedgerHeaderDark)};
}

} // namespace orza
