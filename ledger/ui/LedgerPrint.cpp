/*
 * Lays the ledger grid out on paged devices and draws it. Column widths are kept in screen pixels.
 * Measure combines the margins, given in tenths of a millimetre, with the device's units per
 * millimetre to get a scale, a row height and a count of rows per page. PaintPage then draws the
 * header band, the column header and that page's rows in screen-pixel coordinates under that
 * scale. Print loops PaintPage over every page of a device, and WriteLedgerPdf runs Print against
 * an in-memory PDF writer before handing the bytes to the file layer.
 */
#include "ledger/ui/LedgerPrint.h"

#include "ledger/LedgerPrintRows.h"
#include "platform/FileOps.h"
#include "platform/GridSource.h"
#include "platform/qt/HtmlGridText.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace orza {

namespace {

// Screen pixels per inch, used to turn points into pixels and pixels into device units.
constexpr double kScreenDpi = 96.0;
constexpr double kMmPerInch = 25.4;
const QColor kHeaderBackground(0xE8, 0xE8, 0xE8);
const QColor kLinkColour(0x00, 0x00, 0xCC);

QFont FontOfPoints(int points, bool bold = false)
{
    QFont font;
    // Points become pixels at 96 per inch: 11 pt gives 11 × 96 / 72 ≈ 14.7, rounded to 15. The
    // size is at least one pixel, so a zero or negative size still makes a usable font.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * kScreenDpi / 72.0))));
    font.setBold(bold);
    return font;
}

QColor ColourOf(std::uint32_t rgb, const QColor& fallback)
{
    // The no-colour marker keeps the caller's default. Any other value is read as 0xRRGGBB.
    if (rgb == kGridNoColour)
        return fallback;
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

Qt::Alignment AlignmentOf(GridAlign align)
{
    switch (align) {
    case GridAlign::Centre:
        return Qt::AlignHCenter;
    case GridAlign::Right:
        return Qt::AlignRight;
    case GridAlign::Left:
        break;
    }
    // Left, and any value the switch does not name, align left.
    return Qt::AlignLeft;
}

void DrawBorders(QPainter& painter, const QRectF& cell, std::uint8_t sides)
{
    if (sides & kBorderLeft)
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
    if (sides & kBorderTop)
        painter.drawLine(cell.topLeft(), cell.topRight());
    if (sides & kBorderRight)
        painter.drawLine(cell.topRight(), cell.bottomRight());
    if (sides & kBorderBottom)
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
}

} // namespace

LedgerPagePainter::LedgerPagePainter(const GridSource& source, const LedgerRows& rows,
                                     std::vector<int> columnWidths, int rowCount,
                                     LedgerPageSetup setup)
    : m_source(source),
      m_rows(rows),
      m_widths(std::move(columnWidths)),
      m_rowCount(std::max(0, std::min(rowCount, source.RowCount()))),
      m_setup(std::move(setup))
{
    // Pads missing columns with zero width, which means hidden, and drops extra ones. Every index
    // below the source's column count is then valid.
    m_widths.resize(static_cast<std::size_t>(source.ColumnCount()), 0);
    for (int& width : m_widths) {
        width = std::max(0, width);
        m_gridWidth += width;
    }
    // The width is at least 1, because Measure divides the area's width by it.
    m_gridWidth = std::max(m_gridWidth, 1);
}

void LedgerPagePainter::SetMargins(int top, int left, int right, int bottom)
{
    m_setup.top = top;
    m_setup.left = left;
    m_setup.right = right;
    m_setup.bottom = bottom;
}

QRectF LedgerPagePainter::Area(const QRectF& page, double unitsPerMm) const
{
    // Margins are in tenths of a millimetre. At 600 dpi a millimetre is about 23.6 units, so a
    // left margin of 100 is about 236 units.
    const double perTenth = unitsPerMm / 10.0;
    QRectF area = page.adjusted(m_setup.left * perTenth, m_setup.top * perTenth,
                                -m_setup.right * perTenth, -m_setup.bottom * perTenth);
    // Margins larger than the paper leave a sliver rather than a negative area.
    if (area.width() < 1)
        area.setWidth(1);
    if (area.height() < 1)
        area.setHeight(1);
    return area;
}

LedgerPagePainter::Metrics LedgerPagePainter::Measure(const QRectF& page, double unitsPerMm) const
{
    Metrics m;
    const QRectF area = Area(page, unitsPerMm);
    // Device units per screen pixel at natural size: at 600 dpi this is 23.6 × 25.4 / 96 = 6.25.
    const double natural = unitsPerMm * kMmPerInch / kScreenDpi;
    // A grid wider than the paper is shrunk to fit; a narrower one keeps its size.
    m.scale = std::min(natural, area.width() / m_gridWidth);
    // The area's width in screen pixels, used by PaintPage's clip. It is wider than the grid when
    // the grid is not shrunk.
    m.width = area.width() / m.scale;
    // A row is the font's line height plus 3 pixels. The band above the header row is one and a
    // half lines of the font one point smaller.
    m.rowHeight = QFontMetricsF(FontOfPoints(m_setup.fontSize)).height() + 3;
    m.headerBand = QFontMetricsF(FontOfPoints(m_setup.fontSize - 1)).height() * 1.5;
    // The height left for data rows after the band and the column header row, in screen pixels.
    const double body = area.height() / m.scale - m.headerBand - m.rowHeight;
    // At least one row per page, even when the margins leave less room, so PageCount never divides
    // by zero.
    m.rowsPerPage = std::max(1, static_cast<int>(body / m.rowHeight));
    return m;
}

int LedgerPagePainter::PageCount(const QRectF& page, double unitsPerMm) const
{
    if (m_rowCount == 0)
        return 0;
    const Metrics m = Measure(page, unitsPerMm);
    // Rounds up: 45 rows at 20 per page give (45 + 19) / 20 = 3 pages.
    return (m_rowCount + m.rowsPerPage - 1) / m.rowsPerPage;
}

void LedgerPagePainter::PaintRow(QPainter& painter, int row, double y, double height) const
{
    const QFont plain = FontOfPoints(m_setup.fontSize);
    double x = 0;
    // x advances only past visible columns, so hidden ones leave no gap.
    for (int column = 0; column < static_cast<int>(m_widths.size()); ++column) {
        const int width = m_widths[static_cast<std::size_t>(column)];
        if (width == 0)
            continue;
        const QRectF cell(x, y, width, height);
        x += width;
        GridCell data;
        std::uint8_t sides = kBorderAll;
        // Row -1 is the column header: centred, on grey, boxed on all sides. Data rows take their
        // borders from the ledger rows.
        if (row < 0) {
            data.html = m_source.HeaderHtml(column);
            data.alignment = GridAlign::Centre;
            data.background = 0xE8E8E8;
        } else {
            data = m_source.Cell(row, column);
            sides = LedgerPrintBorders(m_rows, row, column);
        }
        painter.fillRect(cell, ColourOf(data.background, Qt::white));
        const QFont font = data.bold ? FontOfPoints(m_setup.fontSize, true) : plain;
        const HtmlTextLayout layout = LayoutHtmlText(data.html, font);
        // Text is inset 3 pixels from each side of the cell.
        DrawHtmlText(painter, layout, cell.adjusted(3, 0, -3, 0), AlignmentOf(data.alignment),
                     ColourOf(data.fontColour, Qt::black), kLinkColour);
        // The pen is set again for each cell because the text drawing may have changed it.
        painter.setPen(QPen(Qt::black, 1));
        DrawBorders(painter, cell, sides);
    }
}

void LedgerPagePainter::PaintPage(QPainter& painter, const QRectF& page, double unitsPerMm,
                                  int pageIndex) const
{
    const Metrics m = Measure(page, unitsPerMm);
    const QRectF area = Area(page, unitsPerMm);
    painter.save();
    // After the translation and scale, coordinates are screen pixels from the area's top-left
    // corner. The clip keeps any overflow inside the margins.
    painter.translate(area.topLeft());
    painter.scale(m.scale, m.scale);
    painter.setClipRect(QRectF(0, 0, m.width, area.height() / m.scale));

    painter.setFont(FontOfPoints(m_setup.fontSize - 1));
    painter.setPen(Qt::black);
    const QRectF band(0, 0, m.width, m.headerBand);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, m_setup.title);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Page ") + QString::number(pageIndex + 1));
    painter.drawText(band, Qt::AlignRight | Qt::AlignTop, m_setup.date);

