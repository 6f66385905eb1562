// Scratch directories a test process makes and must not leave behind. A directory registered here is
// removed when the process ends (not when one session ends: a test may reopen a data directory after the
// session that made it is gone).
#pragma once

#include <unistd.h>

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

/// A new empty directory "campfire-NAME-PID" under the temporary directory, removed when the process ends
/// (for example an asset directory with nothing in it).
inline std::string scratchDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("campfire-" + name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    removeAtExit(dir.string());
    return dir.string();
}

}  // namespace cftest
