// Reads skeleton JSON text (editor exports of the 3.7, 3.8 and 4.x families) into SkeletonData.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/skeleton/Atlas.h"
#include "runtime/skeleton/SkeletonData.h"

namespace cf {

class SkeletonJson {
  public:
    /// Parses `text`. `atlas` supplies the regions that region attachments name (may be null only for a
    /// skeleton without region attachments). `scale` multiplies positions, lengths and sizes.
    /// On failure returns nullptr and sets `error` to the reason. `warnings` (optional) receives what was
    /// read but cannot be played faithfully (constraints, mesh attachments).
    static std::shared_ptr<SkeletonData> read(const std::string& text, std::shared_ptr<const Atlas> atlas,
                                              float scale, std::string& error,
                                              std::vector<std::string>* warnings = nullptr);
};

}  // namespace cf
