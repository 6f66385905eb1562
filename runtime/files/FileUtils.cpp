/*
 * Turns asset names into paths on disk and reads the files behind them. A lookup first checks the
 * text of the name for a way out of the allowed directories, then tries the search paths in order.
 * Failures share one set of names, so a name gets at most one log line, whether it was refused,
 * not found or unusable.
 */
#include "runtime/files/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/base/Log.h"

namespace fs = std::filesystem;

namespace cf {

namespace {
/// True when `inner` (normalised) lies within `dir`.
bool within(const fs::path& inner, const std::string& dir) {
    fs::path base = fs::absolute(fs::path(dir)).lexically_normal();
    // A result starting with ".." means inner is outside: seen from /pack/a, /pack/b/x is ../b/x.
    fs::path rel = inner.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}
}  // namespace

bool FileUtils::isInsidePack(const std::string& name) const {
    // System calls end a path at a NUL, so the name checked and the file opened could differ.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path p = fs::path(name).lexically_normal();
    if (p.is_absolute()) {
        // The writable directory counts too: the game reads back the pictures it saved there.
        if (within(p, writablePath_)) return true;
        for (const std::string& dir : searchPaths_)
            if (within(p, dir)) return true;
        return false;
    }
    // Normalising leaves ".." only at the front of a relative name: a/../x becomes x and passes,
    // a/../../x becomes ../x and fails.
    return p.empty() || *p.begin() != "..";
}

std::string FileUtils::locate(const std::string& name) const {
    if (name.empty() || !isInsidePack(name)) return "";
    std::error_code ec;
    if (fs::path(name).is_absolute()) return fs::is_regular_file(name, ec) ? name : "";
    const fs::path normal = fs::path(name).lexically_normal();
    for (const std::string& dir : searchPaths_) {
        fs::path p = fs::path(dir) / normal;
        // With ec, a path that cannot be examined counts as absent instead of throwing.
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return "";
}

std::string FileUtils::fullPathForName(const std::string& name) {
    std::string path = locate(name);
    // The path test comes first so that names that resolve never enter reported_.
    if (path.empty() && reported_.insert(name).second) {
        if (!isInsidePack(name))
            Log::error("file outside the asset pack refused: " + clipped(name));
        else
            Log::error("missing file: " + clipped(name));
    }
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
    if (reported_.insert(name).second)
        Log::error("bad file: " + clipped(name) + ": " +
                   (reason.empty() ? std::string("cannot be used") : clipped(reason)));
}

std::string FileUtils::writableFile(const std::string& name) const {
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    return (fs::path(writablePath_) / name).string();
}

}  // namespace cf
