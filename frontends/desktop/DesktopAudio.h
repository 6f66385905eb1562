// The desktop's sound service: the SDL2_mixer device, or silence when there is none or the player asked
// for none.
#pragma once

#include <memory>

#include "runtime/audio/AudioEngine.h"

namespace cf {

class SdlMixerAudioEngine;

/// `mute`: a silent engine. Otherwise the device engine; when no device opens, one log line
/// ("audio: no device (WHY); the game plays silently") and a silent engine. `device` receives the device
/// engine (owned by the result) or nullptr.
std::unique_ptr<AudioEngine> openDesktopAudio(bool mute, SdlMixerAudioEngine*& device);

}  // namespace cf
