#pragma once
// The program's pictures. Each is drawn large enough for a screen scaled by
// 2: the book icon at 256 pixels, which Qt scales down, and the small ones
// with an "@2x" twin that Qt picks (for icons and for <img> in rich text)
// wherever the device pixel ratio is above 1.

class QIcon;

namespace orza {

// The book icon of the windows, the task bar and the tray.
QIcon ProgramIcon();

// The coin beside the reminder's advice, as rich text names it.
inline constexpr const char* kBalanceIconPath = ":/icons/balance.png";

} // namespace orza
