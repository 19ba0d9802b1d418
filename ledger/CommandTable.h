#pragma once
// Every command of the main window: menu items, toolbar buttons, popup items
// and the keys that reach them. The window builds its menus, toolbar and
// shortcuts from this table, so a command's caption and key live in one
// place, and a command whose feature is not in the program yet is shown but
// disabled.

#include <string_view>
#include <vector>

namespace orza {

// Where a command is listed. Popup items of the ledger grid and the chart
// and help drop-downs are menus of their own.
enum class CommandMenu {
    File,
    Edit,
    Function,
    Mode,
    Settings,
    Help,
    GridPopup,   // the ledger grid's context menu only
    ChartDrop,   // the chart drop-down of the toolbar (repeated under Function)
    HelpDrop,    // the help drop-down of the toolbar
    ToolbarOnly, // a toolbar button without a menu item
    Hidden,      // reachable by its key only
};

// The feature that carries a command out; one switch (FeatureBuilt) says
// which features the program has.
enum class CommandFeature {
    MonthView,     // navigation, jump, pages, panes, window sizes, closing
    BookFiles,     // saving and closing with or without saving
    HostEvents,    // open another book, about, backup folder, restore, data folder
    Backup,        // a backup archive of the book
    BackupOptions, // the automatic-backup settings dialog
    Help,
    HomePage,
    Import,
    Export,        // CSV of the month, copying grids as text
    Print,
    StartMonth,
    Password,
    RowEditing,    // copy, paste, insert, move within a day
    RowDelete,     // delete the cursor row, undo
    Calendar,      // the separate calendar window
    Search,
    DayMemo,
    Charts,
    Transfer,
    BalanceAdjust,
    Future,
    Credit,
    CardMethods,   // payment method, postponement and revolving repayment of card rows
    Labels,
    Options,
    InputAssist,
    Reminder,
};

struct MainCommand {
    const char* id;       // the menu item's (or the only component's) name
    const char* toolbar;  // the toolbar button sharing the command, or ""
    const char* popup;    // the grid popup item sharing it, or ""
    const char* caption;
    const char* shortcut; // in Qt's portable key text ("Ctrl+Alt+O"), or ""
    CommandMenu menu;
    CommandFeature feature;
    int helpContext = 0;  // help commands: the context they open
};

const std::vector<MainCommand>& MainCommands();
const MainCommand* FindCommand(std::string_view id);
bool FeatureBuilt(CommandFeature feature);

// Captions of the menus themselves.
std::string_view MenuCaption(CommandMenu menu);

} // namespace orza
