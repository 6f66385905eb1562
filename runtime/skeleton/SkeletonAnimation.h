// Keyframed animations: timelines of bone and slot properties and how they are applied at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cf {

class Skeleton;
struct Timeline;

enum class TimelineType : uint8_t {
    Rotate,
    Translate,
    TranslateX,
    TranslateY,
    Scale,
    ScaleX,
    ScaleY,
    Shear,
    ShearX,
    ShearY,  // bones
    Attachment,
    Rgba,
    Rgb,
    Alpha,      // slots
    DrawOrder,  // skeleton
};

enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// Property bits a timeline keys. Bone bits and slot bits live in separate per-index masks.
enum BoneProperty : uint8_t {
    kBoneRotate = 1,
    kBoneX = 2,
    kBoneY = 4,
    kBoneScaleX = 8,
    kBoneScaleY = 16,
    kBoneShearX = 32,
    kBoneShearY = 64,
};
enum SlotProperty : uint8_t { kSlotAttachment = 1, kSlotRgb = 2, kSlotAlpha = 4 };

/// The set of properties keyed by some animations (per bone and per slot bit masks, plus draw order).
class PropertySet {
  public:
    void reset(size_t boneCount, size_t slotCount);
    void add(const Timeline& t);
    /// The bits of the timeline's properties that are already in the set.
    uint8_t keyedBits(const Timeline& t) const;

  private:
    std::vector<uint8_t> bones_, slots_;
    bool drawOrder_ = false;
};

/// One property (or a group of properties set together) of one bone or slot over time. Keys are sorted by
/// time; the curve of key i shapes the segment from key i to key i + 1.
struct Timeline {
    TimelineType type = TimelineType::Rotate;
    int target = 0;      // bone or slot index (unused for draw order)
    int valueCount = 1;  // values per key: 1 (rotate, x, alpha), 2 (translate/scale/shear), 3 (rgb), 4 (rgba)
    // 4.x files give Bezier control points in seconds and property units; 3.x in fractions of the segment.
    bool absoluteCurves = false;
    // 3.x rotation keys turn the shortest way between two keys; 4.x keys do not wrap.
    bool wrapRotation = false;

    std::vector<float> times;
    std::vector<float> keyValues;   // keys x valueCount
    std::vector<CurveType> curves;  // per key
    std::vector<float> bezier;      // keys x valueCount x (cx1, cy1, cx2, cy2); only Bezier keys are read
    std::vector<std::string> attachmentNames;  // attachment keys, per key ("" with hasAttachment 0 = hide)
    std::vector<uint8_t> hasAttachment;
    std::vector<std::vector<int>> drawOrders;  // per key: slot index per draw position; empty = setup order

    int keyCount() const { return static_cast<int>(times.size()); }
    bool isBoneTimeline() const { return type <= TimelineType::ShearY; }
    bool isSlotTimeline() const { return type >= TimelineType::Attachment && type <= TimelineType::Alpha; }
    /// The BoneProperty / SlotProperty bits the timeline sets (1 for draw order).
    uint8_t propertyBits() const;
    /// Index of the last key with time <= t, or -1 when t is before the first key.
    int keyIndex(float t) const;
    /// Value `j` of the timeline at time t >= the first key's time (interpolated per the key's curve).
    float valueAt(int j, float t) const;
    /// All valueCount values at time t (out holds up to 4), sharing the key search and the curve solve.
    void values(float t, float* out) const;

    /// Sets the timeline's properties on the skeleton for time t. Before the first key the properties take
    /// their setup values when `setupBeforeFirstKey`, else they are left alone.
    void apply(Skeleton& skeleton, float t, bool setupBeforeFirstKey) const;
    /// Puts the properties selected by `bits` (of this timeline's) back to their setup values.
    void resetToSetup(Skeleton& skeleton, uint8_t bits) const;
};

class SkeletonAnimation {
  public:
    std::string name;
    float duration = 0;  // seconds: the last key time over all timelines of the file, ignored ones included
    std::vector<Timeline> timelines;

    /// Applies every timeline at `time` (seconds into the animation). `lower` holds the properties keyed by
    /// lower tracks: before its first key a timeline leaves those alone and resets the others to setup.
    void apply(Skeleton& skeleton, float time, const PropertySet* lower) const;
};

}  // namespace cf
