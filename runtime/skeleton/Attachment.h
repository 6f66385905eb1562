// What a slot can show. Only region attachments (one textured quad) are drawn; the loader skips the other
// attachment kinds of the file format.
#pragma once

#include <string>

namespace cf {

enum class AttachmentType { Region };

class Attachment {
  public:
    Attachment(std::string name, AttachmentType type) : name_(std::move(name)), type_(type) {}
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    /// The attachment's own name (the file's `name` member, else its skin key).
    const std::string& getName() const { return name_; }
    AttachmentType getType() const { return type_; }

  private:
    std::string name_;
    AttachmentType type_;
};

}  // namespace cf
