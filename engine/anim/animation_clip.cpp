/*
 * Turns a JSON clip object into a shared, immutable clip. FromJson settles the name and length
 * first, then reads tracks and events; ReadChannel passes each key array through ReadKey and a
 * converter into typed keys. A bad part is logged and dropped while reading goes on with the next.
 * Normalize runs last, because the rotation spans it works out pair neighbouring keys and so
 * depend on the sorted order.
 */
#include "engine/anim/animation_clip.h"

#include "engine/anim/clip_sampler.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/transform.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

using nlohmann::json;

bool Finite(float v) {
  return std::isfinite(v);
}

// A key is [t, x, y, z]; a scale key may also be [t, s] for a uniform scale.
bool ReadKey(const json& key, bool allowUniform, float& time, Vector3& value) {
  if (!key.is_array()) return false;
  for (const json& n : key) {
    // Checked before any get<float>(), which throws on a value that is not a number.
    if (!n.is_number()) return false;
  }
  if (key.size() == 4) {
    time = key[0].get<float>();
    value = Vector3(key[1].get<float>(), key[2].get<float>(), key[3].get<float>());
  } else if (allowUniform && key.size() == 2) {
    time = key[0].get<float>();
    // One number fills all three axes: [0.5, 2] reads as time 0.5 and scale (2, 2, 2).
    value = Vector3(key[1].get<float>());
  } else {
    return false;
  }
  // Tested after narrowing to float, since a valid JSON number such as 1e39 has no finite float.
  // It also keeps NaN out of the times, which would break the ordering SortByTime relies on.
  return Finite(time) && Finite(value.x) && Finite(value.y) && Finite(value.z);
}

// Appends the channel's good keys to `out` in file order, still unsorted. An absent channel is no
// error and leaves `out` empty. `convert` maps the three numbers read to the key's value type.
template <typename Key, typename Convert>
void ReadChannel(const json& track, const char* channel, bool allowUniform,
                 const std::string& where, std::vector<Key>& out, Convert convert) {
  const auto it = track.find(channel);
  if (it == track.end()) return;
  if (!it->is_array()) {
    Log::Error("Clip {}: \"{}\" is not a list of keys; channel left out", where, channel);
    return;
  }
  for (std::size_t i = 0; i < it->size(); ++i) {
    float time = 0;
    Vector3 value{0};
    if (!ReadKey((*it)[i], allowUniform, time, value)) {
      Log::Error("Clip {}: key {} of \"{}\" is not [time, x, y, z] of finite numbers; key left out",
                 where, i, channel);
      continue;
    }
    out.push_back(Key{time, convert(value)});
  }
}

// Stable, so keys or events of equal time keep their file order.
template <typename Key>
void SortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

// Can be run again after a change to the keys: the spans are rebuilt from nothing. rotationSpans
// stays parallel to `tracks`, and span i of a track joins its rotation keys i and i + 1.
void AnimationClip::Normalize() {
  if (!Finite(length) || length < 0) length = 0;
  for (NodeTrack& track : tracks) {
    SortByTime(track.position);
    SortByTime(track.rotation);
    SortByTime(track.scale);
  }
  SortByTime(events);
  rotationSpans.clear();
  for (const NodeTrack& track : tracks) {
    // Added even for a track with fewer than two rotation keys, so that later tracks keep their
    // index.
    std::vector<RotationSpan>& spans = rotationSpans.emplace_back();
    // Written as i + 1 < size because size - 1 would wrap round on an empty channel.
    for (std::size_t i = 0; i + 1 < track.rotation.size(); ++i)
      spans.push_back(ClipSampler::SpanOf(track.rotation[i].value, track.rotation[i + 1].value));
  }
}

std::shared_ptr<const AnimationClip> AnimationClip::FromJson(const json& data,
                                                             const std::string& where) {
  if (!data.is_object()) {
    Log::Error("Clip {}: not an object; clip left out", where);
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  const auto name = data.find("name");
  if (name == data.end() || !name->is_string() || name->get<std::string>().empty()) {
    Log::Error("Clip {}: no \"name\"; clip left out", where);
    return nullptr;
  }
  clip->name = name->get<std::string>();
  const std::string at = where + " \"" + clip->name + "\"";

  const auto length = data.find("length");
  // The type test has to come first: get<float>() on a string or null would throw instead of
  // reaching the log line.
  if (length != data.end() && length->is_number() && length->get<float>() >= 0 &&
      Finite(length->get<float>())) {
    clip->length = length->get<float>();
  } else {
    Log::Error("Clip {}: \"length\" missing or not a number >= 0; taken as 0", at);
  }
  if (const auto loop = data.find("loop"); loop != data.end()) {
    if (loop->is_boolean()) {
      clip->loop = loop->get<bool>();
    } else {
      Log::Error("Clip {}: \"loop\" is not true or false; taken as false", at);
    }
  }

  if (const auto tracks = data.find("tracks"); tracks != data.end()) {
    if (!tracks->is_array()) {
      Log::Error("Clip {}: \"tracks\" is not a list; no tracks", at);
    } else {
      for (std::size_t i = 0; i < tracks->size(); ++i) {
        const json& t = (*tracks)[i];
        const std::string trackAt = at + " track " + std::to_string(i);
        // contains() guards the lookups after it: on a const json, operator[] with an absent key
        // is undefined behaviour.
        if (!t.is_object() || !t.contains("node") || !t["node"].is_string() ||
            t["node"].get<std::string>().empty()) {
          Log::Error("Clip {}: no \"node\" name; track left out", trackAt);
          continue;
        }
        NodeTrack track;
        track.node = t["node"].get<std::string>();
        const std::string nodeAt = at + " node \"" + track.node + "\"";
        ReadChannel(t, "position", false, nodeAt, track.position, [](Vector3 v) { return v; });
        // The file gives rotations as Euler angles in degrees; they are turned into quaternions
        // here, once, so the spans and later sampling never see angles.
        ReadChannel(t, "rotation", false, nodeAt, track.rotation,
                    [](Vector3 degrees) { return Transform::Euler(degrees); });
        ReadChannel(t, "scale", true, nodeAt, track.scale, [](Vector3 v) { return v; });
        // A skipped track leaves no hole, so positions in clip->tracks may differ from the file's,
        // which the log lines use.
        clip->tracks.push_back(std::move(track));
      }
    }
  }

  if (const auto events = data.find("events"); events != data.end()) {
    if (!events->is_array()) {
      Log::Error("Clip {}: \"events\" is not a list; no events", at);
    } else {
      for (std::size_t i = 0; i < events->size(); ++i) {
        const json& e = (*events)[i];
        if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
            !Finite(e["time"].get<float>()) || !e.contains("name") || !e["name"].is_string() ||
            e["name"].get<std::string>().empty()) {
          Log::Error("Clip {}: event {} needs a numeric \"time\" and a \"name\"; left out", at, i);
          continue;
        }
        AnimationEvent event{e["time"].get<float>(), e["name"].get<std::string>()};
        // Only a warning: the event is still stored. It relies on the length having been read
        // above; with a length taken as 0, an event at 0.5 s lands here.
        if (event.time < 0 || event.time > clip->length) {
          Log::Warning(
              "Clip {}: event \"{}\" at {} s lies outside the clip's 0-{} s; it never fires", at,
              event.name, event.time, clip->length);
        }
        clip->events.push_back(std::move(event));
      }
    }
  }
  clip->Normalize();
  return clip;
}

}  // namespace engine
