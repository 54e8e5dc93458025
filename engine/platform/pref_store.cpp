#include "engine/platform/pref_store.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "engine/platform/log.h"
#include "engine/platform/text_excerpt.h"

namespace engine {
namespace {

constexpr int BUSY_TIMEOUT_MS = 5000;
constexpr const char* TYPE_TEXT = "text";
constexpr const char* TYPE_INT = "int";

// WAL lets a second process (a tool beside the game) read while the game writes; NORMAL keeps each
// commit in the log before the call returns, which is what survives a killed process.
constexpr const char* SETUP_SQL =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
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

// One prepared statement, finalized however the call ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
  std::string Error() const { return fmt::format("{} ({})", sqlite3_errmsg(db_), rc_); }

  void BindText(int index, std::string_view text) {
    if (!Ok()) return;
    // SQLITE_TRANSIENT: SQLite copies the bytes, so the view need not outlive the call.
    rc_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT);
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
  int rc_ = SQLITE_OK;
};

struct Row {
  std::string type;
  std::string text;
  std::int64_t number = 0;
};

std::optional<Row> ReadRow(sqlite3* db, const std::filesystem::path& file, std::string_view key) {
  if (!db) return std::nullopt;
  Statement st(db, SELECT_SQL);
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
void WriteRow(sqlite3* db, const std::filesystem::path& file, const char* sql, std::string_view key,
              Bind bind) {
  std::string error;
  if (!db) {
    error = "the store is not open";
  } else {
    Statement st(db, sql);
    st.BindText(1, key);
    bind(st);
    st.Step();
    if (st.Ok()) return;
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
    sqlite3_busy_timeout(db, BUSY_TIMEOUT_MS);
    bool fresh = false;
    problem = SchemaProblem(db, fresh);
    if (problem.empty() && !readOnly) {
      rc = sqlite3_exec(db, SETUP_SQL, nullptr, nullptr, nullptr);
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
}

PrefStore::~PrefStore() {
  sqlite3_close(db_);
}

bool PrefStore::HasKey(std::string_view key) const {
  return ReadRow(db_, file_, key).has_value();
}

std::optional<std::string> PrefStore::GetString(std::string_view key) const {
  std::optional<Row> row = ReadRow(db_, file_, key);
  if (!row || row->type != TYPE_TEXT) return std::nullopt;
  return std::move(row->text);
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
  return GetString(key).value_or(std::string(fallback));
}

std::optional<std::int32_t> PrefStore::GetInt(std::string_view key) const {
  std::optional<Row> row = ReadRow(db_, file_, key);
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
  WriteRow(db_, file_, UPSERT_SQL, key, [&](Statement& st) {
    st.BindText(2, TYPE_TEXT);
    st.BindText(3, value);
  });
}

void PrefStore::SetInt(std::string_view key, std::int32_t value) {
  WriteRow(db_, file_, UPSERT_SQL, key, [&](Statement& st) {
    st.BindText(2, TYPE_INT);
    st.BindInt(3, value);
  });
}

void PrefStore::DeleteKey(std::string_view key) {
  WriteRow(db_, file_, DELETE_SQL, key, [](Statement&) {});
}

}  // namespace engine
