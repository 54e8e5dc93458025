/*
 * Listens for taps on units and, while the board is being prepared, fills a card with the tapped
 * hero's portrait and figures. The figures come from the melee or the ranged sheet through
 * StatsOf, which returns an empty value instead of throwing when a sheet read fails, and the
 * card's texts have a wording for that case. Update looks each frame for a reason to close the
 * card again. The subscription to battle events lasts from Awake to OnDestroy.
 */
#include "flow/unit_info_panel.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "battle/monster.h"
#include "content/melee_data_sheet.h"
#include "content/ranged_data_sheet.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "flow/card_item.h"
#include "flow/game_manager.h"
#include "framework/utils.h"

namespace {

std::string Upper(std::string text) {
  // Each character is taken as unsigned char because std::toupper is undefined for negative
  // values, which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (engine::Text* t = label.Get()) t->text = std::move(text);
}

std::string Amount(std::int64_t value) {
  return Kandor::Utils::NumberToKMB(value);
}

}  // namespace

std::optional<UnitInfoPanel::Stats> UnitInfoPanel::StatsOf(MonsterType type, std::int32_t level) {
  // The hero cards name every level a hero reaches; a merge never goes past the last of them.
  if (level < 0 || level >= CardItem::NAME_COUNT) return std::nullopt;
  // A sheet read that throws costs the card its figures and leaves a warning in the log, but does
  // not break off the tap that asked for them.
  try {
    if (type == MonsterType::Ranged) {
      const RangedDataSheet row = RangedDataSheet::Get(level);
      return Stats{static_cast<std::int64_t>(row.hp), static_cast<std::int64_t>(row.damage)};
    }
    const MeleeDataSheet row = MeleeDataSheet::Get(level);
    return Stats{static_cast<std::int64_t>(row.hp), static_cast<std::int64_t>(row.damage)};
  } catch (const std::exception& e) {
    engine::Log::Warning("UnitInfoPanel: no stats for level {}: {}", level, e.what());
    return std::nullopt;
  }
}

std::string UnitInfoPanel::NextLine(MonsterType type, std::int32_t level) {
  // The bound in StatsOf marks the top level. If NAME_COUNT were 10, level 8 would ask for 9 and
  // get its figures, while level 9 would ask for 10, get nothing and read MAX.
  const std::optional<Stats> next = StatsOf(type, level + 1);
  if (!next) return "MERGE: MAX";
  return "MERGE: HP " + Amount(next->hp) + "  DMG " + Amount(next->damage);
}

void UnitInfoPanel::Awake() {
  // This override replaces the base method, so the singleton's own set-up has to be called by
  // hand.
  Singleton::Awake();
  battleEvents = BattleEvents::Subscribe(*this);
}

void UnitInfoPanel::OnDestroy() {
  // Ends the subscription, so that no tap is sent to a destroyed panel.
  battleEvents.Reset();
}

void UnitInfoPanel::OnUnitTapped(Monster& unit) {
  if (unit.IsEnemy() || !GameManager::InPrepareStage()) return;
  Show(unit.Type(), unit.Level());
}

void UnitInfoPanel::Show(MonsterType type, std::int32_t level) {
  engine::GameObject* card = panel.Get();
  if (!card) return;
  if (engine::UIImage* picture = portrait.Get()) picture->sprite = CardItem::Portrait(type, level);
  SetText(nameText, Upper(CardItem::HeroName(type, level)));
  // Levels count from 0 in the code and from 1 on the card, so level 0 reads LEVEL 1. Widening to
  // 64 bits first keeps the addition from overflowing at the largest level value.
  SetText(levelText, "LEVEL " + std::to_string(static_cast<std::int64_t>(level) + 1));
  const std::optional<Stats> stats = StatsOf(type, level);
  SetText(hpText, stats ? Amount(stats->hp) : "?");
  SetText(damageText, stats ? Amount(stats->damage) : "?");
  SetText(nextText, NextLine(type, level));
  card->SetActive(true);
  shownInFrame = engine::World::Current().frameCount();
}

void UnitInfoPanel::Hide() {
  if (engine::GameObject* card = panel.Get(); card && card->activeSelf()) card->SetActive(false);
}

bool UnitInfoPanel::IsShown() const {
  const engine::GameObject* card = panel.Get();
  return card && card->activeSelf();
}

void UnitInfoPanel::Update() {
  if (!IsShown()) return;
  // A press and release inside one frame both opens the card and reads as a press: the frame
  // that opened it does not close it.
  const bool newPress =
      engine::Input::GetPointerDown() && engine::World::Current().frameCount() != shownInFrame;
  // The stage is polled here, so the card closes when the preparation ends even without a press.
  if (newPress || !GameManager::InPrepareStage()) Hide();
}
