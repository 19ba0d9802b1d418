#include "platform/qt/WindowFit.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orza {

namespace {

ScreenRect FromQRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

} // namespace

FontWidths MeasureFontWidths(const QFont& font)
{
    const QFontMetricsF metrics(font);
    FontWidths widths;
    // A font set in pixels has no point size; 72 points to the inch at the
    // 96 dots of a logical inch.
    widths.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    widths.digit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widths.digit = std::max(widths.digit, metrics.horizontalAdvance(QChar(digit)));
    // The kana of the captions; a proportional font may make them differ.
    const QString kana = QStringLiteral("あいうアイウ");
    widths.kana = metrics.horizontalAdvance(kana) / static_cast<double>(kana.size());
    return widths;
}

double FontScaleOf(const QFont& font)
{
    return FontScale(MeasureFontWidths(font));
}

int ScaledToFont(int pixels, const QFont& font)
{
    return ScaledSize(pixels, FontScaleOf(font));
}

int CaptionPadding(const QFont& font)
{
    return (QFontMetrics(font).height() + 1) / 2;
}

void KeepCaptionRoom(QAbstractButton& button)
{
    const QFontMetrics metrics(button.font());
    int width = metrics.horizontalAdvance(button.text()) + 2 * CaptionPadding(button.font());
    if (!button.icon().isNull())
        width += button.iconSize().width() + CaptionPadding(button.font());
    button.setMinimumWidth(std::max(width, button.minimumSizeHint().width()));
}

void FitWidgetToWorkArea(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;

    // The frame is what must be on screen; move() positions the frame and
    // resize() sets the inner size, so the decoration's extra size is kept.
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const ScreenRect fitted = FitFormToWorkArea(FromQRect(frame), FromQRect(screen->availableGeometry()));
    if (fitted.width != frame.width() || fitted.height != frame.height())
        window.resize(inner.width() - (frame.width() - fitted.width),
                      inner.height() - (frame.height() - fitted.height));
    if (fitted.left != frame.left() || fitted.top != frame.top())
        window.move(fitted.left, fitted.top);
}

} // namespace orza
