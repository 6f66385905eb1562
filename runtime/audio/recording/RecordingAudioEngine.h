// An audio engine that plays nothing and reports every call to an EventSink:
// `music.play` {file, loop}, `music.stop`, `music.volume` {value}, `effect.play` {file, loop, id},
// `effect.stop` {id}, `effects.stopAll`, `effects.pauseAll`, `effects.resumeAll`, `effects.volume` {value}.
// It keeps the state a device would have, so getters answer and tests can ask what is playing.
// Effects have no length here: a non-looping effect counts as playing until it is stopped.
#pragma once

#include <map>
#include <string>

#include "runtime/audio/AudioEngine.h"
#include "runtime/base/EventSink.h"

namespace cf {

class RecordingAudioEngine : public AudioEngine {
  public:
    /// `sink` is not owned and must outlive the engine; nullptr records nothing (state only).
    explicit RecordingAudioEngine(EventSink* sink = nullptr) : sink_(sink) {}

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

    struct Effect {
        std::string file;
        bool loop = false;
    };
    /// The background track last started and not stopped; "" when none.
    const std::string& musicFile() const { return musicFile_; }
    bool isMusicPlaying() const { return !musicFile_.empty(); }
    bool isMusicLooping() const { return musicLoop_; }
    /// Effects started and not stopped, by id.
    const std::map<unsigned, Effect>& effects() const { return effects_; }
    bool effectsPaused() const { return effectsPaused_; }

  private:
    void record(const char* type, Json fields);

    EventSink* sink_;
    std::string musicFile_;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::map<unsigned, Effect> effects_;
    bool effectsPaused_ = false;
    unsigned nextId_ = 1;
};

}  // namespace cf
