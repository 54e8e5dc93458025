// The game's state as JSON for scripted play's dump command: clock, level, stage, coins, every unit
// on the board, the popups open and the toast on screen.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class StateDump {
 public:
  StateDump() = delete;

  // The popups and panels listed under "open" when active.
  static constexpr const char* POPUP_NAMES[] = {
      "endGamePopup", "offlinePopup", "battyPopup",      "newUnitPopup",
      "cardPopup",    "settingPopup", "adRewardedPanel", "adInterstitialPanel"};

  static nlohmann::ordered_json Capture();
  // False with the reason when the file cannot be written.
  static bool Write(const std::filesystem::path& file, std::string& error);
};
