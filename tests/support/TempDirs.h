// Scratch directories a test process makes and must not leave behind. A directory registered here is
// removed when the process ends (not when one session ends: a test may reopen a data directory after the
// session that made it is gone).
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace cftest {

inline void removeAtExit(const std::string& dir) {
    struct Registry {
        std::mutex mutex;
        std::vector<std::string> dirs;
        ~Registry() {
            std::error_code ec;
            for (const std::string& d : dirs) std::filesystem::remove_all(d, ec);
        }
    };
    static Registry registry;
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.dirs.push_back(dir);
}

}  // namespace cftest
