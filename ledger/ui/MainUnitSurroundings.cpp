// The parts of the main window around its ledger: the left pane with the
// calendar and the summary, the information panel, status bar and skins,
// the accounts page, the day memo, the balance adjustment and mismatch
// dialogs, the coming payments and the floating calendar window.

#include "ledger/ui/MainUnit.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/AccountsPanel.h"
#include "ledger/ui/ClassificationPage.h"
#include "ledger/ui/DayCountDate.h"
#include "ledger/ui/FrmAdjustBalance.h"
#include "ledger/ui/FrmBalanceUnmatch.h"
#include "ledger/ui/FrmCalendar.h"
#include "ledger/ui/FrmFuture.h"
#include "ledger/ui/FrmMemo.h"
#include "ledger/ui/LedgerGridView.h"
#include "ledger/ui/LedgerSurroundings.h"
#include "platform/FixedFolders.h"
#include "platform/Prompts.h"
#include "platform/qt/HtmlGrid.h"
#include "platform/qt/ReadableColours.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orza {

namespace {

// Hides the calendar window with the book's window: it belongs to the book.
class HideWithWindow final : public QObject {
public:
    using QObject::QObject;

protected:
    // Runs for every event of the watched main window, since it is installed on it below. On a
    // hide, it hides each TfrmCalendar that is a direct child. The calendar window is created with
    // this window as its parent, so it qualifies. The base result is returned, so the hide itself
    // goes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            for (TfrmCalendar* calendar : watched->findChildren<TfrmCalendar*>(QString(), Qt::FindDirectChildrenOnly))
                calendar->hide();
        }
        return QObject::eventFilter(watched, event);
    }
};

// One XdgFixedFolders is built on the first call and kept for the whole run. Its address is handed
// to each day memo window, so it must outlive them.
const FixedFolders& UserFolders()
{
    static const XdgFixedFolders folders;
    return folders;
}

} // namespace

// Null before the first SetBook, and null again once the calendar window has been deleted, because
// QPointer clears itself.
TfrmCalendar* TfrmMain::CalendarWindow() const
{
    return m_calendarWindow;
}

// Wires the left pane, status bar and accounts page to this window and registers their commands.
// The skin hook reads m_classificationPage only when a skin is applied, so that page must exist
// before SetBookSurroundings loads a skin.
void TfrmMain::BuildSurroundings()
{
    SurroundingWidgets widgets;
    widgets.calendar = m_calendar;
    widgets.summary = m_summary;
    widgets.infoPanel = m_infoPanel;
    widgets.datePanel = m_datePanel;
    widgets.statusBar = statusBar();
    widgets.toolbar = m_toolbar;
    m_surroundings = new LedgerSurroundings(widgets, this);
    // Dates picked in the surroundings keep the current page (false). Dates picked in the calendar
    // window switch to the ledger.
    m_surroundings->OnGoToDate = [this](double day) { GoToDate(day, false); };
    m_surroundings->OnOpenMemo = [this](double day) { OpenDayMemoAt(day); };
    m_surroundings->OnSkinApplied = [this](const QImage& skin) {
        const QBrush brush{QPixmap::fromImage(skin)};
        // The skin's average colour is what bar texts are read against, so their text colour is
        // chosen from it rather than from any single pixel.
        const QColor behind = AverageColour(brush);
        // Only the tool bars inside the classification page take the skin; other bars keep their
        // palette.
        for (QToolBar* bar : m_classificationPage->findChildren<QToolBar*>()) {
            QPalette palette = bar->palette();
            palette.setBrush(QPalette::Window, brush);
            // Texts on the bar itself read on the skin; its buttons keep
            // the palette's button colours.
            SetTextRole(palette, QPalette::WindowText, ReadableOn(behind), behind);
            bar->setPalette(palette);
            bar->setAutoFillBackground(true);
        }
    };

    // The accounts page takes the place of its stand-in; its own caption
    // is the window's balance caption from now on.
    if (QWidget* bank = m_pages->findChild<QWidget*>(QStringLiteral("tabBank"))) {
        // Only direct child labels are hidden. The balance caption is spared here because it is
        // deleted outright below.
        for (QLabel* label : bank->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label != m_balanceCaption)
                label->hide();
        }
        // The page scrolls rather than holding the window at its own size.
        auto* scroll = new QScrollArea(bank);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_accountsPanel = new AccountsPanel(scroll);
        m_accountsPanel->setObjectName(QStringLiteral("pnlBank"));
        scroll->setWidget(m_accountsPanel);
        // The tab's layout is taken to be a QVBoxLayout. Stretch 1 gives the scroll area all
        // remaining height.
        static_cast<QVBoxLayout*>(bank->layout())->addWidget(scroll, 1);
        // The old caption is deleted before the pointer moves. From here on, BalanceCaptionLabel()
        // returns the accounts panel's caption.
        delete m_balanceCaption;
        m_balanceCaption = m_accountsPanel->Caption();
        m_accountsPanel->OnAccountsChanged = [this] { RefreshMonth(); };
        m_accountsPanel->OnOpenOptions = [this] { OpenOptions(); };
        m_accountsPanel->OnShowMonth = [this](TYearMonth month) { ShowMonth(month.year, month.month, false); };
    }

    // The filter is parented to this window, so it goes with it.
    installEventFilter(new HideWithWindow(this));

    // The day memo opens only from the ledger page. CursorDate falls back to the 1st of the
    // displayed month when the cursor row has no date.
    Run("M1", [this] {
        if (OnLedgerPage())
            OpenDayMemoAt(CursorDate());
    });
    Run("mnAdjustBalance", [this] { AdjustBalance(CursorRow()); });
    Run("N17", [this] { ShowFuture(); });
    Run("mnShowCalender", [this] { ShowCalendarWindow(); });
    // Before any SetBook there is no calendar window, and the size toggle does nothing.
    Run("mnChangeCalenderSize", [this] {
        if (m_calendarWindow)
            m_calendarWindow->ToggleSize();
    });
}

