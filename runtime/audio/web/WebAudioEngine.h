// The audio engine of the browser build: the page plays the sounds with Web Audio (it decodes the pack's
// mp3 files itself); this side keeps the engine's state (volumes as set, effect ids) and tells the page
// what to play through the functions of frontends/web/page/library_campfire.js.
//
// The page holds one gain for the background track and one for all effects; volumes reach it clamped to
// [0, 1]. A file the pack does not have starts nothing (playEffect returns 0); decoding happens in the page
// and a sound whose decoding fails is logged there and stays silent.
#pragma once

#include "runtime/audio/AudioEngine.h"

namespace cf {

class FileUtils;

class WebAudioEngine : public AudioEngine {
  public:
    /// Where asset names are found (not owned; nullptr: every file is missing).
    void setFileUtils(FileUtils* files) { files_ = files; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

  private:
    std::string pathOf(const std::string& file);

    FileUtils* files_ = nullptr;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace cf
