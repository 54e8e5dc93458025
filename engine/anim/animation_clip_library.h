// A set of clips by name, read from the JSON files of assets/anim/. A file holds one clip object
// or {"clips": [ ... ]}. Unreadable files and bad clips are logged and skipped.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class AnimationClipLibrary {
 public:
  // Adds every clip of the file; returns how many were added.
  int LoadFile(const std::filesystem::path& path);
  // Adds the clips of text that holds such a document; `where` names it in log lines.
  int LoadText(const std::string& text, const std::string& where);
  // A clip of a name already held replaces it (with a warning).
  void Add(AnimationClipPtr clip);

  // nullptr when absent; FindOrLog writes an error naming the clip and `requestedBy`.
  AnimationClipPtr Find(const std::string& name) const;
  AnimationClipPtr FindOrLog(const std::string& name, const std::string& requestedBy) const;
  std::vector<std::string> Names() const;
  bool empty() const { return clips_.empty(); }

 private:
  int AddDocument(const nlohmann::json& document, const std::string& where);
  std::map<std::string, AnimationClipPtr> clips_;
};

}  // namespace engine
