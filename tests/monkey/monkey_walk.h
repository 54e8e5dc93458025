// One seeded walk of the monkey through the headless game: each step is one command of scripted
// play (a tap on a control that is showing, a tap anywhere, a drag between cells, a wait), played
// by ScriptRunner through the real pointer input; the game's promises are checked after every
// frame and every broken one is recorded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

class MonkeyWalk {
 public:
  struct Summary {
    int steps = 0;
    int frames = 0;
    int popups = 0;  // end-of-level popups seen
    int levelsWon = 0;
    int highestLevel = 0;             // the level number shown
    std::vector<std::string> broken;  // promises broken, with the step and frame
  };

  MonkeyWalk(std::uint32_t seed, std::filesystem::path dataDir);
  Summary Run(int steps);

 private:
  std::string NextCommand();
  void PlayCommand(const std::string& command);
  void CheckFrame();
  void CheckArmyAfterDrop();
  void Break(const std::string& promise);

  std::mt19937 random_;
  std::filesystem::path dataDir_;
  Summary summary_;
  std::string command_;
  bool popupShown_ = false;
  bool popupWasWin_ = false;
  int levelAtPopup_ = 0;
  int levelBeforeFrame_ = 0;
  int levelChangesSincePopup_ = 0;
};
