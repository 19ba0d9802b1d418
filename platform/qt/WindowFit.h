#pragma once

#include "base/WindowFit.h"

class QAbstractButton;
class QFont;
class QWidget;

namespace orza {

// The point size, widest digit and kana advance of a font, in the pixels
// QFontMetrics reports.
FontWidths MeasureFontWidths(const QFont& font);
// FontScale of the font.
double FontScaleOf(const QFont& font);
// A fixed size of the windows for the font: scaled, never below the size.
int ScaledToFont(int pixels, const QFont& font);
// The room a caption needs on each side of a button, whatever the style
// draws: half the font's height.
int CaptionPadding(const QFont& font);
// Keeps the button at least as wide as its caption with that room on both
// sides; the layout may make it wider.
void KeepCaptionRoom(QAbstractButton& button);

// Moves a top-level window (and narrows or shortens it when it is larger)
// into the available area of the screen it is on, so that a remembered
// position on a screen that is gone does not leave it out of reach.
void FitWidgetToWorkArea(QWidget& window);

} // namespace orza
