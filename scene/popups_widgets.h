// The building blocks every popup is made of: full-screen dims, rounded panels with a border,
// ribbons, bold outlined labels and coloured buttons with an icon. Sizes and positions in canvas
// units, positions as offsets of the element's centre from its parent's centre.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_image.h"

class PopupsWidgets {
 public:
  PopupsWidgets() = delete;

  // The popup palette.
  static constexpr engine::Color PANEL{0.16f, 0.19f, 0.33f, 0.97f};
  static constexpr engine::Color PANEL_BORDER{0.98f, 0.82f, 0.36f, 1};
  static constexpr engine::Color INSET{0.09f, 0.11f, 0.2f, 0.9f};
  static constexpr engine::Color GREEN{0.3f, 0.78f, 0.32f, 1};
  static constexpr engine::Color BLUE{0.23f, 0.55f, 0.95f, 1};
  static constexpr engine::Color RED{0.88f, 0.27f, 0.27f, 1};
  static constexpr engine::Color GREY{0.45f, 0.48f, 0.56f, 1};
  static constexpr engine::Color GOLD{1.0f, 0.84f, 0.3f, 1};
  static constexpr engine::Color WHITE{1, 1, 1, 1};
  static constexpr engine::Color OUTLINE{0.1f, 0.08f, 0.16f, 1};

  // An empty UI element.
  static engine::GameObject* Node(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 size, engine::Vector2 position = {0, 0});
  // Fills its parent.
  static engine::GameObject* Fill(const std::string& name, engine::GameObject* parent);
  // A popup's root: fills the screen, inactive, with a dim that takes every press behind it.
  static engine::GameObject* PopupRoot(const std::string& name, engine::GameObject* canvas);
  static engine::UIImage* Image(const std::string& name, engine::GameObject* parent,
                                engine::Vector2 size, engine::Vector2 position, engine::Color color,
                                engine::TexturePtr sprite = nullptr);
  // A rounded panel with a border.
  static engine::UIImage* Panel(const std::string& name, engine::GameObject* parent,
                                engine::Vector2 size, engine::Vector2 position,
                                engine::Color color = PANEL, float cornerRadius = 48,
                                float borderWidth = 8, engine::Color border = PANEL_BORDER);
  // A bold label with an outline, as the game's numbers and titles are drawn.
  static engine::Text* Label(const std::string& name, engine::GameObject* parent,
                             const std::string& text, float fontSize, engine::Vector2 size,
                             engine::Vector2 position, engine::Color color = WHITE);
  // A ribbon title: a coloured band with folded ends and the text on it.
  static engine::Text* Ribbon(const std::string& name, engine::GameObject* parent,
                              const std::string& text, engine::Color color,
                              engine::Vector2 position, float width = 760);
  // A coloured rounded button with an optional icon left of its caption. The caption label is
  // named name + "Text".
  static engine::Button* ColorButton(const std::string& name, engine::GameObject* parent,
                                     engine::Vector2 size, engine::Vector2 position,
                                     engine::Color color, const std::string& caption,
                                     engine::TexturePtr icon = nullptr, float fontSize = 56);
  // The round close button (a cross) for a panel's top-right corner.
  static engine::Button* CloseButton(const std::string& name, engine::GameObject* parent,
                                     engine::Vector2 position);
  // A coin icon and an amount label side by side; returns the label.
  static engine::Text* CoinAmount(const std::string& name, engine::GameObject* parent,
                                  engine::Vector2 position, float fontSize,
                                  const std::string& text = "+0");

  // Generated pictures: a background burst of rays, and the two faces of a switch.
  static engine::TexturePtr RayBurst(engine::Color inner, engine::Color outer, int size = 256);
  static engine::TexturePtr SwitchFace(bool on, int width = 160, int height = 80);
};
