/*
 * Feeds pointer events through a running world and checks which UI objects they reach. Raycasts
 * list the targets under a point from the top down; a click needs press and release to resolve to
 * the same button. The fixture supplies one canvas, and its helpers take positions in canvas units
 * from the centre and turn them into pixels. Injected events take effect only when a frame runs,
 * so the tests choose whether press and release share a frame.
 */
#include "engine/ui/event_system.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

class EventSystemTest : public ::testing::Test {
 protected:
  // Half the size used for 1080 by 1920 canvas units, so one unit is half a pixel and mixing up
  // the two spaces shows. The size is global, so the destructor sets it back for the tests that
  // follow.
  EventSystemTest() { Screen::SetSize(540, 960); }
  ~EventSystemTest() override { Screen::SetSize(1080, 1920); }

  // The image makes the panel a raycast target; a bare RectTransform would not show up in the
  // lists.
  GameObject* Panel(const char* name, GameObject* parent, Vector2 size, Vector2 position) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    o->AddComponent<UIImage>();
    return o;
  }
  // The listener keeps the raw clicks pointer, so the counter has to outlive every frame that can
  // click the button.
  Button* ButtonAt(const char* name, Vector2 position, int* clicks) {
    GameObject* o = Panel(name, canvas, {200, 100}, position);
    auto* button = o->AddComponent<Button>();
    button->AddListener([clicks] { ++*clicks; });
    return button;
  }
  // Canvas units from the canvas centre to screen pixels.
  Vector2 Screen(Vector2 fromCentre) const {
    return canvasComponent->Fit().ToScreen(Vector2(540, 960) + fromCentre);
  }
  std::vector<std::string> NamesAt(Vector2 fromCentre) const {
    std::vector<std::string> names;
    for (GameObject* o : EventSystem::RaycastAll(Screen(fromCentre))) names.push_back(o->name());
    return names;
  }
  // Runs its own frame, so a Press followed by a Release spans two frames.
  void Press(Vector2 fromCentre) {
    Input::InjectDown(Screen(fromCentre));
    world.Frame(0.016);
  }
  void Release(Vector2 fromCentre) {
    Input::InjectUp(Screen(fromCentre));
    world.Frame(0.016);
  }

  // Members are destroyed in reverse order, so the log capture outlives the world; the world in
  // turn has to exist before the canvas is created in it.
  LogCapture log;
  World world;
  GameObject* canvas = GameObject::Create("Canvas");
  Canvas* canvasComponent = canvas->AddComponent<Canvas>();
};

TEST_F(EventSystemTest, RaycastListsTargetsTopmostFirstAndSkipsHiddenAndNonTargets) {
  GameObject* back = Panel("back", canvas, {600, 600}, {0, 0});
  GameObject* child = Panel("child", back, {200, 200}, {0, 0});
  GameObject* label = GameObject::Create("label", child);
  label->AddComponent<RectTransform>()->Stretch();
  label->AddComponent<Text>("12");  // texts take no raycasts by default
  GameObject* front = Panel("front", canvas, {100, 100}, {0, 0});
  GameObject* hidden = Panel("hidden", canvas, {100, 100}, {0, 0});
  hidden->SetActive(false);
  GameObject* ghost = Panel("ghost", canvas, {100, 100}, {0, 0});
  ghost->GetComponent<UIImage>()->raycastTarget = false;

  // Later siblings lie above earlier ones and children above their parent. The label, the inactive
  // panel and the ghost are left out.
  EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"front", "child", "back"}));
  // 80 is outside front's half width of 50 but inside child's 100.
  EXPECT_EQ(NamesAt({80, 0}), (std::vector<std::string>{"child", "back"}));
  EXPECT_EQ(NamesAt({250, 250}), (std::vector<std::string>{"back"}));
  EXPECT_TRUE(NamesAt({400, 0}).empty());
  front->SetAsFirstSibling();
  // As first sibling, front now lies below back and everything in back.
  EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"child", "back", "front"}));
  back->SetActive(false);
  // Deactivating back takes its child out as well.
  EXPECT_EQ(NamesAt({0, 0}), (std::vector<std::string>{"front"}));

  // A later canvas with a higher sorting order lies above the first one.
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>()->sortingOrder = 5;
  Panel("popup", overlay, {100, 100}, {0, 0});
  EXPECT_EQ(NamesAt({0, 0}).front(), "popup");
  EXPECT_TRUE(EventSystem::IsPointerOverUI(Screen({0, 0})));
  EXPECT_FALSE(EventSystem::IsPointerOverUI(Screen({400, 400})));
}

