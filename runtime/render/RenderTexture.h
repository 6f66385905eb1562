// A node that owns an off-screen picture: nodes are drawn into it between begin() and end(), and it shows
// the result upright through its own sprite.
//
// Inside, texture pixel (x, y) is design point (x, y), anchored at the bottom-left corner: a full-window
// render texture receives nodes exactly where they are on screen, a smaller one the bottom-left part of
// design space. The raw texture is stored bottom row first, as a GPU framebuffer is, so a plain sprite made
// from getTexture() shows it upside down unless flipped vertically; getSprite() is already flipped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/render/CpuRenderer.h"
#include "runtime/render/Image.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Sprite.h"

namespace cf {

class RenderTexture : public Node {
  public:
    /// A transparent render texture of width x height pixels (= design points); nullptr when a size is not
    /// positive.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

    /// Starts drawing into the texture (keeping what is there).
    void begin();
    /// Starts drawing after filling the texture with a straight-alpha colour, 0..1 per channel.
    void beginWithClear(float r, float g, float b, float a);
    /// Draws a node and its subtree at its place in the world: its parents' transforms apply. Outside
    /// begin/end this does nothing.
    void visit(Node* node);
    /// Draws a node as if it were a root: its own transform only.
    void visitAsRoot(Node* node);
    /// Finishes drawing.
    void end();
    /// Fills the texture with a straight-alpha colour outside begin/end.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return renderer_ != nullptr; }
    /// The renderer drawing into the texture while between begin and end (else nullptr).
    Renderer* getRenderer() const { return renderer_.get(); }

    /// The raw texture (bottom row first).
    Texture* getTexture() const { return texture_; }
    /// The sprite that shows the texture upright; it draws as this node's content.
    Sprite* getSprite() const { return sprite_; }

    /// The picture top row first, straight alpha (as it would be saved).
    Image newImage() const;
    /// Writes the picture as a top-down PNG into the writable directory under `name` and reports the file
    /// to the director (the headless driver logs it as `file.written`). False (and a log line) on failure.
    bool saveToFile(const std::string& name);

    using Node::visit;
    void draw(Renderer& renderer, const AffineTransform& world) override;

  protected:
    void addDumpFields(Json& out) const override;

  private:
    void noteChanged();

    Texture* texture_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;    // retained
    std::unique_ptr<CpuRenderer> renderer_;
};

/// Converts a premultiplied RGBA8 buffer (rows `bottomUp` or top-down) to a top-down straight-alpha image.
Image imageFromPremultiplied(const uint8_t* pixels, int width, int height, bool bottomUp);

}  // namespace cf
