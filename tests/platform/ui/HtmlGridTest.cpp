/*
 * Drives HtmlGrid against FakeSource, a 1,000-row GridSource that works out every cell on demand
 * from its own texts and check flags and records each commit, cancel, link click and asked-for
 * row. init builds a fresh source and grid for every test, shows and activates the grid and puts
 * the cursor on row 0, column 1; cleanup destroys the grid before the source. Tests send real key,
 * mouse and wheel events through Type, Press, LinkPoint and Wheel, then compare the grid's state
 * with what the source recorded. They cover painting, refills, links, the cursor veto, editing,
 * drop-down lists, scrolling, the key hook, losing the source and check boxes.
 */
#include "platform/GridSource.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/WindowFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <set>
#include <string>
#include <vector>

using namespace orza;

namespace {

// A thousand rows, far more than fit on screen, make it visible whether painting asks the source
// for every row.
constexpr int kRows = 1000;
constexpr int kColumns = 8;
constexpr int kVetoedColumn = 7;  // never takes the cursor, but has a link
constexpr int kCheckColumn = 5;
constexpr std::uint32_t kFillColour = 0x3366CC;

// A month-sized ledger stand-in. Its texts live in m_text (the data), and
// every cell is worked out from it when asked.
class FakeSource final : public GridSource {
public:
    // Row n starts with the text "shop n", and every check box starts unchecked.
    FakeSource()
    {
        for (int row = 0; row < kRows; ++row)
            m_text.push_back("shop " + std::to_string(row));
        m_checked.assign(kRows, false);
    }

    // The row count comes from m_rows, not from m_text. Grow changes both together.
    int RowCount() const override { return m_rows; }
    int ColumnCount() const override { return kColumns; }

    GridCell Cell(int row, int column) const override
    {
        // Every row asked for is recorded, even from const calls (hence mutable), so a test can
        // tell which rows a paint needed.
        m_asked.insert(row);
        GridCell cell;
        // Only columns 1 to 4 are editable. The tests rely on column 0 refusing an editor.
        cell.editable = column >= 1 && column <= 4;
        switch (column) {
        // The day wraps every 31 rows: row 0 and row 31 both show 1日.
        case 0: cell.html = std::to_string(row % 31 + 1) + "日"; break;
        case 1: cell.html = EscapeMiniHtml(m_text[static_cast<std::size_t>(row)]); break;
        case 2:
            // The link's href carries the row, for example memo:4 for row 4. The cell hint is what
            // HintAt gives away from the link.
            cell.html = "<a href=\"memo:" + std::to_string(row) + "\">[メモ]</a> lunch";
            cell.hint = "description " + std::to_string(row);
            break;
        case 3:
            // A run of solid red blocks, right-aligned, gives the paint test red pixels to count.
            cell.html = "<font color=\"#ff0000\">█████</font>";
            cell.alignment = GridAlign::Right;
            break;
        case 4:
            cell.html = "1,000";
            // A fill that the paint test samples from the grabbed image.
            cell.background = kFillColour;
            break;
        // Check state 1 or 0 is read from m_checked, which CheckClicked updates.
        case kCheckColumn: cell.check = m_checked[static_cast<std::size_t>(row)] ? 1 : 0; break;
        case kVetoedColumn: cell.html = "<a href=\"unmatch\">[不一致]</a>"; break;
        default: break;
        }
        return cell;
    }

    std::string HeaderHtml(int column) const override
    {
        // Only column 4's header carries markup. The others read 列 followed by their index.
        return column == 4 ? "<font color=\"#cc0000\">支出</font>" : "列" + std::to_string(column);
    }
    // Column 2 is wide enough for its link and text. The grid scales these design widths to its
    // font.
    int ColumnWidth(int column) const override { return column == 2 ? 200 : 64; }
    // Column 7 is never selectable. Rows from m_firstVetoedRow on are refused too, and the default
    // kRows vetoes no row.
    bool CanSelect(int row, int column) const override { return column != kVetoedColumn && row < m_firstVetoedRow; }