// Hands the new book to each surrounding part and loads the skin from the book's folder. It also
// replaces the calendar window. Without a book nothing changes.
void TfrmMain::SetBookSurroundings()
{
    if (!m_book)
        return;
    TORZA_Book& book = *m_book;
    m_surroundings->SetBook(&book, m_services.prompts);
    // Only a calendar that is a BookCalendar learns the book; any other calendar widget makes
    // qobject_cast return null.
    if (auto* calendar = qobject_cast<BookCalendar*>(m_calendar))
        calendar->SetBook(&book);
    m_surroundings->LoadSkin(book.Folder().string());
    if (m_accountsPanel)
        m_accountsPanel->SetBook(&book, m_services.prompts, m_services.help);

    // One calendar window per book, hidden until it is asked for.
    delete m_calendarWindow.data();
    m_calendarWindow = new TfrmCalendar(book, m_services.prompts, this);
    m_calendarWindow->OnGoToDate = [this](double day) { GoToDate(day, true); };
    m_calendarWindow->hide();
    // The stored position is used only if it lies fully on screen; otherwise the window goes
    // beside the main window.
    PlaceCalendarWindow(true);
}

// Returns 0 without a book, or when neither the cursor row nor the book's current month gives a
// date.
double TfrmMain::CursorDate() const
{
    if (!m_book)
        return 0;
    const double date = m_view ? m_view->Rows().DateAt(CursorRow()) : 0;
    if (date > 0)
        return date;
    const TYearMonth month = m_book->CurrentMonth();
    return month.IsSet() ? DayCountOfDate(QDate(month.year, month.month, 1)) : 0;
}

void TfrmMain::RefreshSurroundings()
{
    if (!m_book)
        return;
    if (m_surroundings) {
        // The options may have changed the columns and fonts.
        m_surroundings->SetBook(m_book, m_services.prompts);
        m_surroundings->UpdateSummary(CursorDate(), false);
    }
    if (m_accountsPanel)
        m_accountsPanel->RefreshBalances();
    // The calendar window follows the month only while the book's ShowCalender option is above 0.
    if (m_calendarWindow && m_book->Options().ShowCalender > 0) {
        // The cursor's day when it is in the displayed month, else the same
        // day of that month.
        const TYearMonth month = m_book->CurrentMonth();
        const QDate cursor = DateOfDayCount(CursorDate());
        const QDate shown = m_calendarWindow->Calendar()->selectedDate();
        // Example: the calendar shows day 31 and the cursor lies outside a 30-day displayed month.
        // The calendar then shows day 30 of that month, since the day is clamped to daysInMonth.
        if (month.IsSet() && cursor.year() == month.year && cursor.month() == month.month)
            m_calendarWindow->ShowDate(cursor.year(), cursor.month(), cursor.day());
        else if (month.IsSet())
            m_calendarWindow->ShowDate(month.year, month.month,
                                       std::min(shown.day(), QDate(month.year, month.month, 1).daysInMonth()));
        // A hidden calendar window reappears only while the main window is visible. It is
        // re-placed clamped to the screen before it shows.
        if (!m_calendarWindow->isVisible() && isVisible()) {
            PlaceCalendarWindow(false);
            m_calendarWindow->show();
            m_calendarWindow->raise();
        }
    }
}

// The summary follows only rows with a date. CellSelected gets every row, dated or not.
void TfrmMain::SurroundingsCursorMoved(int row, int column)
{
    if (!m_book || !m_view)
        return;
    const double date = m_view->Rows().DateAt(row);
    if (m_surroundings) {
        if (date > 0)
            m_surroundings->UpdateSummary(date, true);
        m_surroundings->CellSelected(m_view->Rows(), row, column);
    }
    if (m_calendarWindow && date > 0 && m_book->Options().ShowCalender > 0)
        m_calendarWindow->ShowDay(date);
}

