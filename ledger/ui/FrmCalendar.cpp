/*
 * Shows a floating month calendar for the book and keeps two labels under it describing the
 * selected day. BookCalendar paints each cell itself, taking day colours and rokuyo text from the
 * book through the day count of the date. TfrmCalendar wraps it with a date panel and a
 * stay-on-top box, steers the selection from ShowDate, ShowDay and its keys, and hands the chosen
 * day out through OnGoToDate. The window's position, its stay-on-top choice and whether it is
 * shown are written back into the book's options, and the book is marked changed only when a
 * stored value really differs.
 */
#include "ledger/ui/FrmCalendar.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/CalendarDays.h"
#include "ledger/ui/DayCountDate.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

namespace {

QString Q(std::string_view text)
{
    // The size is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ColourOf(int bgr)
{
    // The int holds red in its lowest byte, then green, then blue; for example 0x0000FF gives pure
    // red (255, 0, 0).
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

void SetLabelFont(QLabel* label, int size, bool bold)
{
    QFont font = label->font();
    font.setPointSize(size);
    font.setBold(bold);
    label->setFont(font);
}

// The date panel keeps the design's height unless its labels' font is
// taller (the Japanese fonts of most desktops are).
void SetPanelHeight(QWidget& panel, const QLabel& label, int design)
{
    panel.setFixedHeight(std::max(design, label.fontMetrics().height()));
}

} // namespace

// ---- the month calendar ---------------------------------------------------------

BookCalendar::BookCalendar(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // The days are coloured by the book, not by the style's weekend colour.
    QTextCharFormat plain;
    // Saturday and Sunday get the plain text colour so the style's weekend colours don't compete
    // with the book's colours in DayText.
    plain.setForeground(palette().color(QPalette::Text));
    setWeekdayTextFormat(Qt::Saturday, plain);
    setWeekdayTextFormat(Qt::Sunday, plain);
}

void BookCalendar::SetShowRokuyo(bool show)
{
    m_rokuyo = show;
    update();
    // The cells are drawn inside the calendar's internal table view, so its viewport is repainted
    // as well as the calendar itself.
    if (auto* view = findChild<QTableView*>())
        view->viewport()->update();
}

QColor BookCalendar::DayBackground(QDate date) const
{
    return date == selectedDate() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base);
}

QColor BookCalendar::DayText(QDate date) const
{
    // The selected day always uses the highlight pair and ignores the book's colour, so it stays
    // readable on the highlight.
    if (date == selectedDate())
        return palette().color(QPalette::HighlightedText);
    QColor colour = palette().color(QPalette::Text);
    if (m_book) {
        // A negative value means the book gives this day no colour of its own, and the palette's
        // text colour is kept.
        const int bgr = CalendarDayColour(*m_book, DayCountOfDate(date));
        // The book's colours were chosen for a white page.
        if (bgr >= 0)
            colour = ReadableOn(DayBackground(date), ColourOf(bgr));
    }
    if (date.month() != monthShown()) {
        // Days of the months around are faint, but stay readable.
        const QColor faint(colour.red(), colour.green(), colour.blue(), 110);
        colour = ReadableOn(DayBackground(date), faint);
    }
    return colour;
}

void BookCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const
{
    painter->save();
    painter->fillRect(rect, DayBackground(date));
    painter->setPen(DayText(date));
    QRect numberRect = rect;
    std::string rokuyo;
    if (m_rokuyo && m_book)
        rokuyo = CalendarRokuyo(*m_book, DayCountOfDate(date));
    if (!rokuyo.empty())
        numberRect.setBottom(rect.top() + rect.height() * 3 / 5);
    painter->drawText(numberRect, Qt::AlignCenter, QString::number(date.day()));
    if (!rokuyo.empty()) {
        QFont small = painter->font();
        // The rokuyo font is 60% of the cell font with a floor of 5 points: 9 points gives 5.4,
        // while 7 points would give 4.2 and is raised to 5.
        small.setPointSizeF(std::max(small.pointSizeF() * 0.6, 5.0));
        painter->setFont(small);
        painter->drawText(QRect(rect.left(), numberRect.bottom(), rect.width(), rect.bottom() - numberRect.bottom()),
                          Qt::AlignCenter, Q(rokuyo));
    }
    // save and restore keep the pen and font changes from leaking into the next cell the calendar
    // paints.
    painter->restore();
}

// ---- the window -----------------------------------------------------------------

TfrmCalendar::TfrmCalendar(TORZA_Book& book, Prompts* prompts, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_book(book), m_prompts(prompts)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(Q(kCalendarCaption));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    m_calendar = new BookCalendar(this);
    m_calendar->setObjectName(QStringLiteral("calen"));
    m_calendar->setToolTip(Q(kCalendarHint));
    m_calendar->SetBook(&book);
    layout->addWidget(m_calendar, 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlDateName"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(2, 0, 2, 0);
    m_dateLabel = new QLabel(panel);
    m_dateLabel->setObjectName(QStringLiteral("lblYM"));
    m_statusLabel = new QLabel(panel);
    m_statusLabel->setObjectName(QStringLiteral("lblDateStatus"));
    for (QLabel* label : {m_dateLabel, m_statusLabel}) {
        label->setToolTip(Q(kCalendarLabelHint));
        // The labels are filtered so that a click on either of them toggles the window between its
        // small and large size.
        label->installEventFilter(this);
        SetLabelFont(label, 10, false);
    }
    panelLayout->addWidget(m_dateLabel);
    panelLayout->addWidget(m_statusLabel, 1);
    // 17 is the panel's height for the small size; ToggleSize uses 22 for the large one.
    SetPanelHeight(*panel, *m_dateLabel, 17);
    layout->addWidget(panel);
    m_stayOnTop = new QCheckBox(Q(kCalendarStayOnTop), this);
    m_stayOnTop->setObjectName(QStringLiteral("cbStayOnTop"));
    // The box starts from the book's option, and its toggled handler writes it back.
    m_stayOnTop->setChecked(book.Options().ShowCalenderOnTop);
    layout->addWidget(m_stayOnTop);

    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { DayChanged(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { Jump(); });
    connect(m_stayOnTop, &QCheckBox::toggled, this, [this](bool on) {
        // The option is changed and the book marked only when the box really differs from it.
        if (on != m_book.Options().ShowCalenderOnTop) {
            m_book.Options().ShowCalenderOnTop = on;
            m_book.MarkChanged();
        }
        ApplyStayOnTop();
    });
    // The calendar's key presses reach eventFilter before the calendar handles them itself.
    m_calendar->installEventFilter(this);
    ApplyStayOnTop();
    resize(220, 200);
    // Fills the labels for the date that is selected at start, since no selection change has fired
    // yet.
    DayChanged();
}

void TfrmCalendar::ShowDate(int year, int month, int day)
{
    const QDate current = m_calendar->selectedDate();
    const QDate wanted(year, month, day);
    // An impossible date such as 30 February is ignored, and the current date is left alone so no
    // selection change and no label refresh happen.
    if (!wanted.isValid() || wanted == current)
        return;
    if (current.year() != year || current.month() != month)
        m_calendar->setCurrentPage(year, month);
    m_calendar->setSelectedDate(wanted);
}

void TfrmCalendar::ShowDay(double day)
{
    // The day count is turned into a date and handed to ShowDate, so the same rules for invalid
    // and unchanged dates apply.
    const QDate date = DateOfDayCount(day);
    ShowDate(date.year(), date.month(), date.day());
}

void TfrmCalendar::DayChanged()
{
    const double day = DayCountOfDate(m_calendar->selectedDate());
    m_dateLabel->setText(Q(CalendarDateText(day)));
    // The leading space keeps the status text apart from the date label beside it.
    m_statusLabel->setText(QStringLiteral(" ") + Q(CalendarDayDescription(m_book, day)));
}

void TfrmCalendar::Jump()
{
    const double day = DayCountOfDate(m_calendar->selectedDate());
    if (!CalendarCanJump(m_book, day)) {
        // A day the ledger can't jump to only beeps when prompts are set; OnGoToDate is not
        // called.
        if (m_prompts)
            m_prompts->Beep();
        return;
    }
    if (OnGoToDate)
        OnGoToDate(day);
}

void TfrmCalendar::ToggleSize()
{
    m_large = !m_large;
    const QSize size = this->size();
    // The window's current size is doubled or halved: 220 by 200 becomes 440 by 400 and back, so a
    // size set by the user is kept in proportion.
    resize(m_large ? size * 2 : size / 2);
    for (QLabel* label : {m_dateLabel, m_statusLabel})
        SetLabelFont(label, m_large ? 15 : 10, m_large);
    if (QWidget* panel = m_dateLabel->parentWidget())
        SetPanelHeight(*panel, *m_dateLabel, m_large ? 22 : 17);
    QFont font = m_calendar->font();
    font.setPointSize(m_large ? 11 : 9);
    m_calendar->setFont(font);
    // Rokuyo text is drawn only in the large size, where the cells have room for it.
    m_calendar->SetShowRokuyo(m_large);
}

void TfrmCalendar::ApplyStayOnTop()
{
    const bool onTop = m_book.Options().ShowCalenderOnTop;
    const bool visible = isVisible();
    // Changing a window flag hides a visible window in Qt, so the visibility is read before and
    // the window is shown again afterwards.
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // A window kept on top is drawn at 240/255 opacity, about 94%, so what lies under it shows
    // through slightly.
    setWindowOpacity(onTop ? 240.0 / 255.0 : 1.0);
    if (visible)
        show();
}

void TfrmCalendar::StorePosition()
{
    TORZA_BookOptions& options = m_book.Options();
    const QPoint place = pos();
    // Nothing is written, and the book is not marked changed, when the window sits where the
    // options already place it.
    if (place.x() == options.ShowCalenderPosX && place.y() == options.ShowCalenderPosY)
        return;
    options.ShowCalenderPosX = place.x();
    options.ShowCalenderPosY = place.y();
    m_book.MarkChanged();
}

void TfrmCalendar::keyPressEvent(QKeyEvent* event)
{
    const QDate date = m_calendar->selectedDate();
    const Qt::KeyboardModifiers mods = event->modifiers();
    QDate target;
    // Shift with Left or Up goes back a month and Shift with Right or Down forward; QDate moves
    // the day to the month's last day when needed, so 31 January plus one month gives the end of
    // February.
    if (mods.testFlag(Qt::ShiftModifier) && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up))
        target = date.addMonths(-1);
    else if (mods.testFlag(Qt::ShiftModifier) && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down))
        target = date.addMonths(1);
    else if (mods.testFlag(Qt::ControlModifier) && event->key() == Qt::Key_Left)
        target = date.addYears(-1);
    else if (mods.testFlag(Qt::ControlModifier) && event->key() == Qt::Key_Right)
        target = date.addYears(1);
    else if (mods.testFlag(Qt::ControlModifier) && event->key() == Qt::Key_E)
        ToggleSize();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        Jump();
    else if (event->key() == Qt::Key_Escape)
        close();
    else {
        // Keys that aren't handled here go to QDialog and return before the position is stored.
        QDialog::keyPressEvent(event);
        return;
    }
    // Only the arrow cases set a target; the size toggle, jump and close leave it invalid.
    if (target.isValid())
        ShowDate(target.year(), target.month(), target.day());
    StorePosition();
    event->accept();
}

bool TfrmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // The release on either label is consumed, so the label never sees it.
    if ((watched == m_dateLabel || watched == m_statusLabel) && event->type() == QEvent::MouseButtonRelease) {
        ToggleSize();
        return true;
    }
    if (watched == m_calendar && event->type() == QEvent::KeyPress) {
        // The window's keys come before the calendar's own.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shifted = key->modifiers().testFlag(Qt::ShiftModifier) ||
                             key->modifiers().testFlag(Qt::ControlModifier);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
                           key->key() == Qt::Key_Down;
        // Only Shift or Ctrl with an arrow, Enter, Return and Escape are taken from the calendar
        // and handled as window keys; every other key still reaches the calendar.
        if ((shifted && arrow) || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
    }
    // Focus changes and clicks on the calendar are points where the window may have been moved, so
    // the position is stored then.
    if (watched == m_calendar && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
                                  event->type() == QEvent::MouseButtonRelease))
        StorePosition();
    return QDialog::eventFilter(watched, event);
}

void TfrmCalendar::closeEvent(QCloseEvent* event)
{
    StorePosition();
    // Closing the window clears the book's option for showing the calendar, marking the book only
    // when the option was set.
    if (m_book.Options().ShowCalender != 0) {
        m_book.Options().ShowCalender = 0;
        m_book.MarkChanged();
    }
    QDialog::closeEvent(event);
}

void TfrmCalendar::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Losing or gaining activation while visible stores the position, which covers a move followed
    // by a switch to another window.
    if (event->type() == QEvent::ActivationChange && isVisible())
        StorePosition();
}

} // namespace orza
