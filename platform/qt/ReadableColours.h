#pragma once
// Text that stays readable whatever palette the desktop gives the program.
// Where a window fixes a background (a light cell, the yellow balloon) it
// fixes the text colour on it too; a coloured text drawn on the palette's
// own background (a red amount, a blue link) is made only as much lighter
// or darker as it must be to read there, so it keeps its hue on a dark
// desktop and stays as it was on a light one.

#include <QColor>
#include <QPalette>

class QBrush;
class QString;
class QWidget;

namespace orza {

// The least contrast (the WCAG ratio of relative luminances) a text keeps
// with what lies behind it.
inline constexpr double kReadableContrast = 3.0;

double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& a, const QColor& b);

// The colour to draw text on background: text itself when it reads there;
// otherwise text moved towards black (on a light background) or white (on
// a dark one) just far enough. Without a text colour: black or white,
// whichever reads better. An invalid background changes nothing.
QColor ReadableOn(const QColor& background, const QColor& text = QColor());

// A text colour of a widget that is switched off: halfway to its background.
QColor Greyed(const QColor& text, const QColor& background);

// Sets the palette's text role to text for a widget that is on and greys it
// for one that is off.
void SetTextRole(QPalette& palette, QPalette::ColorRole role, const QColor& text, const QColor& background);

// What a brush paints on average: its colour, the mean of a gradient's
// stops or of a texture's pixels.
QColor AverageColour(const QBrush& brush);

// Rich text whose own colours (<font color>, style "color:") are made
// readable on background; everything else is left as it was, the text
// colour of a style with a background of its own too.
QString ReadableRichText(const QString& html, const QColor& background);

// A widget with a background of its own: window, base and button are
// background, the texts are text made readable on it (black or white
// without one) and links a blue that reads on it. The palette reaches the
// widget's children.
void SetFixedColours(QWidget& widget, const QColor& background, const QColor& text = QColor());

// A coloured text on whatever background the widget's palette gives it.
void SetTextColour(QWidget& widget, const QColor& text);

} // namespace orza
