// Click sounds with a little random variation, and the mute switch that the
// save store remembers ("SoundSwitch", true = sound off).
#pragma once

#include <memory>
#include <vector>

#include "engine/ui.h"

class Sound : public engine::Behaviour<Sound> {
public:
    static constexpr const char* kTypeName = "Sound";
    static void describe(engine::TypeBuilder<Sound>& t);
    static Sound* Instance;

    std::shared_ptr<engine::AudioSource> SoundClick;
    std::vector<const engine::AudioClip*> TabSound;
    std::shared_ptr<engine::AudioSource> TabSoundClick;
    bool disable = false;
    float LowPitchRange = 0.94f;
    float HighPitchRange = 1.06f;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // The general click; with randomizedPitch it plays one time in five, at a random pitch.
    void PlayClickSound(bool randomizedPitch);
    // A card tap: a random clip, and one time in five a new random pitch.
    void PlayTabClickSounds();
};

class SoundSwitch : public engine::Behaviour<SoundSwitch> {
public:
    static constexpr const char* kTypeName = "SoundSwitch";
    static void describe(engine::TypeBuilder<SoundSwitch>& t);
    static constexpr const char* kKey = "SoundSwitch";

    std::shared_ptr<engine::ScreenObject> SoundOff;  // shown while sound is off
    std::shared_ptr<engine::ScreenObject> SoundOn;   // shown while sound is on

    void start() override;
    void DisableSound();
    void EnableSound();

private:
    void PutSoundOff();
    void PutSoundOn();
};

// The plus and minus sounds: one source played a little higher or lower.
class SimpleSound : public engine::Behaviour<SimpleSound> {
public:
    static constexpr const char* kTypeName = "SimpleSound";
    static void describe(engine::TypeBuilder<SimpleSound>& t);

    std::shared_ptr<engine::AudioSource> source;

    void PlayAudioSourcePlus();
    void PlayAudioSourceMin();

private:
    void playAt(float pitch);
};

// True while the app's sound is switched off.
bool soundMuted();
