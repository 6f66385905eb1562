// A particle emitter node built from a particle file (XML property list; the file format and its
// behaviour are described in the team notes on particle files) or configured in code.
//
// Simulation runs in the system's local, unscaled space at every update step (also while invisible); the
// node transform scales, turns and places the particles at draw time, by position type:
//  - Free: a particle stays where it was born in the world (trails when the system or a parent moves);
//  - Relative: follows the system's parent but not the system's own moves;
//  - Grouped: moves rigidly with the system.
// Randomness comes from the director's Random, so seeded runs repeat exactly.
#pragma once

#include <string>
#include <vector>

#include "runtime/render/Renderer.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Node.h"

namespace cf {

class PlistValue;

class ParticleSystem : public Node {
  public:
    enum class Mode { Gravity = 0, Radial = 1 };
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEndSize = -1;
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    /// Everything a particle file sets. Units: points, seconds, degrees, colours 0..1; every *Var is a
    /// +/- half range.
    struct Config {
        Mode mode = Mode::Gravity;
        int maxParticles = 0;
        float duration = 0;
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        Vec2 posVar;
        float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Color4F startColor{0, 0, 0, 0}, startColorVar{0, 0, 0, 0}, endColor{0, 0, 0, 0},
            endColorVar{0, 0, 0, 0};
        // gravity mode
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        // radial mode
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        float yCoordFlipped = 1;
        BlendFunc blend = BlendFunc::premultiplied();
    };

    /// A system from a particle file (asset name). A missing or malformed file is logged and gives an empty
    /// system that never emits (the game goes on).
    static ParticleSystem* create(const std::string& file);
    /// An empty, configurable system with a pool of n particles.
    static ParticleSystem* createWithTotalParticles(int n);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& file);
    /// Builds from a parsed particle dictionary; `file` names it in errors and resolves its texture.
    bool initWithDictionary(const PlistValue& dict, const std::string& file);
    bool initWithTotalParticles(int n);
    /// False when the system came from a file that could not be used.
    bool isLoaded() const { return loaded_; }

    // ---- life cycle
    /// No new particles; live ones finish their lives.
    void stopSystem();
    /// Restarts emission from the beginning; live particles vanish at once.
    void resetSystem();
    /// Emitting (false after stopSystem or once the duration ran out).
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Detach and free the system once it stopped emitting and its last particle died.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    // ---- configuration
    Config& config() { return cfg_; }
    const Config& config() const { return cfg_; }
    /// Resizes the pool, recomputes the rate (n / life) and restarts the system.
    void setTotalParticles(int n);
    int getTotalParticles() const { return cfg_.maxParticles; }
    /// Particles per second (defaults to total / life).
    void setEmissionRate(float perSecond) { rate_ = perSecond; }
    float getEmissionRate() const { return rate_; }
    void setDuration(float seconds) { cfg_.duration = seconds; }
    float getDuration() const { return cfg_.duration; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendFunc(const BlendFunc& b) { cfg_.blend = b; }
    const BlendFunc& getBlendFunc() const { return cfg_.blend; }
    /// Additive means the pair (SRC_ALPHA, ONE).
    bool isBlendAdditive() const { return cfg_.blend == BlendFunc::additive(); }
    void setBlendAdditive(bool on) { cfg_.blend = on ? BlendFunc::additive() : BlendFunc::premultiplied(); }
    /// The particle image (retained); nullptr gives a 1x1 white one.
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }

    /// One simulation step of dt seconds (scheduled every frame while the system is in the running scene).
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

  protected:
    void addDumpFields(Json& out) const override;

  private:
    struct Particle {
        Vec2 pos;    // offset from the emitter origin, local unscaled space
        Vec2 birth;  // free: world position of the origin at birth; relative: system position in parent
        Vec2 dir;    // gravity: velocity
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radial (angle and speed in radians)
        Color4F color, deltaColor;
        float size, deltaSize;
        float spin, deltaSpin;
        float life;
    };
    void spawn();
    float rnd();
    void loadTexture(const PlistValue& dict, const std::string& file);

    Config cfg_;
    float rate_ = 0;
    float elapsed_ = 0;
    float accumulator_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    bool loaded_ = true;
    PositionType positionType_ = PositionType::Free;
    std::vector<Particle> particles_;
    Texture* texture_ = nullptr;  // retained
};

}  // namespace cf
