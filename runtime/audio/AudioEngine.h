// The game's sound service: one background track and any number of sound effects.
//
// Volumes are kept exactly as the game sets them (5.0 is a legal request) and only clamped to the device's
// range, [0, 1], when sound is actually mixed; `clampVolume` is that one rule for every backend.
// Effect ids start at 1 and are never reused within a run; 0 means "no effect" and is safe to stop.
// Backends: null/ (silent, keeps state), recording/ (tests and the headless driver), and the device backend
// of the desktop frontend. All calls come from the main thread.
#pragma once

#include <string>

namespace cf {

/// The device range of a requested volume: [0, 1]; NaN counts as silence.
inline float clampVolume(float volume) {
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    /// Starts `file` (an asset name) as the background track, replacing the one playing. `loop` repeats it
    /// without end; otherwise it plays once.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    /// Stops the background track (nothing happens when none plays).
    virtual void stopBackgroundMusic() = 0;
    /// Sets the background-track volume as requested (any value; clamped to [0, 1] when mixed).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    /// The background-track volume as last set (1.0 before any call).
    virtual float getBackgroundMusicVolume() const = 0;

    /// Starts the effect `file`; `loop` repeats it until stopped. Returns the new effect's id (>= 1), or 0
    /// when the backend could not start it.
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    /// Stops one effect; an unknown, finished or 0 id does nothing.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// Pauses every playing effect; resumeAllEffects continues them where they were.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    /// Sets the volume of all effects as requested (any value; clamped to [0, 1] when mixed).
    virtual void setEffectsVolume(float volume) = 0;
    /// The effects volume as last set (1.0 before any call).
    virtual float getEffectsVolume() const = 0;
};

}  // namespace cf
