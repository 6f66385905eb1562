/*
 * Forwards audio calls to C functions supplied by the page, after resolving asset names to paths.
 * Volumes and the id counter live here, so getters and playEffect answer without asking the page.
 */
#include "runtime/audio/web/WebAudioEngine.h"

#include "runtime/files/FileUtils.h"

// The page's side (frontends/web/page/library_campfire.js).
extern "C" {
void cf_audio_music_play(const char* path, int loop);
void cf_audio_music_stop();
void cf_audio_music_volume(float volume);
void cf_audio_effect_play(unsigned id, const char* path, int loop);
void cf_audio_effect_stop(unsigned id);
void cf_audio_effects_stop_all();
void cf_audio_effects_pause_all();
void cf_audio_effects_resume_all();
void cf_audio_effects_volume(float volume);
}

namespace cf {

std::string WebAudioEngine::pathOf(const std::string& file) {
    // Having no FileUtils gives the same empty path as a missing file, so callers need one check
    // for both.
    return files_ ? files_->fullPathForName(file) : "";  // "" when missing; FileUtils logs that once per name
}

void WebAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = pathOf(file);
    if (path.empty()) {
        cf_audio_music_stop();  // the track playing is replaced, by silence
        return;
    }
    cf_audio_music_play(path.c_str(), loop ? 1 : 0);
}

void WebAudioEngine::stopBackgroundMusic() {
    cf_audio_music_stop();
}

void WebAudioEngine::setBackgroundMusicVolume(float volume) {
    // The raw value is kept for the getter and only the clamped one is sent: after 5.0 the getter
    // returns 5.0 while the page gets 1.0.
    musicVolume_ = volume;
    cf_audio_music_volume(clampVolume(volume));
}

unsigned WebAudioEngine::playEffect(const std::string& file, bool loop) {
    std::string path = pathOf(file);
    if (path.empty()) return 0;
    // Drawn only once a path is found, so a missing file uses up no id.
    unsigned id = nextId_++;
    cf_audio_effect_play(id, path.c_str(), loop ? 1 : 0);
    return id;
}

void WebAudioEngine::stopEffect(unsigned id) {
    // 0 is what playEffect returns for a missing file, so it is dropped here and never reaches the
    // page.
    if (id != 0) cf_audio_effect_stop(id);
}

void WebAudioEngine::stopAllEffects() {
    cf_audio_effects_stop_all();
}
void WebAudioEngine::pauseAllEffects() {
    cf_audio_effects_pause_all();
}
void WebAudioEngine::resumeAllEffects() {
    cf_audio_effects_resume_all();
}

void WebAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    cf_audio_effects_volume(clampVolume(volume));
}

}  // namespace cf
