// The main screen's HUD for a portrait phone: the top bar (coins, level, settings, hero collection,
// free coins, the fight speed), the bottom bar (the two buy buttons, the two buy-max buttons, the
// fight button), the tutorial's hand and drag hint, and the toast. Every object is named after the
// UIManager field that refers to it, since scripts and tests find them by name.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/math.h"

class UIManager;

class Hud {
 public:
  Hud() = delete;

  static constexpr engine::Color MELEE_COLOR{0.96f, 0.55f, 0.16f, 1};
  static constexpr engine::Color RANGED_COLOR{0.2f, 0.6f, 0.96f, 1};
  static constexpr engine::Color FIGHT_COLOR{0.9f, 0.2f, 0.24f, 1};
  static constexpr engine::Color REWARD_COLOR{0.3f, 0.78f, 0.32f, 1};
  static constexpr engine::Color ROUND_BUTTON_COLOR{0.27f, 0.36f, 0.62f, 1};
  static constexpr engine::Color SPEED_COLOR{0.55f, 0.3f, 0.85f, 1};
  static constexpr engine::Color BAR_COLOR{0.1f, 0.12f, 0.22f, 0.55f};

  static constexpr float TOP_BAR_HEIGHT = 300.0f;
  static constexpr float BOTTOM_BAR_HEIGHT = 470.0f;
  // The buy-max tiles, in the bottom bar's units from its centre: at the canvas's edges beside the
  // player's back rows, the only room the board leaves free on every screen shape.
  static constexpr engine::Vector2 BUY_MAX_SIZE{120.0f, 180.0f};
  static constexpr float BUY_MAX_X = 475.0f;
  static constexpr float BUY_MAX_Y = 425.0f;

  // Builds the HUD under the canvas, fills the manager's fields and binds the buttons the scene
  // owns (buy, fight, free coins). The settings and collection buttons are returned unbound: their
  // popups are built later.
  struct Built {
    engine::GameObject* settingsBtn = nullptr;
    engine::GameObject* collectionBtn = nullptr;
  };
  static Built Build(engine::GameObject* canvas, UIManager& ui);

  // The canvas point (origin bottom-left, y up) where the drag hint sits: between the two front
  // row cells the tutorial's merge joins.
  static engine::Vector2 DragHintPosition();
};
