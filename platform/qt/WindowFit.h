#pragma once

#include "base/WindowFit.h"

class QAbstractButton;
class QAbstractItemView;
class QAbstractSpinBox;
class QComboBox;
class QFont;
class QGroupBox;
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

// The sizes Qt gives a combo box and a group box's title measure a text by
// its glyphs' ink, which is narrower than the text's advance when it ends
// in a full-width bracket or comma: the end of the text is drawn cut.
// Keeps the box at least as wide as its widest choice (call it again when
// the choices change).
void KeepChoicesWhole(QComboBox& box);
// Gives the group box's title the room its advance needs.
void KeepTitleWhole(QGroupBox& box);
// Keeps a date or number box wide enough for its value with the widest
// digits and the caret: its own size leaves a pixel or two short in some
// fonts, and the value scrolls.
void KeepValueWhole(QAbstractSpinBox& box);

// Widens each column of a table or tree narrower than its header or its
// cells need; a column already wide enough (the user's width) and a
// stretched column keep theirs.
void GrowColumnsToContents(QAbstractItemView& view);
// The width a column needs for its header and cells.
int ColumnContentWidth(const QAbstractItemView& view, int column);

// Moves a top-level window (and narrows or shortens it when it is larger)
// into the available area of the screen it is on, so that a remembered
// position on a screen that is gone does not leave it out of reach.
void FitWidgetToWorkArea(QWidget& window);

} // namespace orza
