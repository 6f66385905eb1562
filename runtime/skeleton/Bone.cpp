/*
 * Computes where a bone ends up in the world from its local pose, its parent and the skeleton's
 * position and scale. The result is a 2x2 matrix plus an offset: (a, c) is the bone's x axis, (b,
 * d) its y axis and (worldX, worldY) its origin. updateWorldTransform reads the parent's finished
 * matrix, so parents must be updated before their children. The getters and worldToLocal read the
 * stored result and are only as fresh as the last update.
 */
#include "runtime/skeleton/Bone.h"

#include <cmath>

#include "runtime/skeleton/Skeleton.h"

namespace cf {

namespace {
float cosDeg(float d) {
    return std::cos(degToRad(d));
}
float sinDeg(float d) {
    return std::sin(degToRad(d));
}
float atan2Deg(float y, float x) {
    return radToDeg(std::atan2(y, x));
}

// The local 2x2 matrix of rotation, shear and scale. cos(r + 90) = -sin(r) and sin(r + 90) = cos(r), so
// without shear one sine/cosine pair serves both axes (this runs for every bone every frame).
void localMatrix(float rotation, float shearX, float shearY, float scaleX, float scaleY, float& la, float& lb,
                 float& lc, float& ld) {
    float rx = degToRad(rotation + shearX);
    float cx = std::cos(rx), sx = std::sin(rx);
    float cy = cx, sy = sx;
    if (shearY != shearX) {
        float ry = degToRad(rotation + shearY);
        cy = std::cos(ry);
        sy = std::sin(ry);
    }
    la = cx * scaleX;
    lc = sx * scaleX;
    // The y axis is the x axis turned by 90 degrees, which is where the minus sign comes from.
    lb = -sy * scaleY;
    ld = cy * scaleY;
}
}  // namespace

// Resets the local values only; the world matrix keeps its old contents until updateWorldTransform
// runs.
void Bone::setToSetupPose() {
    x = data_->x;
    y = data_->y;
    rotation = data_->rotation;
    scaleX = data_->scaleX;
    scaleY = data_->scaleY;
    shearX = data_->shearX;
    shearY = data_->shearY;
}

void Bone::updateWorldTransform(const Skeleton& skeleton) {
    const float sx = skeleton.scaleX, sy = skeleton.scaleY;
    if (!parent_) {
        float la, lb, lc, ld;
        localMatrix(rotation, shearX, shearY, scaleX, scaleY, la, lb, lc, ld);
        // The skeleton scale acts on world axes, so sx multiplies the x row (a, b) and sy the y
        // row (c, d).
        a = la * sx;
        b = lb * sx;
        c = lc * sy;
        d = ld * sy;
        worldX = x * sx + skeleton.x;
        worldY = y * sy + skeleton.y;
        return;
    }
    const Bone& p = *parent_;
    const float pa = p.a, pb = p.b, pc = p.c, pd = p.d;
    // The origin follows the parent fully in every mode; the transform mode affects only the
    // matrix.
    worldX = pa * x + pb * y + p.worldX;
    worldY = pc * x + pd * y + p.worldY;

    switch (data_->transformMode) {
        case TransformMode::Normal: {
            float la, lb, lc, ld;
            localMatrix(rotation, shearX, shearY, scaleX, scaleY, la, lb, lc, ld);
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            return;  // the skeleton scale already came in through the parents
        }
        case TransformMode::OnlyTranslation: {
            localMatrix(rotation, shearX, shearY, scaleX, scaleY, a, b, c, d);
            break;
        }
        case TransformMode::NoRotationOrReflection: {
            float s = pa * pa + pc * pc;
            float qa, qb, qc, qd, prx;
            // Guards the division below against a parent x axis of almost no length.
            if (s > 0.0001f) {
                // The parent's y scale relative to its x scale, without sign, so a mirrored parent
                // does not mirror the child. Scales 2 and 3 give 6 / 4 = 1.5.
                s = std::fabs(pa * pd - pb * pc) / s;
                qa = pa / sx;
                qc = pc / sy;
                qb = qc * s;
                qd = qa * s;
                prx = atan2Deg(qc, qa);
            } else {
                qa = 0;
                qc = 0;
                qb = pb;
                qd = pd;
                prx = 90 - atan2Deg(qd, qb);
            }
            // Subtracting the parent's angle cancels its turn. For an unscaled parent at 30
            // degrees and a local rotation of 10, rx is -20, and the parent axes turn it back to
            // 10.
            float rx = rotation + shearX - prx, ry = rotation + shearY - prx + 90;
            float la = cosDeg(rx) * scaleX, lb = cosDeg(ry) * scaleY;
            float lc = sinDeg(rx) * scaleX, ld = sinDeg(ry) * scaleY;
            a = qa * la - qb * lc;
            b = qa * lb - qb * ld;
            c = qc * la + qd * lc;
            d = qc * lb + qd * ld;
            break;
        }
        case TransformMode::NoScale:
        case TransformMode::NoScaleOrReflection: {
            float cr = cosDeg(rotation), sr = sinDeg(rotation);
            // The bone's x direction as seen through the parent, with the skeleton scale divided
            // out because it is applied again at the end. Scaling it to length 1 then removes the
            // parent's scale.
            float za = (pa * cr + pb * sr) / sx;
            float zc = (pc * cr + pd * sr) / sy;
            float len = std::sqrt(za * za + zc * zc);
            if (len > 0.00001f) {
                za /= len;
                zc /= len;
            }
            float s = 1;
            // Keeps a mirroring that comes from the parent bones. One negative skeleton scale also
            // makes the determinant negative, so that case is cancelled out and does not flip the
            // axis a second time.
            if (data_->transformMode == TransformMode::NoScale &&
                (pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))
                s = -s;
            float q = 90 + atan2Deg(zc, za);
            float zb = cosDeg(q) * s, zd = sinDeg(q) * s;
            float la = cosDeg(shearX) * scaleX, lb = cosDeg(90 + shearY) * scaleY;
            float lc = sinDeg(shearX) * scaleX, ld = sinDeg(90 + shearY) * scaleY;
            a = za * la + zb * lc;
            b = za * lb + zb * ld;
            c = zc * la + zd * lc;
            d = zc * lb + zd * ld;
            break;
        }
    }
    // These modes dropped or divided out the skeleton scale that arrives through the parent, so it
    // is put back here.
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

float Bone::getWorldRotationX() const {
    return atan2Deg(c, a);
}
float Bone::getWorldScaleX() const {
    return std::sqrt(a * a + c * c);
}
// A length, so it is never negative and does not show mirroring.
float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

Vec2 Bone::worldToLocal(Vec2 world) const {
    float det = a * d - b * c;
    // A matrix flattened to a line or point has no inverse, so a default Vec2 is returned.
    if (det == 0) return {};
    float inv = 1.0f / det;
    float px = world.x - worldX, py = world.y - worldY;
    // With a = d = 2, b = c = 0 and worldX 10, a world x of 14 gives 4 * 2 / 4 = 2.
    return {(px * d - py * b) * inv, (py * a - px * c) * inv};
}

}  // namespace cf
