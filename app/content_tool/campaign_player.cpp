#include "app/content_tool/campaign_player.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <fmt/format.h>

#include "battle/grabber.h"
#include "battle/monster.h"
#include "board/cell.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/presentation.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/end_game_popup.h"
#include "flow/game_manager.h"
#include "flow/ui_manager.h"
#include "persistence/user_data.h"
#include "scene/game_scene.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// Refused at once on loopback: the campaign never waits on the network, and a fresh profile with
// no known time is offered no offline earnings, as on a first start without internet.
constexpr const char* NO_TIME_SERVER = "http://127.0.0.1:9/";
// The popups that may cover the board between fights, each with the control that closes it
// without a video.
constexpr std::pair<const char*, const char*> SMALL_POPUPS[] = {
    {"newUnitPopup", "newUnitCloseBtn"},
    {"battyPopup", "battyCloseBtn"},
    {"offlinePopup", "offlineClaimBtn"},
    {"cardPopup", "cardCloseBtn"},
    {"settingPopup", "settingCloseBtn"}};
// A button growing in from zero scale takes this long; a tap waits for it.
constexpr double POPUP_GROW_SECONDS = 0.4;
// Actions of one prepare stage before the player is taken for stuck in a loop.
constexpr int MAX_PREPARE_ACTIONS = 400;

GameObject* FindIn(GameObject* object, const std::string& name) {
  if (object->name() == name) return object;
  for (GameObject* child : object->children()) {
    if (GameObject* found = FindIn(child, name)) return found;
  }
  return nullptr;
}

GameObject* Named(const std::string& name) {
  for (GameObject* root : engine::World::Current().roots()) {
    if (GameObject* found = FindIn(root, name)) return found;
  }
  return nullptr;
}

bool Shown(const GameObject* object) {
  return object && object->activeInHierarchy();
}

template <typename T>
GameObject* ObjectOf(const engine::Ref<T>& component) {
  return component ? &component->gameObject() : nullptr;
}

GameManager& Game() {
  if (!GameManager::I()) throw CampaignStuck("the game scene has no GameManager");
  return *GameManager::I();
}

UIManager& Ui() {
  if (!UIManager::I()) throw CampaignStuck("the game scene has no UIManager");
  return *UIManager::I();
}

std::vector<Monster*> Units(bool enemies) {
  std::vector<Monster*> units;
  for (Monster* unit : Monster::All()) {
    if (unit->IsEnemy() == enemies && !unit->gameObject().isDestroying()) units.push_back(unit);
  }
  return units;
}

std::int64_t Worth(const std::vector<Monster*>& units) {
  std::int64_t worth = 0;
  for (const Monster* unit : units) worth += std::int64_t{1} << std::min(unit->Level(), 62);
  return worth;
}

bool HasFreeCell() {
  for (const Vector2Int& cell : Cell::AllMyPos()) {
    if (!Monster::GetMonster(cell)) return true;
  }
  return false;
}

// Cell orders of the arrangement: melee from the front row back, the middle of a row first;
// ranged from the back row forward, the edges of a row first. A row both kinds share then gives
// melee its middle and ranged its edges, so the two never claim one cell while the army fits.
std::vector<Vector2Int> CellOrder(MonsterType type) {
  std::vector<Vector2Int> cells;
  if (type == MonsterType::Melee) {
    for (int z = 3; z >= 0; --z) {
      for (int x : {0, -1, 1, -2, 2}) cells.push_back({x, z});
    }
  } else {
    for (int z = 0; z <= 3; ++z) {
      for (int x : {2, -2, 1, -1, 0}) cells.push_back({x, z});
    }
  }
  return cells;
}

// Where the pointer goes so that the drag and drop, which looks POINTER_SHIFT nearer the player
// than the point under the finger, lands on the cell's centre.
bool CellPoint(Vector2Int cell, Vector2& out) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;
  const Vector3 ground = Cell::ToRealPos(cell) + Vector3(0, 0, Grabber::POINTER_SHIFT);
  const Vector3 screen = camera->WorldToScreenPoint(
      ground, Vector2(engine::Screen::width(), engine::Screen::height()));
  if (screen.z <= 0) return false;
  out = {screen.x, screen.y};
  return true;
}

