/*
 * Converts between the stored backup settings and the window's state, mapping a day count to an
 * index of kBackupStockChoices and back.
 */
#include "books/BackupOptionChoice.h"

#include "books/BackupMaker.h"

namespace orza {

BackupOptionState BackupOptionStateFor(const BackupConfig& settings)
{
    BackupOptionState state;
    state.DoBackup = settings.Days != 0;
    // Keeps the last index not above Days: 12 gives index 4 (10), 40 gives 7 (30).
    for (std::size_t i = 0; i < kBackupStockChoices.size(); ++i) {
        if (kBackupStockChoices[i] <= settings.Days)
            state.StockChoice = static_cast<int>(i);
    }
    // A ticked box always has a choice, as ticking it by hand would give.
    if (state.DoBackup && state.StockChoice < 0)
        state.StockChoice = kDefaultBackupStockChoice;
    state.MoveToTrash = settings.Trash;
    return state;
}

BackupConfig BackupSettingsFrom(const BackupOptionState& state)
{
    BackupConfig settings;
    // An index outside the list falls back to the default choice, so a listed count is always
    // stored.
    const bool chosen =
        state.StockChoice >= 0 && state.StockChoice < static_cast<int>(kBackupStockChoices.size());
    if (!state.DoBackup)
        settings.Days = 0;
    else
        settings.Days = kBackupStockChoices[static_cast<std::size_t>(
            chosen ? state.StockChoice : kDefaultBackupStockChoice)];
    settings.Trash = state.MoveToTrash;
    return settings;
}

} // namespace orza
