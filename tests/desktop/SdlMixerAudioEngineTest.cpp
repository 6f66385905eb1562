/*
 * Exercises the SDL_mixer-backed audio engine on SDL's dummy driver, with short WAV files
 * synthesised into a fresh directory, so no sound hardware is needed. Tests act through the engine
 * and then check its own getters, SDL_mixer's global queries, or both. The mixer's state is shared
 * by the whole process, so each test keeps its engine in a local that is destroyed before the next
 * test opens another. The later tests use the asset pack's MP3 files, skipping when the pack is
 * absent, and check the silent fallback when no device opens.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "frontends/desktop/DesktopAudio.h"
#include "runtime/audio/sdl/SdlMixerAudioEngine.h"
#include "runtime/files/FileUtils.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace cf {
namespace {

// A mono 16-bit WAV of a quiet tone lasting `ms` milliseconds.
void writeWav(const std::string& path, int ms) {
    const int rate = 22050;
    // Integer division drops a partial sample: 30 ms gives 22050 * 30 / 1000 = 661 samples, or
    // 1322 data bytes. The product is 32-bit, so lengths beyond about 194 seconds would wrap.
    const uint32_t samples = static_cast<uint32_t>(rate) * static_cast<uint32_t>(ms) / 1000;
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both helpers write the value's bytes as they lie in memory. WAV fields are little-endian, so
    // the header comes out right only on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size covers everything after this field: 4 bytes of "WAVE", 24 of format chunk, 8
    // of data chunk header, then the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three must agree
    // with mono 16-bit data.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    // A step of 0.1 radians at 22050 Hz is a tone of about 351 Hz. The cast goes through int16_t
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.1))));
}

// Polls every 5 ms, so the default allows 600 tries; sleeps may overrun, which makes `ms` a
// minimum patience and not an exact limit.
bool waitUntil(const std::function<bool()>& done, int ms = 3000) {
    for (int i = 0; i < ms / 5; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look after the final sleep, and the only one when `ms` is below 5.
    return done();
}

// The engine is handed a pointer to `files`, so it must not outlive the fixture; engines live in
// the test bodies, which end first.
struct AudioFixture : ::testing::Test {
    std::string dir = cftest::freshDir("audio");
    FileUtils files;

    void SetUp() override {
        // Must come before the mixer opens, since SDL picks its driver from the environment at
        // that moment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // One sound short enough to wait out, and one long enough to be still playing when a test
        // checks it.
        writeWav(dir + "/blip.wav", 30);
        writeWav(dir + "/long.wav", 3000);
        std::ofstream(dir + "/broken.mp3") << "this is not a sound at all";
        files.setSearchPaths({dir});
    }
    // Returns null after a recorded failure: a gtest ASSERT cannot be used in a function returning
    // a value, so each caller asserts on the result itself.
    std::unique_ptr<SdlMixerAudioEngine> open(int channels = 32) {
        std::string error;
        auto engine = SdlMixerAudioEngine::open(error, channels);
        EXPECT_TRUE(engine) << error;
        if (engine) engine->setFileUtils(&files);
        return engine;
    }
};

TEST_F(AudioFixture, EffectIdsStopOnlyTheirOwnEffect) {
    auto audio = open();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->channelCount(), 32);
    unsigned a = audio->playEffect("long.wav", true);
    unsigned b = audio->playEffect("long.wav", false);
    EXPECT_GE(a, 1u);
    EXPECT_GT(b, a);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    // Neither 0, the result of a failed play, nor an id that was never issued may stop a running
    // effect.
    audio->stopEffect(0);
    audio->stopEffect(9999);
    EXPECT_TRUE(audio->isEffectPlaying(a));
    audio->stopEffect(a);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->stopEffect(a);  // twice is fine
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(b));
}

TEST_F(AudioFixture, AFinishedIdDoesNotStopTheEffectThatReusedItsChannel) {
    auto audio = open(1);  // one channel: the next effect must take the finished one's place
    ASSERT_TRUE(audio);
    unsigned first = audio->playEffect("blip.wav");
    ASSERT_NE(first, 0u);
    // The sole channel must be free before the next play, or the engine would have to add a second
    // one and nothing would be reused.
    ASSERT_TRUE(waitUntil([&] { return Mix_Playing(0) == 0; })) << "the 30 ms effect never ended";
    unsigned second = audio->playEffect("long.wav", true);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(audio->channelCount(), 1);  // the free channel was reused, not a new one made
    audio->stopEffect(first);
    EXPECT_TRUE(audio->isEffectPlaying(second));
    EXPECT_EQ(Mix_Playing(0), 1);
    audio->stopEffect(second);
    EXPECT_EQ(Mix_Playing(0), 0);
}

TEST_F(AudioFixture, ABurstGrowsTheChannelsInsteadOfCuttingEffects) {
    auto audio = open(2);
    ASSERT_TRUE(audio);
    std::vector<unsigned> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(audio->playEffect("long.wav", true));
    EXPECT_GE(audio->channelCount(), 5);
    for (unsigned id : ids) EXPECT_TRUE(audio->isEffectPlaying(id)) << id;
    // A new channel gets the effects volume too.
    audio->setEffectsVolume(0.25f);
    audio->pauseAllEffects();
    for (int ch = 0; ch < 5; ++ch) {
        // A volume of -1 only queries. The expected value is 0.25 * 128 = 32.
        EXPECT_EQ(Mix_Volume(ch, -1), 32) << ch;
        EXPECT_EQ(Mix_Paused(ch), 1) << ch;
    }
    audio->resumeAllEffects();
    for (int ch = 0; ch < 5; ++ch) EXPECT_EQ(Mix_Paused(ch), 0) << ch;
}

TEST_F(AudioFixture, VolumesAreRememberedAsAskedAndClampedWhenApplied) {
    auto audio = open();
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 1.0f);
    struct Case {
        float requested;
        int device;
    };
    // The getter must return the request unchanged while the mixer gets it clamped to 0..128: 5.0
    // is remembered as 5.0 but applied as 128, and NaN is applied as 0.
    for (Case c : {Case{5.0f, MIX_MAX_VOLUME}, Case{0.5f, 64}, Case{0.0f, 0}, Case{-2.0f, 0}, Case{NAN, 0},
                   Case{1.0f, MIX_MAX_VOLUME}}) {
        audio->setEffectsVolume(c.requested);
        audio->setBackgroundMusicVolume(c.requested);
        // NaN never equals itself, so an equality check would fail even when the value was kept.
        if (std::isnan(c.requested)) {
            EXPECT_TRUE(std::isnan(audio->getEffectsVolume()));
        } else {
            EXPECT_EQ(audio->getEffectsVolume(), c.requested);
            EXPECT_EQ(audio->getBackgroundMusicVolume(), c.requested);
        }
        EXPECT_EQ(Mix_Volume(0, -1), c.device) << c.requested;
        // Channel 31 is the last of the default 32, so the volume must reach beyond the first
        // channel.
        EXPECT_EQ(Mix_Volume(31, -1), c.device) << c.requested;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.device) << c.requested;
    }
}

TEST_F(AudioFixture, MusicLoopsAndStops) {
    auto audio = open();
    ASSERT_TRUE(audio);
    audio->playBackgroundMusic("long.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio->playBackgroundMusic("blip.wav", false);  // replaces the track; the 30 ms one ends by itself
    EXPECT_TRUE(waitUntil([] { return Mix_PlayingMusic() == 0; }));
    audio->playBackgroundMusic("blip.wav", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // five times its length: still looping
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio->stopBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // Stopping again with no music playing must be harmless.
    audio->stopBackgroundMusic();
}

TEST_F(AudioFixture, MissingAndBrokenFilesAreReportedOnceAndPlayNothing) {
    cftest::LogCapture log;
    auto audio = open();
    ASSERT_TRUE(audio);
    // The second pass repeats the same failures, so the counts below show that a missing file is
    // logged once and not per attempt.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(audio->playEffect("no such.mp3"), 0u);
        EXPECT_EQ(audio->playEffect("broken.mp3"), 0u);
        audio->playBackgroundMusic("no such music.mp3", true);
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
    EXPECT_EQ(log.count("no such.mp3"), 1u);
    EXPECT_EQ(log.count("no such music.mp3"), 1u);
    EXPECT_GE(log.count("broken.mp3"), 1u);
    audio->stopEffect(0);
}

TEST_F(AudioFixture, PlaysTheMp3FilesOfThePack) {
    const std::string music = "Wrenfield_Screen 1.mp3", effect = "tap button.mp3";
    if (!std::filesystem::exists(std::string(CAMPFIRE_TEST_PACK_DIR) + "/" + music))
        GTEST_SKIP() << "no asset pack at " << CAMPFIRE_TEST_PACK_DIR;
    files.setSearchPaths({CAMPFIRE_TEST_PACK_DIR});
    cftest::LogCapture log;
    auto audio = open();
    ASSERT_TRUE(audio);
    audio->playBackgroundMusic(music, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    unsigned id = audio->playEffect(effect);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    // gtest evaluates the streamed message only on failure, so the index is not applied to an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0].second;
}

TEST_F(AudioFixture, EverySoundOfThePackDecodes) {
    // A voice or effect the mixer cannot decode would be silence in the game; check them all, as effects
    // and as music.
    if (!std::filesystem::is_directory(CAMPFIRE_TEST_PACK_DIR)) GTEST_SKIP() << "no asset pack";
    // The engine is not used directly below; it keeps the mixer's device open, which Mix_LoadWAV
    // needs to convert samples to the output format.
    auto audio = open();
    ASSERT_TRUE(audio);
    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CAMPFIRE_TEST_PACK_DIR)) {
        if (entry.path().extension() != ".mp3") continue;
        ++sounds;
        const std::string path = entry.path().string();
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_TRUE(chunk && chunk->alen > 0) << path << ": " << Mix_GetError();
        if (chunk) Mix_FreeChunk(chunk);
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        EXPECT_TRUE(music) << path << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
    // Keeps the test from passing on a directory with few or no matching files.
    EXPECT_GT(sounds, 100);
}

TEST_F(AudioFixture, WithoutADeviceTheGamePlaysSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        std::string error;
        EXPECT_FALSE(SdlMixerAudioEngine::open(error));
        EXPECT_FALSE(error.empty());
    }
    cftest::LogCapture log;
    // A non-null dummy that is never dereferenced: finding null afterwards proves that
    // openDesktopAudio wrote to its output argument.
    SdlMixerAudioEngine* device = reinterpret_cast<SdlMixerAudioEngine*>(1);
    std::unique_ptr<AudioEngine> audio = openDesktopAudio(false, device);
    ASSERT_TRUE(audio);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, LogLevel::Error);
    // rfind with position 0 matches only at the start, making this a prefix check.
    EXPECT_EQ(log.lines[0].second.rfind("audio: no device (", 0), 0u) << log.lines[0].second;
    EXPECT_NE(log.lines[0].second.find("); the game plays silently"), std::string::npos);
    // The silent engine still behaves like one with a device.
    EXPECT_GE(audio->playEffect("blip.wav"), 1u);
    audio->setEffectsVolume(5.0f);
    EXPECT_EQ(audio->getEffectsVolume(), 5.0f);
    // With a working driver selected again, the muted case cannot stay quiet merely through a
    // failed open, which would log an error.
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // Muted: no device is opened and nothing is logged.
    cftest::LogCapture quiet;
    audio = openDesktopAudio(true, device);
    EXPECT_TRUE(audio);
    EXPECT_EQ(device, nullptr);
    EXPECT_TRUE(quiet.lines.empty());
}

}  // namespace
}  // namespace cf
