/*
 * Builds the settings panel with its three switches and the notice about a saved game. SettingRow
 * makes one labelled switch and returns its toggle, which BuildSettings stores in the SettingPopup
 * component. Both popups follow the same pattern: a component on a holder, a popup root below it
 * that the component keeps, and a button that asks the component to hide.
 */
#include <string>

#include "engine/ui/icon_factory.h"
#include "flow/saved_game_notice.h"
#include "flow/setting_popup.h"
#include "framework/swap_image_toggle.h"
#include "scene/popups.h"
#include "scene/popups_widgets.h"

namespace {

using W = PopupsWidgets;
using engine::GameObject;

// The label covers -320 to 80 and the switch 130 to 330 within a row 720 wide, so a longer caption
// has 50 units to spare before it meets the switch.
Kandor::SwapImageToggle* SettingRow(const std::string& toggleName, GameObject* parent,
                                    const std::string& caption, float y) {
  auto* row = W::Image(toggleName + "Row", parent, {720, 150}, {0, y}, W::INSET);
  row->cornerRadius = 36;
  engine::Text* label =
      W::Label(toggleName + "Label", &row->gameObject(), caption, 56, {400, 100}, {-120, 0});
  label->alignment = engine::TextAnchor::MiddleLeft;

  GameObject* object = W::Node(toggleName, &row->gameObject(), {200, 100}, {230, 0});
  // The image gets no picture here. The toggle on the same object holds the two faces, one for on
  // and one for off.
  object->AddComponent<engine::UIImage>();
  object->AddComponent<engine::Button>();
  auto* toggle = object->AddComponent<Kandor::SwapImageToggle>();
  toggle->onImage = W::SwitchFace(true);
  toggle->offImage = W::SwitchFace(false);
  return toggle;
}

}  // namespace

SettingPopup* Popups::BuildSettings(GameObject* canvas) {
  GameObject* holder = W::Fill("SettingPopup", canvas);
  auto* settings = holder->AddComponent<SettingPopup>();
  GameObject* root = W::PopupRoot("settingPopup", holder);
  settings->popup = root;

  GameObject* group = &W::Panel("toggleGroup", root, {860, 920}, {0, 120})->gameObject();
  settings->toggleGroup = &group->transform();
  W::Ribbon("settingTitle", group, "SETTINGS", {0.3f, 0.6f, 0.98f, 1}, {0, 450}, 700);
  // The rows are 180 apart and 150 high, which leaves 30 between them. A fourth row at the same
  // step would be centred at -330, where the close button is.
  settings->vibrationToggle = SettingRow("vibrationToggle", group, "VIBRATION", 210);
  settings->soundToggle = SettingRow("soundToggle", group, "SOUND", 30);
  settings->musicToggle = SettingRow("musicToggle", group, "MUSIC", -150);
  W::ColorButton("settingCloseBtn", group, {440, 130}, {0, -340}, W::BLUE, "CLOSE", nullptr, 54)
      ->AddListener([settings] { settings->HidePopup(); });
  return settings;
}

SavedGameNotice* Popups::BuildSavedGameNotice(GameObject* canvas) {
  GameObject* holder = W::Fill("SavedGameNotice", canvas);
  auto* notice = holder->AddComponent<SavedGameNotice>();
  GameObject* root = W::PopupRoot("savedGamePanel", holder);
  notice->popup = root;
  GameObject* panel = &W::Panel("savedGameBox", root, {900, 760}, {0, 60})->gameObject();
  // Kept apart from the root: the root holds the whole popup, this only the box with the text.
  notice->panel = panel;
  W::Ribbon("savedGameTitle", panel, SavedGameNotice::TITLE, {0.92f, 0.42f, 0.3f, 1}, {0, 360},
            800);
  engine::Text* message = W::Label("savedGameText", panel, SavedGameNotice::MESSAGE, 48, {780, 340},
                                   {0, 60}, {0.9f, 0.92f, 1, 1});
  // Lets the message break into lines within its 780 wide box instead of running out of it.
  message->wrap = true;
  W::ColorButton("savedGameOkBtn", panel, {440, 130}, {0, -260}, W::BLUE, "OK", nullptr, 54)
      ->AddListener([notice] { notice->Hide(); });
  return notice;
}
