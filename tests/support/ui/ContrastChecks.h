#pragma once
// Finds text that would be drawn in too little contrast with what lies
// behind it, for the window tests that put the program on a dark desktop.
// The contrast is the WCAG ratio of relative luminances, worked out here on
// its own so that a fault in the program's colour helpers cannot hide
// itself. Qt only: include it from window tests, not from model tests.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

namespace orza::test {

inline constexpr double kLeastContrast = 3.0;

inline double Luminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

// Text with an alpha channel is judged by what it looks like on background.
inline double Contrast(const QColor& text, const QColor& background)
{
    QColor seen = text.toRgb();
    if (seen.alpha() < 255) {
        const double a = seen.alphaF();
        const QColor back = background.toRgb();
        seen = QColor(static_cast<int>(std::lround(back.red() + (seen.red() - back.red()) * a)),
            static_cast<int>(std::lround(back.green() + (seen.green() - back.green()) * a)),
            static_cast<int>(std::lround(back.blue() + (seen.blue() - back.blue()) * a)));
    }
    const double first = Luminance(seen);
    const double second = Luminance(background);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A dark desktop as dark themes set it up: light text on dark windows,
// fields and buttons, a blue highlight and links, grey for what is off.
inline QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2A, 0x2A, 0x2A);
    const QColor text(0xEE, 0xEE, 0xEE);
    const QColor off(0x8A, 0x8A, 0x8A);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::ToolTipBase, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::PlaceholderText, off);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, QColor(0xFF, 0x55, 0x55));
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    dark.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::Dark, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Link, QColor(0x4C, 0x9E, 0xEB));
    dark.setColor(QPalette::LinkVisited, QColor(0xA0, 0x80, 0xE0));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, off);
    return dark;
}

// What a brush shows on average: a texture's mean pixel, a gradient's mean
// stop, else its colour.
inline QColor Shown(const QBrush& brush)
{
    if (brush.style() == Qt::TexturePattern) {
        const QImage image =
            (brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage())
                .convertToFormat(QImage::Format_RGB32);
        double r = 0;
        double g = 0;
        double b = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                r += qRed(pixel);
                g += qGreen(pixel);
                b += qBlue(pixel);
            }
        }
        const double n = std::max(1.0, static_cast<double>(image.width()) * image.height());
        return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
    }
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty()) {
        double r = 0;
        double g = 0;
        double b = 0;
        for (const QGradientStop& stop : gradient->stops()) {
            r += stop.second.red();
            g += stop.second.green();
            b += stop.second.blue();
        }
        const auto n = static_cast<double>(gradient->stops().size());
        return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
    }
    return brush.color();
}

// What lies behind a widget: the nearest of it and its parents that paints
// a background of its own (a window, an auto-filled or styled widget).
inline QColor BackgroundBehind(const QWidget& widget)
{
    for (const QWidget* at = &widget; at; at = at->parentWidget()) {
        if (at->isWindow() || at->autoFillBackground() || at->testAttribute(Qt::WA_StyledBackground))
            return Shown(at->palette().brush(at->backgroundRole()));
    }
    return widget.palette().color(QPalette::Window);
}

inline QString Name(const QObject& object)
{
    QString name = object.objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(object.metaObject()->className());
    return name;
}

// Adds a line to faults when text on background reads worse than least.
inline void Judge(QStringList& faults, const QString& where, const QColor& text, const QColor& background)
{
    if (!text.isValid() || !background.isValid())
        return;
    const double ratio = Contrast(text, background);
    if (ratio < kLeastContrast)
        faults << QStringLiteral("%1: %2 on %3 (%4:1)")
                      .arg(where, text.name(QColor::HexArgb), background.name())
                      .arg(ratio, 0, 'f', 2);
}

