// Click sounds with their random clip and pitch, the plus and minus sounds,
// and the mute switch that the save store remembers.
#include <gtest/gtest.h>

#include <set>

#include "planning_test_helpers.h"
#include "sound/sound.h"

using namespace planningtest;

namespace {

// Each helper looks its object up again on every call instead of keeping a reference, so tests can
// go on using them after host.reopen() or a full reset.
struct SoundEffects : AppFixture {
    Sound& sound() { return *Sound::Instance; }
    SimpleSound& plusMinus() { return *host.require("Sound/PlusMinus").get<SimpleSound>(); }
    std::vector<native::RecordingAudio::Play>& plays() { return host.audio.plays; }
    // Every sound the app makes: clicks, card taps, plus and minus.
    void makeEverySound() {
        // Makes exactly five plays when sound is on: plain click, random click, card tap, plus and
        // minus. FirstRunHasSoundOnAndEverySoundPlays counts on that number. The material menu is
        // left open at the end.
        sound().PlayClickSound(false);
        // The scripted 0 forces the random click to play; without it that call would be silent
        // about four times in five and the count would vary.
        host.random.scriptedInts = {0};
        sound().PlayClickSound(true);
        mm().LoadMaterialMenu();
        host.wait(0.5);
        host.tap(materialCard("CallaLily"));
        plusMinus().PlayAudioSourcePlus();
        plusMinus().PlayAudioSourceMin();
    }
};

}  // namespace

TEST_F(SoundEffects, TheRandomClickPlaysOneTimeInFiveAtAPitchThatStays) {
    // One int is drawn per call: the 3 keeps the first call silent, the 0 lets the second one
    // play, at the scripted pitch 0.97.
    host.random.scriptedInts = {3, 0};
    host.random.scriptedFloats = {0.97f};
    sound().PlayClickSound(true);
    EXPECT_TRUE(plays().empty());
    sound().PlayClickSound(true);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "click");
    EXPECT_FLOAT_EQ(plays()[0].pitch, 0.97f);
    sound().PlayClickSound(false);  // the plain click keeps the drawn pitch
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_FLOAT_EQ(plays()[1].pitch, 0.97f);

    // Drawn from the shared generator: about one call in five, always within the bounds.
    plays().clear();
    const int calls = 2000;
    for (int n = 0; n < calls; ++n) sound().PlayClickSound(true);
    // 2000 calls should give about 400 plays, so 321 to 479 pass. The margin of 80 is more than
    // four standard deviations (about 18), which keeps chance failures very rare.
    EXPECT_GT(plays().size(), calls / 5 - 80u);
    EXPECT_LT(plays().size(), calls / 5 + 80u);
    std::set<float> pitches;
    for (auto& p : plays()) {
        EXPECT_GE(p.pitch, 0.94f);
        EXPECT_LE(p.pitch, 1.06f);
        pitches.insert(p.pitch);
    }
    // Mostly distinct values show that the pitch comes from a continuous range, not from a few
    // fixed steps.
    EXPECT_GT(pitches.size(), plays().size() / 2);
}

TEST_F(SoundEffects, CardTapsPlayARandomClipAndSometimesANewPitch) {
    // Each tap uses two ints, first the clip index, then the pitch decision. The first tap takes 2
    // and 0: tap3 with a new pitch. The second takes 0 and 4: tap1 with the old pitch.
    host.random.scriptedInts = {2, 0, 0, 4};
    host.random.scriptedFloats = {1.05f};
    sound().PlayTabClickSounds();
    sound().PlayTabClickSounds();
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].clip, "tap3");
    EXPECT_FLOAT_EQ(plays()[0].pitch, 1.05f);
    EXPECT_EQ(plays()[1].clip, "tap1");
    EXPECT_FLOAT_EQ(plays()[1].pitch, 1.05f);  // no draw this time: the pitch stays

    plays().clear();
    for (int n = 0; n < 400; ++n) sound().PlayTabClickSounds();
    std::set<std::string> clips;
    for (auto& p : plays()) {
        clips.insert(p.clip);
        EXPECT_GE(p.pitch, 0.94f);
        EXPECT_LE(p.pitch, 1.06f);
    }
    EXPECT_EQ(clips, (std::set<std::string>{"tap1", "tap2", "tap3", "tap4"}));

    // A single clip is always the one played.
    sound().TabSound.resize(1);
    plays().clear();
    // The index range has to follow the current size of TabSound, now 1.
    for (int n = 0; n < 20; ++n) sound().PlayTabClickSounds();
    for (auto& p : plays()) EXPECT_EQ(p.clip, "tap1");
}

TEST_F(SoundEffects, PlusAndMinusPlayHigherAndLowerThenResetThePitch) {
    auto source = plusMinus().source;
    // An odd starting pitch shows that plus and minus set 1.04 and 0.96 outright and then reset to
    // 1, rather than scaling or restoring what was there.
    source->pitch = 0.5f;
    plusMinus().PlayAudioSourcePlus();
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    plusMinus().PlayAudioSourceMin();
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_EQ(plays()[0].clip, "plusminus");
    EXPECT_FLOAT_EQ(plays()[0].pitch, 1.04f);
    EXPECT_FLOAT_EQ(plays()[1].pitch, 0.96f);
}

TEST_F(SoundEffects, FirstRunHasSoundOnAndEverySoundPlays) {
    EXPECT_FALSE(host.app().store().hasKey("SoundSwitch"));
    EXPECT_FALSE(sound().disable);
    EXPECT_TRUE(host.shown("SoundSwitch/SoundOn"));
    EXPECT_FALSE(host.shown("SoundSwitch/SoundOff"));
    makeEverySound();
    EXPECT_EQ(plays().size(), 5u);
}

TEST_F(SoundEffects, TheMuteSwitchSilencesEverythingAndIsRemembered) {
    host.tap("SoundSwitch/SoundOn");
    EXPECT_TRUE(sound().disable);
    // The stored value is the mute flag, so true means silent.
    EXPECT_TRUE(host.app().store().getBool("SoundSwitch"));
    EXPECT_TRUE(host.shown("SoundSwitch/SoundOff"));
    EXPECT_FALSE(host.shown("SoundSwitch/SoundOn"));
    makeEverySound();
    EXPECT_TRUE(plays().empty());

    host.reopen();
    EXPECT_TRUE(sound().disable);
    EXPECT_TRUE(host.shown("SoundSwitch/SoundOff"));
    EXPECT_FALSE(host.shown("SoundSwitch/SoundOn"));
    makeEverySound();
    EXPECT_TRUE(plays().empty());

    // makeEverySound left the material menu open, so the default menu is loaded before the switch
    // is tapped.
    mm().LoadDefaultMenu();
    host.tap("SoundSwitch/SoundOff");
    EXPECT_FALSE(sound().disable);
    // The default of true makes a missing key fail: unmuting must store an explicit false.
    EXPECT_FALSE(host.app().store().getBool("SoundSwitch", true));
    EXPECT_TRUE(host.shown("SoundSwitch/SoundOn"));

    // The full reset forgets the switch: sound is on at the next start.
    host.tap("SoundSwitch/SoundOn");
    // Sound was muted again just above, so finding it on after the next frame shows the reset's
    // effect.
    GameAsset::i->die();
    host.frame();
    EXPECT_FALSE(sound().disable);
    EXPECT_TRUE(host.shown("SoundSwitch/SoundOn"));
}
