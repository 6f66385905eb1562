/*
 * Turns each audio call into an event and then updates the matching in-memory state. The event
 * goes out first, so a sink that looks at the engine while recording sees the state from before
 * the call. The playing track is known only by its name, which is why stopping clears the string.
 */
#include "runtime/audio/recording/RecordingAudioEngine.h"

namespace cf {

void RecordingAudioEngine::record(const char* type, Json fields) {
    if (sink_) sink_->record(type, std::move(fields));
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("music.play", Json({{"file", file}, {"loop", loop}}));
    musicFile_ = file;
    musicLoop_ = loop;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record("music.stop", Json::object());
    musicFile_.clear();
    musicLoop_ = false;
}

void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    record("music.volume", Json({{"value", volume}}));
    musicVolume_ = volume;
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop) {
    // Taken before the event is built, so the event and the map entry carry the same id.
    unsigned id = nextId_++;
    record("effect.play", Json({{"file", file}, {"loop", loop}, {"id", id}}));
    effects_[id] = Effect{file, loop};
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    // Recorded for unknown ids too; the erase then changes nothing.
    record("effect.stop", Json({{"id", id}}));
    effects_.erase(id);
}

void RecordingAudioEngine::stopAllEffects() {
    record("effects.stopAll", Json::object());
    effects_.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    record("effects.pauseAll", Json::object());
    effectsPaused_ = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    record("effects.resumeAll", Json::object());
    effectsPaused_ = false;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    record("effects.volume", Json({{"value", volume}}));
    effectsVolume_ = volume;
}

}  // namespace cf
