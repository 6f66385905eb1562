// A renderer that draws nothing and keeps every quad it is given, in order.
#pragma once

#include <string>
#include <vector>

#include "runtime/render/Renderer.h"
#include "runtime/render/Texture.h"

namespace cftest {

class RecordingRenderer : public cf::Renderer {
  public:
    void drawQuad(const cf::QuadDraw& quad) override { quads.push_back(quad); }
    void pushClip(const cf::Rect& worldRect) override { clips.push_back(worldRect); }
    void popClip() override {
        if (!clips.empty()) clips.pop_back();
    }
    void setColorMask(cf::ColorMask mask) override { mask_ = mask; }
    cf::ColorMask getColorMask() const override { return mask_; }

    /// The texture name of every quad in drawing order ("-" for untextured quads).
    std::vector<std::string> textureNames() const {
        std::vector<std::string> out;
        for (const cf::QuadDraw& q : quads) out.push_back(q.texture ? q.texture->getName() : "-");
        return out;
    }

    std::vector<cf::QuadDraw> quads;
    std::vector<cf::Rect> clips;

  private:
    cf::ColorMask mask_;
};

}  // namespace cftest
