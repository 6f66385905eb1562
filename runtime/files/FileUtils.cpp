#include "runtime/files/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/base/Log.h"

namespace fs = std::filesystem;

namespace cf {

std::string FileUtils::locate(const std::string& name) const {
    if (name.empty()) return "";
    std::error_code ec;
    if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : "";
    for (const std::string& dir : searchPaths_) {
        fs::path p = fs::path(dir) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return "";
}

std::string FileUtils::fullPathForName(const std::string& name) {
    std::string path = locate(name);
    if (path.empty() && reported_.insert(name).second) Log::error("missing file: " + name);
    return path;
}

bool FileUtils::exists(const std::string& name) const {
    return !locate(name).empty();
}

bool FileUtils::readAsset(const std::string& name, std::string& out) {
    std::string path = fullPathForName(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reportBadAsset(name, "cannot be opened");
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

void FileUtils::reportBadAsset(const std::string& name, const std::string& reason) {
    if (reported_.insert(name).second) Log::error("bad file: " + name + ": " + reason);
}

std::string FileUtils::writableFile(const std::string& name) const {
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    return (fs::path(writablePath_) / name).string();
}

}  // namespace cf
