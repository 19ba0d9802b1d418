/*
 * Keeps the widgets around the ledger grid in step with the book: the month summary table, the
 * calendar, the info panel, the status bar, the toolbar and the date panel, any of which may be
 * absent. The summary, cursor and skin-stepping calls do nothing until SetBook supplies a book.
 * UpdateSummary rebuilds the summary for a date's period and moves the yellow date highlight.
 * Clicks and keys on the summary call back through OnGoToDate and OnOpenMemo. CellSelected fills
 * the info panel and status bar for the grid's cursor cell. Skins come from a file or a built-in
 * pattern, and ApplySkin paints them behind the toolbar and panels with text kept readable.
 */
#include "ledger/ui/LedgerSurroundings.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/LedgerRows.h"
#include "ledger/ui/DayCountDate.h"
#include "platform/MiniHtml.h"
#include "platform/Prompts.h"
#include "platform/qt/ReadableColours.h"

#include <QCalendarWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>

#include <filesystem>

namespace orza {

namespace {

// Converts UTF-8 with an explicit length, so the view need not end in a null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Reads 0xRRGGBB.
QColor Rgb(std::uint32_t rgb)
{
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

// Reads blue-green-red order with red in the low byte: 0x0000FF is red and 0xFF0000 is blue.
QColor ColourOf(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

const QColor kHighlight(0xff, 0xff, 0x44);
const QColor kTotalBackground(0xEE, 0xEE, 0xEE);

// A summary cell's colours: the day's colour on the date, a grey total row,
// the cursor's day on yellow; the text reads on whichever lies behind it.
void ColourSummaryCell(
    QTableWidgetItem& item, const SummaryRow& row, int column, bool highlighted, const QColor& base)
{
    // Only the date column has its own colour, and a negative dateColour means none.
    const QColor own = column == 0 && row.dateColour >= 0 ? ColourOf(row.dateColour) : QColor();
    QColor background;
    if (highlighted && column == 0)
        background = kHighlight;
    else if (row.total)
        background = kTotalBackground;
    // An invalid colour clears the background back to the table's own.
    item.setBackground(background.isValid() ? QBrush(background) : QBrush());
    if (background.isValid())
        item.setForeground(ReadableOn(background, own));
    else
        item.setForeground(own.isValid() ? QBrush(ReadableOn(base, own)) : QBrush());
}

} // namespace

QImage BuiltInSkinImage(int skinId, int height)
{
    const SkinPattern& pattern = BuiltInSkin(skinId);
    // A 64-pixel-wide vertical strip, at least 4 pixels high, filled from the pattern's top colour
    // to its bottom colour.
    QImage image(64, std::max(height, 4), QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, Rgb(pattern.top));
    gradient.setColorAt(1, Rgb(pattern.bottom));
    painter.fillRect(image.rect(), gradient);
    // A stripeEvery of 0 or less draws no stripes. Otherwise faint lines fall every that many
    // pixels: with 5 on a 20-pixel image, at 5, 10 and 15.
    if (pattern.stripeEvery > 0) {
        QColor stripe = Rgb(pattern.stripe);
        stripe.setAlpha(70);
        painter.setPen(stripe);
        for (int y = pattern.stripeEvery; y < image.height(); y += pattern.stripeEvery)
            painter.drawLine(0, y, image.width(), y);
    }
    return image;
}

LedgerSurroundings::LedgerSurroundings(const SurroundingWidgets& widgets, QObject* parent)
    : QObject(parent), m_widgets(widgets)
{
    // Japanese names, with weeks starting on Sunday.
    if (QCalendarWidget* calendar = m_widgets.calendar) {
        calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        calendar->setFirstDayOfWeek(Qt::Sunday);
    }
    if (QTableWidget* summary = m_widgets.summary) {
        // A double-click on any summary cell goes to its day.
        connect(summary, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int column) { ChooseSummaryRow(row, column); });
        connect(summary, &QTableWidget::cellClicked, this, [this](int row, int column) {
            // A mark in a memo cell acts as a double-click on it.
            if (IsSummaryMemoColumn(column) && row >= 0 && row < static_cast<int>(m_table.rows.size()) &&
                m_table.rows[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)].find("<a ") !=
                    std::string::npos)
                ChooseSummaryRow(row, column);
        });
        // Through eventFilter, non-navigation key presses on the summary choose the current row.
        summary->installEventFilter(this);
        summary->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // Mouse presses on the toolbar and the info panel step the skin through eventFilter.
    if (m_widgets.toolbar)
        m_widgets.toolbar->installEventFilter(this);
    if (m_widgets.infoPanel) {
        m_widgets.infoPanel->installEventFilter(this);
        m_widgets.infoPanel->setTextFormat(Qt::RichText);
        m_widgets.infoPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A filled background lets ApplySkin's palette colour show.
        m_widgets.infoPanel->setAutoFillBackground(true);
    }
}

void LedgerSurroundings::SetBook(TORZA_Book* book, Prompts* prompts)
{
    m_book = book;
    m_prompts = prompts;
    // Cleared so that the next UpdateSummary rebuilds the table even for the same month.
    m_summaryMonth = {};
    if (!book || !m_widgets.summary)
        return;
    const TORZA_BookOptions& options = book->Options();
    QTableWidget* summary = m_widgets.summary;
    // Columns 1 to 5 show only when the book's matching option is set. Column 0, the date, always
    // shows.
    summary->setColumnHidden(1, !options.ssincm);
    summary->setColumnHidden(2, !options.ssexpns);
    summary->setColumnHidden(3, !options.sssm1);
    summary->setColumnHidden(4, !options.ssdry);
    summary->setColumnHidden(5, !options.sssm2);
    // A size of 0 or less keeps the table's current font.
    if (options.FontSizeQS > 0) {
        QFont font = summary->font();
        font.setPointSize(options.FontSizeQS);
        summary->setFont(font);
    }
}

// ---- summary -----------------------------------------------------------------------

void LedgerSurroundings::UpdateSummary(double date, bool onlyIfMonthChanged)
{
    // A missing book and non-positive dates are ignored.
    if (!m_book || date <= 0)
        return;
    if (QCalendarWidget* calendar = m_widgets.calendar) {
        const QDate wanted = DateOfDayCount(date);
        if (calendar->selectedDate() != wanted) {
            // Signals are blocked so that moving the calendar here does not report a new selection
            // back.
            const QSignalBlocker quiet(calendar);
            calendar->setSelectedDate(wanted);
        }
    }
    const TYearMonth month = m_book->PeriodOf(date);
    // The table is rebuilt when the period changes, or every time unless onlyIfMonthChanged is
    // set. The highlight moves in either case.
    if (!(onlyIfMonthChanged && m_summaryMonth == month)) {
        m_summaryMonth = month;
        m_table = BuildSummary(*m_book, month);
        FillSummary();
    }
    Highlight(date);
}

void LedgerSurroundings::FillSummary()
{
    QTableWidget* summary = m_widgets.summary;
    if (!summary)
        return;
    // Signals stay blocked while the items are replaced.
    const QSignalBlocker quiet(summary);
    summary->clearContents();
    summary->setRowCount(static_cast<int>(m_table.rows.size()));
    for (std::size_t r = 0; r < m_table.rows.size(); ++r) {
        const SummaryRow& row = m_table.rows[r];
        for (int c = 0; c < kSummaryColumns; ++c) {
            const std::string& html = row.cells[static_cast<std::size_t>(c)];
            // The cell's markup is shown as plain text. The table owns each item once it is set.
            auto* item = new QTableWidgetItem(Q(MiniHtmlPlainText(html)));
            // The two money columns, 1 and 2, are right-aligned.
            if (c == 1 || c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ColourSummaryCell(*item, row, c, false, summary->palette().color(QPalette::Base));
            if (IsSummaryMemoColumn(c)) {
                // Each mark's text is its hint.
                QStringList hints;
                for (const MiniHtmlRun& run : ParseMiniHtml(html)) {
                    if (!run.href.empty())
                        hints << Q(run.text) + QStringLiteral(" ") + Q(run.href);
                }
                if (!hints.isEmpty())
                    item->setToolTip(hints.join(u'\n'));
            }
            summary->setItem(static_cast<int>(r), c, item);
        }
    }
    const QFontMetrics metrics(summary->font());
    // Rows fit one line plus a pixel. The date column fits a date such as 12/22 with 6 pixels to
    // spare.
    const int rowHeight = metrics.height() + 1;
    for (int r = 0; r < summary->rowCount(); ++r)
        summary->setRowHeight(r, rowHeight);
    summary->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("12/22")) + 6);
    // The fresh items carry no highlight, so no date is remembered as highlighted.
    m_highlighted = 0;
}

void LedgerSurroundings::Highlight(double date)
{
    QTableWidget* summary = m_widgets.summary;
    if (!summary)
        return;
    const QColor base = summary->palette().color(QPalette::Base);
    // The previously highlighted date's cell is restored first, so only one date cell is yellow.
    const int previous = SummaryRowOfDate(m_table, m_highlighted);
    if (previous >= 0 && summary->item(previous, 0))
        ColourSummaryCell(
            *summary->item(previous, 0), m_table.rows[static_cast<std::size_t>(previous)], 0, false, base);
    const int row = SummaryRowOfDate(m_table, date);
    if (row >= 0 && summary->item(row, 0)) {
        ColourSummaryCell(*summary->item(row, 0), m_table.rows[static_cast<std::size_t>(row)], 0, true, base);
        // Remembered only when the date has a row; otherwise the old value stays.
        m_highlighted = date;
    }
}

void LedgerSurroundings::ChooseSummaryRow(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(m_table.rows.size()))
        return;
    const SummaryRow& line = m_table.rows[static_cast<std::size_t>(row)];
    // Total rows and rows without a date lead nowhere.
    if (line.total || line.date <= 0)
        return;
    // The grid moves first. A memo column then also opens that day's memo.
    if (OnGoToDate)
        OnGoToDate(line.date);
    if (IsSummaryMemoColumn(column) && OnOpenMemo)
        OnOpenMemo(line.date);
}

