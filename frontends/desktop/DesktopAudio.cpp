/*
 * Chooses between the SDL mixer engine and a silent one, so the caller gets an engine whether or
 * not a device opens.
 */
#include "frontends/desktop/DesktopAudio.h"

#include "runtime/audio/null/NullAudioEngine.h"
#include "runtime/audio/sdl/SdlMixerAudioEngine.h"
#include "runtime/base/Log.h"

namespace cf {

std::unique_ptr<AudioEngine> openDesktopAudio(bool mute, SdlMixerAudioEngine*& device) {
    device = nullptr;
    if (mute) return std::make_unique<NullAudioEngine>();
    std::string error;
    std::unique_ptr<SdlMixerAudioEngine> engine = SdlMixerAudioEngine::open(error);
    if (!engine) {
        Log::error("audio: no device (" + error + "); the game plays silently");
        return std::make_unique<NullAudioEngine>();
    }
    // Taken before the return moves ownership away; the pointer is valid only while the returned
    // engine lives.
    device = engine.get();
    return engine;
}

}  // namespace cf
