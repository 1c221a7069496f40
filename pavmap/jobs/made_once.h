// Values that the threads of a batch share, each made once for its key,
// however many ask for it: the first to ask makes it while the others wait.
// A making that throws leaves nothing, and the next to ask makes it again, so
// that every input that needs a file that cannot be read is told so.
#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace pavmap {

template <typename Key, typename Value>
class MadeOnce {
public:
    // The value for `key`, made by `make()` (which returns a Value) when it
    // has not been made yet.
    template <typename Make>
    std::shared_ptr<const Value> get(const Key& key, Make&& make) {
        std::shared_ptr<Entry> entry;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            auto& slot = entries_[key];
            if (!slot) slot = std::make_shared<Entry>();
            entry = slot;
        }
        const std::lock_guard<std::mutex> making(entry->making);
        if (!entry->value) entry->value = std::make_shared<const Value>(make());
        return entry->value;
    }

private:
    struct Entry {
        std::mutex making;
        std::shared_ptr<const Value> value;  // null until made
    };
    std::mutex lock_;
    std::map<Key, std::shared_ptr<Entry>> entries_;
};

}  // namespace pavmap
