#include "runtime/audio/sdl/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "runtime/base/Log.h"
#include "runtime/files/FileUtils.h"

namespace cf {

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::open(std::string& error, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // MP3 is what the game's sounds are; other formats (WAV) need no decoder library.
    int wanted = MIX_INIT_MP3;
    if ((Mix_Init(wanted) & wanted) != wanted)
        Log::error(format("audio: no MP3 decoder (%s); MP3 sounds will not play", Mix_GetError()));
    // 1024 frames at 44.1 kHz is about 23 ms of latency: short enough for a tap sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioEngine>(new SdlMixerAudioEngine(channels));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(int channels) {
    if (channels < 1) channels = 1;
    if (channels > kMaxChannels) channels = kMaxChannels;
    Mix_AllocateChannels(channels);
    generation_.assign(static_cast<size_t>(channels), 0);
    channelOwner_.assign(static_cast<size_t>(channels), 0);
    Mix_Volume(-1, deviceVolume(effectsVolume_));
    Mix_VolumeMusic(deviceVolume(musicVolume_));
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    // Halt before freeing: the mixer thread must not touch a chunk that is gone.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerAudioEngine::deviceVolume(float requested) {
    return static_cast<int>(std::lround(clampVolume(requested) * MIX_MAX_VOLUME));
}

std::string SdlMixerAudioEngine::resolve(const std::string& file) {
    if (!files_) return file;
    return files_->fullPathForName(file);  // "" when missing; FileUtils logs that once per name
}

void SdlMixerAudioEngine::reportBad(const std::string& file, const std::string& why) {
    if (files_) {
        files_->reportBadAsset(file, why);
    } else {
        Log::error(format("audio: cannot use \"%s\": %s", file.c_str(), why.c_str()));
    }
}

// ---- background track

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    stopBackgroundMusic();
    std::string path = resolve(file);
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        reportBad(file, Mix_GetError());
        return;
    }
    Mix_VolumeMusic(deviceVolume(musicVolume_));
    // -1 repeats without end; 1 plays the track once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        Log::error(format("audio: cannot play music: %s", Mix_GetError()));
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    Mix_VolumeMusic(deviceVolume(volume));
}

// ---- effects

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& file) {
    std::string path = resolve(file);
    if (path.empty()) return nullptr;
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        reportBad(file, Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

int SdlMixerAudioEngine::startOnFreeChannel(Mix_Chunk* chunk, bool loop) {
    int loops = loop ? -1 : 0;  // extra repeats after the first play
    int channel = Mix_PlayChannel(-1, chunk, loops);
    while (channel < 0 && channelCount() < kMaxChannels) {
        // Every channel is busy: a burst of effects. Grow rather than cut one short.
        int more = std::min(channelCount() * 2, kMaxChannels);
        Mix_AllocateChannels(more);
        generation_.resize(static_cast<size_t>(more), 0);
        channelOwner_.resize(static_cast<size_t>(more), 0);
        Mix_Volume(-1, deviceVolume(effectsVolume_));
        channel = Mix_PlayChannel(-1, chunk, loops);
    }
    return channel;
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return 0;
    int channel = startOnFreeChannel(chunk, loop);
    if (channel < 0 || channel >= channelCount()) {
        Log::error(format("audio: no free channel for \"%s\": %s", file.c_str(), Mix_GetError()));
        return 0;
    }
    auto ch = static_cast<size_t>(channel);
    // The id that used this channel before is finished: forget it, so the map stays as small as the mixer.
    if (channelOwner_[ch] != 0) effects_.erase(channelOwner_[ch]);
    unsigned id = nextId_++;
    ++generation_[ch];
    channelOwner_[ch] = id;
    effects_[id] = EffectSlot{channel, generation_[ch]};
    return id;
}

int SdlMixerAudioEngine::channelOf(unsigned id) const {
    auto it = effects_.find(id);
    if (it == effects_.end()) return -1;
    const EffectSlot& slot = it->second;
    if (generation_[static_cast<size_t>(slot.channel)] != slot.generation) return -1;
    return slot.channel;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    // Halting a channel whose effect already ended is harmless: it has nothing to stop.
    Mix_HaltChannel(channel);
    effects_.erase(id);
    channelOwner_[static_cast<size_t>(channel)] = 0;
}

bool SdlMixerAudioEngine::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
}

void SdlMixerAudioEngine::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    Mix_Volume(-1, deviceVolume(volume));
}

}  // namespace cf
