// An App on recording backends, current while the fixture lives; every event lands in one sink.
#pragma once

#include <memory>

#include "ServiceTestSupport.h"
#include "game/app/App.h"
#include "game/host/RecordingHost.h"
#include "runtime/audio/recording/RecordingAudioEngine.h"
#include "runtime/store/memory/MemoryKeyValueStore.h"
#include "runtime/store/recording/RecordingKeyValueStore.h"

namespace cftest {

// Builds the three backends, hands them to an App and keeps raw pointers to them for the tests.
// Store writes made through the App pass the recording wrapper and reach sink. Seeding through
// memoryStore goes beneath that wrapper and leaves no event.
class AppFixture : public ::testing::Test {
  protected:
    AppFixture() {
        auto memory = std::make_unique<cf::MemoryKeyValueStore>();
        auto host = std::make_unique<RecordingHost>(&sink);
        auto audio = std::make_unique<cf::RecordingAudioEngine>(&sink);
        // Taken before the moves below, which leave the local pointers null; the App owns the
        // objects from then on.
        memoryStore = memory.get();
        recordingHost = host.get();
        recordingAudio = audio.get();
        app = std::make_unique<App>(App::Services{
            std::move(audio), std::make_unique<cf::RecordingKeyValueStore>(std::move(memory), sink),
            std::move(host), nullptr});
        App::setCurrent(app.get());
    }
    ~AppFixture() override { App::setCurrent(nullptr); }

    /// The events of one type, as "type {fields}".
    std::vector<std::string> eventsOf(const std::string& type) const {
        std::vector<std::string> out;
        for (const Event& e : sink.events)
            if (e.type == type) out.push_back(e.text());
        return out;
    }

    // Declared before app and so destroyed after it, since the backends hold its address.
    CapturingSink sink;
    cf::MemoryKeyValueStore* memoryStore = nullptr;
    RecordingHost* recordingHost = nullptr;
    cf::RecordingAudioEngine* recordingAudio = nullptr;
    std::unique_ptr<App> app;
};

}  // namespace cftest