std::string LevelLabel() {
  const engine::Ref<engine::Text>& label = Ui().levelText;
  return label ? label->text : "";
}

// The buy-max offer that would raise the army: one level above its strongest hero of the kind
// (within the shop's levels), the cheaper kind's.
std::int64_t NextBuyMaxPrice(const UserData& profile) {
  std::int64_t cheapest = 0;
  for (MonsterType type : {MonsterType::Melee, MonsterType::Ranged}) {
    int top = -1;
    for (const MonsterIngameData& unit : profile.units) {
      if (unit.type == type) top = std::max(top, static_cast<int>(unit.level));
    }
    const int pictures = static_cast<int>(Game().monsterResource.Avatars(type).size());
    const int highest = std::max(pictures - 1, static_cast<int>(UIManager::AUTO_BUY_LEVEL));
    const int level = std::clamp(top + 1, static_cast<int>(UIManager::AUTO_BUY_LEVEL), highest);
    const std::int64_t price = profile.CalCost(type, level);
    cheapest = cheapest == 0 ? price : std::min(cheapest, price);
  }
  return cheapest;
}

bool DragTutorialShown() {
  const engine::Ref<GameObject>& hand = Ui().dragTutorial;
  return hand && Shown(hand.Get());
}

}  // namespace

const char* StrategyName(CampaignStrategy strategy) {
  switch (strategy) {
    case CampaignStrategy::Casual:
      return "casual";
    case CampaignStrategy::Careless:
      return "careless";
    case CampaignStrategy::Greedy:
      break;
  }
  return "greedy";
}

std::optional<CampaignStrategy> StrategyNamed(const std::string& name) {
  for (CampaignStrategy s :
       {CampaignStrategy::Greedy, CampaignStrategy::Casual, CampaignStrategy::Careless}) {
    if (name == StrategyName(s)) return s;
  }
  return std::nullopt;
}

CampaignPlayer::CampaignPlayer(const std::filesystem::path& dataDir, CampaignStrategy strategy,
                               std::uint32_t seed)
    : strategy_(strategy), careless_(seed) {
  engine::Screen::SetSize(SCREEN_WIDTH, SCREEN_HEIGHT);
  Grabber::lockMove = false;
  GameManager::timeServerOverride = NO_TIME_SERVER;
  world_ = std::make_unique<engine::World>();
  // Nobody watches these fights: rigs write a pose only where a shot reads one.
  engine::Presentation::SetDrawn(*world_, false);
  GameSceneOptions options;
  options.services.adsProvider = "none";
  options.services.dataDir = dataDir;
  GameScene::Build(options);
}

CampaignPlayer::~CampaignPlayer() {
  world_.reset();
  GameManager::timeServerOverride.clear();
}

int CampaignPlayer::LayoutCount() const {
  return GameManager::I() ? static_cast<int>(GameManager::I()->levelResource.levels.size()) : 0;
}

void CampaignPlayer::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    world_->Frame(FRAME_SECONDS);
    ++frames_;
  }
}

bool CampaignPlayer::StepUntil(const std::function<bool()>& condition, double limitSeconds) {
  for (double t = 0; t < limitSeconds; t += FRAME_SECONDS) {
    if (condition()) return true;
    Frames(1);
  }
  return condition();
}

void CampaignPlayer::WaitOrStuck(const std::function<bool()>& condition, double limitSeconds,
                                 const std::string& what) {
  if (!StepUntil(condition, limitSeconds)) {
    throw CampaignStuck(fmt::format("{} did not happen within {} s", what, limitSeconds));
  }
}

void CampaignPlayer::Play(int levels, int maxAttempts, CampaignResult& result,
                          const FightReport& onFight) {
  for (int level = 1; level <= levels; ++level) {
    result.levels.push_back({level, false, {}});
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
      CampaignFight fight = PlayAttempt(level, attempt);
      CampaignLevel& record = result.levels.back();
      record.fights.push_back(fight);
      record.won = fight.won;
      if (onFight) onFight(record, fight);
      if (fight.won) break;
    }
    if (!result.levels.back().won) return;
  }
}