// Non-positive dates are ignored. Afterwards the common memo editor is reloaded from the book,
// because the memo window can change that memo.
void TfrmMain::OpenDayMemoAt(double date)
{
    if (!m_book || date <= 0)
        return;
    // The memo window edits the common memo too: it starts from what is typed here.
    StoreCommonMemo();
    MemoWindowHooks hooks;
    hooks.jump = [this](int year, int month, int day) { GoToDate(DayCountOfDate(QDate(year, month, day)), true); };
    OpenDayMemo(this, *m_book, date, m_services.prompts, m_services.help, &UserFolders(), hooks);
    // The book is checked again after the memo window returns; without one, nothing is reloaded.
    if (!m_book)
        return;
    m_memo->setPlainText(MemoTextForEditor(m_book->CommonMemo()));
    RefreshMonth();
    if (OnLedgerPage())
        m_grid->setFocus();
}

// Needs a writable book, a ledger view and the ledger page. The row's date starts the dialog.
void TfrmMain::AdjustBalance(int row)
{
    if (!m_book || m_book->ReadOnly() || !m_view || !OnLedgerPage())
        return;
    TFrmAdjustBalance dialog(*m_book, m_view->Rows().DateAt(row), m_services.prompts, m_services.help, this);
    dialog.ChooseClassification = [this](QWidget* anchor, int currentId) {
        return ChooseClassificationModal(anchor, currentId);
    };
    if (dialog.exec() != QDialog::Accepted)
        return;
    RefreshMonth();
    // After acceptance, the cursor goes to the entry the dialog wrote, when there is one.
    if (dialog.WrittenEntry())
        ShowEntry(dialog.WrittenEntry());
}

void TfrmMain::ShowFuture()
{
    if (!m_book || !OnLedgerPage())
        return;
    // A null payment asks for all coming entries. The month is refreshed after the window closes
    // whatever its result, on top of OnBookChanged calls made while it was open.
    TfrmFuture window(*m_book, nullptr, m_services.prompts, m_services.help, this);
    window.OnShowEntry = [this](const TORZA_Item* entry) { ShowEntry(entry); };
    window.OnBookChanged = [this] { RefreshMonth(); };
    window.exec();
    RefreshMonth();
}

void TfrmMain::ShowWithdrawalDetail(int row)
{
    if (!m_book || !m_view)
        return;
    TORZA_Item* payment = m_view->Rows().Entry(row);
    // Only a row whose entry settles a card opens the detail; any other row beeps.
    if (!payment || !payment->SettleCard()) {
        m_services.prompts->Beep();
        return;
    }
    TfrmFuture window(*m_book, payment, m_services.prompts, m_services.help, this);
    window.OnShowEntry = [this](const TORZA_Item* entry) { ShowEntry(entry); };
    window.OnBookChanged = [this] { RefreshMonth(); };
    window.exec();
    RefreshMonth();
}

void TfrmMain::ShowBalanceMismatch(int row)
{
    if (!m_book || !m_view)
        return;
    // The month is refreshed only when ShowBalanceUnmatch returns true.
    if (const TORZA_Item* entry = m_view->Rows().Entry(row); entry && ShowBalanceUnmatch(*m_book, *entry, this))
        RefreshMonth();
}

void TfrmMain::ShowCalendarWindow()
{
    if (!m_book || !m_calendarWindow)
        return;
    // The command toggles focus: when the calendar window is visible and active, focus returns to
    // the main window.
    if (m_calendarWindow->isVisible() && m_calendarWindow->isActiveWindow()) {
        activateWindow();
        return;
    }
    TORZA_BookOptions& options = m_book->Options();
    // Asking for the calendar turns the option on. The book is marked changed only when the option
    // was off.
    if (options.ShowCalender <= 0) {
        options.ShowCalender = 1;
        m_book->MarkChanged();
    }
    m_calendarWindow->ShowDay(CursorDate());
    if (!m_calendarWindow->isVisible())
        PlaceCalendarWindow(false);
    m_calendarWindow->show();
    m_calendarWindow->raise();
    m_calendarWindow->activateWindow();
    m_calendarWindow->Calendar()->setFocus();
}

// Example, with the fallback area 1024x768 and a 200x150 window: right is 1023, so the clamp
// limits x to 822, and a stored (900,50) becomes (822,50). If the clamp ends at (0,0), isNull()
// picks the main window's size plus 100, capped the same way.
void TfrmMain::PlaceCalendarWindow(bool followMainWindow)
{
    if (!m_book || !m_calendarWindow)
        return;
    TORZA_BookOptions& options = m_book->Options();
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = m_calendarWindow->size();
    QPoint place(options.ShowCalenderPosX, options.ShowCalenderPosY);
    if (followMainWindow) {
        // A stored place that is unset or off the screen: beside the window.
        if (place.x() < 0 || place.y() < 0 || place.x() + size.width() > area.right() ||
            place.y() + size.height() > area.bottom())
            place = QPoint(std::max(x() - 50, 0), std::max(y(), 0));
    } else {
        place.setX(std::clamp(place.x(), 0, std::max(area.right() - size.width() - 1, 0)));
        place.setY(std::clamp(place.y(), 0, std::max(area.bottom() - size.height() - 1, 0)));
        if (place.isNull())
            place = QPoint(std::min(width() + 100, std::max(area.right() - size.width() - 1, 0)),
                           std::min(height() + 100, std::max(area.bottom() - size.height() - 1, 0)));
    }
    m_calendarWindow->move(place);
}

} // namespace orza
