/*
 * Builds the two reward popups and the bat that flies over the board. The bat is a world object
 * outside the canvas, while its tap target is a canvas element; FollowOnScreen ties them together
 * by projecting the bat's position through the main camera on each update. BatWings animates only
 * the parts below the bat, leaving the bat's own transform to whatever moves it along its path.
 * Both popups put their component on a holder and store in it the popup root and the coin label,
 * and their buttons call back into that component.
 */
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/icon_factory.h"
#include "engine/ui/rect_transform.h"
#include "flow/audio_manager.h"
#include "flow/batty_reward.h"
#include "flow/offline_reward.h"
#include "scene/popups.h"
#include "scene/popups_widgets.h"

namespace {

using W = PopupsWidgets;
using engine::Color;
using engine::GameObject;
using engine::MeshFactory;
using engine::MeshRenderer;
using engine::Vector3;

// The bat's height and depth over the board: above the units' heads, over the middle of the
// player's half, where the fight camera still sees it.
constexpr float BAT_HEIGHT = 3.0f;
constexpr float BAT_DEPTH = 1.8f;
// 14 radians per second is about 2.2 full wing beats each second.
constexpr float FLAP_SPEED = 14.0f;  // radians per second
constexpr float FLAP_ANGLE = 35.0f;  // degrees each way

// Beats the bat's wings while it flies.
class BatWings : public engine::Component {
 public:
  // Update uses all three without a check, so they have to be set before the first one runs.
  // BuildBat sets them before it returns.
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  engine::Transform* body = nullptr;

 protected:
  void Update() override {
    // The sine stays between -1 and 1, so the angle swings from -35 to 35 degrees. The wings get
    // opposite signs because they mirror each other; the same sign would tilt both the same way,
    // like a seesaw.
    const float a = FLAP_ANGLE * std::sin(engine::Time::time() * FLAP_SPEED);
    left->SetLocalEulerAngles({0, 0, a});
    right->SetLocalEulerAngles({0, 0, -a});
    // A gentle bob, so the flight looks alive; local to the body, the tween owns the bat's path.
    body->SetLocalPosition({0, 0.08f * std::sin(engine::Time::time() * FLAP_SPEED * 0.5f), 0});
  }
};

// Keeps the bat's tap target over the bat on screen.
class FollowOnScreen : public engine::Component {
 public:
  engine::GameObject* target = nullptr;

 protected:
  void Update() override {
    engine::Camera* camera = engine::Camera::main();
    auto* rect = GetComponent<engine::RectTransform>();
    // With no camera, rect or target the element keeps its last place for this frame.
    if (!camera || !rect || !target) return;
    const engine::Vector2 screen(static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height()));
    // Two steps: from the world to screen pixels, then from pixels to canvas units. The second
    // uses the fit of the canvas the element belongs to, or the default fit when it has none, so
    // the target stays on the bat at any window size.
    const Vector3 p = camera->WorldToScreenPoint(target->transform().position(), screen);
    engine::Canvas* canvas = rect->canvas();
    const engine::CanvasFit fit = canvas ? canvas->Fit() : engine::Canvas::DefaultFit();
    rect->SetPivotCanvasPosition(fit.ToCanvas({p.x, p.y}));
  }
};

// Position and scale are relative to the parent, so a part moves with the pivot or body it hangs
// from.
GameObject* Piece(const char* name, GameObject* parent, engine::MeshPtr mesh, Color color,
                  Vector3 position, Vector3 scale = {1, 1, 1}) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform().SetLocalPosition(position);
  object->transform().SetLocalScale(scale);
  object->AddComponent<MeshRenderer>(std::move(mesh), color);
  return object;
}

GameObject* BuildBat() {
  const Color fur{0.26f, 0.18f, 0.34f, 1};
  const Color wing{0.38f, 0.22f, 0.48f, 1};
  // Created without a parent, because it flies in the world and not on the canvas. Everything
  // visible hangs from batBody one level below, so the bob of the body and the flight of the bat
  // add up without overwriting each other.
  GameObject* bat = GameObject::Create("battyGO");
  bat->transform().SetPosition({BattyReward::FLIGHT_START_X, BAT_HEIGHT, BAT_DEPTH});
  GameObject* body = GameObject::Create("batBody", bat);
  Piece("batTorso", body, MeshFactory::Sphere(0.3f, 16, 12), fur, {0, 0, 0}, {1, 0.9f, 0.85f});
  Piece("batHead", body, MeshFactory::Sphere(0.22f, 16, 12), fur, {0, 0.3f, -0.05f});
  // Side is -1 for the left and 1 for the right, and mirrors each offset. The left ear sits at
  // -0.12 turned by 15 degrees, the right one at 0.12 turned by -15, so both lean outward.
  for (float side : {-1.0f, 1.0f}) {
    GameObject* ear = Piece(side < 0 ? "batEarL" : "batEarR", body,
                            MeshFactory::Cone(0.08f, 0.2f, 10), fur, {side * 0.12f, 0.5f, -0.05f});
    ear->transform().SetLocalEulerAngles({0, 0, -side * 15});
    // The eye's centre is about 0.21 from the centre of the head, just inside its radius of 0.22,
    // so roughly half of each eye stands out of the fur.
    Piece(side < 0 ? "batEyeL" : "batEyeR", body, MeshFactory::Sphere(0.055f, 10, 8),
          {1.0f, 0.86f, 0.2f, 1}, {side * 0.085f, 0.34f, -0.24f});
  }
  // Each wing hangs from a shoulder pivot so it beats about the body.
  auto* wings = bat->AddComponent<BatWings>();
  wings->body = &body->transform();
  for (float side : {-1.0f, 1.0f}) {
    GameObject* pivot = GameObject::Create(side < 0 ? "batWingL" : "batWingR", body);
    pivot->transform().SetLocalPosition({side * 0.22f, 0.05f, 0});
    // The membrane starts 0.02 from the pivot and reaches 0.64. The tip is centred at 0.72 and
    // begins at about 0.57, so the two overlap and no gap opens between them.
    Piece("membrane", pivot, MeshFactory::Box({0.62f, 0.04f, 0.42f}), wing, {side * 0.33f, 0, 0});
    Piece("tip", pivot, MeshFactory::Box({0.3f, 0.04f, 0.26f}), wing, {side * 0.72f, 0.06f, 0.04f})
        ->transform()
        .SetLocalEulerAngles({0, 0, side * 12});
    (side < 0 ? wings->left : wings->right) = &pivot->transform();
  }
  bat->SetActive(false);
  return bat;
}

}  // namespace