CampaignFight CampaignPlayer::PlayAttempt(int level, int attempt) {
  WaitForSetUp(level);
  CampaignFight fight;
  fight.attempt = attempt;
  fight.coinsBefore = UserData::Cache().coin;
  fight.buyMaxPrice = NextBuyMaxPrice(UserData::Cache());
  moves_ = &fight;
  Prepare();
  moves_ = nullptr;
  Fight(fight);
  CloseEndPopup();
  fight.coinsAfter = UserData::Cache().coin;
  return fight;
}

void CampaignPlayer::WaitForSetUp(int level) {
  const int layouts = LayoutCount();
  if (layouts == 0) throw CampaignStuck("the game has no level layouts");
  const int shown = std::min(level, layouts);
  const std::string label = "LEVEL " + std::to_string(shown);
  const std::size_t enemies = Game().levelResource.levels[shown - 1].enemies.size();
  // The set-up spreads over frames: it is done when the last board's units are gone and every
  // enemy of the layout and every saved unit stands on the board.
  const bool done = StepUntil(
      [&] {
        for (const engine::Ref<Monster>& old : lastBoard_) {
          if (old) return false;
        }
        return Game().Stage() == GameStage::Prepare && LevelLabel() == label &&
               Units(true).size() == enemies &&
               Units(false).size() == UserData::Cache().units.size();
      },
      WAIT_LIMIT_SECONDS);
  if (!done) {
    throw CampaignStuck(fmt::format("level {} was not set up within {} s (label '{}', stage {})",
                                    level, WAIT_LIMIT_SECONDS, LevelLabel(),
                                    static_cast<int>(Game().Stage())));
  }
  lastBoard_.clear();
  // The tutorial starts on the set-up's last step.
  Frames(2);
}

void CampaignPlayer::Prepare() {
  std::set<std::pair<MonsterType, int>> refused;
  double idle = 0;
  for (int actions = 0;;) {
    CloseSmallPopups();
    if (BuyOnce() || MergeOnce(refused) || ArrangeOnce()) {
      if (++actions > MAX_PREPARE_ACTIONS) {
        throw CampaignStuck(fmt::format("level {}: the prepare stage took more than {} moves",
                                        Game().Level(), MAX_PREPARE_ACTIONS));
      }
      idle = 0;
      continue;
    }
    if (Shown(ObjectOf(Ui().startFightBtn))) return;
    // Nothing to do and no fight button yet: the tutorial is switching its step.
    Frames(1);
    idle += FRAME_SECONDS;
    if (idle > WAIT_LIMIT_SECONDS) {
      throw CampaignStuck(
          fmt::format("level {}: nothing left to buy or merge and the fight "
                      "button did not show within {} s",
                      Game().Level(), WAIT_LIMIT_SECONDS));
    }
  }
}

