/*
 * Lets nodes be drawn into a texture and shows the result through a sprite. begin() sets a
 * CpuRenderer over the texture's own pixels, the visit calls draw through it, and end() drops it;
 * outside that span visits are ignored. Pixels are premultiplied with the bottom row first, so
 * reading them back as an image flips the rows and divides the alpha out. After drawing, the
 * region that may hold content is recorded on the texture, and the next begin() starts from it.
 */
#include "runtime/render/RenderTexture.h"

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/scene/Director.h"

namespace cf {

namespace {
uint8_t unitToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Scales the colour by alpha in bytes, rounded to nearest: 0.5 at alpha 0.5 gives bytes 128 and
// 128, and (128 * 128 + 127) / 255 is 64.
Color4B premultipliedColor(float r, float g, float b, float a) {
    uint8_t A = unitToByte(a);
    auto pm = [A](float c) { return static_cast<uint8_t>((unitToByte(c) * A + 127) / 255); };
    return {pm(r), pm(g), pm(b), A};
}
}  // namespace

Image imageFromPremultiplied(const uint8_t* pixels, int width, int height, bool bottomUp) {
    Image img;
    img.width = width;
    img.height = height;
    img.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(bottomUp ? height - 1 - y : y) * width * 4;
        uint8_t* dst = img.rgba.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            unsigned a = src[3];
            // Divides the alpha back out with rounding: 64 at alpha 128 becomes (16320 + 64) / 128
            // = 128. The cap matters when a channel exceeds its alpha: 200 at alpha 100 gives 510,
            // which would wrap in a byte. Alpha 0 gives black and avoids a division by zero.
            for (int c = 0; c < 3; ++c)
                dst[c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (src[c] * 255u + a / 2) / a));
            dst[3] = static_cast<uint8_t>(a);
        }
    }
    return img;
}

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        // A refused size leaves both pointers null, which the destructor accepts.
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    if (sprite_) sprite_->release();
    if (texture_) texture_->release();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::error(format("render texture: bad size %dx%d", width, height));
        return false;
    }
    texture_ = Texture::createEmpty(width, height);
    texture_->retain();
    sprite_ = Sprite::createWithTexture(texture_);
    sprite_->retain();
    // Rows are stored bottom first: the sprite flips them back so the picture shows upright.
    sprite_->setFlipY(true);
    sprite_->setPosition(width * 0.5f, height * 0.5f);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    setAnchorPoint({0.5f, 0.5f});
    return init();
}

void RenderTexture::begin() {
    // What was drawn before stays where it was told to be (the whole picture when nobody knows).
    const PixelBox* known = texture_->clearOutside();
    // Copied by value, because noteChanged() below records a new box on the texture.
    const PixelBox drawn = known ? *known : PixelBox{0, 0, texture_->getWidth(), texture_->getHeight()};
    // Inside, texture pixel (x, y) is design point (x, y): the identity view with row 0 at design y 0.
    renderer_ = std::make_unique<CpuRenderer>(texture_->mutablePixels(), texture_->getWidth(),
                                              texture_->getHeight(), AffineTransform::identity());
    renderer_->setKnownContent(drawn);
    noteChanged();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    renderer_->clear(premultipliedColor(r, g, b, a));
    noteChanged();
}

void RenderTexture::visit(Node* node) {
    if (!renderer_ || !node) return;
    Node* parent = node->getParent();
    // The node applies its own transform, so its parent's is passed. Opacity starts at 255: fading
    // of the parents is not carried in.
    node->visit(*renderer_, parent ? parent->nodeToWorldTransform() : AffineTransform::identity(), 255);
    noteChanged();
}

void RenderTexture::visitAsRoot(Node* node) {
    if (!renderer_ || !node) return;
    node->visit(*renderer_, AffineTransform::identity(), 255);
    noteChanged();
}

void RenderTexture::noteChanged() {
    // Marks the pixels as changed for anything derived from them, and tells where anything is drawn so
    // drawing the picture can skip its clear parts.
    texture_->mutablePixels();
    if (renderer_) texture_->setClearOutside(renderer_->knownContent());
}

void RenderTexture::end() {
    renderer_.reset();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // A temporary renderer does the fill, so no begin() is needed and renderer_ is left alone.
    CpuRenderer tmp(texture_->mutablePixels(), texture_->getWidth(), texture_->getHeight(),
                    AffineTransform::identity());
    tmp.clear(premultipliedColor(r, g, b, a));
    texture_->setClearOutside(tmp.knownContent());
}

Image RenderTexture::newImage() const {
    return imageFromPremultiplied(texture_->pixels(), texture_->getWidth(), texture_->getHeight(), true);
}

bool RenderTexture::saveToFile(const std::string& name) {
    Director* d = Director::current();
    std::string path = d ? d->getFileUtils().writableFile(name) : name;
    if (!newImage().savePng(path)) {
        Log::error("render texture: cannot write " + path);
        return false;
    }
    // The director gets the caller's name, not the resolved path.
    if (d) d->notifyFileWritten(name);
    return true;
}

void RenderTexture::draw(Renderer& renderer, const AffineTransform& world) {
    // The sprite is not a child of this node, so transform and opacity are passed on by hand.
    sprite_->visit(renderer, world, displayedOpacity_);
}

void RenderTexture::addDumpFields(Json& out) const {
    out.set("texture", nullptr);
}

}  // namespace cf
