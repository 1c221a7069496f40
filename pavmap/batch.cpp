#include "pavmap/batch.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "formats/file_system.h"
#include "pavmap/files/failure.h"
#include "pavmap/files/folders.h"
#include "pavmap/jobs/run_jobs.h"
#include "pavmap/progress_line.h"

namespace pavmap {

namespace {

// What one input's work printed, held until the inputs before it are done.
struct Held {
    std::vector<std::pair<std::FILE*, std::string>> pieces;
    bool failed = false;
    bool finished = false;
};

// The held output of the work running on this thread; none outside a batch.
thread_local Held* held = nullptr;
// Where the work running on this thread leaves its last step (finishLater);
// none outside a batch.
thread_local std::function<void()>* lastStep = nullptr;

}  // namespace

void finishLater(std::function<void()> step) {
    if (!lastStep) {
        step();
    } else if (!*lastStep) {
        *lastStep = std::move(step);
    } else {
        *lastStep = [first = std::move(*lastStep), then = std::move(step)] {
            first();
            then();
        };
    }
}

void emit(std::FILE* stream, const std::string& text) {
    if (held)
        held->pieces.emplace_back(stream, text);
    else
        std::fputs(text.c_str(), stream);
}

std::vector<std::string> outputsFor(const std::vector<std::string>& inputs,
                                    const std::string& output,
                                    const std::function<std::string(const std::string&)>& defaultOf) {
    std::vector<std::string> outputs;
    if (inputs.size() == 1) {
        outputs.push_back(output.empty() ? defaultOf(inputs.front()) : output);
        return outputs;
    }
    if (!output.empty() && pathExists(output.c_str()) && !isFolder(output))
        fail(output, "is not a folder; with more than one input, -o names the folder to write into");
    std::map<std::string, std::string> writers;  // the output, by its plain spelling
    for (const std::string& input : inputs) {
        const std::string own = defaultOf(input);
        outputs.push_back(output.empty() ? own : inFolder(output, own.substr(nameStart(own))));
        const std::string plain = std::filesystem::path(outputs.back()).lexically_normal().string();
        if (const auto [at, added] = writers.emplace(plain, input); !added)
            fail(outputs.back(), "would be written for both " + at->second + " and " + input);
    }
    if (!output.empty()) makeFolder(output);
    return outputs;
}

void runBatch(const Context& context, const std::vector<std::string>& inputs,
              const std::function<void(std::size_t)>& work) {
    const std::size_t count = inputs.size();
    const unsigned jobs =
        unsigned(std::min<std::size_t>(context.jobs ? context.jobs : availableCores(), count));
    // Twice as many threads as jobs: at most `jobs` of them work on inputs at
    // once, and the others commit what the work left them (finishLater),
    // which mostly waits for the disk. At most mostWaiting commits wait; past
    // that a job commits its own, so that no more outputs are held at once.
    const unsigned threads = unsigned(std::min<std::size_t>(2 * std::size_t(jobs), count));
    const std::size_t mostWaiting = 2 * std::size_t(jobs);

    std::vector<Held> results(count);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t next = 0, done = 0, printed = 0;
    std::size_t latest = 0;  // the input started last
    unsigned working = 0;    // inputs whose work is running
    std::deque<std::pair<std::size_t, std::function<void()>>> waiting;  // their last steps
    bool anyFailed = false;
    ProgressLine progress(count, context.quiet);

    // Under the lock: what the finished inputs printed, in the inputs' order.
    const auto printFinished = [&] {
        for (; printed < count && results[printed].finished; ++printed) {
            if (!results[printed].pieces.empty()) progress.clear();
            for (const auto& [stream, text] : results[printed].pieces) {
                std::fputs(text.c_str(), stream);
                std::fflush(stream);
            }
            results[printed].pieces.clear();
            anyFailed = anyFailed || results[printed].failed;
        }
    };
    const auto failed = [&](Held& h, std::size_t k, const std::string& message) {
        // In a batch every line names the input it is about.
        const std::string input = shownName(inputs[k]) + ": ";
        const bool named = message.compare(0, input.size(), input) == 0;
        h.pieces.emplace_back(stderr, "pavmap: " + (count > 1 && !named ? input : "") +
                                          shownText(message) + "\n");
        h.failed = true;
    };
    // Not under the lock: a part of input k's work, which only this thread
    // touches now.
    const auto attempt = [&](std::size_t k, const std::function<void()>& part) {
        Held& h = results[k];
        held = &h;
        try {
            part();
        } catch (const Failure& failure) {
            failed(h, k, failure.what());
        } catch (const std::bad_alloc&) {
            failed(h, k, shownName(inputs[k]) + ": not enough memory to work on it");
        } catch (const std::exception& error) {
            failed(h, k, shownName(inputs[k]) + ": " + error.what());
        }
        held = nullptr;
    };
    // Under the lock.
    const auto ended = [&](std::size_t k) {
        results[k].finished = true;
        ++done;
        printFinished();
        if (done < count) progress.update(done, inputs[latest]);
    };
    const auto worker = [&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            if (next < count && working < jobs) {
                const std::size_t k = latest = next++;
                ++working;
                progress.update(done, inputs[k]);
                guard.unlock();
                std::function<void()> step;
                lastStep = &step;
                attempt(k, [&] { work(k); });
                lastStep = nullptr;
                if (results[k].failed) step = nullptr;  // an output left unfinished is not committed
                bool queued = false;
                guard.lock();
                --working;
                if (step && waiting.size() < mostWaiting) {
                    try {
                        waiting.emplace_back(k, std::move(step));
                        queued = true;
                    } catch (const std::bad_alloc&) {
                    }
                }
                if (step && !queued) {
                    guard.unlock();
                    attempt(k, step);
                    guard.lock();
                }
                if (!queued) ended(k);
                changed.notify_all();
            } else if (!waiting.empty()) {
                const std::size_t k = waiting.front().first;
                const std::function<void()> step = std::move(waiting.front().second);
                waiting.pop_front();
                guard.unlock();
                attempt(k, step);
                guard.lock();
                ended(k);
            } else if (next == count) {
                // What is still running commits its own outputs, if no
                // thread is left to.
                return;
            } else {
                changed.wait(guard);
            }
        }
    };
    runOnThreads(threads, worker);
    progress.clear();
    if (anyFailed) throw BatchFailed{};
}

}  // namespace pavmap
