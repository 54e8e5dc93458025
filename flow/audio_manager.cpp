/*
 * Connects battle events and game code to the engine's sound manager. Clips sit in fields that
 * LoadClips fills, and Awake subscribes the singleton so that hits, falls and merges reach the
 * handlers that choose a clip. Start runs Init, which starts the music and then applies the saved
 * switches as volumes. The static functions work without an instance, and PlayClick, which needs
 * the instance's clip, does nothing when there is none.
 */
#include "flow/audio_manager.h"

#include "engine/audio/clip_library.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "persistence/setting_data.h"

namespace {

// Relies on the integer Range leaving out its upper bound: with three clips the index is 0, 1 or
// 2. The empty list is handled first because no valid index exists for it.
engine::AudioClipPtr PickRandom(const std::vector<engine::AudioClipPtr>& clips, const char* what) {
  if (clips.empty()) {
    engine::Log::Error("AudioManager has no {} sounds", what);
    return nullptr;
  }
  return clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

void AudioManager::Awake() {
  Singleton::Awake();
  // Comes after the base Awake, which has to settle who the instance is. A second manager in the
  // scene fails the test and does not subscribe, so a hit is not played twice.
  if (I() == this) battleEvents = BattleEvents::Subscribe(*this);
}

void AudioManager::OnDestroy() {
  battleEvents.Reset();
}

void AudioManager::OnUnitHit(Monster& unit) {
  (void)unit;
  PlaySound(GetRandomHitSound(), 0.5f);
}

void AudioManager::OnHeroFalls(HeroActionController& rig) {
  (void)rig;
  PlaySound(GetRandomDieSound());
}

void AudioManager::OnUnitMerged(Monster& unit) {
  (void)unit;
  PlaySound(levelUp);
}

void AudioManager::Start() {
  Init();
}

void AudioManager::Init() {
  if (isInitialized) return;
  isInitialized = true;
  engine::SoundManager::Init();
  engine::SoundManager::SetRestartSameMusic(false);
  if (backgroundMusic) {
    engine::SoundManager::PlayMusic(backgroundMusic, 1);
  } else {
    engine::Log::Warning("AudioManager has no background music");
  }
  SetMusic(SettingData::MusicEnable());
  SetSound(SettingData::SoundEnable());
}

// Call this before Init: the music is started there from backgroundMusic, and a later Init returns
// at once without trying again.
void AudioManager::LoadClips() {
  using engine::ClipLibrary;
  backgroundMusic = ClipLibrary::Get(BACKGROUND_MUSIC);
  buttonClick = ClipLibrary::Get("click");
  win = ClipLibrary::Get("win");
  lose = ClipLibrary::Get("lose");
  reward = ClipLibrary::Get("reward");
  levelUp = ClipLibrary::Get("level_up");
  hitSounds = {ClipLibrary::Get("hit_1"), ClipLibrary::Get("hit_2"), ClipLibrary::Get("hit_3")};
  dieSounds = {ClipLibrary::Get("die_1"), ClipLibrary::Get("die_2")};
}

// Init calls SoundManager::Init again later, so that function has to tolerate being called twice.
void AudioManager::OpenSoundAhead() {
  engine::SoundManager::Init();
}

// Switching off sets the volume to zero and does not stop the track, so switching on again needs
// no new PlayMusic.
void AudioManager::SetMusic(bool enabled) {
  engine::SoundManager::SetMusicVolume(enabled ? 1.0f : 0.0f);
}

void AudioManager::SetSound(bool enabled) {
  engine::SoundManager::SetSoundVolume(enabled ? 1.0f : 0.0f);
  // Clicks go through the separate UI volume, so it has to follow the sound switch as well.
  engine::SoundManager::SetUiVolume(enabled ? 1.0f : 0.0f);
}

void AudioManager::PlaySound(const engine::AudioClipPtr& audioClip, float volume) {
  engine::SoundManager::PlayOneShot(audioClip, volume);
}

void AudioManager::PlayClick() {
  AudioManager* manager = I();
  if (!manager) return;  // a scene without sound (tools, tests)
  engine::SoundManager::PlayUiOneShot(manager->buttonClick, 1);
}

engine::AudioClipPtr AudioManager::GetRandomHitSound() const {
  return PickRandom(hitSounds, "hit");
}

engine::AudioClipPtr AudioManager::GetRandomDieSound() const {
  return PickRandom(dieSounds, "death");
}

engine::AudioClipPtr AudioManager::Clip(const std::string& name) {
  return engine::ClipLibrary::Get(name);
}
