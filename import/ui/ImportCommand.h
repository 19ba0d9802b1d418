#pragma once
// The main window's import command: the source chooser, reading the source,
// the review window and adding what the user kept.

#include "import/ui/FrmImportSources.h"

class QWidget;

namespace orza {

class TfrmImport;

// Adds the records ticked in a confirmed review as one undo step and tells
// the user; the number added.
int ApplyReviewedImport(TfrmImport& review, TORZA_Book& book, Prompts& prompts);

// The whole sequence; true when entries were added (the caller refreshes
// its month).
bool RunImportCommand(QWidget* parent, TORZA_Book& book, const ImportServices& services);

} // namespace orza
