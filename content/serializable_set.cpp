/*
 * Reads and writes the melee and ranged stat sheets in two JSON forms. The plain form holds hp and
 * damage as ordinary numbers; the stored form holds the raw encryptedValue of each, while level is
 * a plain integer in both. Reading goes from the named array to its rows to their members,
 * building a place text on the way so that errors say where they arose. Load accepts the stored
 * form only.
 */
#include "content/serializable_set.h"

#include <string>

#include "content/content_error.h"
#include "content/encrypted_type_json_converter.h"
#include "content/json_file.h"

namespace {

using Json = nlohmann::ordered_json;

// Place("MeleeDatas", 2, "hp") gives MeleeDatas[2].hp; an empty member stops at the row,
// MeleeDatas[2].
std::string Place(std::string_view name, std::size_t index, std::string_view member) {
  return std::string(name) + "[" + std::to_string(index) + "]" +
         (member.empty() ? "" : "." + std::string(member));
}

// The result refers into row, so the parsed JSON must outlive it.
const Json& Member(const Json& row, std::string_view member, const std::string& where) {
  if (!row.is_object()) throw ContentError(where + ": a row must be an object");
  auto it = row.find(member);
  if (it == row.end())
    throw ContentError(where + ": the member " + std::string(member) + " is missing");
  return *it;
}

// Read returns an EncryptedInt, which converts back to a plain integer on return.
std::int32_t ReadLevel(const Json& row, const std::string& where) {
  const Json& level = Member(row, "level", where);
  try {
    // The level is a plain integer; the converter's integer rules still apply.
    return Tabulo::EncryptedTypeJsonConverter::Read<Tabulo::EncryptedInt>(level);
  } catch (const ContentError& e) {
    throw ContentError(where + ".level: " + e.what());
  }
}

// For numbers in plain form: the converter builds the encrypted type from the value itself, unlike
// ReadStored, which takes the number as already encrypted.
template <typename T>
T ReadPlain(const Json& row, std::string_view member, const std::string& where) {
  try {
    return Tabulo::EncryptedTypeJsonConverter::Read<T>(Member(row, member, where));
  } catch (const ContentError& e) {
    throw ContentError(where + "." + std::string(member) + ": " + e.what());
  }
}

template <typename T>
T ReadStored(const Json& row, std::string_view member, const std::string& where) {
  const Json& field = Member(row, member, where);
  const std::string at = where + "." + std::string(member);
  // The checks run from the outside in, as contains and operator[] are only meaningful once field
  // is known to be an object.
  if (!field.is_object() || !field.contains("encryptedValue") ||
      !field["encryptedValue"].is_number_integer()) {
    throw ContentError(at + ": expected {\"encryptedValue\": <integer>}");
  }
  using Stored = decltype(T{}.encryptedValue);
  // The number is read through an encrypted type of matching width only to get the converter's
  // integer and range rules. The cast takes the same number out again, and FromStored receives it
  // as the stored value, so it isn't encrypted a second time.
  try {
    // The stored form has the same width as the type's stored field.
    auto stored = Tabulo::EncryptedTypeJsonConverter::Read<
        std::conditional_t<sizeof(Stored) == 4, Tabulo::EncryptedInt, Tabulo::EncryptedLong>>(
        field["encryptedValue"]);
    return T::FromStored(static_cast<Stored>(stored));
  } catch (const ContentError& e) {
    throw ContentError(at + ".encryptedValue: " + e.what());
  }
}

// Looks up a sheet by name. An empty array is accepted and gives a sheet without rows; a missing
// one is an error.
const Json& Array(const Json& json, std::string_view name) {
  if (!json.is_object()) throw ContentError("a sheet set must be a JSON object");
  auto it = json.find(name);
  if (it == json.end() || !it->is_array()) {
    throw ContentError("the sheet set has no array " + std::string(name));
  }
  return *it;
}

template <typename Row>
std::vector<Row> RowsFromStored(const Json& array, std::string_view name) {
  std::vector<Row> rows;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string where = Place(name, i, "");
    // The order in which these arguments are evaluated is not fixed by C++, so a row with several
    // bad members may report any one of them.
    rows.emplace_back(ReadLevel(array[i], where),
                      ReadStored<Tabulo::EncryptedLong>(array[i], "hp", where),
                      ReadStored<Tabulo::EncryptedInt>(array[i], "damage", where));
  }
  return rows;
}

