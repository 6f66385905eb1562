/*
 * Ties one sound effect to an interval action: starting plays the file and keeps the returned id,
 * and stopping uses that id to silence it. playing_ marks a run whose stop is still due.
 */
#include "game/components/SoundAction.h"

#include "game/app/App.h"

SoundAction* SoundAction::create(const std::string& fileName, float duration) {
    return cf::makeAutoreleased<SoundAction>(fileName, duration);
}

SoundAction::SoundAction(const std::string& fileName, float duration)
    : cf::ActionInterval(duration), fileName(fileName) {}

void SoundAction::startWithTarget(cf::Node* target) {
    App* app = App::current();
    // A restart without a stop in between must not leave the earlier effect running.
    if (playing_ && app) app->audio().stopEffect(soundId);
    cf::ActionInterval::startWithTarget(target);
    soundId = app ? app->audio().playEffect(fileName, false) : 0;
    playing_ = true;
}

void SoundAction::stop() {
    // A stop before any start, or a second stop, skips the audio and only reaches the base class.
    if (playing_) {
        playing_ = false;
        if (App* app = App::current()) app->audio().stopEffect(soundId);
    }
    cf::ActionInterval::stop();
}

SoundAction* SoundAction::clone() const {
    return create(fileName, duration_);
}

SoundAction* SoundAction::reverse() const {
    return create(fileName, duration_);
}