// The colours rich text sets for itself: color="…", style="color: …".
// A span with a background of its own is judged on that background.
inline void JudgeRichText(QStringList& faults, const QString& where, const QString& html, const QColor& text,
    const QColor& background)
{
    // (Plain literals: moc reads this header and does not take raw strings.)
    static const QRegularExpression styled(
        QStringLiteral("style\\s*=\\s*\"([^\"]*background-color\\s*:\\s*(#[0-9a-f]{3,6}|[a-z]+)[^\"]*)\""),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colour(
        QStringLiteral("(?<![\\w-])color\\s*[:=]\\s*[\"']?(#[0-9a-f]{6}|#[0-9a-f]{3}|[a-z]+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString rest = html;
    for (auto spans = styled.globalMatch(html); spans.hasNext();) {
        const QRegularExpressionMatch span = spans.next();
        const QColor behind = QColor::fromString(span.captured(2));
        const QRegularExpressionMatch own = colour.match(span.captured(1));
        const QColor front = own.hasMatch() ? QColor::fromString(own.captured(1)) : text;
        Judge(faults, where + QStringLiteral(" (marked span)"), front, behind);
        rest.replace(span.captured(0), QString());
    }
    for (auto colours = colour.globalMatch(rest); colours.hasNext();) {
        const QColor front = QColor::fromString(colours.next().captured(1));
        if (front.isValid())
            Judge(faults, where + QStringLiteral(" (own colour)"), front, background);
    }
}

// Every shown, enabled label, button, check box, group title and text box
// of the window whose text reads worse than kLeastContrast. Widgets that
// are switched off are greyed on purpose and left out.
inline QStringList LowContrastWidgets(const QWidget& root)
{
    QStringList faults;
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&root));
    for (QWidget* widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const QString where = Name(*widget);
        const QPalette& palette = widget->palette();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty())
                continue;
            const QColor behind = BackgroundBehind(*label);
            const QColor text = palette.color(label->foregroundRole());
            Judge(faults, where + QStringLiteral(" \"") + label->text().left(30) + QStringLiteral("\""), text,
                behind);
            if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
                JudgeRichText(faults, where, label->text(), text, behind);
                if (label->text().contains(QStringLiteral("<a "), Qt::CaseInsensitive))
                    Judge(faults, where + QStringLiteral(" (link)"), palette.color(QPalette::Link), behind);
            }
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            Judge(faults, where, palette.color(QPalette::WindowText), BackgroundBehind(*check));
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            Judge(faults, where, palette.color(QPalette::WindowText), BackgroundBehind(*radio));
        } else if (auto* tool = qobject_cast<QToolButton*>(widget)) {
            if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            // A flat tool button shows what lies behind it.
            const QColor behind = tool->autoRaise() && tool->parentWidget()
                ? BackgroundBehind(*tool->parentWidget())
                : Shown(palette.brush(QPalette::Button));
            Judge(faults, where + QStringLiteral(" \"") + tool->text() + QStringLiteral("\""),
                palette.color(QPalette::ButtonText), behind);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (button->text().isEmpty())
                continue;
            const QColor behind = button->isFlat() && button->parentWidget()
                ? BackgroundBehind(*button->parentWidget())
                : Shown(palette.brush(QPalette::Button));
            Judge(faults, where + QStringLiteral(" \"") + button->text() + QStringLiteral("\""),
                palette.color(QPalette::ButtonText), behind);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (!group->title().isEmpty())
                Judge(faults, where, palette.color(QPalette::WindowText), BackgroundBehind(*group));
        } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget)
            || qobject_cast<QPlainTextEdit*>(widget)) {
            Judge(faults, where, palette.color(QPalette::Text), Shown(palette.brush(QPalette::Base)));
        }
    }
    return faults;
}

// The cells of an item view whose text reads worse than kLeastContrast on
// their background: each cell's foreground and background roles, else the
// view's text and base colours. Up to rowLimit rows from the top; the
// children of tree items are walked as well.
inline QStringList LowContrastCells(const QAbstractItemView& view, int rowLimit = 300)
{
    QStringList faults;
    const QAbstractItemModel* model = view.model();
    if (!model)
        return faults;
    const QColor text = view.palette().color(QPalette::Text);
    const QColor base = view.palette().color(QPalette::Base);
    const auto colourOf = [](const QVariant& value) -> QColor {
        if (value.metaType().id() == QMetaType::QBrush)
            return Shown(value.value<QBrush>());
        if (value.metaType().id() == QMetaType::QColor)
            return value.value<QColor>();
        return {};
    };
    int visited = 0;
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent) && visited < rowLimit; ++row, ++visited) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                const QString shown = index.data(Qt::DisplayRole).toString();
                if (shown.trimmed().isEmpty())
                    continue;
                QColor front = colourOf(index.data(Qt::ForegroundRole));
                QColor back = colourOf(index.data(Qt::BackgroundRole));
                if (!front.isValid())
                    front = text;
                if (!back.isValid() || back.alpha() == 0)
                    back = base;
                Judge(faults,
                    QStringLiteral("%1 cell %2,%3 \"%4\"")
                        .arg(Name(view))
                        .arg(row)
                        .arg(column)
                        .arg(shown.left(20)),
                    front, back);
            }
            const QModelIndex first = model->index(row, 0, parent);
            if (model->hasChildren(first))
                walk(first);
        }
    };
    walk(QModelIndex());
    return faults;
}

// LowContrastCells of every shown item view of the window, headers and the
// calendars' own day tables left out (those are checked by their owners).
inline QStringList LowContrastViews(const QWidget& root)
{
    QStringList faults;
    for (const QAbstractItemView* view : root.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || qobject_cast<const QHeaderView*>(view))
            continue;
        bool inCalendar = false;
        for (const QWidget* at = view->parentWidget(); at; at = at->parentWidget())
            inCalendar = inCalendar || qobject_cast<const QCalendarWidget*>(at);
        if (!inCalendar)
            faults << LowContrastCells(*view);
    }
    return faults;
}

} // namespace orza::test
