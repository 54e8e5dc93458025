#include "engine/store/pref_store.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/platform/log.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/text_excerpt.h"
#include "engine/store/wal_checkpointer.h"

namespace engine {
namespace {

// A writer held off by the checkpoint thread's brief restart of the log, or by a tool beside the
// game, polls finely at first (a frame should not sleep a millisecond for a lock held a tenth of
// that), then more coarsely, and gives up after about five seconds.
constexpr int BUSY_FINE_RETRIES = 40;
constexpr auto BUSY_FINE_PAUSE = std::chrono::microseconds(50);
constexpr auto BUSY_COARSE_PAUSE = std::chrono::milliseconds(5);
constexpr int BUSY_RETRIES = BUSY_FINE_RETRIES + 5000 / 5;

int BusyWait(void*, int count) {
  if (count >= BUSY_RETRIES) return 0;
  if (count < BUSY_FINE_RETRIES) {
    std::this_thread::sleep_for(BUSY_FINE_PAUSE);
  } else {
    std::this_thread::sleep_for(BUSY_COARSE_PAUSE);
  }
  return 1;
}

constexpr const char* TYPE_TEXT = "text";
constexpr const char* TYPE_INT = "int";

// WAL lets a second process (a tool beside the game) read while the game writes; NORMAL keeps each
// commit in the log before the call returns, which is what survives a killed process. SQLite's own
// checkpoint would run inside whichever write crossed its threshold: ours run on their own thread.
// Where the platform copies whole files to make them last (a browser's IndexedDB), a rollback
// journal keeps the saves in the one small database file instead, where a log would grow and be
// copied again at every save; a page has no second process to read beside it, nor threads.
constexpr const char* WAL_SQL = "PRAGMA journal_mode=WAL;";
constexpr const char* ROLLBACK_SQL = "PRAGMA journal_mode=DELETE;";
constexpr const char* SETUP_SQL =
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA wal_autocheckpoint=0;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);";
constexpr const char* TABLES_SQL = "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1";
constexpr const char* COLUMNS_SQL = "SELECT name FROM pragma_table_info('prefs')";
constexpr const char* PREFS_TABLE = "prefs";
constexpr const char* PREFS_COLUMNS[] = {"key", "type", "value"};
constexpr std::size_t MAX_LISTED_TABLES = 5;

constexpr const char* SELECT_SQL = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";

// A statement in use for one call: prepared for it and finalized at its end, or one of the store's
// cached statements, then reset and unbound at the end so that it neither keeps a read of the log
// open (which would hold the checkpoints back) nor points at bytes that are gone.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db), owned_(true) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  // Prepares into the slot when it is empty; a failed prepare leaves it empty for the next call.
  Statement(sqlite3* db, sqlite3_stmt*& slot, const char* sql) : db_(db) {
    if (!slot) rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
    stmt_ = slot;
  }
  ~Statement() {
    if (owned_) {
      sqlite3_finalize(stmt_);
    } else if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
  std::string Error() const { return fmt::format("{} ({})", sqlite3_errmsg(db_), rc_); }

  void BindText(int index, std::string_view text) {
    if (!Ok()) return;
    // SQLITE_STATIC: the bytes are the caller's, who outlives this statement's use, and the use
    // ends with the bindings cleared; a save's text is not copied once more.
    rc_ =
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  void BindInt(int index, std::int64_t value) {
    if (!Ok()) return;
    rc_ = sqlite3_bind_int64(stmt_, index, value);
  }
  // Returns true while a row is available; Ok() tells whether it stopped on an error.
  bool Step() {
    if (!Ok()) return false;
    rc_ = sqlite3_step(stmt_);
    return rc_ == SQLITE_ROW;
  }

  std::string_view ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string_view(text, sqlite3_column_bytes(stmt_, column)) : std::string_view();
  }
  std::int64_t ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool owned_ = false;
  int rc_ = SQLITE_OK;
};

struct Row {
  std::string type;
  std::string text;
  std::int64_t number = 0;
};

std::optional<Row> ReadRow(sqlite3* db, sqlite3_stmt*& cached, const std::filesystem::path& file,
                           std::string_view key) {
  if (!db) return std::nullopt;
  Statement st(db, cached, SELECT_SQL);
  st.BindText(1, key);
  if (!st.Step()) {
    if (!st.Ok()) Log::Error("preference store {}: cannot read: {}", file.string(), st.Error());
    return std::nullopt;
  }
  Row row{std::string(st.ColumnText(0)), std::string(st.ColumnText(1)), st.ColumnInt(1)};
  return row;
}

// Runs one writing statement with the key as ?1; the caller binds the rest. Outside an explicit
// transaction SQLite commits the statement before step returns, so a written entry is durable here.
template <typename Bind>
void WriteRow(sqlite3* db, sqlite3_stmt*& cached, const std::filesystem::path& file,
              const char* sql, std::string_view key, Bind bind) {
  std::string error;
  if (!db) {
    error = "the store is not open";
  } else {
    Statement st(db, cached, sql);
    st.BindText(1, key);
    bind(st);
    st.Step();
    if (st.Ok()) {
      PersistentFiles::Changed();
      return;
    }
    error = st.Error();
  }
  std::string text =
      fmt::format("preference store {}: cannot write {}: {}", file.string(), key, error);
  Log::Error("{}", text);
  throw PrefStoreError(text);
}

std::vector<std::string> Names(sqlite3* db, const char* sql, std::string& error) {
  std::vector<std::string> names;
  Statement st(db, sql);
  while (st.Step()) names.emplace_back(st.ColumnText(0));
  if (!st.Ok()) error = st.Error();
  return names;
}

// Empty when the file is a fresh database or one of ours; otherwise what it is instead. The file
// is read only: setting the journal mode or adding our table would alter another program's data.
std::string SchemaProblem(sqlite3* db, bool& fresh) {
  std::string error;
  const std::vector<std::string> tables = Names(db, TABLES_SQL, error);
  if (!error.empty()) return error;
  fresh = tables.empty();
  if (fresh) return "";
  if (std::find(tables.begin(), tables.end(), PREFS_TABLE) == tables.end()) {
    std::string listed;
    for (std::size_t i = 0; i < tables.size() && i < MAX_LISTED_TABLES; ++i) {
      listed += (i ? ", " : "") + TextExcerpt::Cut(tables[i], MAX_LISTED_TABLES * 8);
    }
    if (tables.size() > MAX_LISTED_TABLES) listed += ", ...";
    return fmt::format("it is a database of another program (tables {}), not a preference store",
                       listed);
  }
  const std::vector<std::string> columns = Names(db, COLUMNS_SQL, error);
  if (!error.empty()) return error;
  for (const char* column : PREFS_COLUMNS) {
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
      return fmt::format(
          "its prefs table has no column \"{}\"; it is not a preference store of this game",
          column);
    }
  }
  return "";
}

