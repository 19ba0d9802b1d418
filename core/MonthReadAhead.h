#pragma once
// Reads and parses month files ahead of the thread that builds the months
// from them: a few worker threads take the files in the order they will be
// asked for, at most a window ahead of the one asked for last, and free the
// documents handed back. Building the months stays on the caller's thread
// and in its order, so a book reads the same whether or not this is used.

#include "core/UOrzaMonth.h"

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orza {

class FileOps;

class MonthReadAhead {
public:
    // months: (year, month) in the order Take will ask for them. files must
    // allow reads from several threads at once.
    MonthReadAhead(const FileOps& files, std::filesystem::path folder,
                   std::vector<std::pair<int, int>> months, int threads);
    ~MonthReadAhead();
    MonthReadAhead(const MonthReadAhead&) = delete;
    MonthReadAhead& operator=(const MonthReadAhead&) = delete;

    // The worker threads worth starting on this machine (0 on one core).
    static int DefaultThreads();

    // The position of the month in the list, searched from the last one
    // taken; nullopt when it is not in the list or was taken already.
    std::optional<std::size_t> IndexOf(int year, int month) const;
    // What was read for the month at index (read here when no worker has
    // started on it). Each index is taken once.
    MonthFileRead Take(std::size_t index);
    // Hands a document back to be freed on a worker thread.
    void Recycle(std::unique_ptr<TXMLProject> document);

private:
    enum class Slot { Waiting, Reading, Ready, Taken };

    void Work();

    const FileOps& m_files;
    const std::filesystem::path m_folder;
    const std::vector<std::pair<int, int>> m_months;
    std::vector<Slot> m_slots;
    std::vector<MonthFileRead> m_reads;
    std::vector<std::unique_ptr<TXMLProject>> m_spent;
    std::size_t m_nextToRead = 0;
    std::size_t m_nextToTake = 0;
    bool m_stop = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // workers: room in the window, or spent documents
    std::condition_variable m_ready; // the caller: a slot became Ready
    std::vector<std::thread> m_workers;
};

} // namespace orza
