/*
 * Evaluates keyframe timelines at a given time and writes the results into a Skeleton's local bone
 * values, slot state and draw order. SkeletonAnimation::apply runs its timelines in list order,
 * and each finds its key, interpolates if it holds numbers, and combines bone values with the
 * setup pose, not the current one, so repeating a time does not accumulate. PropertySet records
 * what lower tracks key, which decides whether a timeline that has not reached its first key may
 * reset its properties. World transforms stay stale until Skeleton::updateWorldTransform runs.
 */
#include "runtime/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "runtime/skeleton/Skeleton.h"

namespace cf {

namespace {

// The four weights sum to 1, so s = 0 gives p0 and s = 1 gives p3. For example, cubic(0, 0, 1, 1,
// 0.5) is 0.375 + 0.125 = 0.5.
float cubic(float p0, float p1, float p2, float p3, float s) {
    float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// The curve parameter s in [0, 1] where the Bezier's x reaches `x`. In polynomial form over the normalised
// span, Newton steps converge in a few iterations on exported (monotonic) curves; a step that leaves the
// bracket around the root bisects instead, so odd data still ends inside [0, 1].
float solveBezierX(float p0, float p1, float p2, float p3, float x) {
    float span = p3 - p0;
    // A span of zero cannot be normalised, so the curve counts as finished.
    if (span == 0) return 1;
    float u = std::clamp((x - p0) / span, 0.0f, 1.0f);
    float q1 = (p1 - p0) / span, q2 = (p2 - p0) / span;
    // With the ends moved to 0 and 1, x(s) = a*s^3 + b*s^2 + c*s, and the coefficients sum to 1.
    // Controls at 0.25 and 0.75 give c = 0.75, b = 0.75, a = -0.5.
    float c = 3 * q1, b = 3 * (q2 - 2 * q1), a = 1 + 3 * (q1 - q2);
    // Starting at u is already exact when the controls sit at one and two thirds, where x(s) = s.
    float lo = 0, hi = 1, s = u;
    for (int i = 0; i < 24; ++i) {
        float f = ((a * s + b) * s + c) * s - u;
        if (std::fabs(f) < 1e-6f) break;
        if (f < 0)
            lo = s;
        else
            hi = s;
        float slope = (3 * a * s + 2 * b) * s + c;
        // A flat or falling slope gives -1, which lies outside the bracket and so forces the
        // bisection below.
        float next = slope > 0 ? s - f / slope : -1;
        s = next > lo && next < hi ? next : 0.5f * (lo + hi);
    }
    return s;
}

// Wraps an angle difference to [-180, 180].
float wrap180(float d) {
    // For example, 350 becomes -10. Halves round away from zero, so exactly 180 becomes -180 and
    // -180 becomes 180.
    return d - 360.0f * std::round(d / 360.0f);
}

}  // namespace

// ---- PropertySet

void PropertySet::reset(size_t boneCount, size_t slotCount) {
    // assign both resizes and clears, so a set can be reused for another skeleton.
    bones_.assign(boneCount, 0);
    slots_.assign(slotCount, 0);
    drawOrder_ = false;
}

void PropertySet::add(const Timeline& t) {
    uint8_t bits = t.propertyBits();
    size_t i = static_cast<size_t>(t.target);
    // Bone and slot bits share numeric values (kBoneRotate and kSlotAttachment are both 1), so the
    // timeline's kind must pick the mask. Targets outside the sizes given to reset are ignored.
    if (t.isBoneTimeline()) {
        if (i < bones_.size()) bones_[i] |= bits;
    } else if (t.isSlotTimeline()) {
        if (i < slots_.size()) slots_[i] |= bits;
    } else {
        drawOrder_ = true;
    }
}

uint8_t PropertySet::keyedBits(const Timeline& t) const {
    uint8_t bits = t.propertyBits();
    size_t i = static_cast<size_t>(t.target);
    if (t.isBoneTimeline()) return i < bones_.size() ? bones_[i] & bits : 0;
    if (t.isSlotTimeline()) return i < slots_.size() ? slots_[i] & bits : 0;
    return drawOrder_ ? 1 : 0;
}

// ---- Timeline

uint8_t Timeline::propertyBits() const {
    // Combined types return the union of their parts, so a Translate timeline (2 | 4 = 6) overlaps
    // a TranslateX one (2), and Rgba overlaps both Rgb and Alpha.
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

int Timeline::keyIndex(float t) const {
    // upper_bound finds the first key later than t, so the one before it is current. With times 0,
    // 0.5, 0.5, 1 and t = 0.5 it lands on index 3 and the result is 2: the last of equal keys
    // wins.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

float Timeline::valueAt(int j, float t) const {
    // values fills only valueCount entries, so j must be below valueCount.
    float v[4];
    values(t, v);
    return v[j];
}

void Timeline::values(float t, float* out) const {
    const int n = keyCount();
    if (n == 0) {
        for (int j = 0; j < valueCount; ++j) out[j] = 0;
        return;
    }
    // keyIndex gives -1 before the first key; the max keeps the array accesses below in range.
    const int i = std::max(0, keyIndex(t));
    const size_t vc = static_cast<size_t>(valueCount);
    const float* v0 = &keyValues[static_cast<size_t>(i) * vc];
    CurveType curve = curves[static_cast<size_t>(i)];
    // At or after the last key the value holds; a stepped segment holds its first key.
    if (i >= n - 1 || curve == CurveType::Stepped) {
        for (size_t j = 0; j < vc; ++j) out[j] = v0[j];
        return;
    }
    const float* v1 = v0 + vc;
    float t0 = times[static_cast<size_t>(i)], t1 = times[static_cast<size_t>(i + 1)];
    // Each value of each key owns four floats. For key 2 of a two-value timeline the controls
    // start at 2 * 2 * 4 = 16.
    const float* c = &bezier[static_cast<size_t>(i) * vc * 4];
    // Solutions lie in [0, 1], so -1 marks that nothing has been solved yet.
    float s = -1, sx1 = 0, sx2 = 0;  // the last Bezier solve, reused while the x controls match
    for (size_t j = 0; j < vc; ++j, c += 4) {
        float dv = v1[j] - v0[j];
        // From 170 to -170 the difference -340 becomes 20, so the midpoint is 180. Results may
        // therefore pass 180 instead of jumping to the key's own number.
        if (wrapRotation) dv = wrap180(dv);
        // Avoids dividing by a segment length of zero.
        if (t1 <= t0) {
            out[j] = v0[j] + dv;
        } else if (curve == CurveType::Linear) {
            out[j] = v0[j] + dv * (t - t0) / (t1 - t0);
        } else if (absoluteCurves) {
            if (s < 0 || c[0] != sx1 || c[2] != sx2)
                s = solveBezierX(t0, c[0], c[2], t1, t), sx1 = c[0], sx2 = c[2];
            // The end point is v0 + dv, not v1, so that a wrapped difference is honoured.
            out[j] = cubic(v0[j], c[1], c[3], v0[j] + dv, s);
        } else {
            if (s < 0 || c[0] != sx1 || c[2] != sx2)
                s = solveBezierX(0, c[0], c[2], 1, (t - t0) / (t1 - t0)), sx1 = c[0], sx2 = c[2];
            // Here the curve yields a fraction of dv: from 10 to 30, a fraction of 0.5 gives 20.
            out[j] = v0[j] + dv * cubic(0, c[1], c[3], 1, s);
        }
    }
}

// The target indexes the skeleton's vectors unchecked, so the timeline must belong to the same
// SkeletonData as the skeleton.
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
        // Setup order is simply the order of the slot vector.
        for (size_t i = 0; i < order.size(); ++i) order[i] = &slots[i];
    }
}

void Timeline::apply(Skeleton& skeleton, float t, bool setupBeforeFirstKey) const {
    if (times.empty()) return;
    if (t < times[0]) {
        if (setupBeforeFirstKey) resetToSetup(skeleton, propertyBits());
        return;
    }
    float v[4] = {};
    // Attachment and draw order keys carry no numbers, so they are looked up by key index further
    // down and never interpolated.
    if (type != TimelineType::Attachment && type != TimelineType::DrawOrder) values(t, v);
    if (isBoneTimeline()) {
        Bone& bone = skeleton.getBones()[static_cast<size_t>(target)];
        const BoneData& d = bone.getData();
        switch (type) {
            case TimelineType::Rotate:
                // A setup rotation of 30 with a key value of 15 gives 45.
                bone.rotation = d.rotation + v[0];
                break;
            case TimelineType::Translate:
                bone.x = d.x + v[0];
                bone.y = d.y + v[1];
                break;
            case TimelineType::TranslateX:
                bone.x = d.x + v[0];
                break;
            case TimelineType::TranslateY:
                bone.y = d.y + v[0];
                break;
            // Scale keys multiply the setup scale; the others add to the setup value.
            case TimelineType::Scale:
                bone.scaleX = d.scaleX * v[0];
                bone.scaleY = d.scaleY * v[1];
                break;
            case TimelineType::ScaleX:
                bone.scaleX = d.scaleX * v[0];
                break;
            case TimelineType::ScaleY:
                bone.scaleY = d.scaleY * v[0];
                break;
            case TimelineType::Shear:
                bone.shearX = d.shearX + v[0];
                bone.shearY = d.shearY + v[1];
                break;
            case TimelineType::ShearX:
                bone.shearX = d.shearX + v[0];
                break;
            case TimelineType::ShearY:
                bone.shearY = d.shearY + v[0];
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
                // The early return for t before times[0] means keyIndex cannot be -1 here.
                size_t i = static_cast<size_t>(keyIndex(t));
                if (!hasAttachment[i]) {
                    slot.setAttachment(nullptr);
                } else {
                    // The lookup uses the current skin, and a key found in no skin yields null,
                    // which leaves the slot empty.
                    auto a = skeleton.getAttachment(target, attachmentNames[i]);
                    if (a != slot.getAttachment()) slot.setAttachment(std::move(a));
                }
                break;
            }
            case TimelineType::Rgba:
                // Colour keys replace the slot colour outright; unlike bone keys they are not
                // combined with the setup value.
                slot.color = {v[0], v[1], v[2], v[3]};
                break;
            case TimelineType::Rgb:
                slot.color.r = v[0];
                slot.color.g = v[1];
                slot.color.b = v[2];
                break;
            case TimelineType::Alpha:
                slot.color.a = v[0];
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
    // The order {2, 0, 1} draws slot 2 first and slot 1 on top. A non-empty order needs an entry
    // for each draw position.
    for (size_t i = 0; i < drawOrder.size(); ++i)
        drawOrder[i] = order.empty() ? &slots[i] : &slots[static_cast<size_t>(order[i])];
}

// ---- SkeletonAnimation

void SkeletonAnimation::apply(Skeleton& skeleton, float time, const PropertySet* lower) const {
    // When two timelines key the same property, the later one in the list wins. Without a lower
    // set, each timeline resets its properties before its first key.
    for (const Timeline& t : timelines) t.apply(skeleton, time, !lower || lower->keyedBits(t) == 0);
}

}  // namespace cf
