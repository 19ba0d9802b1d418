#pragma once
// The program speaks Japanese whatever the user's LANG says: Qt's own
// widgets and standard dialogs (calendars, file choosers, print and colour
// dialogs) take their day names, first weekday and button texts from here.

class QCoreApplication;

namespace orza {

// Makes the Japanese locale Qt's default and installs Qt's own Japanese
// translations when the system has them. Answers whether they were found.
bool UseJapaneseLocale(QCoreApplication& app);

} // namespace orza
