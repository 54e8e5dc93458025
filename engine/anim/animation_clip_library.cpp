/*
 * Fills a map of clips keyed by name. LoadFile reads the whole file and hands it to LoadText,
 * which parses it; AddDocument then tells a list from a single clip and passes what FromJson
 * accepts to Add. Failures end in a log line and a count of 0, not an exception.
 */
#include "engine/anim/animation_clip_library.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"

namespace engine {

int AnimationClipLibrary::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Clip file {} cannot be read; its clips are missing", path.string());
    return 0;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), path.string());
}

int AnimationClipLibrary::LoadText(const std::string& text, const std::string& where) {
  // The false turns parse exceptions off; a syntax error yields a discarded value instead.
  nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    Log::Error("Clip file {} is not valid JSON; its clips are missing", where);
    return 0;
  }
  return AddDocument(document, where);
}

int AnimationClipLibrary::AddDocument(const nlohmann::json& document, const std::string& where) {
  // The "clips" key alone decides the form. Anything else is tried as one clip, so a bare
  // top-level array is refused by FromJson.
  if (document.is_object() && document.contains("clips")) {
    const nlohmann::json& list = document["clips"];
    if (!list.is_array()) {
      Log::Error("Clip file {}: \"clips\" is not a list; no clips read", where);
      return 0;
    }
    int added = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (auto clip =
              AnimationClip::FromJson(list[i], where + " clips[" + std::to_string(i) + "]")) {
        Add(std::move(clip));
        // Counts clips read, not names held: two clips named "walk" in one list add 2 here but
        // leave one entry.
        ++added;
      }
    }
    return added;
  }
  if (auto clip = AnimationClip::FromJson(document, where)) {
    Add(std::move(clip));
    return 1;
  }
  return 0;
}

void AnimationClipLibrary::Add(AnimationClipPtr clip) {
  if (!clip) return;
  if (clips_.count(clip->name)) {
    Log::Warning("Clip \"{}\" read again; the later one replaces the earlier", clip->name);
  }
  // Holders of the earlier clip keep it alive through their own shared_ptr; only later lookups get
  // the new one.
  clips_[clip->name] = std::move(clip);
}

AnimationClipPtr AnimationClipLibrary::Find(const std::string& name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

AnimationClipPtr AnimationClipLibrary::FindOrLog(const std::string& name,
                                                 const std::string& requestedBy) const {
  AnimationClipPtr clip = Find(name);
  if (!clip) Log::Error("Clip \"{}\" missing (wanted by {})", name, requestedBy);
  return clip;
}

std::vector<std::string> AnimationClipLibrary::Names() const {
  std::vector<std::string> names;
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace engine