// "file:" URI of a path, with the characters that URIs give a meaning escaped.
std::string FileUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  return uri;
}

// A WAL database needs its shared-memory file even to be read; in a folder we may not write to,
// none can be made. Without a -wal file every committed page is in the main file, so reading it
// as immutable sees exactly what a normal reader would.
sqlite3* OpenReadOnly(const std::filesystem::path& file, int& rc) {
  sqlite3* db = nullptr;
  rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) return db;
  const int probe =
      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  const int primary = probe & 0xFF;
  std::filesystem::path wal = file;
  wal += "-wal";
  std::error_code ec;
  if ((primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) ||
      std::filesystem::exists(wal, ec)) {
    return db;
  }
  sqlite3_close(db);
  db = nullptr;
  rc = sqlite3_open_v2((FileUri(file) + "?immutable=1").c_str(), &db,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  return db;
}

}  // namespace

PrefStore::PrefStore(std::filesystem::path file, StoreAccess access) : file_(std::move(file)) {
  const bool readOnly = access == StoreAccess::ReadOnly;
  std::error_code ec;
  if (readOnly && !std::filesystem::exists(file_, ec)) {
    // Reading never creates: a folder without a store stays without one.
    problem_ = "there is no preference store " + file_.string();
    return;
  }
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  if (readOnly) {
    db = OpenReadOnly(file_, rc);
  } else {
    rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  std::string problem;
  if (rc == SQLITE_OK) {
    sqlite3_busy_handler(db, BusyWait, nullptr);
    bool fresh = false;
    problem = SchemaProblem(db, fresh);
    if (problem.empty() && !readOnly) {
      const char* journal = PersistentFiles::CopiesWholeFiles() ? ROLLBACK_SQL : WAL_SQL;
      rc = sqlite3_exec(db, journal, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, SETUP_SQL, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) problem = fmt::format("{} ({})", sqlite3_errmsg(db), rc);
    } else if (problem.empty() && fresh) {
      problem = "it holds no preferences table";
    }
  } else {
    problem = fmt::format("{} ({})", db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
  }
  if (!problem.empty()) {
    problem_ = fmt::format("the preference store {} cannot be opened: {}", file_.string(), problem);
    Log::Error("{}", problem_);
    sqlite3_close(db);
    return;
  }
  db_ = db;
  if (!readOnly) StartCheckpoints();
}

PrefStore::~PrefStore() {
  // The thread's connection goes first, so that closing ours, the last, checkpoints the whole log
  // and removes it, as a store closed without a checkpoint thread always did.
  checkpointer_.reset();
  for (sqlite3_stmt* st : {select_, upsert_, delete_}) sqlite3_finalize(st);
  sqlite3_close(db_);
}

void PrefStore::StartCheckpoints() {
  if (PersistentFiles::CopiesWholeFiles()) return;
  checkpointer_ = std::make_unique<WalCheckpointer>(file_);
  if (!checkpointer_->Running()) {
    Log::Warning(
        "preference store {}: no background checkpoints ({}); the log is checkpointed inside "
        "writes",
        file_.string(), checkpointer_->Problem());
    checkpointer_.reset();
  }
  sqlite3_wal_hook(db_, &PrefStore::OnCommit, this);
}

int PrefStore::OnCommit(void* self, sqlite3*, const char* name, int logFrames) {
  static_cast<PrefStore*>(self)->AfterCommit(name, logFrames);
  return SQLITE_OK;
}

// Runs on the writing thread right after each commit, so it only compares counts and, now and
// then, wakes the checkpoint thread.
void PrefStore::AfterCommit(const char* name, int logFrames) {
  if (logFrames < lastLogFrames_) {
    // The log started again from its beginning.
    requestedAt_ = 0;
    writerCheckpointAt_ = FRAME_THREAD_FRAMES;
  }
  lastLogFrames_ = logFrames;
  largestLogFrames_ = std::max(largestLogFrames_, logFrames);
  if (logFrames >= requestedAt_ + CHECKPOINT_FRAMES) {
    requestedAt_ = logFrames;
    if (!checkpointer_) {
      WriterCheckpoint(name);
      return;
    }
    checkpointer_->Request(logFrames >= RESTART_FRAMES);
  }
  if (checkpointer_ && logFrames >= writerCheckpointAt_) {
    writerCheckpointAt_ = logFrames + FRAME_THREAD_FRAMES;
    Log::Warning(
        "preference store {}: the log holds {} pages, the background checkpoints do not keep up "
        "({} of them failed); this write checkpoints it",
        file_.string(), logFrames, checkpointer_->Failures());
    WriterCheckpoint(name);
  }
}

void PrefStore::WriterCheckpoint(const char* name) {
  ++writerCheckpoints_;
  const int rc = sqlite3_wal_checkpoint_v2(db_, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    Log::Error("preference store {}: the log cannot be checkpointed: {} ({})", file_.string(),
               sqlite3_errmsg(db_), rc);
  }
}

PrefStore::WalActivity PrefStore::Wal() const {
  WalActivity wal;
  wal.background = checkpointer_ != nullptr;
  if (checkpointer_) {
    wal.backgroundCheckpoints = checkpointer_->Checkpoints();
    wal.backgroundFailures = checkpointer_->Failures();
    wal.backgroundRestarts = checkpointer_->Restarts();
  }
  wal.writerCheckpoints = writerCheckpoints_;
  wal.largestLogFrames = largestLogFrames_;
  return wal;
}

void PrefStore::WaitForCheckpoints() {
  if (checkpointer_) checkpointer_->WaitUntilIdle();
}

bool PrefStore::HasKey(std::string_view key) const {
  return ReadRow(db_, select_, file_, key).has_value();
}

std::optional<std::string> PrefStore::GetString(std::string_view key) const {
  std::optional<Row> row = ReadRow(db_, select_, file_, key);
  if (!row || row->type != TYPE_TEXT) return std::nullopt;
  return std::move(row->text);
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  return GetString(key).value_or(std::string(fallback));
}

std::optional<std::int32_t> PrefStore::GetInt(std::string_view key) const {
  std::optional<Row> row = ReadRow(db_, select_, file_, key);
  if (!row || row->type != TYPE_INT) return std::nullopt;
  if (row->number < std::numeric_limits<std::int32_t>::min() ||
      row->number > std::numeric_limits<std::int32_t>::max()) {
    Log::Warning("preference store {}: entry {} holds {}, outside the integer range",
                 file_.string(), key, row->number);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(row->number);
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t fallback) const {
  return GetInt(key).value_or(fallback);
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
  WriteRow(db_, upsert_, file_, UPSERT_SQL, key, [&](Statement& st) {
    st.BindText(2, TYPE_TEXT);
    st.BindText(3, value);
  });
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
  WriteRow(db_, upsert_, file_, UPSERT_SQL, key, [&](Statement& st) {
    st.BindText(2, TYPE_INT);
    st.BindInt(3, value);
  });
}

void PrefStore::DeleteKey(std::string_view key) {
  WriteRow(db_, delete_, file_, DELETE_SQL, key, [](Statement&) {});
}

}  // namespace engine
