// The ledger grid on screen: a month with a receipt shown through the HTML
// grid, the cursor keys under the selection rule, the keys handed to the
// window and the editor, the decorations painted over the cells, the
// input-method hints per column and the grid popup.

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaCurrency.h"
#include "core/UOrzaMonth.h"
#include "ledger/ui/LedgerGridView.h"
#include "platform/Clock.h"
#include "platform/FileOps.h"
#include "platform/MiniHtml.h"
#include "platform/qt/HtmlGrid.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QtTest>

#include <memory>
#include <vector>

using namespace orza;

namespace {

double D(int day)
{
    return MonthDayCount(2024, 3, day);
}

// March 2024 seen on the 15th: breakfast on the 2nd, a receipt of three
// lines on the 5th (total row and three detail rows), the rent on the 20th.
//   row 0 朝食 / 1 receipt total / 2-4 details / 5 separator / 6 家賃 / 7.. blank
struct Fixture {
    test::TempDir data;
    LocalFileOps files;
    FixedClock clock{D(15)};
    TORZA_Currencies currencies;
    OwnedItems clipboard{&currencies};
    std::unique_ptr<TORZA_Book> book;
    TORZA_Month* month = nullptr;
    TORZA_Account* bank = nullptr;
    HtmlGrid grid;
    std::unique_ptr<LedgerGridView> view;

    Fixture()
    {
        BookServices services{&files, nullptr, &clock, nullptr};
        book = std::make_unique<TORZA_Book>(data.path(), "テスト", currencies, &clipboard, services);
        book->Open();
        month = book->GetMonth({2024, 3}, true);
        TORZA_Account* cash = book->Accounts().First();
        bank = &book->Accounts().AddNew("銀行", book->DefaultCurrency());
        Add(2, "", "朝食", 500, cash);
        Add(5, "スーパー", "野菜", 100, bank);
        Add(5, "スーパー", "肉", 200, bank);
        Add(5, "スーパー", "返品", 0, bank)->SetIncomeAmount(50 * kAmountScale);
        book->Regroup(*month);
        Add(20, "", "家賃", 80000, bank);

        grid.resize(640, 480);
        view = std::make_unique<LedgerGridView>(*book, grid);
        view->RefreshMonth(month);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

    TORZA_Item* Add(int day, const std::string& shop, const std::string& content, Amount expense,
                    TORZA_Account* account)
    {
        auto item = std::make_unique<TORZA_Item>(&currencies);
        item->SetDate(D(day));
        item->SetShop(shop);
        item->SetContent(content);
        item->SetExpenseAmount(expense * kAmountScale);
        item->SetAccount(account);
        return book->Insert(nullptr, std::move(item));
    }

    QString Text(int row, int column) const
    {
        const QString html = grid.model()->index(row, column).data().toString();
        return QString::fromStdString(MiniHtmlPlainText(html.toStdString()));
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&grid, key, modifiers);
    }

    QPoint Cursor() const { return {grid.CurrentRow(), grid.CurrentColumn()}; }
};

// A cell's pixels as the grid painted them.
QColor PixelAt(HtmlGrid& grid, QPoint at)
{
    const QImage image = grid.viewport()->grab().toImage();
    return image.pixelColor(at * image.devicePixelRatio());
}

} // namespace

