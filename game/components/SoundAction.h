// An action that plays a sound effect while it runs: the effect starts when the action starts and is stopped
// when the action ends or is stopped, so a sound longer than the action is cut off at its duration.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/action/ActionInterval.h"

class SoundAction : public cf::ActionInterval {
  public:
    /// An action of `duration` seconds playing `fileName` (an asset name) once (autoreleased).
    static SoundAction* create(const std::string& fileName, float duration);
    SoundAction(const std::string& fileName, float duration);

    const std::string& getFileName() const { return fileName; }
    /// Id of the effect the last start played (0 before any start or when it could not play).
    uint32_t getID() const { return soundId; }

    /// Plays the file, not looping, and keeps its id.
    void startWithTarget(cf::Node* target) override;
    /// Stops the effect of this run (at the end of the duration or when the node's actions are stopped).
    void stop() override;
    /// Each step changes nothing of its own.
    void update(float t) override { (void)t; }

    /// A new action with the same file and duration.
    SoundAction* clone() const override;
    /// The same as clone: a sound has no reverse of its own.
    SoundAction* reverse() const override;

  private:
    std::string fileName;
    uint32_t soundId = 0;
    bool playing_ = false;
};
