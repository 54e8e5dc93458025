/*
 * Reads a whole file as raw bytes and parses it with member order kept; a failed open and a JSON
 * exception both become a ContentError containing the path, so Load passes them on unchanged.
 */
#include "content/json_file.h"

#include <fstream>
#include <sstream>

#include "content/content_error.h"
#include "engine/platform/bounded_json.h"

nlohmann::ordered_json JsonFile::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError("cannot open " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return engine::BoundedJson::Parse<nlohmann::ordered_json>(text.str());
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file.string() + " is not valid JSON: " + e.what());
  }
}
