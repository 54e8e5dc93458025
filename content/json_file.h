// Reading a content JSON file with errors that name the file: the one way content assets and
// designers' source files are read.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "content/content_error.h"

class JsonFile {
 public:
  // ContentError when the file is missing, unreadable or not JSON.
  static nlohmann::ordered_json Read(const std::filesystem::path& file);

  // Reads the file and hands it to `parse`; every ContentError comes out naming the file.
  template <typename Parse>
  static auto Load(const std::filesystem::path& file, Parse parse) {
    try {
      return parse(Read(file));
    } catch (const ContentError& e) {
      const std::string text = e.what();
      if (text.find(file.string()) != std::string::npos) throw;
      throw ContentError(file.string() + ": " + text);
    }
  }
};