    std::string EditText(int row, int column) const override
    {
        // Only column 1 has edit text. Every other column starts its editor empty.
        return column == 1 ? m_text[static_cast<std::size_t>(row)] : "";
    }
    // Every attempt is recorded, refused ones included. "bad" is refused and leaves the text and
    // rows untouched. Any other text is stored and its row reported as changed, so the grid shows
    // it.
    bool CommitEdit(int row, int column, const std::string& text) override
    {
        m_commits.push_back({row, column, text});
        if (text == "bad")
            return false;
        m_text[static_cast<std::size_t>(row)] = text;
        NotifyRowsChanged(row, row);
        return true;
    }
    // A cancel is recorded with an empty text.
    void CancelEdit(int row, int column) override { m_cancels.push_back({row, column, ""}); }
    void LinkClicked(int row, int column, const std::string& href) override { m_links.push_back({row, column, href}); }
    std::string LinkHint(int, int column, const std::string& href) const override
    {
        // A link in column 7 always has the mismatch hint. Any other gives "open " plus its href,
        // for example "open memo:4".
        return column == kVetoedColumn ? "残高が一致していません。" : "open " + href;
    }
    void CheckClicked(int row, int, bool checked) override
    {
        // The flag is stored and the row reported, so the grid reads the new check state.
        m_checked[static_cast<std::size_t>(row)] = checked;
        NotifyRowsChanged(row, row);
    }

    // Grow can also shrink: new rows read "new" and are unchecked, and NotifyChanged refills the
    // whole grid.
    void Grow(int rows)
    {
        m_rows = rows;
        m_text.resize(static_cast<std::size_t>(rows), "new");
        m_checked.resize(static_cast<std::size_t>(rows), false);
        NotifyChanged();
    }

    struct Call {
        int row;
        int column;
        std::string text;
    };
    // Public so the tests can read the calls and set the veto row directly.
    std::vector<Call> m_commits;
    std::vector<Call> m_cancels;
    std::vector<Call> m_links;
    mutable std::set<int> m_asked;
    int m_firstVetoedRow = kRows;

private:
    int m_rows = kRows;
    std::vector<std::string> m_text;
    std::vector<bool> m_checked;
};

// Types into whatever has the focus, as a person would: the first key lands
// on the grid and opens the editor, the rest go to the editor.
void Type(HtmlGrid& grid, const QString& text)
{
    // The target is picked per character. While the grid has focus, the first key opens the
    // editor, and later keys go to the editor, which then has focus. toLatin1 limits this to
    // Latin-1 text.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
        QTest::keyClick(target, c.toLatin1());
    }
}

void Press(HtmlGrid& grid, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Same target rule as Type, for a single key with modifiers.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &grid;
    QTest::keyClick(target, key, modifiers);
}

// A point inside the first link of a cell, found through the grid's own hit test.
QPoint LinkPoint(const HtmlGrid& grid, int row, int column)
{
    // Scans left to right along the cell's middle line and returns the first point the grid's own
    // LinkAt finds a link at. With no link it returns a null QPoint, which callers test with
    // isNull.
    const QRect rect = grid.CellRect(row, column);
    for (int x = rect.left(); x <= rect.right(); ++x) {
        const QPoint p(x, rect.center().y());
        if (!grid.LinkAt(p).empty())
            return p;
    }
    return {};
}

void Wheel(HtmlGrid& grid, int angle)
{
    // The wheel event is built at the viewport's centre with a vertical angle delta, where 120 is
    // one notch and a negative value scrolls down. sendEvent delivers it at once, with no event
    // loop.
    const QPointF at = grid.viewport()->rect().center();
    QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &event);
}

} // namespace

