#pragma once
// Messages that several parts of the program show in the same words.

namespace orza {

class Prompts;

// Tells the user that a book or list was written by a newer version of the
// program and cannot be read by this one.
void ShowNewerVersionRefusal(Prompts& prompts);

} // namespace orza
