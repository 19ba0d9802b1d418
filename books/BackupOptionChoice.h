#pragma once
// The choices of the automatic-backup settings window: how many archives per
// book to keep, offered as a fixed list of day counts.

#include <array>

namespace orza {

struct BackupConfig;

inline constexpr std::array<int, 8> kBackupStockChoices{1, 3, 5, 7, 10, 15, 20, 30};
// Ticking "do backups" with nothing chosen chooses this one (10).
inline constexpr int kDefaultBackupStockChoice = 4;

// What the window shows for the stored values.
struct BackupOptionState {
    bool DoBackup = false;
    int StockChoice = -1; // index into kBackupStockChoices; -1: none
    bool MoveToTrash = false;
};

// The largest choice not above the stored days; a stored count above the
// last choice shows the last, so that OK then stores 30.
BackupOptionState BackupOptionStateFor(const BackupConfig& settings);
// The values OK stores.
BackupConfig BackupSettingsFrom(const BackupOptionState& state);

} // namespace orza
