/*
 * Samples keyed timelines at a given time and writes the pose into a skeleton's bones, slots and
 * draw order. Animation::apply walks its timelines; each one finds its key with keyIndex,
 * interpolates numeric values with valueAt and combines them with the setup pose where the
 * property calls for it. PropertySet records which properties a group of timelines keys, so that
 * an animation applied over a lower one does not reset those properties before its own first key.
 * Key times must be in ascending order, because the lookup is a binary search.
 */
#include "runtime/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "runtime/skeleton/Skeleton.h"

namespace cf {

namespace {

// Cubic Bezier in one coordinate: s = 0 gives p0, s = 1 gives p3, and p1 and p2 only pull the
// curve between them.
float cubic(float p0, float p1, float p2, float p3, float s) {
    float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// Derivative of cubic() with respect to s, which the Newton step divides by.
float cubicSlope(float p0, float p1, float p2, float p3, float s) {
    float r = 1 - s;
    return 3 * r * r * (p1 - p0) + 6 * r * s * (p2 - p1) + 3 * s * s * (p3 - p2);
}

// The curve parameter s in [0, 1] where the Bezier's x reaches `x`. Exported curves have a monotonic x;
// Newton converges in a few steps there, bisection catches anything else without leaving [0, 1].
float solveBezierX(float p0, float p1, float p2, float p3, float x) {
    float span = p3 - p0;
    // A curve with no width has no s to solve for; 1 selects its end value.
    if (span == 0) return 1;
    // The first guess treats the curve as a straight line: x = 0.5 between 0 and 2 starts at s =
    // 0.25.
    float s = std::clamp((x - p0) / span, 0.0f, 1.0f);
    for (int i = 0; i < 8; ++i) {
        float err = cubic(p0, p1, p2, p3, s) - x;
        // The tolerance grows with the span, since a float cannot resolve 1e-6 at large values.
        if (std::fabs(err) < 1e-6f * std::max(1.0f, std::fabs(span))) return s;
        float slope = cubicSlope(p0, p1, p2, p3, s);
        // A nearly flat slope would throw the next step far away, so bisection takes over.
        if (std::fabs(slope) < 1e-6f) break;
        float next = s - err / slope;
        if (next < 0 || next > 1) break;
        s = next;
    }
    float lo = 0, hi = 1;
    // On a falling curve the comparison below is reversed, so the half that is kept still holds x.
    // Thirty halvings narrow the range to about 1e-9.
    bool rising = span > 0;
    for (int i = 0; i < 30; ++i) {
        s = 0.5f * (lo + hi);
        if ((cubic(p0, p1, p2, p3, s) < x) == rising)
            lo = s;
        else
            hi = s;
    }
    return s;
}

// Wraps an angle difference to [-180, 180].
float wrap180(float d) {
    // 350 becomes -10 and 190 becomes -170, because the quotient rounds to one full turn in both
    // cases.
    return d - 360.0f * std::round(d / 360.0f);
}

}  // namespace

// ---- PropertySet

void PropertySet::reset(size_t boneCount, size_t slotCount) {
    // These sizes limit what can be recorded: add() ignores a bone or slot index beyond them, and
    // keyedBits() reports 0 for it.
    bones_.assign(boneCount, 0);
    slots_.assign(slotCount, 0);
    drawOrder_ = false;
}

void PropertySet::add(const Timeline& t) {
    uint8_t bits = t.propertyBits();
    // A negative target turns into a huge size_t here, so the bounds checks reject it as well.
    size_t i = static_cast<size_t>(t.target);
    if (t.isBoneTimeline()) {
        if (i < bones_.size()) bones_[i] |= bits;
    } else if (t.isSlotTimeline()) {
        if (i < slots_.size()) slots_[i] |= bits;
    } else {
        drawOrder_ = true;
    }
}

// Returns the overlap only: a Translate timeline checked against a set that keys just x yields
// kBoneX.
uint8_t PropertySet::keyedBits(const Timeline& t) const {
    uint8_t bits = t.propertyBits();
    size_t i = static_cast<size_t>(t.target);
    if (t.isBoneTimeline()) return i < bones_.size() ? bones_[i] & bits : 0;
    if (t.isSlotTimeline()) return i < slots_.size() ? slots_[i] & bits : 0;
    return drawOrder_ ? 1 : 0;
}

// ---- Timeline

uint8_t Timeline::propertyBits() const {
    // The bits have meaning only together with the timeline's kind, as PropertySet keeps bones and
    // slots in separate arrays. Draw order is a single property, so any nonzero value serves.
    switch (type) {
        case TimelineType::Rotate:
            return kBoneRotate;
        case TimelineType::Translate:
            return kBoneX | kBoneY;
        case TimelineType::TranslateX:
            return kBoneX;
        case TimelineType::TranslateY:
            return kBoneY;
        case TimelineType::Scale:
            return kBoneScaleX | kBoneScaleY;
        case TimelineType::ScaleX:
            return kBoneScaleX;
        case TimelineType::ScaleY:
            return kBoneScaleY;
        case TimelineType::Shear:
            return kBoneShearX | kBoneShearY;
        case TimelineType::ShearX:
            return kBoneShearX;
        case TimelineType::ShearY:
            return kBoneShearY;
        case TimelineType::Attachment:
            return kSlotAttachment;
        case TimelineType::Rgba:
            return kSlotRgb | kSlotAlpha;
        case TimelineType::Rgb:
            return kSlotRgb;
        case TimelineType::Alpha:
            return kSlotAlpha;
        case TimelineType::DrawOrder:
            return 1;
    }
    return 0;
}

// Index of the last key at or before t, or -1 before the first. With keys at 0, 1 and 2, t = 1 and
// t = 1.5 both give 1; of keys with equal times the last one wins.
int Timeline::keyIndex(float t) const {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

// Component j at time t. Values are stored key by key, so with valueCount 2 component 1 of key 3
// is values[7]. At least one key is required, and apply() has already handled times before the
// first.
float Timeline::valueAt(int j, float t) const {
    const int n = keyCount();
    int i = std::max(0, keyIndex(t));
    const size_t vc = static_cast<size_t>(valueCount);
    float v0 = values[static_cast<size_t>(i) * vc + static_cast<size_t>(j)];
    if (i >= n - 1) return v0;  // at or after the last key: hold it
    float v1 = values[static_cast<size_t>(i + 1) * vc + static_cast<size_t>(j)];
    float t0 = times[static_cast<size_t>(i)], t1 = times[static_cast<size_t>(i + 1)];
    CurveType curve = curves[static_cast<size_t>(i)];
    if (curve == CurveType::Stepped) return v0;
    float dv = v1 - v0;
    // Rotation takes the shorter way: from 170 to -170 the difference -340 becomes 20, so the bone
    // turns through 180 to 190 instead of back through 0.
    if (wrapRotation) dv = wrap180(dv);
    if (t1 <= t0) return v0 + dv;
    if (curve == CurveType::Linear) return v0 + dv * (t - t0) / (t1 - t0);
    // Each component of each key owns four floats, two control points as x, y pairs. With
    // valueCount 2, component 1 of key 1 starts at offset 12.
    const float* c = &bezier[(static_cast<size_t>(i) * vc + static_cast<size_t>(j)) * 4];
    if (absoluteCurves) {
        // Absolute control points are in the units of time and value themselves. The end point is
        // v0 + dv rather than v1, so a wrapped rotation keeps its shorter way.
        float s = solveBezierX(t0, c[0], c[2], t1, t);
        return cubic(v0, c[1], c[3], v0 + dv, s);
    }
    // Relative control points lie in a unit square: elapsed fraction in, progress out, and
    // progress then scales dv.
    float s = solveBezierX(0, c[0], c[2], 1, (t - t0) / (t1 - t0));
    return v0 + dv * cubic(0, c[1], c[3], 1, s);
}

// Restores only the properties named in bits, so values that other timelines wrote to the same
// bone or slot survive.
void Timeline::resetToSetup(Skeleton& skeleton, uint8_t bits) const {
    if (isBoneTimeline()) {
        Bone& bone = skeleton.getBones()[static_cast<size_t>(target)];
        const BoneData& d = bone.getData();
        if (bits & kBoneRotate) bone.rotation = d.rotation;
        if (bits & kBoneX) bone.x = d.x;
        if (bits & kBoneY) bone.y = d.y;
        if (bits & kBoneScaleX) bone.scaleX = d.scaleX;
        if (bits & kBoneScaleY) bone.scaleY = d.scaleY;
        if (bits & kBoneShearX) bone.shearX = d.shearX;
        if (bits & kBoneShearY) bone.shearY = d.shearY;
    } else if (isSlotTimeline()) {
        Slot& slot = skeleton.getSlots()[static_cast<size_t>(target)];
        const SlotData& d = slot.getData();
        if (bits & kSlotAttachment)
            slot.setAttachment(d.attachmentName.empty() ? nullptr
                                                        : skeleton.getAttachment(target, d.attachmentName));
        if (bits & kSlotRgb) slot.color.r = d.color.r, slot.color.g = d.color.g, slot.color.b = d.color.b;
        if (bits & kSlotAlpha) slot.color.a = d.color.a;
    } else if (bits) {
        auto& order = skeleton.getDrawOrder();
        auto& slots = skeleton.getSlots();
        // The setup draw order is the order of the slot array itself.
        for (size_t i = 0; i < order.size(); ++i) order[i] = &slots[i];
    }
}

void Timeline::apply(Skeleton& skeleton, float t, bool setupBeforeFirstKey) const {
    if (times.empty()) return;
    // Before the first key there is nothing to sample: the properties either return to setup or
    // keep what is already there, which lets a lower animation show through.
    if (t < times[0]) {
        if (setupBeforeFirstKey) resetToSetup(skeleton, propertyBits());
        return;
    }
    if (isBoneTimeline()) {
        Bone& bone = skeleton.getBones()[static_cast<size_t>(target)];
        // Values are built from the setup data and not from the current pose, so applying a
        // timeline repeatedly does not accumulate.
        const BoneData& d = bone.getData();
        switch (type) {
            case TimelineType::Rotate:
                bone.rotation = d.rotation + valueAt(0, t);
                break;
            case TimelineType::Translate:
                bone.x = d.x + valueAt(0, t);
                bone.y = d.y + valueAt(1, t);
                break;
            case TimelineType::TranslateX:
                bone.x = d.x + valueAt(0, t);
                break;
            case TimelineType::TranslateY:
                bone.y = d.y + valueAt(0, t);
                break;
            // Scale keys multiply the setup scale; the others add to the setup value.
            case TimelineType::Scale:
                bone.scaleX = d.scaleX * valueAt(0, t);
                bone.scaleY = d.scaleY * valueAt(1, t);
                break;
            case TimelineType::ScaleX:
                bone.scaleX = d.scaleX * valueAt(0, t);
                break;
            case TimelineType::ScaleY:
                bone.scaleY = d.scaleY * valueAt(0, t);
                break;
            case TimelineType::Shear:
                bone.shearX = d.shearX + valueAt(0, t);
                bone.shearY = d.shearY + valueAt(1, t);
                break;
            case TimelineType::ShearX:
                bone.shearX = d.shearX + valueAt(0, t);
                break;
            case TimelineType::ShearY:
                bone.shearY = d.shearY + valueAt(0, t);
                break;
            default:
                break;
        }
        return;
    }
    if (isSlotTimeline()) {
        Slot& slot = skeleton.getSlots()[static_cast<size_t>(target)];
        switch (type) {
            case TimelineType::Attachment: {
                // Attachments switch at their key and hold until the next one. The index cannot be
                // -1, as times before the first key have already returned.
                size_t i = static_cast<size_t>(keyIndex(t));
                if (!hasAttachment[i]) {
                    slot.setAttachment(nullptr);
                } else {
                    auto a = skeleton.getAttachment(target, attachmentNames[i]);
                    if (a != slot.getAttachment()) slot.setAttachment(std::move(a));
                }
                break;
            }
            case TimelineType::Rgba:
                slot.color = {valueAt(0, t), valueAt(1, t), valueAt(2, t), valueAt(3, t)};
                break;
            case TimelineType::Rgb:
                slot.color.r = valueAt(0, t);
                slot.color.g = valueAt(1, t);
                slot.color.b = valueAt(2, t);
                break;
            case TimelineType::Alpha:
                slot.color.a = valueAt(0, t);
                break;
            default:
                break;
        }
        return;
    }
    // Draw order.
    const std::vector<int>& order = drawOrders[static_cast<size_t>(keyIndex(t))];
    auto& drawOrder = skeleton.getDrawOrder();
    auto& slots = skeleton.getSlots();
    // Each entry names the slot for that position: {2, 0, 1} puts slot 2 first. An empty list
    // means setup order; any other needs an index for each position.
    for (size_t i = 0; i < drawOrder.size(); ++i)
        drawOrder[i] = order.empty() ? &slots[i] : &slots[static_cast<size_t>(order[i])];
}

// ---- Animation

void Animation::apply(Skeleton& skeleton, float time, const PropertySet* lower) const {
    // Without a lower set, each timeline may reset to setup before its first key. One shared bit
    // blocks the whole reset: if the lower set keys only x, a Translate timeline leaves y alone
    // too.
    for (const Timeline& t : timelines) t.apply(skeleton, time, !lower || lower->keyedBits(t) == 0);
}

}  // namespace cf