// Copies the encryptedValue fields out as they are, without decrypting, so RowsFromStored gets
// back the same stored numbers.
template <typename Row>
Json RowsToStored(const std::vector<Row>& rows) {
  Json array = Json::array();
  for (const Row& row : rows) {
    array.push_back({{"level", row.level},
                     {"hp", {{"encryptedValue", row.hp.encryptedValue}}},
                     {"damage", {{"encryptedValue", row.damage.encryptedValue}}}});
  }
  return array;
}

}  // namespace

template <typename Row>
std::vector<Row> SerializableSet::RowsFromPlain(const Json& array, std::string_view name) {
  // Callers can pass JSON that did not come through Array, so the type is checked here as well.
  if (!array.is_array()) throw ContentError(std::string(name) + " must be an array");
  std::vector<Row> rows;
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string where = Place(name, i, "");
    rows.emplace_back(ReadLevel(array[i], where),
                      ReadPlain<Tabulo::EncryptedLong>(array[i], "hp", where),
                      ReadPlain<Tabulo::EncryptedInt>(array[i], "damage", where));
  }
  return rows;
}

template <typename Row>
Json SerializableSet::RowsToPlain(const std::vector<Row>& rows) {
  // An explicit array, so that a sheet without rows becomes [] and not null, which the readers
  // refuse.
  Json array = Json::array();
  for (const Row& row : rows) {
    // hp and damage go in as their encrypted types, whose JSON conversion writes the plain number.
    array.push_back({{"level", row.level}, {"hp", row.hp}, {"damage", row.damage}});
  }
  return array;
}

// The template bodies are in this source file, so other files can link only against the row types
// instantiated here. A new kind of row needs its own pair of lines.
template std::vector<MeleeDataSheet> SerializableSet::RowsFromPlain(const Json&, std::string_view);
template std::vector<RangedDataSheet> SerializableSet::RowsFromPlain(const Json&, std::string_view);
template Json SerializableSet::RowsToPlain(const std::vector<MeleeDataSheet>&);
template Json SerializableSet::RowsToPlain(const std::vector<RangedDataSheet>&);

SerializableSet SerializableSet::FromPlainJson(const Json& json) {
  // A braced list is evaluated from left to right, so the melee sheet is read first and its error
  // hides any in the ranged sheet.
  return {RowsFromPlain<MeleeDataSheet>(Array(json, MeleeDataSheet::SHEET_NAME),
                                        MeleeDataSheet::SHEET_NAME),
          RowsFromPlain<RangedDataSheet>(Array(json, RangedDataSheet::SHEET_NAME),
                                         RangedDataSheet::SHEET_NAME)};
}

Json SerializableSet::ToPlainJson() const {
  return {{MeleeDataSheet::SHEET_NAME, RowsToPlain(MeleeDatas)},
          {RangedDataSheet::SHEET_NAME, RowsToPlain(RangedDatas)}};
}

SerializableSet SerializableSet::FromStoredJson(const Json& json) {
  return {RowsFromStored<MeleeDataSheet>(Array(json, MeleeDataSheet::SHEET_NAME),
                                         MeleeDataSheet::SHEET_NAME),
          RowsFromStored<RangedDataSheet>(Array(json, RangedDataSheet::SHEET_NAME),
                                          RangedDataSheet::SHEET_NAME)};
}

// The member names are the SHEET_NAME constants that FromStoredJson looks up, so renaming one
// changes reading and writing together but orphans existing files.
Json SerializableSet::ToStoredJson() const {
  return {{MeleeDataSheet::SHEET_NAME, RowsToStored(MeleeDatas)},
          {RangedDataSheet::SHEET_NAME, RowsToStored(RangedDatas)}};
}

// A file in plain form fails here, because its hp is a number where ReadStored expects an object.
SerializableSet SerializableSet::Load(const std::filesystem::path& file) {
  return JsonFile::Load(file,
                        [](const nlohmann::ordered_json& json) { return FromStoredJson(json); });
}