OfflineReward* Popups::BuildOffline(GameObject* canvas) {
  GameObject* holder = W::Fill("OfflineReward", canvas);
  auto* offline = holder->AddComponent<OfflineReward>();
  GameObject* root = W::PopupRoot("offlinePopup", holder);
  offline->popup = root;

  GameObject* panel = &W::Panel("offlinePanel", root, {900, 980}, {0, 20})->gameObject();
  W::Ribbon("offlineTitle", panel, "WELCOME BACK!", {0.3f, 0.6f, 0.98f, 1}, {0, 480}, 800);
  W::Label("offlineInfo", panel, "Your heroes earned while you were away", 42, {800, 80}, {0, 280},
           {0.82f, 0.86f, 1, 1});
  // The glow is larger than the coin and shares its centre. It has to be made first to lie behind
  // the coin and show as a halo.
  W::Image("offlineCoinGlow", panel, {300, 300}, {0, 110}, {1, 0.9f, 0.4f, 0.25f},
           engine::IconFactory::Circle());
  W::Image("offlineCoinIcon", panel, {200, 200}, {0, 110}, W::WHITE, engine::IconFactory::Coin());
  offline->coin = W::Label("offlineCoin", panel, "+0", 100, {760, 130}, {0, -60}, W::GOLD);

  engine::Button* video = W::ColorButton("offlineVideoBtn", panel, {680, 160}, {0, -205}, W::GREEN,
                                         "CLAIM x3", engine::IconFactory::Video());
  video->AddListener([offline] {
    AudioManager::PlayClick();
    offline->ShowVideo();
  });
  engine::Button* claim = W::ColorButton("offlineClaimBtn", panel, {440, 120}, {0, -375}, W::BLUE,
                                         "CLAIM", nullptr, 50);
  claim->AddListener([offline] {
    AudioManager::PlayClick();
    offline->Claim();
  });
  return offline;
}

BattyReward* Popups::BuildBatty(GameObject* canvas) {
  GameObject* holder = W::Fill("BattyReward", canvas);
  auto* batty = holder->AddComponent<BattyReward>();
  // The bat must exist before the tap target below, which takes it as the object to follow.
  batty->battyGO = BuildBat();

  // The tap target: a glowing ring round the bat, so the player sees it can be tapped.
  GameObject* tap = W::Node("battyClickButton", holder, {230, 230}, {0, 0});
  auto* glow = tap->AddComponent<engine::UIImage>(Color{1, 0.9f, 0.45f, 0.22f},
                                                  engine::IconFactory::Circle());
  glow->raycastTarget = true;
  tap->AddComponent<engine::Button>()->AddListener([batty] { batty->Show(); });
  // The position given to the tap target at its creation doesn't matter, as this component moves
  // it over the bat whenever it updates.
  tap->AddComponent<FollowOnScreen>()->target = batty->battyGO;
  // Hidden at the start, just like the bat. The two are separate objects in separate trees, so
  // both have to be switched on and off.
  tap->SetActive(false);
  batty->battyClickButton = tap;

  // Made after the tap target under the same holder, so the popup is drawn over the ring.
  GameObject* root = W::PopupRoot("battyPopup", holder);
  batty->popup = root;
  GameObject* panel = &W::Panel("battyPanel", root, {880, 860}, {0, 40})->gameObject();
  W::Ribbon("battyTitle", panel, "BAT BONUS!", {0.66f, 0.4f, 0.92f, 1}, {0, 420}, 760);
  W::Label("battyInfo", panel, "You caught the bat! Watch a video for", 42, {800, 80}, {0, 270},
           {0.82f, 0.86f, 1, 1});
  W::Image("battyCoinIcon", panel, {190, 190}, {0, 110}, W::WHITE, engine::IconFactory::Coin());
  batty->coin = W::Label("battyCoin", panel, "+0", 100, {760, 130}, {0, -60}, W::GOLD);
  engine::Button* video = W::ColorButton("battyVideoBtn", panel, {620, 160}, {0, -230}, W::GREEN,
                                         "GET IT", engine::IconFactory::Video());
  video->AddListener([batty] {
    AudioManager::PlayClick();
    batty->ShowVideo();
  });
  // Leaves the popup without starting the video.
  W::CloseButton("battyCloseBtn", panel, {400, 390})->AddListener([batty] {
    AudioManager::PlayClick();
    batty->Hide();
  });
  return batty;
}
