// The profile save as the game makes it when the coins change (record -> JSON -> cipher -> store,
// on a real SQLite file), beside a bare SQLite upsert of the same bytes into an equal table of a
// second file. Both are timed one by one, interleaved, so they share the disk's and the cache's
// mood; the percentiles and their ratio come out as counters.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/store/pref_store.h"
#include "persistence/local_data.h"
#include "persistence/user_data.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A mid-game army: most of the board's half taken.
constexpr int UNITS = 14;
// The bare table keeps its log short the way the store does, outside the timed calls.
constexpr int RAW_CHECKPOINT_EVERY = 1000;

UserData MidGameProfile() {
  UserData p;
  p.coin = 1'234'567;
  p.level = 37;
  p.adsCount = 4;
  p.lastLogin = 638'400'000'000'000'000;
  for (int i = 0; i < UNITS; ++i) {
    p.units.push_back(
        {i % 2 ? MonsterType::Ranged : MonsterType::Melee, i % 9, {i % 5 - 2, i / 5}});
  }
  return p;
}

double Percentile(std::vector<double> us, double q) {
  if (us.empty()) return 0;
  const auto k = static_cast<std::size_t>(q * static_cast<double>(us.size() - 1));
  std::nth_element(us.begin(), us.begin() + static_cast<std::ptrdiff_t>(k), us.end());
  return us[k];
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The same table and pragmas as the store, one statement prepared once, the bytes bound in place.
class RawUpsert {
 public:
  explicit RawUpsert(const fs::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                 "value);",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) "
                       "DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert_, nullptr);
  }
  ~RawUpsert() {
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
  }
  bool Ok() const { return upsert_ != nullptr; }

  bool Put(const std::string& key, const std::string& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, "text", 4, SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
  }
  void Checkpoint() { sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, 0, 0); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// state.range(0): milliseconds between saves, as the game spaces them (0: back to back).
void BM_ProfileSaveVersusRawUpsert(benchmark::State& state) {
  const auto pause = std::chrono::milliseconds(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("mf_save_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::Log::SetConsole(false);
  engine::Platform::SetDataPath(dir);
  Kandor::LocalData::ResetForTests();
  UserData::ResetForTests();
  const std::string key = Kandor::LocalData::GetKey("UserData");
  std::vector<double> save, raw;
  engine::PrefStore::WalActivity wal;
  {
    RawUpsert bare(dir / "raw.sqlite3");
    if (!bare.Ok()) state.SkipWithError("the bare table cannot be made");
    UserData profile = MidGameProfile();
    profile.Save();  // the first save creates the row; the game's saves update it
    std::string stored = engine::PrefStore::OfDataFolder().GetString(key, "");
    bare.Put(key, stored);
    save.reserve(1 << 20);
    raw.reserve(1 << 20);
    const auto timedSave = [&] {
      profile.coin += 25;
      const Clock::time_point start = Clock::now();
      profile.Save();
      save.push_back(MicrosSince(start));
    };
    // The bytes the store was given by the save before: the same length and shape.
    const auto timedRaw = [&] {
      const Clock::time_point start = Clock::now();
      if (!bare.Put(key, stored)) state.SkipWithError("the bare upsert failed");
      raw.push_back(MicrosSince(start));
    };
    for (auto _ : state) {
      // Whichever runs first after a pause finds the caches cold: they take turns.
      if (save.size() % 2 == 0) {
        timedSave();
        timedRaw();
      } else {
        timedRaw();
        timedSave();
      }
      state.PauseTiming();
      stored = engine::PrefStore::OfDataFolder().GetString(key, "");
      if (raw.size() % RAW_CHECKPOINT_EVERY == 0) bare.Checkpoint();
      std::this_thread::sleep_for(pause);
      state.ResumeTiming();
    }
    engine::PrefStore::OfDataFolder().WaitForCheckpoints();
    wal = engine::PrefStore::OfDataFolder().Wal();
  }
  state.counters["save_p50_us"] = Percentile(save, 0.50);
  state.counters["save_p99_us"] = Percentile(save, 0.99);
  state.counters["raw_p50_us"] = Percentile(raw, 0.50);
  state.counters["raw_p99_us"] = Percentile(raw, 0.99);
  state.counters["ratio_p50"] = Percentile(save, 0.50) / std::max(Percentile(raw, 0.50), 1e-9);
  state.counters["ratio_p99"] = Percentile(save, 0.99) / std::max(Percentile(raw, 0.99), 1e-9);
  state.counters["save_max_us"] = *std::max_element(save.begin(), save.end());
  // Rare stalls: a save held off by the log's restart, or either write waiting on the disk.
  const auto overOneMs = [](const std::vector<double>& us) {
    return static_cast<double>(
        std::count_if(us.begin(), us.end(), [](double t) { return t > 1e3; }));
  };
  state.counters["save_over_1ms"] = overOneMs(save);
  state.counters["raw_over_1ms"] = overOneMs(raw);
  state.counters["raw_max_us"] = *std::max_element(raw.begin(), raw.end());
  // Checkpoints by the store's own thread, and those that ran inside a save (none is the goal).
  state.counters["wal_checkpoints_background"] = static_cast<double>(wal.backgroundCheckpoints);
  state.counters["wal_restarts_background"] = static_cast<double>(wal.backgroundRestarts);
  state.counters["wal_checkpoints_in_save"] = static_cast<double>(wal.writerCheckpoints);
  state.counters["wal_largest_pages"] = wal.largestLogFrames;

  engine::Platform::SetDataPath(fs::temp_directory_path());
  fs::remove_all(dir);
}
// Back to back: the worst case for the log, which then only starts again when the checkpoint
// thread holds the saves off for a moment. Spaced like a game's saves (a few a frame at most),
// every checkpoint finishes between two saves and the log starts again by itself.
BENCHMARK(BM_ProfileSaveVersusRawUpsert)->Arg(0)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileSaveVersusRawUpsert)->Arg(4)->Iterations(2500)->Unit(benchmark::kMicrosecond);

}  // namespace
