#pragma once
// Laying out and drawing the mini HTML of grid cells with QPainter directly:
// one line per <br>, no wrapping, fragments measured once and kept in a
// small cache keyed by the text, so a repaint of an unchanged cell costs a
// hash look-up and a few drawText calls.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;

namespace orza {

struct HtmlTextFragment {
    QString text;
    QFont font;
    QColor colour;     // invalid: the cell's text colour (or the link colour)
    int href = -1;     // index into HtmlTextLayout::hrefs, -1 outside links
    qreal x = 0;       // from the start of the line
    qreal width = 0;
};

struct HtmlTextLine {
    std::vector<HtmlTextFragment> fragments;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

struct HtmlTextLayout {
    std::vector<HtmlTextLine> lines;
    std::vector<std::string> hrefs;
    qreal width = 0;
    qreal height = 0;
};

HtmlTextLayout LayoutHtmlText(const std::string& html, const QFont& font);

// The colour a fragment is drawn in: its own, else the link colour in a
// link, else the text colour. Given the background it is drawn on, its own
// colour and the link colour are made readable there (ReadableColours.h);
// the text colour is the caller's choice.
QColor FragmentColour(const HtmlTextFragment& fragment, const QColor& textColour, const QColor& linkColour,
    const QColor& background = QColor());

// Lines are aligned horizontally by `alignment` and the block is centred
// vertically; whatever does not fit is clipped to rect.
void DrawHtmlText(QPainter& painter, const HtmlTextLayout& layout, const QRectF& rect,
    Qt::Alignment alignment, const QColor& textColour, const QColor& linkColour,
    const QColor& background = QColor());

// The link under point, as an index into layout.hrefs, or -1.
int HtmlLinkAt(const HtmlTextLayout& layout, const QRectF& rect, Qt::Alignment alignment, QPointF point);

// Least recently used layouts by (font, text).
class HtmlTextCache {
public:
    explicit HtmlTextCache(std::size_t capacity = 4096);

    std::shared_ptr<const HtmlTextLayout> Layout(const std::string& html, const QFont& font);
    void Clear();
    std::size_t Size() const { return m_entries.size(); }

private:
    using Entry = std::pair<std::string, std::shared_ptr<const HtmlTextLayout>>;

    char FontSlot(const QFont& font);

    std::size_t m_capacity;
    std::vector<QFont> m_fonts;  // a key starts with the font's index here
    std::list<Entry> m_entries;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace orza