class HtmlGridTest : public QObject {
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so no test sees another's edits, veto or hooks.
    std::unique_ptr<FakeSource> m_source;
    std::unique_ptr<HtmlGrid> m_grid;

private slots:
    void init()
    {
        // The source is created before the grid is given it. The row and header heights set here
        // are the values the paint test checks.
        m_source = std::make_unique<FakeSource>();
        m_grid = std::make_unique<HtmlGrid>();
        m_grid->SetSource(m_source.get());
        m_grid->SetRowHeight(21);
        m_grid->SetHeaderHeight(24);
        m_grid->resize(700, 400);
        m_grid->show();
        // The grid is made the active window before focus is set, so key clicks reach it. Setting
        // the cursor on row 0, column 1 must succeed before any test runs.
        QApplication::setActiveWindow(m_grid.get());
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        m_grid->setFocus();
        QVERIFY(m_grid->SetCurrentCell(0, 1));
    }

    void cleanup()
    {
        // The grid goes before its source. sourceMayGoBeforeTheGrid resets the source earlier on
        // purpose, in which case this reset only deletes the grid.
        m_grid.reset();
        m_source.reset();
    }

    void paintsOnlyVisibleRowsWithColoursAndOwnerDrawingOnTop()
    {
        HtmlGrid& grid = *m_grid;
        std::set<int> ownerRows;
        // The hook records every row it is called for, and paints a green corner over row 1,
        // column 4 to show it draws on top of the cell's background.
        grid.SetOwnerDraw([&](QPainter& painter, const QRect& rect, int row, int column) {
            ownerRows.insert(row);
            if (row == 1 && column == 4)  // over the cell's own background
                painter.fillRect(QRect(rect.topLeft(), QSize(4, 4)), Qt::green);
        });
        // The source's width, grown with a font wider than the design's.
        QCOMPARE(grid.columnWidth(2), ScaledToFont(200, grid.font()));
        QCOMPARE(grid.horizontalHeader()->height(), 24);
        QCOMPARE(grid.rowHeight(0), 21);

        // Cleared just before grabbing, so only rows asked for by this one paint are counted.
        m_source->m_asked.clear();
        const QImage image = grid.viewport()->grab().toImage();
        // Virtual: a 1,000-row source is asked only for the rows on screen.
        QVERIFY(!m_source->m_asked.empty());
        // The highest row asked for must lie within the visible rows plus one, and the hook must
        // not have been called for the last row.
        QVERIFY(*m_source->m_asked.rbegin() <= grid.VisibleRowCount() + 1);
        QVERIFY(ownerRows.count(0) && !ownerRows.count(kRows - 1));

        const QRect amount = grid.CellRect(2, 4);
        // Sampled 3 px inside the right edge and 5 px above the middle of row 2, column 4, to read
        // the fill rather than the text.
        QCOMPARE(image.pixelColor(amount.center() + QPoint(amount.width() / 2 - 3, -5)), QColor::fromRgb(kFillColour));
        const QRect owner = grid.CellRect(1, 4);
        // Green at (1, 1) inside row 1, column 4 shows the hook ran after the cell's own fill.
        QCOMPARE(image.pixelColor(owner.topLeft() + QPoint(1, 1)), QColor(Qt::green));

        // <font color> in a cell paints in that colour.
        const QRect red = grid.CellRect(2, 3);
        int redPixels = 0;
        // Counts exact red pixels across the whole cell. Requiring more than ten leaves room for
        // antialiased edges.
        for (int x = red.left(); x <= red.right(); ++x)
            for (int y = red.top(); y <= red.bottom(); ++y)
                if (image.pixelColor(x, y) == QColor(Qt::red))
                    ++redPixels;
        QVERIFY(redPixels > 10);

        // The header is painted through the same hook with row -1.
        ownerRows.clear();
        // Grabbing the header's viewport makes it paint, which must call the hook with row -1.
        grid.horizontalHeader()->viewport()->grab();
        QVERIFY(ownerRows.count(-1));
    }

