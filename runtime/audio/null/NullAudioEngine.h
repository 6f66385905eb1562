// A silent audio engine: plays nothing but remembers volumes and hands out ids, so game code behaves the
// same as with a device.
#pragma once

#include "runtime/audio/AudioEngine.h"

namespace cf {

class NullAudioEngine : public AudioEngine {
  public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void setBackgroundMusicVolume(float volume) override { musicVolume_ = volume; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string&, bool) override { return nextId_++; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    float getEffectsVolume() const override { return effectsVolume_; }

  private:
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace cf
