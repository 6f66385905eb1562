// A node that renders one or two ordinary nodes into an off-screen texture and then punches the shape of a
// mask image out of that picture: wherever the mask image is opaque the texture becomes transparent, so what
// lies beneath the mask node shows through the hole. The tent level lays it over its painting surface to let
// the child's colours show only inside a flag's outline.
//
// The node draws nothing itself; what is seen is its one child, the render texture, holding the result of
// the last masking pass. Passes run only when the owner asks (mask, maskWithClear, maskWithoutClear,
// reDrawMask); moving or changing the objects afterwards changes nothing on screen until the next pass.
#pragma once

#include "runtime/scene/Node.h"

namespace cf {
class RenderTexture;
class Sprite;
}  // namespace cf

class Mask_For_Nail : public cf::Node {
  public:
    /// The mask image's blend: each texture alpha is multiplied by (1 - mask alpha).
    static constexpr cf::BlendFunc kMaskBlend{cf::ZERO, cf::ONE_MINUS_SRC_ALPHA};
    /// The result's blend: its colour is taken as straight (not premultiplied) colour.
    static constexpr cf::BlendFunc kResultBlend{cf::SRC_ALPHA, cf::ONE_MINUS_SRC_ALPHA};

    /// A new mask node (autoreleased). `third` is accepted and ignored. No pass runs yet.
    static Mask_For_Nail* createMaskForObject(cf::Node* object, cf::Node* secondObject, cf::Node* third,
                                              cf::Sprite* mask);
    ~Mask_For_Nail() override;

    /// Keeps the nodes, gives the mask image its blend and adds the render texture of the window's size at
    /// its centre. A missing object or mask is logged. Always true.
    bool initWithObject(cf::Node* object, cf::Node* secondObject, cf::Node* third, cf::Sprite* mask);

    /// maskWithClear(0, 0, 0, 0).
    void mask();
    /// Clears the texture to the straight-alpha colour (0..1 per channel), draws the object, the second
    /// object and then the mask image with alpha-only writes.
    void maskWithClear(float r, float g, float b, float a);
    /// The same pass over the texture's current content.
    void maskWithoutClear();
    /// Draws only the mask image again over the current content: it erases once more.
    void reDrawMask();

    /// Replaces the first object (the texture is not redrawn).
    void setObject(cf::Node* object);
    cf::Node* getObject() const { return object_; }
    cf::Node* getSecondObject() const { return secondObject_; }

    /// The texture holding the result.
    virtual cf::RenderTexture* getMasked() const;
    /// Replaces the texture kept as the result (retained; the old one is released). It does not change which
    /// child is drawn.
    virtual void setMasked(cf::RenderTexture* masked);

    cf::Sprite* maskSprite() const { return maskSprite_; }

  private:
    void pass(bool clear, float r, float g, float b, float a);
    void drawMaskOnly();

    // All retained.
    cf::Sprite* maskSprite_ = nullptr;
    cf::Node* object_ = nullptr;
    cf::Node* secondObject_ = nullptr;
    cf::RenderTexture* masked_ = nullptr;
};