    void sourceChangesShowWithoutCachedTexts()
    {
        HtmlGrid& grid = *m_grid;
        // The model reads the source directly. Row 3 gives "shop 3".
        const QModelIndex cell = grid.model()->index(3, 1);
        QCOMPARE(grid.model()->data(cell).toString(), QStringLiteral("shop 3"));
        QVERIFY(grid.SetCurrentCell(10, 2));
        // Growing to 1,050 rows refills the model but keeps the cursor on row 10. New row 1,010
        // reads "new".
        m_source->Grow(kRows + 50);
        QCOMPARE(grid.model()->rowCount(), kRows + 50);
        QCOMPARE(grid.CurrentRow(), 10);  // a refill keeps the cursor
        QCOMPARE(grid.model()->data(grid.model()->index(kRows + 10, 1)).toString(), QStringLiteral("new"));
        // Shrinking to 20 rows still keeps row 10, which lies inside the new range.
        m_source->Grow(20);
        QCOMPARE(grid.model()->rowCount(), 20);
        QCOMPARE(grid.CurrentRow(), 10);
    }

    void linksAreClickableWithHandCursorAndHints()
    {
        HtmlGrid& grid = *m_grid;
        // Row 4's memo link comes first in its cell. Its hint is LinkHint's "open memo:4".
        const QPoint link = LinkPoint(grid, 4, 2);
        QVERIFY(!link.isNull());
        QCOMPARE(grid.LinkAt(link), std::string("memo:4"));
        QCOMPARE(grid.HintAt(link), QStringLiteral("open memo:4"));
        const QRect cell = grid.CellRect(4, 2);
        // 5 px from the right edge lands in the plain " lunch" text, where there is no link and
        // HintAt falls back to the cell's hint.
        const QPoint text(cell.right() - 5, cell.center().y());
        QVERIFY(grid.LinkAt(text).empty());
        QCOMPARE(grid.HintAt(text), QStringLiteral("description 4"));

        // The viewport's cursor follows the mouse: a pointing hand over a link, an arrow
        // elsewhere.
        QTest::mouseMove(grid.viewport(), link);
        QCOMPARE(grid.viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(grid.viewport(), text);
        QCOMPARE(grid.viewport()->cursor().shape(), Qt::ArrowCursor);

        // One click reports the link once, with its row.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, link);
        QCOMPARE(m_source->m_links.size(), 1u);
        QCOMPARE(m_source->m_links[0].text, std::string("memo:4"));
        QCOMPARE(m_source->m_links[0].row, 4);

        // A link in a cell that refuses the cursor still works, and the
        // cursor stays where it was.
        QVERIFY(grid.SetCurrentCell(6, 2));
        const QPoint unmatch = LinkPoint(grid, 6, kVetoedColumn);
        QVERIFY(!unmatch.isNull());
        QCOMPARE(grid.HintAt(unmatch), QStringLiteral("残高が一致していません。"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, unmatch);
        QCOMPARE(m_source->m_links.size(), 2u);
        QCOMPARE(m_source->m_links[1].text, std::string("unmatch"));
        QCOMPARE(grid.CurrentColumn(), 2);

        // Pressing on a link and letting go elsewhere is no click.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, link);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, text);
        QCOMPARE(m_source->m_links.size(), 2u);
    }

    void vetoStopsUserMovesButNotTheProgram()
    {
        HtmlGrid& grid = *m_grid;
        // Rows 8 and up are refused from now on, as is column 7 on every row.
        m_source->m_firstVetoedRow = 8;
        // Column 6 is the last column the cursor may take, so Right from there would enter the
        // vetoed column.
        QVERIFY(grid.SetCurrentCell(5, 6));

        // Keys: right into the vetoed column, down past the last allowed row.
        Press(grid, Qt::Key_Right);
        QCOMPARE(grid.CurrentColumn(), 6);
        // Row 7 is the last allowed row, so Down from there is refused.
        QVERIFY(grid.SetCurrentCell(7, 6));
        Press(grid, Qt::Key_Down);
        QCOMPARE(grid.CurrentRow(), 7);

        // Mouse: a click on a vetoed cell neither moves nor selects.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(9, 3).center());
        QCOMPARE(grid.CurrentRow(), 7);
        QCOMPARE(grid.selectionModel()->selectedIndexes(), QModelIndexList{grid.model()->index(7, 6)});
        // Row 3 is allowed, so a click there moves the cursor.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 3).center());
        QCOMPARE(grid.CurrentRow(), 3);

        // A double click on a vetoed editable cell opens no editor.
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(9, 1).center());
        QVERIFY(!grid.IsEditing());

        // The program's own placement passes unless it asks for the veto.
        QVERIFY(!grid.SetCurrentCell(9, 1, true));
        QVERIFY(grid.SetCurrentCell(9, 1));
        QCOMPARE(grid.CurrentRow(), 9);
    }

    void editCommitsOnceThroughTheSource()
    {
        HtmlGrid& grid = *m_grid;
        // In editFinished, argument 3 is false when the source refuses the commit, as
        // refusedCommitKeepsTheOldText shows. Here both arguments 2 and 3 come out true.
        QSignalSpy finished(&grid, &HtmlGrid::editFinished);
        QVERIFY(grid.SetCurrentCell(5, 1));
        // The first key opens the editor in place of the old "shop 5" rather than appending to it.
        Type(grid, "abc");
        QVERIFY(grid.IsEditing());
        QCOMPARE(grid.EditorText(), QStringLiteral("abc"));  // typing replaces the old text
        Press(grid, Qt::Key_Return);
        QVERIFY(!grid.IsEditing());
        QCOMPARE(m_source->m_commits.size(), 1u);
        QCOMPARE(m_source->m_commits[0].row, 5);
        QCOMPARE(m_source->m_commits[0].column, 1);
        QCOMPARE(m_source->m_commits[0].text, std::string("abc"));
        // The model shows the new text because CommitEdit stored it and reported the row.
        QCOMPARE(grid.model()->data(grid.model()->index(5, 1)).toString(), QStringLiteral("abc"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][2].toBool(), true);
        QCOMPARE(finished[0][3].toBool(), true);

        // Focus moving on after the commit does not commit again.
        grid.clearFocus();
        QApplication::processEvents();
        QCOMPARE(m_source->m_commits.size(), 1u);
    }

    void refusedCommitKeepsTheOldText()
    {
        HtmlGrid& grid = *m_grid;
        QSignalSpy finished(&grid, &HtmlGrid::editFinished);
        // StartEdit succeeds on an editable cell and fills the editor with EditText, here "shop
        // 6".
        QVERIFY(grid.StartEdit(6, 1));
        QCOMPARE(grid.EditorText(), QStringLiteral("shop 6"));  // the source's edit text
        grid.SetEditorText(QStringLiteral("bad"));
        // The keypad Enter commits as Return does. The source refuses "bad", so the edit still
        // ends, the model keeps "shop 6" and argument 3 is false.
        Press(grid, Qt::Key_Enter);
        QCOMPARE(m_source->m_commits.size(), 1u);
        QVERIFY(!grid.IsEditing());
        QCOMPARE(grid.model()->data(grid.model()->index(6, 1)).toString(), QStringLiteral("shop 6"));
        QCOMPARE(finished[0][3].toBool(), false);
    }

    void editEndsByEscapeTabOrLeavingTheCell()
    {
        HtmlGrid& grid = *m_grid;
        QVERIFY(grid.StartEdit(2, 1));
        // Escape ends the edit through CancelEdit and commits nothing.
        Press(grid, Qt::Key_Escape);
        QVERIFY(!grid.IsEditing());
        QCOMPARE(m_source->m_cancels.size(), 1u);
        QVERIFY(m_source->m_commits.empty());

        // Tab commits and moves on.
        QVERIFY(grid.StartEdit(2, 1));
        grid.SetEditorText(QStringLiteral("t"));
        // Tab commits "t" on row 2 and moves the cursor one column right, to column 2.
        Press(grid, Qt::Key_Tab);
        QCOMPARE(m_source->m_commits.size(), 1u);
        QCOMPARE(grid.CurrentColumn(), 2);

        // A click on another cell commits once.
        QVERIFY(grid.StartEdit(3, 1));
        grid.SetEditorText(QStringLiteral("m"));
        // Clicking another cell commits the open edit exactly once, then moves there.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(8, 3).center());
        QVERIFY(!grid.IsEditing());
        QCOMPARE(m_source->m_commits.size(), 2u);
        QCOMPARE(m_source->m_commits[1].text, std::string("m"));
        QCOMPARE(grid.CurrentRow(), 8);

        // Cells the source marks read-only open no editor.
        QVERIFY(grid.SetCurrentCell(3, 0));
        Type(grid, "7");
        QVERIFY(!grid.IsEditing());
        QVERIFY(!grid.StartEdit(3, 0));
    }

    void dropDownFollowsKeysAndClicks()
    {
        HtmlGrid& grid = *m_grid;
        QSignalSpy chosen(&grid, &HtmlGrid::dropDownChosen);
        QVERIFY(grid.StartEdit(3, 1));
        const std::vector<std::string> items{"apple", "banana", "cherry", "damson"};
        // The list is 128 px wide and placed 5 px right of and 1 px below the cell's bottom-left
        // corner, mapped to global coordinates. It starts with no current item (-1).
        grid.ShowDropDown(3, 1, items, 128);
        QVERIFY(grid.IsDropDownVisible());
        QCOMPARE(grid.DropDown()->width(), 128);
        const QPoint under = grid.viewport()->mapToGlobal(grid.CellRect(3, 1).bottomLeft());
        QCOMPARE(grid.DropDown()->geometry().topLeft(), under + QPoint(5, 1));
        QCOMPARE(grid.DropDownCurrent(), -1);

        // Up and Down move in the list while the editor keeps the focus.
        Press(grid, Qt::Key_Down);
        Press(grid, Qt::Key_Down);
        QCOMPARE(grid.DropDownCurrent(), 1);
        QCOMPARE(QApplication::focusWidget(), grid.Editor());
        QVERIFY(grid.IsEditing());
        // Return picks item 1 and sends dropDownChosen with that index as argument 2. It puts
        // "banana" in the editor and closes the list, but commits nothing.
        Press(grid, Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][2].toInt(), 1);
        QCOMPARE(grid.EditorText(), QStringLiteral("banana"));
        QVERIFY(!grid.IsDropDownVisible());
        QVERIFY(m_source->m_commits.empty());  // choosing is not committing

        // Shown without a width this time. A click on item 2 chooses "cherry".
        grid.ShowDropDown(3, 1, items);
        QListWidget* list = grid.DropDown();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[1][2].toInt(), 2);
        QCOMPARE(grid.EditorText(), QStringLiteral("cherry"));

