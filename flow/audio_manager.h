// The game's one way to play sounds. It starts the background music once and turns the player's
// music and sound switches into the sound manager's volumes.
#pragma once

#include <string>
#include <vector>

#include "battle/battle_events.h"
#include "engine/audio/audio_clip.h"
#include "framework/singleton.h"

class AudioManager : public Kandor::Singleton<AudioManager>, public BattleListener {
 public:
  static constexpr const char* BACKGROUND_MUSIC = "background_music";

  engine::AudioClipPtr backgroundMusic;
  engine::AudioClipPtr buttonClick;
  engine::AudioClipPtr win;
  engine::AudioClipPtr lose;
  engine::AudioClipPtr reward;
  engine::AudioClipPtr levelUp;
  std::vector<engine::AudioClipPtr> hitSounds;
  std::vector<engine::AudioClipPtr> dieSounds;

  // Sets up the music and the volumes; only the first call does anything.
  void Init();
  // Fills every clip field from the game's clip folder.
  void LoadClips();
  // Opens the sound device, and loads the mixer, before the window opens: the first frame then
  // only opens the music's stream (a few kilobytes read from its file) to start it.
  static void OpenSoundAhead();

  static void SetMusic(bool enabled);
  static void SetSound(bool enabled);
  static void PlaySound(const engine::AudioClipPtr& audioClip, float volume = 1);
  static void PlayClick();

  // Uniformly chosen; null (and an error line) when the content gave none.
  engine::AudioClipPtr GetRandomHitSound() const;
  engine::AudioClipPtr GetRandomDieSound() const;

  // A clip of the game's clip folder by name. Besides the fields' clips there are the rigs' own:
  // attacks "sword_swing", "dual_blades", "bow_release", "magic_cast" and skills "heavy_slam",
  // "whirlwind", "fire_arrow", "lightning" (warrior, dual blades, archer, mage).
  static engine::AudioClipPtr Clip(const std::string& name);

  bool IsInitialized() const { return isInitialized; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // The battle's sounds: a random hit at half volume, a random cry as a hero falls, the level-up
  // of a merge.
  void OnUnitHit(Monster& unit) override;
  void OnHeroFalls(HeroActionController& rig) override;
  void OnUnitMerged(Monster& unit) override;

 private:
  bool isInitialized = false;
  BattleEvents::Subscription battleEvents;
};
