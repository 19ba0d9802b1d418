/*
 * Lays out mini HTML into lines of styled fragments, draws them and hit-tests their links, with an
 * LRU cache of layouts keyed by font and text. LayoutHtmlText measures each run once. DrawHtmlText
 * and HtmlLinkAt then place lines with the same LineLeft and BlockTop, so a link is found exactly
 * where it was painted. HtmlTextCache hands out shared layouts, so a layout a caller holds stays
 * valid after it is evicted.
 */
#include "platform/qt/HtmlGridText.h"

#include "platform/MiniHtml.h"
#include "platform/qt/ReadableColours.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace orza {
namespace {

// The number of distinct fonts the cache keys can name; when one more is needed, the whole cache
// is emptied.
constexpr std::size_t kMaxFonts = 16;

QString FragmentText(const std::string& text)
{
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Layout is one line per <br>; other line breaks and tabs are blanks.
    for (QChar& c : s)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return s;
}

qreal LineLeft(const HtmlTextLine& line, const QRectF& rect, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return rect.right() - line.width;
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - line.width) / 2;
    return rect.left();
}

qreal BlockTop(const HtmlTextLayout& layout, const QRectF& rect)
{
    // The block is centred vertically: a 30-pixel layout in a 20-pixel rect starts 5 pixels above
    // it, and the clip trims both ends.
    return rect.top() + (rect.height() - layout.height) / 2;
}

} // namespace

HtmlTextLayout LayoutHtmlText(const std::string& html, const QFont& font)
{
    HtmlTextLayout layout;
    const QFontMetricsF baseMetrics(font);
    HtmlTextLine line;
    auto endLine = [&] {
        // An empty line, as between two <br>, still takes the base font's height.
        if (line.fragments.empty()) {
            line.ascent = baseMetrics.ascent();
            line.descent = baseMetrics.descent();
        }
        layout.width = std::max(layout.width, line.width);
        layout.height += line.ascent + line.descent;
        layout.lines.push_back(std::move(line));
        line = HtmlTextLine();
    };
    for (const MiniHtmlRun& run : ParseMiniHtml(html)) {
        if (run.lineBreak) {
            endLine();
            continue;
        }
        HtmlTextFragment fragment;
        fragment.text = FragmentText(run.text);
        fragment.font = font;
        if (run.bold)
            fragment.font.setBold(true);
        if (run.italic)
            fragment.font.setItalic(true);
        if (run.underline || !run.href.empty())
            fragment.font.setUnderline(true);
        if (run.pointSize > 0)
            fragment.font.setPointSize(run.pointSize);
        if (run.colour)
            fragment.colour = QColor::fromRgb(static_cast<QRgb>(*run.colour));
        if (!run.href.empty()) {
            // Each distinct href is stored once: runs linking to x, y and x get indices 0, 1 and
            // 0.
            const auto found = std::find(layout.hrefs.begin(), layout.hrefs.end(), run.href);
            fragment.href = static_cast<int>(found - layout.hrefs.begin());
            if (found == layout.hrefs.end())
                layout.hrefs.push_back(run.href);
        }
        // Fragments sit side by side from x 0; the line is as tall as its tallest ascent plus its
        // deepest descent.
        const QFontMetricsF metrics(fragment.font);
        fragment.x = line.width;
        fragment.width = metrics.horizontalAdvance(fragment.text);
        line.width += fragment.width;
        line.ascent = std::max(line.ascent, metrics.ascent());
        line.descent = std::max(line.descent, metrics.descent());
        line.fragments.push_back(std::move(fragment));
    }
    endLine();
    return layout;
}

QColor FragmentColour(const HtmlTextFragment& fragment, const QColor& textColour, const QColor& linkColour,
    const QColor& background)
{
    // Colours set in the markup and link colours are adjusted to read on the background; the plain
    // text colour is used as the caller gives it.
    if (fragment.colour.isValid())
        return ReadableOn(background, fragment.colour);
    if (fragment.href >= 0)
        return ReadableOn(background, linkColour);
    return textColour;
}

void DrawHtmlText(QPainter& painter, const HtmlTextLayout& layout, const QRectF& rect,
    Qt::Alignment alignment, const QColor& textColour, const QColor& linkColour, const QColor& background)
{
    // Clipping, with its save and restore, happens only when the layout overflows the rect.
    const bool clip = layout.width > rect.width() || layout.height > rect.height();
    if (clip) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    qreal y = BlockTop(layout, rect);
    for (const HtmlTextLine& line : layout.lines) {
        const qreal left = LineLeft(line, rect, alignment);
        const qreal baseline = y + line.ascent;
        for (const HtmlTextFragment& fragment : line.fragments) {
            painter.setFont(fragment.font);
            painter.setPen(FragmentColour(fragment, textColour, linkColour, background));
            painter.drawText(QPointF(left + fragment.x, baseline), fragment.text);
        }
        y += line.ascent + line.descent;
    }
    if (clip)
        painter.restore();
}

int HtmlLinkAt(const HtmlTextLayout& layout, const QRectF& rect, Qt::Alignment alignment, QPointF point)
{
    if (layout.hrefs.empty() || !rect.contains(point))
        return -1;
    qreal y = BlockTop(layout, rect);
    for (const HtmlTextLine& line : layout.lines) {
        const qreal bottom = y + line.ascent + line.descent;
        // Lines are walked with the same heights and offsets as in DrawHtmlText; a point on a line
        // but off every link answers -1 without looking further.
        if (point.y() >= y && point.y() < bottom) {
            const qreal left = LineLeft(line, rect, alignment);
            for (const HtmlTextFragment& fragment : line.fragments) {
                const qreal x = left + fragment.x;
                if (fragment.href >= 0 && point.x() >= x && point.x() < x + fragment.width)
                    return fragment.href;
            }
            return -1;
        }
        y = bottom;
    }
    return -1;
}

HtmlTextCache::HtmlTextCache(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1))
{
}

char HtmlTextCache::FontSlot(const QFont& font)
{
    for (std::size_t i = 0; i < m_fonts.size(); ++i)
        if (m_fonts[i] == font)
            return static_cast<char>(i);
    // Slot numbers are reused after a clear, so all cached entries must go with them, or old keys
    // would name the wrong font.
    if (m_fonts.size() == kMaxFonts)
        Clear();
    m_fonts.push_back(font);
    return static_cast<char>(m_fonts.size() - 1);
}

std::shared_ptr<const HtmlTextLayout> HtmlTextCache::Layout(const std::string& html, const QFont& font)
{
    // The key is the font's slot as one char, followed by the HTML.
    std::string key;
    key.reserve(html.size() + 1);
    key += FontSlot(font);
    key += html;
    if (const auto found = m_index.find(key); found != m_index.end()) {
        // A hit moves the entry to the front of the list, which holds entries from most to least
        // recently used.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->second;
    }
    auto layout = std::make_shared<const HtmlTextLayout>(LayoutHtmlText(html, font));
    m_entries.emplace_front(key, layout);
    m_index.emplace(std::move(key), m_entries.begin());
    // Past capacity, the least recently used entry at the back is dropped from both the list and
    // the index.
    if (m_entries.size() > m_capacity) {
        m_index.erase(m_entries.back().first);
        m_entries.pop_back();
    }
    return layout;
}

void HtmlTextCache::Clear()
{
    m_entries.clear();
    m_index.clear();
    m_fonts.clear();
}

} // namespace orza
