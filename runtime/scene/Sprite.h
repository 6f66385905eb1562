// A textured rectangle. A sprite whose image is missing is empty (size 0) and draws nothing.
#pragma once

#include <string>

#include "runtime/base/Ref.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Node.h"

namespace cf {

class Sprite : public Node {
  public:
    static Sprite* create();
    /// A sprite showing the whole image of an asset name.
    static Sprite* create(const std::string& file);
    /// A sprite showing part of an image file; rect in image pixels, origin top-left.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    ~Sprite() override;

    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithFile(const std::string& file);

    /// Changes the image: the sprite shows the whole new texture and takes its size.
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_; }
    /// The part of the texture shown, in texture pixels (origin at the texture's row 0); sets the content
    /// size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    /// Nearest-neighbour sampling instead of bilinear.
    void setNearestSampling(bool on) { nearest_ = on; }
    bool isNearestSampling() const { return nearest_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    /// The quad this sprite draws with the given world transform (also used by subclasses).
    QuadDraw makeQuad(const AffineTransform& world) const;

  protected:
    void addDumpFields(Json& out) const override;

    Texture* texture_ = nullptr;  // retained
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    bool nearest_ = false;
    BlendFunc blend_;
};

}  // namespace cf
