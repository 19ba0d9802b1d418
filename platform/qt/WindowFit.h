#pragma once

class QWidget;

namespace orza {

// Moves a top-level window (and narrows or shortens it when it is larger)
// into the available area of the screen it is on, so that a remembered
// position on a screen that is gone does not leave it out of reach.
void FitWidgetToWorkArea(QWidget& window);

} // namespace orza
