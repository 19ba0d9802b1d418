/*
 * Implements WCAG contrast checks and uses them to adjust text colours. RelativeLuminance reads a
 * precomputed linear-light table, ContrastRatio combines two luminances, and ReadableOn blends a
 * failing text colour step by step towards black or white until it passes. Greyed and SetTextRole
 * derive disabled text from the enabled colour, and SetFixedColours and SetTextColour apply these
 * results to widget palettes. AverageColour reduces any brush to one colour, and ReadableRichText
 * rewrites colour values inside HTML.
 */
#include "platform/qt/ReadableColours.h"

#include <QBrush>
#include <QGradient>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace orza {

namespace {

// The linear light of each 8-bit channel value, as the WCAG formula has it.
const std::array<double, 256>& LinearChannels()
{
    // Built once on first use by a static initialiser; indices are 8-bit channel values 0 to 255.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values {};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double c = static_cast<double>(i) / 255.0;
            // Example: i = 10 gives c ≈ 0.0392, under the threshold, so 0.00304; i = 128 gives c ≈
            // 0.502 and ((0.557)/1.055)^2.4 ≈ 0.216.
            values[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

// A colour that has to be moved goes a little past the least contrast, so
// that rounding in whatever measures it later never puts it under.
constexpr double kMovedContrast = kReadableContrast + 0.1;
// ReadableOn tries blends at 1/64 to 63/64; the full 64/64 would be the extreme itself, which is
// returned after the loop.
constexpr int kSteps = 64;

int Mix(int from, int to, double share)
{
    // lround rounds halves away from zero, so Mix(0, 255, 0.5) gives 127.5 and then 128.
    return static_cast<int>(std::lround(from + (to - from) * share));
}

QColor Blend(const QColor& from, const QColor& to, double share)
{
    // Only red, green and blue are mixed, so the result is always opaque.
    return QColor(Mix(from.red(), to.red(), share), Mix(from.green(), to.green(), share),
        Mix(from.blue(), to.blue(), share));
}

// What a partly transparent text looks like on its background.
QColor Seen(const QColor& text, const QColor& background)
{
    // Composites by alpha share: alpha 128 (alphaF ≈ 0.502) lands about midway between background
    // and text.
    return text.alpha() == 255 ? text : Blend(background, text, text.alphaF());
}

QColor AverageOf(const QImage& source)
{
    // A null image yields an invalid QColor, which callers can test with isValid().
    if (source.isNull())
        return {};
    // A sample of at most 64 × 64 pixels is plenty for a skin or a swatch.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Example: 640 × 480 gives steps 10 and 7, sampling 64 × 69 pixels; an image under 64 pixels
    // wide uses every column. A non-null image has at least one pixel, so count is never zero
    // below.
    const int stepX = std::max(1, image.width() / 64);
    const int stepY = std::max(1, image.height() / 64);
    double red = 0;
    double green = 0;
    double blue = 0;
    int count = 0;
    for (int y = 0; y < image.height(); y += stepY) {
        for (int x = 0; x < image.width(); x += stepX) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    }
    return QColor(static_cast<int>(std::lround(red / count)), static_cast<int>(std::lround(green / count)),
        static_cast<int>(std::lround(blue / count)));
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    // toRgb makes an HSV or other specification return meaningful red, green and blue values.
    const QColor rgb = colour.toRgb();
    const auto& linear = LinearChannels();
    return 0.2126 * linear[static_cast<std::size_t>(rgb.red())]
        + 0.7152 * linear[static_cast<std::size_t>(rgb.green())]
        + 0.0722 * linear[static_cast<std::size_t>(rgb.blue())];
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    // Symmetric in its arguments; black against white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& text)
{
    // An invalid background returns text unchanged, even when text is itself invalid.
    if (!background.isValid())
        return text;
    const QColor back = background.toRgb();
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Ties go to black.
    const QColor extreme = ContrastRatio(back, black) >= ContrastRatio(back, white) ? black : white;
    if (!text.isValid())
        return extreme;
    // The comparison uses the colour as composited over the background, but a passing text is
    // returned with its own alpha.
    const QColor seen = Seen(text.toRgb(), back);
    if (ContrastRatio(seen, back) >= kReadableContrast)
        return text;
    // Black or white reads better than any mix (at least 4.58:1), so the
    // walk always ends; the first mix that reads keeps most of the hue.
    for (int step = 1; step < kSteps; ++step) {
        const QColor moved = Blend(seen, extreme, static_cast<double>(step) / kSteps);
        // Moved colours are opaque, since Blend drops alpha, and must reach kMovedContrast (3.1)
        // rather than 3.0.
        if (ContrastRatio(moved, back) >= kMovedContrast)
            return moved;
    }
    return extreme;
}

QColor Greyed(const QColor& text, const QColor& background)
{
    // Example: black text on white gives lround(255 × 0.45) = 115 per channel, #737373.
    return background.isValid() ? Blend(text.toRgb(), background.toRgb(), 0.45) : text;
}

void SetTextRole(QPalette& palette, QPalette::ColorRole role, const QColor& text, const QColor& background)
{
    palette.setColor(QPalette::Active, role, text);
    palette.setColor(QPalette::Inactive, role, text);
    // Active and Inactive share the text colour; only Disabled is greyed.
    palette.setColor(QPalette::Disabled, role, Greyed(text, background));
}

QColor AverageColour(const QBrush& brush)
{
    switch (brush.style()) {
    case Qt::NoBrush:
        return {};
    case Qt::TexturePattern:
        // The texture image is preferred; a brush holding only a pixmap is converted.
        return AverageOf(brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage());
    case Qt::LinearGradientPattern:
    case Qt::RadialGradientPattern:
    case Qt::ConicalGradientPattern: {
        // A missing gradient gives no stops and falls back to brush.color(); stops are averaged
        // equally, whatever their positions.
        const QGradientStops stops = brush.gradient() ? brush.gradient()->stops() : QGradientStops();
        if (stops.isEmpty())
            return brush.color();
        double red = 0;
        double green = 0;
        double blue = 0;
        for (const QGradientStop& stop : stops) {
            red += stop.second.red();
            green += stop.second.green();
            blue += stop.second.blue();
        }
        const auto count = static_cast<double>(stops.size());
        return QColor(static_cast<int>(std::lround(red / count)),
            static_cast<int>(std::lround(green / count)), static_cast<int>(std::lround(blue / count)));
    }
    default:
        // Solid and hatch pattern styles give the brush's own colour.
        return brush.color();
    }
}

QString ReadableRichText(const QString& html, const QColor& background)
{
    // color="#rrggbb", color=red, style="color: #rgb"; not bgcolor or
    // background-color, which are backgrounds.
    static const QRegularExpression colourAttribute(
        QStringLiteral(R"((?<![\w-])(color\s*=\s*["']?|color\s*:\s*)(#[0-9a-f]{6}|#[0-9a-f]{3}|[a-z]+)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    // A style that sets its own background keeps its own text colour: it
    // was chosen for that background, not for the one given here.
    static const QRegularExpression ownBackground(
        QStringLiteral(R"(style\s*=\s*"[^"]*background[^"]*")"), QRegularExpression::CaseInsensitiveOption);
    if (!background.isValid())
        return html;
    // Half-open [start, end) ranges of style attributes that set their own background.
    std::vector<std::pair<qsizetype, qsizetype>> keep;
    for (auto styles = ownBackground.globalMatch(html); styles.hasNext();) {
        const QRegularExpressionMatch style = styles.next();
        keep.emplace_back(style.capturedStart(), style.capturedEnd());
    }
    QString result;
    qsizetype done = 0;
    auto matches = colourAttribute.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype at = match.capturedStart();
        // A colour match that starts inside a kept style is left alone.
        if (std::any_of(keep.begin(), keep.end(),
                [at](const auto& range) { return at >= range.first && at < range.second; }))
            continue;
        // fromString accepts #rrggbb, #rgb and colour names; a word such as "inherit" gives an
        // invalid colour and is skipped.
        const QColor colour = QColor::fromString(match.capturedView(2));
        if (!colour.isValid())
            continue;
        const QColor readable = ReadableOn(background, colour);
        if (readable == colour)
            continue;
        // Copies the text between the previous replacement and this value, then writes the
        // readable colour as "#rrggbb".
        result += QStringView(html).mid(done, match.capturedStart(2) - done);
        result += readable.name();
        done = match.capturedEnd(2);
    }
    // done stays 0 only when nothing was replaced, so the input is returned as it stands.
    if (done == 0)
        return html;
    result += QStringView(html).mid(done);
    return result;
}

void SetFixedColours(QWidget& widget, const QColor& background, const QColor& text)
{
    const QColor fore = ReadableOn(background, text);
    QPalette palette = widget.palette();
    for (const QPalette::ColorRole role :
        {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        palette.setColor(role, background);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        SetTextRole(palette, role, fore, background);
    // Example: on black, #0000EE has luminance ≈ 0.0617 and contrast ≈ 2.23, under 3, so it is
    // blended towards white.
    palette.setColor(QPalette::Link, ReadableOn(background, QColor(0x00, 0x00, 0xEE)));
    palette.setColor(QPalette::LinkVisited, ReadableOn(background, QColor(0x55, 0x1A, 0x8B)));
    widget.setPalette(palette);
}

void SetTextColour(QWidget& widget, const QColor& text)
{
    QPalette palette = widget.palette();
    // The background is read from the palette the widget already has, under its own background
    // role.
    const QColor background = palette.color(widget.backgroundRole());
    SetTextRole(palette, widget.foregroundRole(), ReadableOn(background, text), background);
    widget.setPalette(palette);
}

} // namespace orza
