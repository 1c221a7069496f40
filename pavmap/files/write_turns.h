// Turns at writing, taken in the inputs' order, for inputs worked on at once
// whose outputs only their work can name (two maps whose worlds name one tile
// set): input k looks at the old files and writes only once every input
// before it has written or given up. Which of two such inputs meets the
// other's file then depends on their order alone, never on the threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace pavmap {

class WriteTurns {
public:
    explicit WriteTurns(std::size_t count) : over_(count, false) {}

    // Waits until every input before k is over. The inputs are started in
    // their order, so those are all running or done: the wait ends.
    void await(std::size_t k) {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [&] { return firstOpen_ >= k; });
    }

    // Input k is over, written or not.
    void end(std::size_t k) {
        {
            const std::lock_guard<std::mutex> guard(lock_);
            over_[k] = true;
            while (firstOpen_ < over_.size() && over_[firstOpen_]) ++firstOpen_;
        }
        changed_.notify_all();
    }

    // Ends input k's turn however its work ends.
    class Ending {
    public:
        Ending(WriteTurns& turns, std::size_t k) : turns_(turns), k_(k) {}
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;
        ~Ending() { turns_.end(k_); }

    private:
        WriteTurns& turns_;
        std::size_t k_;
    };

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<bool> over_;
    std::size_t firstOpen_ = 0;  // the first input not yet over
};

}  // namespace pavmap
