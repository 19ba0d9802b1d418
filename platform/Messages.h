#pragma once
// Messages that several parts of the program show in the same words.

#include <string>

namespace orza {

class Prompts;

// Tells the user that a book or list was written by a newer version of the
// program and cannot be read by this one.
void ShowNewerVersionRefusal(Prompts& prompts);

// The book's settings file exists but cannot be read.
std::string UnreadableSettingsMessage(const std::string& bookName);

} // namespace orza
