#include "pavmap/batch.h"

#include <algorithm>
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

}  // namespace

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
    std::vector<Held> results(count);
    std::mutex lock;
    std::size_t next = 0, done = 0, printed = 0;
    std::size_t latest = 0;  // the input started last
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
    const auto worker = [&] {
        for (;;) {
            std::size_t k;
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (next == count) return;
                k = latest = next++;
                progress.update(done, inputs[k]);
            }
            Held& h = results[k];
            held = &h;
            try {
                work(k);
            } catch (const Failure& failure) {
                failed(h, k, failure.what());
            } catch (const std::bad_alloc&) {
                failed(h, k, shownName(inputs[k]) + ": not enough memory to work on it");
            } catch (const std::exception& error) {
                failed(h, k, shownName(inputs[k]) + ": " + error.what());
            }
            held = nullptr;
            const std::lock_guard<std::mutex> guard(lock);
            h.finished = true;
            ++done;
            printFinished();
            if (done < count) progress.update(done, inputs[latest]);
        }
    };
    const unsigned jobs = context.jobs ? context.jobs : availableCores();
    runOnThreads(unsigned(std::min<std::size_t>(jobs, count)), worker);
    progress.clear();
    if (anyFailed) throw BatchFailed{};
}

}  // namespace pavmap