        // Escape outside an edit just closes the list; ending an edit closes it too.
        grid.ShowDropDown(3, 1, items);
        // Committing the edit closes an open list as well.
        grid.CommitCurrentEdit();
        QVERIFY(!grid.IsDropDownVisible());
        grid.ShowDropDown(3, 1, items);
        Press(grid, Qt::Key_Escape);
        QVERIFY(!grid.IsDropDownVisible());
        // With no items, no list is shown.
        grid.ShowDropDown(3, 1, {});
        QVERIFY(!grid.IsDropDownVisible());
    }

    void wheelScrollsOneRowPerNotch()
    {
        HtmlGrid& grid = *m_grid;
        QSignalSpy top(&grid, &HtmlGrid::topRowChanged);
        // Traced: -120 scrolls down to row 1, and -360 (three notches) to row 4. A first -60 is
        // kept as half a notch, and a second -60 completes it, giving row 5. Then +240 scrolls up
        // two notches, to row 3, which topRowChanged last reported.
        QCOMPARE(grid.TopRow(), 0);
        Wheel(grid, -120);
        QCOMPARE(grid.TopRow(), 1);
        Wheel(grid, -360);
        QCOMPARE(grid.TopRow(), 4);
        Wheel(grid, -60);  // half notches add up
        QCOMPARE(grid.TopRow(), 4);
        Wheel(grid, -60);
        QCOMPARE(grid.TopRow(), 5);
        Wheel(grid, 240);
        QCOMPARE(grid.TopRow(), 3);
        QCOMPARE(top.last()[0].toInt(), 3);
    }

    void keyHookSeesEveryKeyFirst()
    {
        HtmlGrid& grid = *m_grid;
        std::vector<int> seen;
        // Returning true consumes the key. Only Down and F5 are consumed.
        grid.SetKeyHook([&](QKeyEvent* event) {
            seen.push_back(event->key());
            return event->key() == Qt::Key_Down || event->key() == Qt::Key_F5;
        });
        QVERIFY(grid.SetCurrentCell(2, 1));
        // A consumed Down leaves the cursor on row 2. Up passes through the hook and moves the
        // cursor to row 1.
        Press(grid, Qt::Key_Down);  // consumed: the cursor stays
        QCOMPARE(grid.CurrentRow(), 2);
        Press(grid, Qt::Key_Up);    // passed on: the grid moves
        QCOMPARE(grid.CurrentRow(), 1);

        // The key that opens the editor is seen once, and keys in the editor
        // reach the hook before the editor.
        seen.clear();
        // Each key, including the one that opens the editor, reaches the hook exactly once.
        Type(grid, "xy");
        QCOMPARE(seen, (std::vector<int>{Qt::Key_X, Qt::Key_Y}));
        QCOMPARE(grid.EditorText(), QStringLiteral("xy"));
        // F5 and Down are consumed even while editing, so the edit neither commits nor moves.
        // Return passes through and commits "xy" to row 1.
        Press(grid, Qt::Key_F5);
        Press(grid, Qt::Key_Down);  // consumed by the hook: no commit, no move
        QVERIFY(grid.IsEditing());
        QVERIFY(m_source->m_commits.empty());
        Press(grid, Qt::Key_Return);
        QCOMPARE(seen, (std::vector<int>{Qt::Key_X, Qt::Key_Y, Qt::Key_F5, Qt::Key_Down, Qt::Key_Return}));
        QCOMPARE(m_source->m_commits.size(), 1u);

        // A hook may open the editor on Enter itself; the grid does not open another.
        grid.SetKeyHook([&](QKeyEvent* event) {
            if (event->key() == Qt::Key_Return && !grid.IsEditing())
                grid.StartEdit(grid.CurrentRow(), grid.CurrentColumn());
            return false;
        });
        Press(grid, Qt::Key_Return);
        QVERIFY(grid.IsEditing());
        QCOMPARE(grid.EditorText(), QStringLiteral("xy"));
    }

    void sourceMayGoBeforeTheGrid()
    {
        HtmlGrid& grid = *m_grid;
        QVERIFY(grid.StartEdit(2, 1));
        grid.SetEditorText(QStringLiteral("late"));
        // The source is destroyed while an edit is open, and the grid then reports no source.
        m_source.reset();
        QVERIFY(!grid.Source());
        // With no source, Return still ends the edit. Painting and clicking still run, and the
        // hint is empty.
        Press(grid, Qt::Key_Return);  // the edit ends with nobody to tell
        QVERIFY(!grid.IsEditing());
        grid.viewport()->grab();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 2).center());
        QVERIFY(grid.HintAt(grid.CellRect(3, 2).center()).isEmpty());
    }

    void checkBoxesToggleThroughTheSource()
    {
        HtmlGrid& grid = *m_grid;
        const QRect cell = grid.CellRect(2, kCheckColumn);
        // The x is 2 px inside the cell's left edge plus half the style's indicator width, the
        // point aimed at as the middle of the check box.
        const QPoint box(cell.left() + 2 + grid.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2, cell.center().y());
        // The click goes through CheckClicked, which stores the flag and reports the row, so the
        // model now reads Checked.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(grid.model()->data(grid.model()->index(2, kCheckColumn), Qt::CheckStateRole).toInt(),
                 static_cast<int>(Qt::Checked));
        // With the cursor on the check cell, Space toggles it back to Unchecked.
        QVERIFY(grid.SetCurrentCell(2, kCheckColumn));
        Press(grid, Qt::Key_Space);
        QCOMPARE(grid.model()->data(grid.model()->index(2, kCheckColumn), Qt::CheckStateRole).toInt(),
                 static_cast<int>(Qt::Unchecked));
    }
};

QTEST_MAIN(HtmlGridTest)
#include "HtmlGridTest.moc"