class LedgerGridViewTest : public QObject {
    Q_OBJECT

private slots:
    void monthWithAReceiptShowsThroughTheGrid()
    {
        Fixture f;
        QVERIFY(f.grid.model()->rowCount() >= 7 + kLedgerTrailingBlanks);
        QCOMPARE(f.grid.model()->columnCount(), kLedgerColumnCount);
        const QStringList headers{"日付", "お店", "内容", "収入", "支出", "費目", "口座", "残高"};
        for (int column = 0; column < kLedgerColumnCount; ++column) {
            const QString html = f.grid.model()->headerData(column, Qt::Horizontal).toString();
            QCOMPARE(QString::fromStdString(MiniHtmlPlainText(html.toStdString())), headers[column]);
        }

        QCOMPARE(f.Text(0, kColDate), QStringLiteral("2日(土)"));
        QCOMPARE(f.Text(0, kColContent), QStringLiteral("朝食"));
        QCOMPARE(f.Text(1, kColDate), QStringLiteral("5日(火)"));
        QCOMPARE(f.Text(1, kColShop), QStringLiteral("スーパー"));
        QCOMPARE(f.Text(1, kColExpense), QStringLiteral("250")); // the receipt's net
        QCOMPARE(f.Text(1, kColAccount), QStringLiteral("銀行"));
        const QStringList details{"野菜", "肉", "返品"};
        for (int row = 2; row <= 4; ++row) {
            QCOMPARE(f.Text(row, kColDate), QString());
            QCOMPARE(f.Text(row, kColShop), QString());
            QCOMPARE(f.Text(row, kColContent), details[row - 2]);
            QCOMPARE(f.Text(row, kColAccount), QStringLiteral("〃"));
        }
        QCOMPARE(f.Text(4, kColIncome), QStringLiteral("50"));
        QCOMPARE(f.Text(5, kColContent), QString()); // the separator row before the future
        QCOMPARE(f.Text(6, kColContent), QStringLiteral("家賃"));
        QCOMPARE(f.grid.model()->index(1, kColExpense).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);

        // The cursor cell is the bold one; the source follows the cursor.
        f.view->Select(6, kColContent);
        QVERIFY(f.view->Source().Cell(6, kColContent).bold);
        QVERIFY(!f.view->Source().Cell(0, kColContent).bold);

        // A refresh after the month changed keeps the rows in step.
        f.Add(2, "", "昼食", 800, f.book->Accounts().First());
        f.view->RefreshMonth(f.month);
        QCOMPARE(f.Text(1, kColContent), QStringLiteral("昼食"));
        QCOMPARE(f.Text(1, kColDate), QStringLiteral("〃"));
        QCOMPARE(f.Text(7, kColContent), QStringLiteral("家賃"));
    }

    void cursorKeysFollowTheSelectionRule()
    {
        Fixture f;
        f.grid.setFocus();
        f.view->Select(6, kColShop);
        QCOMPARE(f.Cursor(), QPoint(6, kColShop));

        f.Key(Qt::Key_Down); // the blank row right below the rent takes the cursor
        QCOMPARE(f.Cursor(), QPoint(7, kColShop));
        f.Key(Qt::Key_Down); // the next one would leave a gap: refused
        QCOMPARE(f.Cursor(), QPoint(7, kColShop));
        QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, f.grid.CellRect(10, kColShop).center());
        QCOMPARE(f.Cursor(), QPoint(7, kColShop));

        f.view->Select(0, kColAccount);
        f.Key(Qt::Key_Right); // the balance column is never selected
        QCOMPARE(f.Cursor(), QPoint(0, kColAccount));

        // Decisions of the ledger keys are carried out.
        f.Key(Qt::Key_Down, Qt::ControlModifier); // the next date: the receipt
        QCOMPARE(f.Cursor(), QPoint(1, kColAccount));
        f.Key(Qt::Key_Down, Qt::AltModifier); // the end of the run of the same shop
        QCOMPARE(f.Cursor(), QPoint(4, kColDate));
        f.Key(Qt::Key_End);
        QCOMPARE(f.Cursor(), QPoint(4, kColAccount));
        f.Key(Qt::Key_End, Qt::ControlModifier); // the separator row
        QCOMPARE(f.Cursor(), QPoint(5, kColAccount));
        f.Key(Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.Cursor(), QPoint(0, kColAccount));
        QCOMPARE(f.grid.TopRow(), 0);