// ---- cursor cell -------------------------------------------------------------------

void LedgerSurroundings::CellSelected(const LedgerRows& rows, int row, int column)
{
    if (!m_book)
        return;
    if (QLabel* panel = m_widgets.infoPanel) {
        const std::string text = InfoPanelText(*m_book, rows, row, column);
        // The panel lies on the skin, which may be light or dark.
        const QColor behind = panel->palette().color(QPalette::Window);
        panel->setText(ReadableRichText(Q(text), behind));
        QPalette palette = panel->palette();
        // Column 5 writes in navy and the others in green, each adjusted to read on the panel.
        palette.setColor(QPalette::WindowText,
            ReadableOn(behind, column == 5 ? QColor(0x00, 0x00, 0x80) : QColor(0x00, 0x80, 0x00)));
        panel->setPalette(palette);
    }
    QStatusBar* status = m_widgets.statusBar;
    if (!status)
        return;
    // ShowStatus 2 shows the content of the cursor row's entry, or empty text for a row without
    // one. ShowStatus 1 shows a random tip for the column. Other values leave the bar unchanged.
    const int mode = m_book->Options().ShowStatus;
    if (mode == 2) {
        const TORZA_Item* entry = rows.Entry(row);
        status->showMessage(entry ? Q(entry->Content()) : QString());
    } else if (mode == 1) {
        // A column with no tips, a range of 0, leaves the last message in place.
        const int range = TipDrawRange(column);
        if (range > 0) {
            // Draws uniformly from 0 to range - 1 with the object's own generator.
            std::uniform_int_distribution<int> draw(0, range - 1);
            status->showMessage(Q(TipText(column, draw(m_random))));
        }
    }
}

