/*
 * Picks a day to jump to on a calendar, starting from JumpStartDate for the given month and day.
 * Quick-pick links and the arrow keys move the selection by day counts; Enter or an accepted
 * double-click closes with OK, and ChosenDate returns the selection as a day count. m_clicks
 * follows clicks and page changes and decides whether a double-click accepts. The dialog filters
 * the calendar and its inner table view and viewport, so keys and double-clicks reach HandleKey
 * instead of the calendar.
 */
#include "ledger/ui/FrmJump.h"

#include "ledger/ui/DayCountDate.h"
#include "platform/qt/DialogButtons.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orza {

TfrmJump::TfrmJump(QWidget* parent, TYearMonth month, int proposedDay, double today)
    : QDialog(parent), m_today(today)
{
    setObjectName(QStringLiteral("frmJump"));
    setWindowTitle(QString::fromUtf8(kJumpCaption));

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar"));
    m_calendar->setSelectedDate(DateOfDayCount(JumpStartDate(month, proposedDay)));

    m_quickPicks = new QLabel(QString::fromStdString(JumpQuickPickHtml()), this);
    m_quickPicks->setObjectName(QStringLiteral("lblQuickPick"));
    m_quickPicks->setTextFormat(Qt::RichText);
    m_quickPicks->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(m_quickPicks, &QLabel::linkActivated, this, &TfrmJump::QuickPick);

    const DialogButtons buttons = MakeOkCancelRow(*this, QStringLiteral("表示"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar);
    layout->addWidget(m_quickPicks);
    layout->addLayout(buttons.row);

    connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
            [this](int, int) { m_clicks.MonthChanged(); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate) { m_clicks.Clicked(); });

    // The calendar's own view would take the keys and the double-click.
    m_calendar->installEventFilter(this);
    // If no inner view is found, only the calendar widget itself is filtered.
    if (auto* view = m_calendar->findChild<QTableView*>()) {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

double TfrmJump::ChosenDate() const
{
    return DayCountOfDate(m_calendar->selectedDate());
}

void TfrmJump::MoveBy(int days)
{
    m_calendar->setSelectedDate(m_calendar->selectedDate().addDays(days));
}

void TfrmJump::QuickPick(const QString& link)
{
    // Unknown links are ignored. "today" sets the absolute date m_today, and any other pick moves
    // relative to the current selection.
    const JumpQuickPick* pick = FindJumpQuickPick(link.toStdString());
    if (!pick)
        return;
    if (link == QLatin1String("today"))
        m_calendar->setSelectedDate(DateOfDayCount(m_today));
    else
        MoveBy(pick->days);
}

// Ctrl is passed to JumpKeyDays, which chooses the step size. Unhandled keys return false and keep
// their default handling.
bool TfrmJump::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_T:
        QuickPick(QStringLiteral("today"));
        return true;
    case Qt::Key_Up:
        MoveBy(JumpKeyDays(JumpKey::Up, ctrl));
        return true;
    case Qt::Key_Down:
        MoveBy(JumpKeyDays(JumpKey::Down, ctrl));
        return true;
    case Qt::Key_Left:
        MoveBy(JumpKeyDays(JumpKey::Left, ctrl));
        return true;
    case Qt::Key_Right:
        MoveBy(JumpKeyDays(JumpKey::Right, ctrl));
        return true;
    default:
        return false;
    }
}

bool TfrmJump::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(key->key(), key->modifiers()))
            return true;
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        if (m_clicks.DoubleClicked())
            accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Handles the keys that reach the dialog itself rather than the filtered calendar.
void TfrmJump::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event->key(), event->modifiers()))
        QDialog::keyPressEvent(event);
}

void TfrmJump::showEvent(QShowEvent* event)
{
    // Centering comes after the base showEvent, so rect() has its shown size. The click state is
    // reset on every show.
    QDialog::showEvent(event);
    m_clicks.Reset();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    m_calendar->setFocus();
}

} // namespace orza
