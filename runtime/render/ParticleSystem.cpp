#include "runtime/render/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/base/Random.h"
#include "runtime/render/Image.h"
#include "runtime/render/PropertyList.h"
#include "runtime/render/TextureCache.h"
#include "runtime/scene/Director.h"

namespace cf {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

std::string dirName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// Inflates gzip or zlib data (auto-detected). False on corrupt input.
bool inflateAuto(const std::string& in, std::string& out) {
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
        if (out.size() > (64u << 20)) rc = Z_MEM_ERROR;  // a texture is never this big
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

Random& fallbackRandom() {
    static Random r(1);
    return r;
}

Texture* whiteTexture() {
    Director* d = Director::current();
    const std::string key = "cf:particle-white";
    if (d) {
        if (Texture* t = d->getTextureCache().find(key)) return t;
    }
    Texture* t = Texture::createEmpty(1, 1, "");
    uint8_t* p = t->mutablePixels();
    p[0] = p[1] = p[2] = p[3] = 255;
    if (d) d->getTextureCache().addTexture(key, t);
    return t;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& file) {
    auto* ps = new ParticleSystem();
    ps->initWithFile(file);
    ps->autorelease();
    return ps;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int n) {
    auto* ps = new ParticleSystem();
    ps->initWithTotalParticles(n);
    ps->autorelease();
    return ps;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(int n) {
    cfg_.maxParticles = std::max(0, n);
    particles_.reserve(static_cast<size_t>(cfg_.maxParticles));
    cfg_.duration = kDurationInfinity;
    anchor_ = {0.5f, 0.5f};
    setTexture(nullptr);
    scheduleUpdate();
    return init();
}

bool ParticleSystem::initWithFile(const std::string& file) {
    std::string text, error;
    Director* d = Director::current();
    PlistValue dict;
    bool ok = d && d->getFileUtils().readAsset(file, text);
    if (ok && !parsePropertyList(text, dict, error)) {
        Log::error("particle file " + file + ": " + error);
        ok = false;
    } else if (ok && !dict.isDict()) {
        Log::error("particle file " + file + ": the root is not a dictionary");
        ok = false;
    }
    if (!ok) {
        initWithTotalParticles(0);
        loaded_ = false;
        active_ = false;
        return false;
    }
    return initWithDictionary(dict, file);
}

bool ParticleSystem::initWithDictionary(const PlistValue& dict, const std::string& file) {
    auto num = [&dict](const char* key, float def = 0) {
        return static_cast<float>(dict[key].asDouble(def));
    };
    auto color = [&](const char* prefix) {
        std::string p = prefix;
        return Color4F{num((p + "Red").c_str()), num((p + "Green").c_str()), num((p + "Blue").c_str()),
                       num((p + "Alpha").c_str())};
    };
    int64_t type = dict["emitterType"].asInt(0);
    if (type != 0 && type != 1) {
        Log::error(
            format("particle file %s: unknown emitterType %lld", file.c_str(), static_cast<long long>(type)));
        initWithTotalParticles(0);
        loaded_ = false;
        active_ = false;
        return false;
    }
    Config c;
    c.mode = type == 1 ? Mode::Radial : Mode::Gravity;
    c.maxParticles = static_cast<int>(std::clamp<int64_t>(dict["maxParticles"].asInt(0), 0, 100000));
    c.duration = num("duration");
    c.life = num("particleLifespan");
    c.lifeVar = num("particleLifespanVariance");
    c.angle = num("angle");
    c.angleVar = num("angleVariance");
    c.posVar = {num("sourcePositionVariancex"), num("sourcePositionVariancey")};
    c.startSize = num("startParticleSize");
    c.startSizeVar = num("startParticleSizeVariance");
    c.endSize = num("finishParticleSize");
    c.endSizeVar = num("finishParticleSizeVariance");
    c.startSpin = num("rotationStart");
    c.startSpinVar = num("rotationStartVariance");
    c.endSpin = num("rotationEnd");
    c.endSpinVar = num("rotationEndVariance");
    c.startColor = color("startColor");
    c.startColorVar = color("startColorVariance");
    c.endColor = color("finishColor");
    c.endColorVar = color("finishColorVariance");
    c.gravity = {num("gravityx"), num("gravityy")};
    c.speed = num("speed");
    c.speedVar = num("speedVariance");
    c.radialAccel = num("radialAcceleration");
    c.radialAccelVar = num("radialAccelVariance");
    c.tangentialAccel = num("tangentialAcceleration");
    c.tangentialAccelVar = num("tangentialAccelVariance");
    c.rotationIsDir = dict["rotationIsDir"].asBool(false);
    // Radii and orbit speed are kept fractional even in files from the newer editor (no integer truncation).
    c.startRadius = num("maxRadius");
    c.startRadiusVar = num("maxRadiusVariance");
    c.endRadius = num("minRadius");
    c.endRadiusVar = num("minRadiusVariance");
    c.rotatePerSecond = num("rotatePerSecond");
    c.rotatePerSecondVar = num("rotatePerSecondVariance");
    c.yCoordFlipped = dict.has("yCoordFlipped") && dict["yCoordFlipped"].asDouble(1) < 0 ? -1.0f : 1.0f;
    if (dict.has("blendFuncSource") || dict.has("blendFuncDestination")) {
        c.blend = {static_cast<uint32_t>(dict["blendFuncSource"].asInt(0)),
                   static_cast<uint32_t>(dict["blendFuncDestination"].asInt(0))};
    } else {
        c.blend = dict["blendAdditive"].asBool(false) ? BlendFunc::additive() : BlendFunc::premultiplied();
    }
    for (const auto& [key, v] : dict.entries()) {
        (void)v;
        // A near-miss of a known key usually means a hand-edited file lost a value.
        if (key == "gravityX" || key == "gravityY" || key == "radialAccelerationVariance" ||
            key == "tangentialAccelerationVariance" || key == "sourcePositionVarianceX" ||
            key == "sourcePositionVarianceY" || key == "particleLifeSpan")
            Log::debug("particle file " + file + ": key '" + key + "' is misspelt and ignored");
    }

    initWithTotalParticles(c.maxParticles);
    cfg_ = c;
    rate_ = cfg_.maxParticles / std::max(0.01f, cfg_.life);
    position_ = {num("sourcePositionx"), num("sourcePositiony")};
    loadTexture(dict, file);
    return true;
}

void ParticleSystem::loadTexture(const PlistValue& dict, const std::string& file) {
    Director* d = Director::current();
    std::string name = dict["textureFileName"].asString();
    Texture* tex = nullptr;
    if (d && !name.empty()) {
        // The name may carry a folder from the author's machine: look next to the particle file first.
        std::string local = dirName(file) + baseName(name);
        FileUtils& files = d->getFileUtils();
        if (files.exists(local))
            tex = d->getTextureCache().addImage(local);
        else if (local != name && files.exists(name))
            tex = d->getTextureCache().addImage(name);
    }
    std::string embedded = dict["textureImageData"].asString();
    if (!tex && d && embedded.size() > 8) {
        // Embedded images are keyed by particle file and name: files share names with different pixels.
        std::string key = file + "#" + name;
        tex = d->getTextureCache().find(key);
        if (!tex) {
            std::string packed, raw, err;
            Image img;
            if (!decodeBase64(embedded, packed)) {
                Log::error("particle file " + file + ": textureImageData is not base64");
            } else if (!inflateAuto(packed, raw)) {
                Log::error("particle file " + file + ": textureImageData is not valid gzip data");
            } else if (raw.size() > 4 &&
                       (raw.compare(0, 4, "MM\x00\x2A", 4) == 0 || raw.compare(0, 4, "II\x2A\x00", 4) == 0)) {
                Log::error("particle file " + file +
                           ": embedded TIFF images are not supported (convert to PNG)");
            } else if (!Image::decode(raw, img, err)) {
                Log::error("particle file " + file + ": embedded image: " + err);
            } else {
                tex = Texture::createWithImage(img, name);
                d->getTextureCache().addTexture(key, tex);
            }
        }
    }
    if (!tex) Log::error("particle file " + file + ": no usable texture, drawing white squares");
    setTexture(tex);
}

void ParticleSystem::setTexture(Texture* texture) {
    if (!texture) texture = whiteTexture();
    texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::setTotalParticles(int n) {
    cfg_.maxParticles = std::max(0, n);
    particles_.reserve(static_cast<size_t>(cfg_.maxParticles));
    rate_ = cfg_.maxParticles / std::max(0.01f, cfg_.life);
    resetSystem();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = cfg_.duration;
    accumulator_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    particles_.clear();
}

float ParticleSystem::rnd() {
    Director* d = Director::current();
    return d ? d->getRandom().nextSigned() : fallbackRandom().nextSigned();
}

void ParticleSystem::spawn() {
    const Config& c = cfg_;
    Particle p{};
    p.life = std::max(0.0f, c.life + c.lifeVar * rnd());
    // Consume the same random values whether or not the particle survives, so runs stay comparable.
    p.pos = {c.posVar.x * rnd(), c.posVar.y * rnd()};
    if (positionType_ == PositionType::Free)
        p.birth = nodeToWorldTransform().apply({0, 0});
    else if (positionType_ == PositionType::Relative)
        p.birth = position_;
    Color4F s{clamp01(c.startColor.r + c.startColorVar.r * rnd()),
              clamp01(c.startColor.g + c.startColorVar.g * rnd()),
              clamp01(c.startColor.b + c.startColorVar.b * rnd()),
              clamp01(c.startColor.a + c.startColorVar.a * rnd())};
    Color4F e{
        clamp01(c.endColor.r + c.endColorVar.r * rnd()), clamp01(c.endColor.g + c.endColorVar.g * rnd()),
        clamp01(c.endColor.b + c.endColorVar.b * rnd()), clamp01(c.endColor.a + c.endColorVar.a * rnd())};
    float s0 = std::max(0.0f, c.startSize + c.startSizeVar * rnd());
    float s1 = s0;
    if (c.endSize != kStartSizeEqualToEndSize) s1 = std::max(0.0f, c.endSize + c.endSizeVar * rnd());
    float a0 = c.startSpin + c.startSpinVar * rnd();
    float a1 = c.endSpin + c.endSpinVar * rnd();
    float theta = degToRad(c.angle + c.angleVar * rnd());
    if (c.mode == Mode::Gravity) {
        float v = c.speed + c.speedVar * rnd();
        p.dir = Vec2(std::cos(theta), std::sin(theta)) * v;
        p.radialAccel = c.radialAccel + c.radialAccelVar * rnd();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * rnd();
        if (c.rotationIsDir) a0 = -radToDeg(std::atan2(p.dir.y, p.dir.x));
    } else {
        float r0 = c.startRadius + c.startRadiusVar * rnd();
        p.radius = r0;
        p.angle = theta;
        p.deltaRadius = 0;
        if (c.endRadius != kStartRadiusEqualToEndRadius) {
            float r1 = c.endRadius + c.endRadiusVar * rnd();
            if (p.life > 0) p.deltaRadius = (r1 - r0) / p.life;
        }
        p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVar * rnd());
    }
    if (p.life <= 0) return;  // its deltas would divide by zero: never born
    float inv = 1.0f / p.life;
    p.color = s;
    p.deltaColor = {(e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv};
    p.size = s0;
    p.deltaSize = (s1 - s0) * inv;
    p.spin = a0;
    p.deltaSpin = (a1 - a0) * inv;
    particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
    size_t capacity = static_cast<size_t>(cfg_.maxParticles);
    if (active_ && rate_ > 0) {
        if (particles_.size() < capacity) accumulator_ = std::max(0.0f, accumulator_ + dt);
        size_t room = capacity - std::min(capacity, particles_.size());
        size_t n = std::min(room, static_cast<size_t>(std::floor(accumulator_ * rate_)));
        for (size_t i = 0; i < n; ++i) spawn();
        accumulator_ -= static_cast<float>(n) / rate_;
        elapsed_ += dt;
        if (cfg_.duration != kDurationInfinity && elapsed_ > cfg_.duration) stopSystem();
    }
    bool anyDied = false;
    for (size_t i = 0; i < particles_.size();) {
        particles_[i].life -= dt;
        if (particles_[i].life <= 0) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            anyDied = true;
        } else {
            ++i;
        }
    }
    if (anyDied && particles_.empty() && autoRemove_ && !active_) {
        // Stay alive until the end of the step: the scheduler is still calling us.
        retain();
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
        autorelease();
        return;
    }
    const Config& c = cfg_;
    for (Particle& p : particles_) {
        if (c.mode == Mode::Gravity) {
            float len = p.pos.length();
            Vec2 u = len > 0 ? p.pos / len : Vec2();
            Vec2 tangent{-u.y, u.x};
            Vec2 acc = u * p.radialAccel + tangent * p.tangentialAccel + c.gravity;
            p.dir += acc * dt;
            p.pos += p.dir * (dt * c.yCoordFlipped);
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * c.yCoordFlipped};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (particles_.empty() || !texture_) return;
    // Premultiplied pair: vertex colours are premultiplied; every other pair takes them straight.
    bool premultiply = cfg_.blend == BlendFunc::premultiplied();
    float opacity = displayedOpacity_ / 255.0f;
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    QuadDraw q;
    q.texture = texture_;
    q.blend = cfg_.blend;
    q.v[0].uv = {0, 1};
    q.v[1].uv = {1, 1};
    q.v[2].uv = {0, 0};
    q.v[3].uv = {1, 0};
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const Particle& p : particles_) {
        float a = clamp01(p.color.a) * opacity;
        float m = premultiply ? a : 1.0f;
        q.color = {byte(p.color.r * m), byte(p.color.g * m), byte(p.color.b * m), byte(a)};
        if (q.color.a == 0 && premultiply) continue;
        float h = p.size * 0.5f;
        if (h <= 0) continue;
        // Spin is clockwise on screen.
        float rad = -degToRad(p.spin);
        float cs = std::cos(rad) * h, sn = std::sin(rad) * h;
        for (int i = 0; i < 4; ++i) {
            Vec2 off{corners[i].x * cs - corners[i].y * sn, corners[i].x * sn + corners[i].y * cs};
            if (positionType_ == PositionType::Free) {
                Vec2 local = p.pos + off;
                q.v[i].pos = p.birth + Vec2(world.a * local.x + world.c * local.y,
                                            world.b * local.x + world.d * local.y);
            } else {
                Vec2 centre = positionType_ == PositionType::Relative ? p.pos - (position_ - p.birth) : p.pos;
                q.v[i].pos = world.apply(centre + off);
            }
        }
        renderer.drawQuad(q);
    }
}

void ParticleSystem::addDumpFields(Json& out) const {
    out.set("texture", texture_ && !texture_->getName().empty() ? Json(texture_->getName()) : Json(nullptr));
    out.set("particles", static_cast<int>(particles_.size()));
}

}  // namespace cf