// ---- skins -------------------------------------------------------------------------

void LedgerSurroundings::LoadSkin(const std::string& folder)
{
    m_skinFromFile = false;
    if (!folder.empty()) {
        // The skin file is looked for inside the given folder.
        const QString path = QString::fromStdString(
            (std::filesystem::path(folder) / kSkinFileName).string());
        if (QFileInfo::exists(path)) {
            QImage image(path);
            // An existing but unreadable file is reported and then replaced by the built-in skin.
            // A missing file falls back silently.
            if (image.isNull()) {
                if (m_prompts)
                    m_prompts->MessageDialog(kSkinLoadError, MsgType::Error, Btn::OK + Btn::Help, 0,
                                             kSkinHelpContext);
            } else {
                m_skin = image;
                m_skinFromFile = true;
            }
        }
    }
    if (!m_skinFromFile)
        m_skin = BuiltInSkinImage(m_book ? m_book->Options().SkinID : 2);
    ApplySkin();
}

void LedgerSurroundings::StepSkin(bool forward)
{
    if (!m_book)
        return;
    // The new id is stored in the book first, and the image is then made from the id the book
    // holds.
    orza::SetSkin(*m_book, orza::StepSkin(m_book->Options().SkinID, forward));
    m_skin = BuiltInSkinImage(m_book->Options().SkinID);
    m_skinFromFile = false;
    ApplySkin();
}

