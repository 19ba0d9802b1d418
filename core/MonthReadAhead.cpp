/*
 * Reads a book's month files ahead of use on up to three worker threads. Each month's slot moves
 * from waiting to reading to ready and then to taken. Workers claim waiting slots in order, but
 * never more than kWindow slots past the last one taken. Take hands over a ready read, waits for
 * one in progress, or reads a still-waiting month itself. Recycle passes spent documents to the
 * workers, which free them off the caller's thread.
 */
#include "core/MonthReadAhead.h"

#include "core/OrzaXml.h"

#include <algorithm>

namespace orza {

namespace {

// Parsed month files held at once: enough to keep the workers busy while
// the caller builds a month, few enough to keep the memory of a long book
// flat.
constexpr std::size_t kWindow = 6;
constexpr int kMaxThreads = 3;

} // namespace

MonthReadAhead::MonthReadAhead(const FileOps& files, std::filesystem::path folder,
                               std::vector<std::pair<int, int>> months, int threads)
    : m_files(files),
      m_folder(std::move(folder)),
      m_months(std::move(months)),
      m_slots(m_months.size(), Slot::Waiting),
      m_reads(m_months.size())
{
    // A thread that fails to start ends the loop; with no threads, Take reads every month on the
    // caller's thread.
    const int count = std::clamp(threads, 0, kMaxThreads);
    for (int i = 0; i < count; ++i) {
        try {
            m_workers.emplace_back([this] { Work(); });
        } catch (...) {
            break; // fewer helpers: the caller reads what is left itself
        }
    }
}

MonthReadAhead::~MonthReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        // The flag is set under the lock so a worker cannot miss it between its check and its
        // wait; workers still free queued documents before they return.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
}

int MonthReadAhead::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // One core is left for the caller: 8 cores give min(7, 3) = 3 workers, 2 cores give 1, and 1
    // core gives none.
    return cores <= 1 ? 0 : std::min(static_cast<int>(cores) - 1, kMaxThreads);
}

std::optional<std::size_t> MonthReadAhead::IndexOf(int year, int month) const
{
    const std::lock_guard lock(m_mutex);
    // The search starts at the next index to take, then wraps to the earlier ones; a month already
    // taken gives nullopt.
    for (std::size_t i = m_nextToTake; i < m_months.size(); ++i) {
        if (m_months[i] == std::pair(year, month))
            return m_slots[i] == Slot::Taken ? std::nullopt : std::optional(i);
    }
    for (std::size_t i = 0; i < m_nextToTake && i < m_months.size(); ++i) {
        if (m_months[i] == std::pair(year, month))
            return m_slots[i] == Slot::Taken ? std::nullopt : std::optional(i);
    }
    return std::nullopt;
}

MonthFileRead MonthReadAhead::Take(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    // Moving the take point forward widens the read window, so the workers are woken to read
    // further.
    m_nextToTake = std::max(m_nextToTake, index + 1);
    m_wake.notify_all();
    m_ready.wait(lock, [&] { return m_slots[index] != Slot::Reading; });
    // A waiting slot means no worker reached it or a worker failed on it; the caller reads it
    // outside the lock.
    if (m_slots[index] == Slot::Waiting) {
        m_slots[index] = Slot::Taken;
        lock.unlock();
        const auto [year, month] = m_months[index];
        return TORZA_Month::ReadFile(m_folder, year, month, m_files);
    }
    m_slots[index] = Slot::Taken;
    return std::move(m_reads[index]);
}

void MonthReadAhead::Recycle(std::unique_ptr<TXMLProject> document)
{
    if (!document)
        return;
    // Without workers, the parameter destroys the document as this returns.
    if (m_workers.empty())
        return; // freed here, now
    {
        const std::lock_guard lock(m_mutex);
        m_spent.push_back(std::move(document));
    }
    m_wake.notify_one();
}

void MonthReadAhead::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (m_nextToRead < m_slots.size() && m_slots[m_nextToRead] != Slot::Waiting)
            ++m_nextToRead;
        // With m_nextToTake at 0, the workers read indices 0 to 5; each Take moves that limit on.
        const bool canRead = m_nextToRead < m_slots.size() && m_nextToRead < m_nextToTake + kWindow;
        // Spent documents are freed first and outside the lock, so freeing them does not hold up
        // Take.
        if (!m_spent.empty()) {
            std::vector<std::unique_ptr<TXMLProject>> spent = std::move(m_spent);
            m_spent.clear();
            lock.unlock();
            spent.clear();
            lock.lock();
            continue;
        }
        if (m_stop)
            return;
        if (!canRead) {
            m_wake.wait(lock);
            continue;
        }
        const std::size_t index = m_nextToRead++;
        m_slots[index] = Slot::Reading;
        lock.unlock();
        MonthFileRead read;
        try {
            const auto [year, month] = m_months[index];
            read = TORZA_Month::ReadFile(m_folder, year, month, m_files);
        } catch (...) {
            // Out of memory, most likely: the caller reads it again and
            // meets the failure on its own thread.
            lock.lock();
            m_slots[index] = Slot::Waiting;
            m_nextToRead = std::min(m_nextToRead, index);
            // Stopping every worker leaves the remaining months to Take; the notify wakes a Take
            // waiting on this slot, which now finds it waiting and reads it itself.
            m_stop = true;
            m_ready.notify_all();
            return;
        }
        lock.lock();
        m_reads[index] = std::move(read);
        m_slots[index] = Slot::Ready;
        m_ready.notify_all();
    }
}

} // namespace orza
