#include "platform/qt/WindowFit.h"

#include "base/WindowFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace orza {

namespace {

ScreenRect FromQRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

} // namespace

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