void LedgerSurroundings::ApplySkin()
{
    if (m_skin.isNull())
        return;
    // One pixmap brush serves the toolbar, and its average colour decides between black and white
    // text.
    const QBrush brush{QPixmap::fromImage(m_skin)};
    // The captions on the skin are black or white, whichever reads on it.
    const QColor onSkin = ReadableOn(AverageColour(brush));
    if (QToolBar* toolbar = m_widgets.toolbar) {
        QPalette palette = toolbar->palette();
        palette.setBrush(QPalette::Window, brush);
        palette.setBrush(QPalette::Button, brush);
        SetTextRole(palette, QPalette::WindowText, onSkin, AverageColour(brush));
        SetTextRole(palette, QPalette::ButtonText, onSkin, AverageColour(brush));
        toolbar->setPalette(palette);
        toolbar->setAutoFillBackground(true);
    }
    if (QLabel* panel = m_widgets.infoPanel) {
        QPalette palette = panel->palette();
        // The info panel takes the skin's top-left pixel as a plain colour rather than the bitmap.
        palette.setColor(QPalette::Window, m_skin.pixelColor(0, 0));
        palette.setColor(
            QPalette::WindowText, ReadableOn(m_skin.pixelColor(0, 0), palette.color(QPalette::WindowText)));
        panel->setPalette(palette);
    }
    if (QLabel* panel = m_widgets.datePanel) {
        QPalette palette = panel->palette();
        QBrush tiled{QPixmap::fromImage(m_skin)};
        // The bitmap continues under the panel from where the panel sits.
        tiled.setTransform(QTransform::fromTranslate(-panel->x(), 0));
        palette.setBrush(QPalette::Window, tiled);
        // Base comes from row 3, or from the last row of a shorter file image. Built-in images are
        // at least 4 pixels high.
        palette.setColor(QPalette::Base, m_skin.pixelColor(0, std::min(3, m_skin.height() - 1)));
        palette.setColor(
            QPalette::WindowText, ReadableOn(AverageColour(brush), palette.color(QPalette::WindowText)));
        panel->setPalette(palette);
        panel->setAutoFillBackground(true);
    }
    // Lets the owner reuse the new image elsewhere.
    if (OnSkinApplied)
        OnSkinApplied(m_skin);
}

bool LedgerSurroundings::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_widgets.toolbar || watched == m_widgets.infoPanel) &&
        event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A right click, or a left click with Ctrl, steps backward, and a plain left click steps
        // forward. Other buttons pass on.
        const bool back = mouse->button() == Qt::RightButton || mouse->modifiers().testFlag(Qt::ControlModifier);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) {
            StepSkin(!back);
            return true;
        }
    }
    if (watched == m_widgets.summary && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Navigation keys reach the table unchanged.
        const bool move = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                          key->key() == Qt::Key_Right || key->key() == Qt::Key_PageUp ||
                          key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Tab;
        // Any other key, such as Enter, chooses the current row and is consumed. With no current
        // row, the key passes on.
        if (!move && m_widgets.summary->currentRow() >= 0) {
            ChooseSummaryRow(m_widgets.summary->currentRow(), m_widgets.summary->currentColumn());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orza