        // A program placement on a blank row climbs over the blank rows above.
        f.view->Select(11, kColContent);
        QCOMPARE(f.Cursor(), QPoint(7, kColContent));
    }

    void keysOfTheWindowAndTheEditorGoToTheirHooks()
    {
        Fixture f;
        std::vector<LedgerKeyAction> commands;
        std::vector<std::pair<LedgerKeyAction, int>> edits;
        f.view->SetCommandHook([&commands](const LedgerKeyResult& decision, int, int) {
            commands.push_back(decision.action);
            return true;
        });
        f.grid.setFocus();
        f.view->Select(6, kColDate);

        // Without an edit hook the editor's keys are swallowed and change nothing.
        f.Key(Qt::Key_Delete);
        QCOMPARE(f.Text(6, kColContent), QStringLiteral("家賃"));

        f.view->SetEditHook([&edits](const LedgerKeyResult& decision, int row, int) {
            edits.emplace_back(decision.action, row);
            return decision.consumed;
        });
        f.Key(Qt::Key_Left, Qt::ControlModifier);
        f.Key(Qt::Key_Right, Qt::ShiftModifier);
        f.Key(Qt::Key_Space);
        f.Key(Qt::Key_F5);
        f.Key(Qt::Key_B, Qt::ControlModifier); // not the grid's: nobody hears of it
        f.Key(Qt::Key_Delete);
        f.Key(Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(commands, (std::vector<LedgerKeyAction>{LedgerKeyAction::PreviousMonth, LedgerKeyAction::NextMonth,
                                                          LedgerKeyAction::DayMemo,
                                                          LedgerKeyAction::ConsistencyCheck}));
        QCOMPARE(edits, (std::vector<std::pair<LedgerKeyAction, int>>{{LedgerKeyAction::DeleteEntry, 6},
                                                                       {LedgerKeyAction::MoveEntryUp, 6}}));
        QCOMPARE(f.Cursor(), QPoint(6, kColDate));
    }

    void decorationsArePaintedOverTheCells()
    {
        Fixture f;
        int bodyCalls = 0;
        int headerCalls = 0;
        const HtmlGrid::OwnerDraw ledger = f.grid.OwnerDrawHook();
        QVERIFY(ledger);
        f.grid.SetOwnerDraw([&](QPainter& painter, const QRect& rect, int row, int column) {
            ++(row < 0 ? headerCalls : bodyCalls);
            ledger(painter, rect, row, column);
        });
        f.month->SetDayNote(2, "メモ");
        f.view->Select(6, kColContent);
        f.grid.viewport()->repaint();
        f.grid.horizontalHeader()->viewport()->repaint();
        QVERIFY(bodyCalls > 0);
        QVERIFY(headerCalls > 0);

        // The day line under the 2nd lies on the grid line (0xAA7777 BGR);
        // the 2nd has a memo: the double frame in its date cell.
        const QRect breakfast = f.grid.CellRect(0, kColShop);
        QCOMPARE(PixelAt(f.grid, {breakfast.center().x(), breakfast.bottom()}), QColor(0x77, 0x77, 0xAA));
        const QRect date = f.grid.CellRect(0, kColDate);
        QCOMPARE(PixelAt(f.grid, {date.left(), date.center().y()}), QColor(0xFF, 0x88, 0x88));
        QCOMPARE(PixelAt(f.grid, {date.left() + 1, date.center().y()}), QColor(0xFF, 0x55, 0x55));
        // The 5th has none.
        const QRect receipt = f.grid.CellRect(1, kColDate);
        QVERIFY(PixelAt(f.grid, {receipt.left(), receipt.center().y()}) != QColor(0xFF, 0x88, 0x88));
    }

    void primitivesLandOnTheirEdges()
    {
        const QColor line(0x10, 0x20, 0x30);
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            LedgerDrawOp frame;
            frame.kind = LedgerDrawOp::Kind::Frame;
            frame.colour = kLedgerMemoOuter;
            LedgerDrawOp inner = frame;
            inner.colour = kLedgerMemoInner;
            inner.inset = 1;
            LedgerDrawOp focus;
            focus.kind = LedgerDrawOp::Kind::Focus;
            LedgerDrawOp right;
            right.edge = LedgerEdge::Right;
            right.inset = 3;
            PaintLedgerDrawOps(painter, image.rect(), {frame, inner, focus, right}, line);
        }
        QCOMPARE(image.pixelColor(0, 6), QColor(0xFF, 0x88, 0x88));  // outer ring, BGR 0x8888FF
        QCOMPARE(image.pixelColor(19, 6), QColor(0xFF, 0x88, 0x88));
        QCOMPARE(image.pixelColor(1, 6), QColor(0xFF, 0x55, 0x55));  // inner ring
        QCOMPARE(image.pixelColor(18, 6), QColor(0xFF, 0x55, 0x55));
        QCOMPARE(image.pixelColor(16, 6), line);                      // the grid's own colour, 3 in
        QCOMPARE(image.pixelColor(8, 6), QColor(Qt::white));          // no focus drawn here
    }

    void inputMethodHintsFollowTheColumn()
    {
        const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhLatinOnly;
        const Qt::InputMethodHints other = Qt::ImhNoPredictiveText;
        struct Case {
            int column;
            Qt::InputMethodHints before;
            Qt::InputMethodHints after;
        };
        const Case cases[] = {
            {kColDate, other, other | latin},
            {kColIncome, {}, latin},
            {kColExpense, Qt::ImhPreferLatin, latin},
            {kColShop, other | latin, other},
            {kColContent, latin, {}},
            {kColClassification, Qt::ImhLatinOnly, Qt::ImhPreferLatin},
            {kColAccount, {}, Qt::ImhPreferLatin},
            {kColBalance, latin, latin},
            {kColBalance, {}, {}},
        };
        for (const Case& c : cases)
            QCOMPARE(LedgerInputHints(c.column, c.before), c.after);

        Fixture f;
        f.view->Select(0, kColIncome);
        QVERIFY(f.grid.inputMethodHints().testFlag(Qt::ImhLatinOnly));
        f.view->Select(0, kColContent);
        QVERIFY(!(f.grid.inputMethodHints() & latin));
    }

    void popupListsTheEntryItemsAndCreditLinksOnlyTheirs()
    {
        Fixture f;
        QMenu windowCommands;
        windowCommands.addAction(QStringLiteral("家計簿画面のセル幅を初期値に戻す(&R)"));
        f.view->SetWindowPopupActions(&windowCommands);

        emit f.grid.customContextMenuRequested(f.grid.CellRect(6, kColContent).center());
        QMenu* popup = f.view->Popup();
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("gridPop"));
        QVERIFY(popup->isVisible());
        QCOMPARE(f.Cursor(), QPoint(6, kColContent)); // the clicked cell is selected first
        const std::vector<LedgerPopupItem> expected =
            LedgerPopupItems(*f.book, f.view->Rows().Object(6), {}, false);
        const QList<QAction*> actions = popup->actions();
        QCOMPARE(actions.size(), static_cast<qsizetype>(expected.size()) + 2); // separator and the window's
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QAction* action = actions[static_cast<qsizetype>(i)];
            QCOMPARE(action->text(), QString::fromStdString(expected[i].caption));
            QCOMPARE(action->isEnabled(), expected[i].enabled);
        }
        QVERIFY(actions[0]->menu()); // the label submenu
        QVERIFY(actions.back()->text().startsWith(QStringLiteral("家計簿画面のセル幅")));
        popup->hide();

        // A card link of an ordinary entry: the card items only.
        f.view->Source().LinkClicked(6, kColContent, kLinkPaymentMethod);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->actions().size(), 1);
        QCOMPARE(popup->actions().front()->text(), QStringLiteral("リボ払いの任意返済を記入..."));
        popup->hide();

        // Shift+F10 opens it at the cursor; other links go to the window.
        std::vector<LedgerLink::Kind> links;
        f.view->SetLinkHook([&links](int, int, const LedgerLink& link) { links.push_back(link.kind); });
        f.grid.setFocus();
        f.Key(Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(popup->isVisible());
        popup->hide();
        f.view->Source().LinkClicked(6, kColBalance, kLinkUnmatchedBalance);
        f.view->Source().LinkClicked(6, kColContent, kLinkOpenMemo);
        QCOMPARE(links, (std::vector<LedgerLink::Kind>{LedgerLink::Kind::UnmatchedBalance,
                                                        LedgerLink::Kind::DayMemo}));
    }

    void rowLookupsOfTheWindow()
    {
        Fixture f;
        const LedgerRows& rows = f.view->Rows();
        QCOMPARE(LedgerFirstBlankRow(rows), 5);
        QCOMPARE(LedgerRowForDate(rows, D(5)), 1);
        QCOMPARE(LedgerRowForDate(rows, D(10)), 5); // just above the next entry
        QCOMPARE(LedgerRowForDate(rows, D(1)), -1);
        QCOMPARE(LedgerRowForDate(rows, D(25)), -1);
        QCOMPARE(LedgerProposedDay(rows, 3), 5);
        QCOMPARE(LedgerProposedDay(rows, 9), 20);
        f.view->Clear();
        QCOMPARE(LedgerProposedDay(f.view->Rows(), 3), 1);
        QCOMPARE(LedgerFirstBlankRow(f.view->Rows()), 0);
    }
};

QTEST_MAIN(LedgerGridViewTest)
#include "LedgerGridViewTest.moc"