bool CampaignPlayer::BuyOnce() {
  if (!HasFreeCell()) return false;
  const UserData& profile = UserData::Cache();
  UIManager& ui = Ui();
  struct Offer {
    GameObject* button;
    int level;
    std::int64_t price;
    MonsterType type;
  };
  std::vector<Offer> maxOffers, plainOffers;
  for (MonsterType type : {MonsterType::Melee, MonsterType::Ranged}) {
    const bool melee = type == MonsterType::Melee;
    GameObject* buyMax = ObjectOf(melee ? ui.buyMaxMeleeButton : ui.buyMaxRangedButton);
    if (strategy_ == CampaignStrategy::Greedy && Shown(buyMax)) {
      const int level = UIManager::BuyMaxLevel(
          profile, type, static_cast<std::int32_t>(Game().monsterResource.Avatars(type).size()));
      if (level >= 0 && profile.coin >= profile.CalCost(type, level)) {
        maxOffers.push_back({buyMax, level, profile.CalCost(type, level), type});
      }
    }
    GameObject* buy = ObjectOf(melee ? ui.meleeBtn : ui.rangedBtn);
    if (Shown(buy) && profile.coin >= profile.CalCost(type)) {
      plainOffers.push_back({buy, 0, profile.CalCost(type), type});
    }
  }
  std::vector<Offer>& offers = maxOffers.empty() ? plainOffers : maxOffers;
  if (offers.empty()) return false;
  // The higher level first, then the cheaper, then melee (the list's own order).
  std::stable_sort(offers.begin(), offers.end(), [](const Offer& a, const Offer& b) {
    return a.level != b.level ? a.level > b.level : a.price < b.price;
  });
  const Offer& pick = offers.front();
  const std::int64_t before = profile.coin;
  const std::vector<Monster*> unitsBefore = Units(false);
  if (!Tap(pick.button)) return false;
  if (UserData::Cache().coin != before - pick.price ||
      Units(false).size() != unitsBefore.size() + 1) {
    throw CampaignStuck(fmt::format("level {}: pressing {} with {} coins did not buy a unit for {}",
                                    Game().Level(), pick.button->name(), before, pick.price));
  }
  if (moves_) ++(pick.level > 0 ? moves_->buyMaxes : moves_->buys);
  if (strategy_ == CampaignStrategy::Careless) PlaceCarelessly(unitsBefore);
  return true;
}

void CampaignPlayer::PlaceCarelessly(const std::vector<Monster*>& before) {
  Monster* bought = nullptr;
  for (Monster* unit : Units(false)) {
    if (std::find(before.begin(), before.end(), unit) == before.end()) bought = unit;
  }
  std::vector<Vector2Int> free;
  for (const Vector2Int& cell : Cell::AllMyPos()) {
    if (!Monster::GetMonster(cell)) free.push_back(cell);
  }
  // The cell the shop chose is one of the draws, so a careless hero sometimes stays put.
  if (!bought || free.empty() || Grabber::lockMove) return;
  const Vector2Int from = bought->XZCellPos();
  free.push_back(from);
  const Vector2Int to =
      free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(careless_)];
  if (to == from) return;
  engine::Ref<Monster> unit(bought);
  if (!Drag(from, to)) return;
  if (!unit || unit->XZCellPos() != to) {
    throw CampaignStuck(fmt::format("level {}: a hero dragged to ({}, {}) did not go there",
                                    Game().Level(), to.x, to.y));
  }
  if (moves_) ++moves_->moves;
}

bool CampaignPlayer::MergeAllowed(const Monster& a, const Monster& b) const {
  // The tutorial's merge is the one move it lets a player make.
  if (DragTutorialShown()) return true;
  switch (strategy_) {
    case CampaignStrategy::Casual: {
      // Touching cells: beside, behind or diagonal, the pairs an eye catches without a search.
      const Vector2Int d = a.XZCellPos() - b.XZCellPos();
      return std::max(std::abs(d.x), std::abs(d.y)) == 1;
    }
    case CampaignStrategy::Careless:
      return a.Level() < CARELESS_TOP_MERGE;
    case CampaignStrategy::Greedy:
      break;
  }
  return true;
}

