// The audio engines: every call of the recording engine as its event, the state it keeps, the null
// engine's memory of volumes, and the one clamping rule.
#include <cmath>
#include <limits>

#include "ServiceTestSupport.h"
#include "runtime/audio/null/NullAudioEngine.h"
#include "runtime/audio/recording/RecordingAudioEngine.h"

using cftest::CapturingSink;

namespace {

// Checks the two audio engines through direct calls, without an App. The recording engine is
// tested twice: with a sink, for the exact text and order of its events, and without one, for the
// state it keeps. The null engine has to remember volumes and give out usable ids. Volumes are
// stored as requested, and clampVolume is tested apart as the step that brings them into the range
// 0 to 1.
TEST(RecordingAudio, EveryCallIsOneEvent) {
    CapturingSink sink;
    cf::RecordingAudioEngine audio(&sink);
    audio.playBackgroundMusic("Wrenfield_Screen 1.mp3", true);
    audio.setBackgroundMusicVolume(0.1f);
    audio.setEffectsVolume(5.0f);
    // Ids count up from 1 in play order, so this is 1 and the looping effect below is 2; the stop
    // event repeats the id.
    unsigned a = audio.playEffect("play button.mp3");
    unsigned b = audio.playEffect("FIRE.mp3", true);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopEffect(a);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    EXPECT_EQ(sink.texts(), (std::vector<std::string>{
                                R"(music.play {"file":"Wrenfield_Screen 1.mp3","loop":true})",
                                R"(music.volume {"value":0.1})",
                                R"(effects.volume {"value":5})",
                                R"(effect.play {"file":"play button.mp3","loop":false,"id":1})",
                                R"(effect.play {"file":"FIRE.mp3","loop":true,"id":2})",
                                "effects.pauseAll {}",
                                "effects.resumeAll {}",
                                R"(effect.stop {"id":1})",
                                "effects.stopAll {}",
                                "music.stop {}",
                            }));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
}

TEST(RecordingAudio, KeepsWhatADeviceWould) {
    cf::RecordingAudioEngine audio;  // no sink: state only
    // A new engine starts with both volumes at 1 and no music.
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_FALSE(audio.isMusicPlaying());

    audio.playBackgroundMusic("Ambiance.mp3", true);
    audio.playBackgroundMusic("Wrenfield_Screen 1.mp3", false);  // replaces the first
    EXPECT_EQ(audio.musicFile(), "Wrenfield_Screen 1.mp3");
    EXPECT_FALSE(audio.isMusicLooping());
    // Volumes are kept as requested, beyond the device range too.
    audio.setEffectsVolume(5.0f);
    audio.setBackgroundMusicVolume(-2.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 5.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), -2.0f);

    unsigned fire = audio.playEffect("FIRE.mp3", true);
    unsigned pop = audio.playEffect("pop.mp3");
    audio.stopEffect(9999);  // unknown: nothing happens
    audio.stopEffect(0);
    // Neither 9999 nor 0 was given out, so both effects are still there.
    EXPECT_EQ(audio.effects().size(), 2u);
    audio.stopEffect(fire);
    audio.stopEffect(fire);  // already stopped: nothing happens
    // ASSERT rather than EXPECT, because at(pop) below would throw if the wrong effect had been
    // removed.
    ASSERT_EQ(audio.effects().size(), 1u);
    EXPECT_EQ(audio.effects().at(pop).file, "pop.mp3");
    // Ids are not reused after a stop.
    EXPECT_GT(audio.playEffect("pop.mp3"), pop);

    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.effectsPaused());
    audio.stopAllEffects();
    EXPECT_TRUE(audio.effects().empty());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
}

TEST(NullAudio, RemembersVolumesAndHandsOutDistinctIds) {
    cf::NullAudioEngine audio;
    audio.setEffectsVolume(5.0f);
    audio.setBackgroundMusicVolume(0.1f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 5.0f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.1f);
    unsigned a = audio.playEffect("a.mp3", false);
    unsigned b = audio.playEffect("b.mp3", true);
    // An id of 0 is ruled out, so a caller can tell a played effect from an unset id.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    // Neither a known nor an unknown id has a visible result here; the calls just have to return.
    audio.stopEffect(a);
    audio.stopEffect(12345);
}

TEST(AudioVolume, IsClampedToTheDeviceRangeOnlyWhenMixed) {
    struct Case {
        float requested, mixed;
    };
    // 5 becomes 1 and -0.5 becomes 0. Infinity counts as too loud and gives 1, but NaN must give
    // 0: it compares false with any bound, so a plain range check could let it through.
    const Case cases[] = {{0.0f, 0.0f},         {0.1f, 0.1f},  {1.0f, 1.0f},
                          {5.0f, 1.0f},         {-0.5f, 0.0f}, {std::numeric_limits<float>::infinity(), 1.0f},
                          {std::nanf(""), 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(cf::clampVolume(c.requested), c.mixed) << c.requested;
}

}  // namespace
