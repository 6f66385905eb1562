// The desktop sound device: SDL2_mixer plays the background track as music and every effect on a mixer
// channel of its own.
//
// Effect ids map to (channel, generation): a channel's generation grows each time it starts a new effect,
// so an old id whose effect ended, and whose channel now plays something else, stops nothing. Volumes are
// remembered as requested and clamped to the mixer's 0..MIX_MAX_VOLUME only when applied.
//
// SDL2_mixer has one device per process: make at most one engine at a time. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace cf {

class FileUtils;

class SdlMixerAudioEngine : public AudioEngine {
  public:
    /// Opens the default audio device with `channels` mixer channels (more are added when a burst fills
    /// them, up to kMaxChannels). Returns nullptr with `error` naming the cause when there is no device.
    static std::unique_ptr<SdlMixerAudioEngine> open(std::string& error, int channels = 32);
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    /// Where asset names are resolved (not owned; must outlive the engine or be reset to nullptr). Without
    /// it, names are used as file paths.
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

    /// The mixer's current channel count, and whether the effect with this id is still sounding (playing
    /// or paused), for tests and diagnostics.
    int channelCount() const { return static_cast<int>(generation_.size()); }
    bool isEffectPlaying(unsigned id) const;
    /// The volumes as the mixer applies them, 0..MIX_MAX_VOLUME.
    static int deviceVolume(float requested);

    static constexpr int kMaxChannels = 256;

  private:
    explicit SdlMixerAudioEngine(int channels);
    std::string resolve(const std::string& file);
    void reportBad(const std::string& file, const std::string& why);
    Mix_Chunk* chunkFor(const std::string& file);
    int startOnFreeChannel(Mix_Chunk* chunk, bool loop);
    /// The channel of a live id, or -1.
    int channelOf(unsigned id) const;

    struct EffectSlot {
        int channel;
        unsigned generation;
    };

    FileUtils* files_ = nullptr;
    Mix_Music* music_ = nullptr;
    std::map<std::string, Mix_Chunk*> chunks_;  // by resolved path; freed when the engine goes
    std::vector<unsigned> generation_;          // per channel
    std::map<unsigned, EffectSlot> effects_;    // live ids; an id leaves when its channel is reused
    std::vector<unsigned> channelOwner_;        // id last started on each channel (0 = none)
    unsigned nextId_ = 1;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace cf