bool CampaignPlayer::MergeOnce(std::set<std::pair<MonsterType, int>>& refused) {
  if (Grabber::lockMove) return false;
  std::map<std::pair<MonsterType, int>, std::vector<Monster*>> groups;
  for (Monster* unit : Units(false)) {
    const std::pair<MonsterType, int> key{unit->Type(), unit->Level()};
    if (!refused.contains(key)) groups[key].push_back(unit);
  }
  // The lowest pair first, so a merge that makes another pair is followed up at once; within a
  // level the two heroes nearest their kind's rows.
  std::vector<std::pair<MonsterType, int>> keys;
  for (auto& [k, units] : groups) {
    if (units.size() >= 2) keys.push_back(k);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  std::pair<MonsterType, int> key{};
  Monster* first = nullptr;
  Monster* second = nullptr;
  for (const auto& k : keys) {
    std::vector<Monster*>& units = groups[k];
    // The merged hero stays on the cell nearer its kind's rows, so the arrangement moves less.
    const std::vector<Vector2Int> order = CellOrder(k.first);
    auto rank = [&](const Monster* unit) {
      return std::find(order.begin(), order.end(), unit->XZCellPos()) - order.begin();
    };
    std::sort(units.begin(), units.end(),
              [&](const Monster* a, const Monster* b) { return rank(a) < rank(b); });
    for (std::size_t i = 0; i < units.size() && !first; ++i) {
      for (std::size_t j = i + 1; j < units.size() && !first; ++j) {
        if (MergeAllowed(*units[i], *units[j])) {
          key = k;
          first = units[i];
          second = units[j];
        }
      }
    }
    if (first) break;
  }
  if (!first) return false;
  engine::Ref<Monster> target(first);
  engine::Ref<Monster> dragged(second);
  const Vector2Int from = dragged->XZCellPos();
  if (!Drag(from, target->XZCellPos())) return false;
  if (!dragged && target && target->Level() == key.second + 1) {
    if (moves_) ++moves_->merges;
    return true;
  }
  if (dragged && target && target->Level() == key.second && dragged->XZCellPos() == from) {
    // The rigs go no higher: the game sent the dragged hero back.
    refused.insert(key);
    return true;
  }
  throw CampaignStuck(
      fmt::format("level {}: dropping a hero on its equal at ({}, {}) did not merge",
                  Game().Level(), from.x, from.y));
}

bool CampaignPlayer::ArrangeOnce() {
  // Only the greedy player tidies the board; the others fight where their heroes stand.
  if (Grabber::lockMove || strategy_ != CampaignStrategy::Greedy) return false;
  for (MonsterType type : {MonsterType::Melee, MonsterType::Ranged}) {
    std::vector<Monster*> kind;
    for (Monster* unit : Units(false)) {
      if (unit->Type() == type) kind.push_back(unit);
    }
    const std::vector<Vector2Int> order = CellOrder(type);
    const std::vector<Vector2Int> home(order.begin(),
                                       order.begin() + std::min(kind.size(), order.size()));
    std::vector<Monster*> misplaced;
    std::vector<Vector2Int> free = home;
    for (Monster* unit : kind) {
      auto at = std::find(free.begin(), free.end(), unit->XZCellPos());
      if (std::find(home.begin(), home.end(), unit->XZCellPos()) == home.end()) {
        misplaced.push_back(unit);
      } else if (at != free.end()) {
        free.erase(at);
      }
    }
    if (misplaced.empty() || free.empty()) continue;
    Monster* strongest = *std::max_element(
        misplaced.begin(), misplaced.end(),
        [](const Monster* a, const Monster* b) { return a->Level() < b->Level(); });
    engine::Ref<Monster> unit(strongest);
    if (!Drag(strongest->XZCellPos(), free.front())) return false;
    if (!unit || unit->XZCellPos() != free.front()) {
      throw CampaignStuck(fmt::format("level {}: a hero dragged to ({}, {}) did not go there",
                                      Game().Level(), free.front().x, free.front().y));
    }
    if (moves_) ++moves_->moves;
    return true;
  }
  return false;
}

void CampaignPlayer::CloseSmallPopups() {
  for (const auto& [popupName, closeName] : SMALL_POPUPS) {
    GameObject* popup = Named(popupName);
    if (!Shown(popup)) continue;
    GameObject* close = Named(closeName);
    WaitOrStuck([&] { return Shown(close); }, WAIT_LIMIT_SECONDS,
                fmt::format("the close button of {}", popupName));
    StepUntil([] { return false; }, POPUP_GROW_SECONDS);
    if (!Tap(close)) throw CampaignStuck(fmt::format("{} could not be pressed", closeName));
    WaitOrStuck([&] { return !Shown(popup); }, WAIT_LIMIT_SECONDS,
                fmt::format("closing {}", popupName));
  }
}

void CampaignPlayer::Fight(CampaignFight& fight) {
  const std::vector<Monster*> army = Units(false), enemies = Units(true);
  fight.armyUnits = static_cast<int>(army.size());
  fight.enemyUnits = static_cast<int>(enemies.size());
  fight.armyWorth = Worth(army);
  fight.enemyWorth = Worth(enemies);
  if (!Tap(ObjectOf(Ui().startFightBtn))) {
    throw CampaignStuck(
        fmt::format("level {}: the fight button could not be pressed", Game().Level()));
  }
  WaitOrStuck([] { return Game().Stage() != GameStage::Prepare; }, 1, "the fight's start");
  // The press lands on the frame the stage changes; the ticks since then are the fight's.
  const std::uint64_t start = engine::Time::fixedTickCount();
  if (!StepUntil([] { return Game().Stage() == GameStage::End; }, FIGHT_LIMIT_SECONDS)) {
    throw CampaignStuck(fmt::format("level {}: the fight did not end within {} s", Game().Level(),
                                    FIGHT_LIMIT_SECONDS));
  }
  fight.ticks = engine::Time::fixedTickCount() - start;
  fight.seconds = static_cast<double>(fight.ticks) * engine::Time::fixedDeltaTime;
  for (Monster* unit : Monster::All()) {
    if (unit->Hp() > 0) ++(unit->IsEnemy() ? fight.enemyLeft : fight.playerLeft);
    lastBoard_.emplace_back(unit);
  }
  fight.won = fight.playerLeft > 0;
}

void CampaignPlayer::CloseEndPopup() {
  EndGamePopup* popup = Ui().endGamePopup.Get();
  if (!popup) throw CampaignStuck("the HUD has no end-of-level popup");
  GameObject* object = &popup->gameObject();
  WaitOrStuck([&] { return Shown(object); }, WAIT_LIMIT_SECONDS, "the end-of-level popup");
  GameObject* noThanks = popup->noThankButton ? &popup->noThankButton->gameObject() : nullptr;
  WaitOrStuck([&] { return Shown(noThanks); }, WAIT_LIMIT_SECONDS, "the no-thanks button");
  StepUntil([] { return false; }, POPUP_GROW_SECONDS);
  if (!Tap(noThanks)) throw CampaignStuck("the no-thanks button could not be pressed");
  WaitOrStuck([&] { return !Shown(object); }, WAIT_LIMIT_SECONDS, "closing the end-of-level popup");
}

bool CampaignPlayer::Tap(GameObject* object) {
  if (!Shown(object)) return false;
  auto* button = object->GetComponent<engine::Button>();
  auto* rect = object->GetComponent<engine::RectTransform>();
  if (!button || !rect) return false;
  Vector2 point;
  // A popup growing in or the bat flying past may cover the button for a moment; a player waits.
  const bool clear = StepUntil(
      [&] {
        if (!Shown(object) || !button->interactable) return false;
        point = rect->ScreenRect().center();
        return engine::EventSystem::ButtonAt(point) == button;
      },
      WAIT_LIMIT_SECONDS);
  if (!clear) return false;
  engine::Input::InjectMove(point);
  engine::Input::InjectDown(point);
  Frames(1);
  engine::Input::InjectUp(point);
  Frames(1);
  // One more frame lets what the press started (a tutorial step, a popup) show itself.
  Frames(1);
  return true;
}

bool CampaignPlayer::Drag(Vector2Int from, Vector2Int to) {
  Vector2 a, b;
  if (!CellPoint(from, a) || !CellPoint(to, b)) return false;
  const bool clear = StepUntil(
      [&] {
        return !Grabber::lockMove && Game().Stage() == GameStage::Prepare &&
               engine::EventSystem::RaycastAll(a).empty();
      },
      WAIT_LIMIT_SECONDS);
  if (!clear) return false;
  engine::Input::InjectMove(a);
  engine::Input::InjectDown(a);
  Frames(1);
  for (int i = 1; i <= DRAG_MOVES; ++i) {
    engine::Input::InjectMove(a + (b - a) * (static_cast<float>(i) / DRAG_MOVES));
    Frames(1);
  }
  engine::Input::InjectUp(b);
  Frames(1);
  // The merged hero's object goes at the end of its frame; the next frame sees the board settled.
  Frames(1);
  return true;
}