TEST_F(EventSystemTest, ClickOnlyWhenPressAndReleaseLandOnTheSameButton) {
  int meleeClicks = 0, rangedClicks = 0;
  ButtonAt("meleeBtn", {-200, 0}, &meleeClicks);
  ButtonAt("rangedBtn", {200, 0}, &rangedClicks);
  struct Case {
    const char* what;
    Vector2 press, release;
    int melee, ranged;
  } cases[] = {
      {"tap on melee", {-200, 0}, {-190, 10}, 1, 0},
      {"slide from melee to ranged", {-200, 0}, {200, 0}, 0, 0},
      {"press beside, release on ranged", {0, 300}, {200, 0}, 0, 0},
      {"slide off melee and back", {-200, 0}, {-200, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    meleeClicks = rangedClicks = 0;
    Press(c.press);
    // This case presses and releases at the same point, so the move in between is what sets it
    // apart from a plain tap.
    if (std::string(c.what) == "slide off melee and back") {
      Input::InjectMove(Screen({0, 400}));
      world.Frame(0.016);
      // Leaving the button drops the pressed look, yet coming back before the release still
      // clicks.
      EXPECT_FALSE(EventSystem::ButtonAt(Screen(c.press))->IsPressed()) << c.what;
    }
    Release(c.release);
    EXPECT_EQ(meleeClicks, c.melee) << c.what;
    EXPECT_EQ(rangedClicks, c.ranged) << c.what;
  }
}

TEST_F(EventSystemTest, PressAndReleaseInOneFrameStillClicks) {
  int clicks = 0;
  ButtonAt("startFightBtn", {0, 0}, &clicks);
  // Both events are handled in order within one frame; looking only at the held state at the end
  // of the frame would miss the tap.
  Input::InjectDown(Screen({0, 0}));
  Input::InjectUp(Screen({0, 0}));
  world.Frame(0.016);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, TheFirstCanvasShownHandlesATapOnceWhateverTheCanvasesAfterIt) {
  GameObject* overlay = GameObject::Create("Overlay");
  overlay->AddComponent<Canvas>();
  int clicks = 0;
  Panel("okBtn", overlay, {200, 100}, {0, 0})->AddComponent<Button>()->AddListener([&clicks] {
    ++clicks;
  });
  // With both canvases shown, the tap must not be handled once per canvas; with the first hidden,
  // the other has to take over. Either way the count is 1.
  for (const bool firstShown : {true, false}) {
    canvas->SetActive(firstShown);
    clicks = 0;
    Input::InjectDown(Screen({0, 0}));
    Input::InjectUp(Screen({0, 0}));
    world.Frame(0.016);
    EXPECT_EQ(clicks, 1) << firstShown;
  }
}

TEST_F(EventSystemTest, PressedLookWhileHeldAndNoClickWhenNotInteractableOrCovered) {
  int clicks = 0;
  Button* button = ButtonAt("meleeBtn", {0, 0}, &clicks);
  Press({0, 0});
  EXPECT_TRUE(button->IsPressed());
  Release({0, 0});
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 1);

  // Not interactable means neither the pressed look nor a click.
  button->interactable = false;
  Press({0, 0});
  EXPECT_FALSE(button->IsPressed());
  Release({0, 0});
  EXPECT_EQ(clicks, 1);
  button->interactable = true;

  // A panel above it takes the press.
  GameObject* cover = Panel("settingPopup", canvas, {400, 400}, {0, 0});
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 1);
  cover->SetActive(false);

  // An icon on the button presses the button.
  Panel("meleeCoinIcon", &button->gameObject(), {50, 50}, {0, 0});
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(clicks, 2);

  // Hidden between press and release: no click, and none later either.
  Press({0, 0});
  button->gameObject().SetActive(false);
  Release({0, 0});
  button->gameObject().SetActive(true);
  // The earlier press must have been dropped: a release over the button after a press elsewhere
  // counts for nothing.
  Press({300, 300});
  Release({0, 0});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ListenersCanBeRemovedOneByOneOrAllAndAThrowingOneIsContained) {
  GameObject* o = Panel("buyMaxMeleeButton", canvas, {200, 100}, {0, 0});
  auto* button = o->AddComponent<Button>();
  std::vector<std::string> calls;
  const int first = button->AddListener([&] { calls.push_back("first"); });
  button->AddListener([&] { throw std::runtime_error("shop refresh failed"); });
  const int third = button->AddListener([&] {
    calls.push_back("third");
    // A handler replacing the handlers during the click does not cut the click short.
    button->RemoveAllListeners();
    button->AddListener([&] { calls.push_back("replacement"); });
  });
  EXPECT_NE(first, third);
  EXPECT_TRUE(button->RemoveListener(first));
  // Removal reports whether the id was still registered, so a second try and an unknown id both
  // give false.
  EXPECT_FALSE(button->RemoveListener(first));
  EXPECT_FALSE(button->RemoveListener(999));

  Press({0, 0});
  Release({0, 0});
  // The replacement was added during this click and is not called until the next one. The throwing
  // listener did not stop the third.
  EXPECT_EQ(calls, (std::vector<std::string>{"third"}));
  EXPECT_TRUE(log.Contains("shop refresh failed"));
  EXPECT_EQ(button->ListenerCount(), 1);

  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(calls, (std::vector<std::string>{"third", "replacement"}));
  button->RemoveAllListeners();
  Press({0, 0});
  Release({0, 0});
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(EventSystemTest, DestroyedButtonBetweenPressAndReleaseIsForgotten) {
  int clicks = 0;
  Button* button = ButtonAt("newUnitCloseBtn", {0, 0}, &clicks);
  Press({0, 0});
  Destroy(&button->gameObject());
  // Lets the destruction take effect while the press is still open, so the release must not reach
  // the dead button.
  world.Frame(0.016);
  Release({0, 0});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(EventSystem::RaycastAll(Screen({0, 0})).empty());
}

}  // namespace
}  // namespace engine