    double y = m.headerBand;
    PaintRow(painter, -1, y, m.rowHeight);
    y += m.rowHeight;
    // The rows of this page: with 20 per page, page index 2 draws rows 40 to 59, or fewer on the
    // last page.
    const int first = pageIndex * m.rowsPerPage;
    const int last = std::min(m_rowCount, first + m.rowsPerPage);
    for (int row = first; row < last; ++row, y += m.rowHeight)
        PaintRow(painter, row, y, m.rowHeight);
    painter.restore();
}

bool LedgerPagePainter::Print(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The page is the whole device rectangle, and Area applies the margins inside it.
    const QRectF page(0, 0, device.width(), device.height());
    // The device's horizontal logical resolution serves for both directions.
    const double unitsPerMm = device.logicalDpiX() / kMmPerInch;
    const int pages = PageCount(page, unitsPerMm);
    for (int index = 0; index < pages; ++index) {
        // A new page is begun before every page except the first, and a failure stops the print.
        if (index > 0 && !device.newPage())
            return false;
        PaintPage(painter, page, unitsPerMm, index);
    }
    // With no rows no page is painted, and the result is that of ending the painter.
    return painter.end();
}

std::string WriteLedgerPdf(const LedgerPagePainter& pages, const QPageLayout& layout,
                           const QString& path, FileOps& files)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly))
            return "the PDF could not be prepared";
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        // The PDF uses 600 dpi regardless of any printer.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Orza家計簿"));
        if (!pages.Print(writer))
            return "the PDF could not be drawn";
    }
    const FileResult result =
        files.WriteFileAtomic(path.toStdString(), std::string_view(bytes.constData(),
                                                                    static_cast<std::size_t>(bytes.size())));
    // Returns empty on success, otherwise the file layer's error text.
    return result.ok() ? std::string() : result.error;
}

} // namespace orza
