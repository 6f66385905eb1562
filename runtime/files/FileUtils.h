// Asset search paths and the writable directory.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace cf {

class FileUtils {
  public:
    /// Directories searched in order for asset names.
    void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    void addSearchPath(const std::string& path) { searchPaths_.push_back(path); }
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    /// Full path of an asset, or "" when no search path holds it. Names come from asset files too, so they
    /// resolve inside the pack only: a name that climbs out with "..", or an absolute path outside every
    /// search path and the writable directory, is refused (and logged once). An absolute path inside one
    /// is returned as it is when the file exists. A name that is not found is logged once ("missing file:
    /// NAME").
    std::string fullPathForName(const std::string& name);
    bool exists(const std::string& name) const;
    /// Reads an asset's bytes; false (and the once-per-name log line) when missing.
    bool readAsset(const std::string& name, std::string& out);
    /// Reports an asset that exists but cannot be used (logged once per name with the reason).
    void reportBadAsset(const std::string& name, const std::string& reason);

    /// The directory the game may write to (created on demand). Ends without a slash.
    void setWritablePath(const std::string& dir) { writablePath_ = dir; }
    const std::string& getWritablePath() const { return writablePath_; }
    /// writablePath + "/" + name, creating the directory when needed.
    std::string writableFile(const std::string& name) const;

    size_t missingCount() const { return reported_.size(); }

    /// False for names that lead outside the search paths and the writable directory ("../x", "/etc/x",
    /// "a/../../x").
    bool isInsidePack(const std::string& name) const;

  private:
    std::string locate(const std::string& name) const;

    std::vector<std::string> searchPaths_;
    std::string writablePath_ = ".";
    std::set<std::string> reported_;
};

}  // namespace cf
