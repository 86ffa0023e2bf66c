#include "sound/sound.h"

#include "app/app_run.h"

Sound* Sound::Instance = nullptr;

void Sound::describe(engine::TypeBuilder<Sound>& t) {
    t.field("SoundClick", &Sound::SoundClick)
        .field("TabSound", &Sound::TabSound)
        .field("TabSoundClick", &Sound::TabSoundClick)
        .field("disable", &Sound::disable)
        .field("LowPitchRange", &Sound::LowPitchRange)
        .field("HighPitchRange", &Sound::HighPitchRange)
        .op("PlayClickSound", &Sound::PlayClickSound)
        .op("PlayTabClickSounds", &Sound::PlayTabClickSounds);
}

void Sound::awake() { engine::claimInstance(Instance, *this); }

void Sound::onDestroy() { engine::releaseInstance(Instance, *this); }

void Sound::start() {
    if (SoundClick) SoundClick->pitch = 1;
}

void Sound::PlayClickSound(bool randomizedPitch) {
    if (disable || !SoundClick) return;
    if (randomizedPitch) {
        engine::Random* random = world().platform().random;
        if (!random || random->range(0, 5) != 0) return;
        SoundClick->pitch = random->range(LowPitchRange, HighPitchRange);
    }
    SoundClick->play();
}

void Sound::PlayTabClickSounds() {
    engine::Random* random = world().platform().random;
    if (!TabSoundClick || TabSound.empty() || !random) return;
    std::int32_t index = random->range(0, static_cast<std::int32_t>(TabSound.size()));
    if (random->range(0, 5) == 0) TabSoundClick->pitch = random->range(LowPitchRange, HighPitchRange);
    if (index < 0 || index >= static_cast<std::int32_t>(TabSound.size())) index = 0;
    TabSoundClick->clip = TabSound[static_cast<std::size_t>(index)];
    if (disable) return;
    TabSoundClick->play();
}

bool soundMuted() { return Sound::Instance && Sound::Instance->disable; }

// ---- switch ----

void SoundSwitch::describe(engine::TypeBuilder<SoundSwitch>& t) {
    t.field("SoundOff", &SoundSwitch::SoundOff)
        .field("SoundOn", &SoundSwitch::SoundOn)
        .op("DisableSound", &SoundSwitch::DisableSound)
        .op("EnableSound", &SoundSwitch::EnableSound);
}

void SoundSwitch::start() {
    Sound* s = Sound::Instance;
    if (!s) return;
    s->disable = AppRun::current().store().getBool(kKey, s->disable);
    if (s->disable) PutSoundOff();
    else PutSoundOn();
}

void SoundSwitch::DisableSound() {
    if (Sound::Instance) Sound::Instance->disable = true;
    AppRun::current().store().setBool(kKey, true);
    PutSoundOff();
}

void SoundSwitch::EnableSound() {
    if (Sound::Instance) Sound::Instance->disable = false;
    AppRun::current().store().setBool(kKey, false);
    PutSoundOn();
}

void SoundSwitch::PutSoundOff() {
    if (SoundOff) SoundOff->setActive(true);
    if (SoundOn) SoundOn->setActive(false);
}

void SoundSwitch::PutSoundOn() {
    if (SoundOff) SoundOff->setActive(false);
    if (SoundOn) SoundOn->setActive(true);
}

// ---- plus and minus ----

void SimpleSound::describe(engine::TypeBuilder<SimpleSound>& t) {
    t.field("source", &SimpleSound::source)
        .op("PlayAudioSourcePlus", &SimpleSound::PlayAudioSourcePlus)
        .op("PlayAudioSourceMin", &SimpleSound::PlayAudioSourceMin);
}

void SimpleSound::playAt(float pitch) {
    if (!source) return;
    source->pitch = pitch;
    if (!soundMuted()) source->play();
    source->pitch = 1;
}

void SimpleSound::PlayAudioSourcePlus() { playAt(1.04f); }

void SimpleSound::PlayAudioSourceMin() { playAt(0.96f); }
