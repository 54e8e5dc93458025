#include "tests/crash/save_writer.h"

#include <unistd.h>

#include <string>

#include "board/cell.h"
#include "engine/platform/platform.h"

UserData SaveWriter::Profile(std::int64_t version) {
  UserData p;
  p.lastLogin = version;
  p.coin = version * 7919 % 1'000'000'007;
  p.level = static_cast<std::int32_t>(version % 97);
  p.adsCount = static_cast<std::int32_t>(version % 13);
  p.removedAds = version % 5 == 0;
  // Up to the whole half (5 columns x 4 rows), so the text's length changes from save to save.
  const std::int64_t units = version % 21;
  for (std::int64_t i = 0; i < units; ++i) {
    MonsterIngameData unit;
    unit.type = (version + i) % 2 == 0 ? MonsterType::Melee : MonsterType::Ranged;
    unit.level = static_cast<std::int32_t>((version * 31 + i) % 12);
    unit.xzPos = {static_cast<std::int32_t>(i % 5) - 2, static_cast<std::int32_t>(i / 5)};
    p.units.push_back(unit);
  }
  return p;
}

int SaveWriter::Run(const std::filesystem::path& dataDir, std::int64_t first, std::int64_t count) {
  engine::Platform::SetDataPath(dataDir);
  for (std::int64_t v = first; v < first + count; ++v) {
    Profile(v).Save();
    const std::string ack = std::to_string(v) + "\n";
    // One write of a few bytes to a pipe is atomic: the reader sees whole lines only.
    if (::write(STDOUT_FILENO, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) {
      return 1;
    }
  }
  return 0;
}
