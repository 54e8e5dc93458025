/*
 * Reads an animator controller from JSON by feeding an AnimatorControllerBuilder: parameters,
 * states with their hooks, the default state, then transitions, and finally Build. Bad entries are
 * logged with their place in the data and left out, given a fallback or made never to fire, while
 * the load goes on. Null comes back only when the file cannot be read, is not valid JSON or has no
 * object at the top. Hook types come from one table shared by all loads, so a type must be
 * registered before a controller naming it is read.
 */
#include "engine/anim/animator_controller_loader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/animator_controller_builder.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

using nlohmann::json;

// A static inside the function is built on the first call, so the table exists even for a
// registration that runs during static initialisation.
std::map<std::string, AnimatorControllerLoader::BehaviourMaker>& Makers() {
  static std::map<std::string, AnimatorControllerLoader::BehaviourMaker> makers;
  return makers;
}

const std::map<std::string, AnimatorParameterType>& ParameterTypes() {
  static const std::map<std::string, AnimatorParameterType> types{
      {"int", AnimatorParameterType::Int},
      {"bool", AnimatorParameterType::Bool},
      {"float", AnimatorParameterType::Float},
      {"trigger", AnimatorParameterType::Trigger}};
  return types;
}

const std::map<std::string, AnimatorConditionMode>& ConditionModes() {
  static const std::map<std::string, AnimatorConditionMode> modes{
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  return modes;
}

// A missing key and a value that is not a string both read as empty, so callers need one test for
// either.
std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A finite number, or `fallback` (with an error line when the key is there but bad).
float Number(const json& object, const char* key, float fallback, const std::string& at) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  // Finiteness is tested after the conversion to float: 1e300 is a valid JSON number but does not
  // fit a float, so the fallback is used.
  if (!it->is_number() || !std::isfinite(it->get<float>())) {
    Log::Error("Animator controller {}: \"{}\" is not a number; {} used", at, key, fallback);
    return fallback;
  }
  return it->get<float>();
}

void ReadParameters(const json& data, AnimatorControllerBuilder& b, const std::string& at) {
  const auto list = data.find("parameters");
  if (list == data.end()) return;
  if (!list->is_array()) {
    Log::Error("Animator controller {}: \"parameters\" is not a list", at);
    return;
  }
  for (const json& p : *list) {
    // An entry that is not an object yields empty texts and is dropped by the check below, before
    // p.find is reached.
    const std::string name = p.is_object() ? Text(p, "name") : std::string();
    const std::string type = p.is_object() ? Text(p, "type") : std::string();
    const auto t = ParameterTypes().find(type);
    if (name.empty() || t == ParameterTypes().end()) {
      Log::Error(
          "Animator controller {}: a parameter needs a \"name\" and a \"type\" of int, bool, "
          "float or trigger; \"{}\" left out",
          at, name);
      continue;
    }
    float value = 0;
    if (const auto d = p.find("default"); d != p.end()) {
      // Lets a bool parameter be written as true or false; other values must be numbers, which the
      // builder then adjusts to the type.
      value = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : Number(p, "default", 0, at);
    }
    b.AddParameter(name, t->second, value);
  }
}

void ReadBehaviours(const json& state, AnimatorControllerBuilder::StateBuilder& s,
                    const std::string& at) {
  const auto list = state.find("behaviours");
  if (list == state.end()) return;
  if (!list->is_array()) {
    Log::Error("Animator controller {}: \"behaviours\" is not a list", at);
    return;
  }
  for (const json& h : *list) {
    const std::string type = h.is_object() ? Text(h, "type") : std::string();
    const auto maker = Makers().find(type);
    if (maker == Makers().end()) {
      Log::Error("Animator controller {}: state hook type \"{}\" is not known; left out", at, type);
      continue;
    }
    // The maker reads its own fields from the hook's JSON and may throw on a bad one; catching
    // here, inside the loop, costs that one hook and keeps the state and its other hooks.
    try {
      s.AddBehaviour(maker->second(h));
    } catch (const std::exception& e) {
      Log::Error("Animator controller {}: state hook \"{}\" has bad fields ({}); left out", at,
                 type, e.what());
    }
  }
}

void ReadStates(const json& data, const AnimationClipLibrary& clips, AnimatorControllerBuilder& b,
                const std::string& at) {
  const auto list = data.find("states");
  if (list == data.end() || !list->is_array()) {
    // Logged as an error, unlike absent parameters or transitions, because a controller without
    // states cannot animate. Loading still goes on and gives a controller with an empty state
    // list.
    Log::Error("Animator controller {}: \"states\" missing or not a list", at);
    return;
  }
  for (const json& st : *list) {
    const std::string name = st.is_object() ? Text(st, "name") : std::string();
    if (name.empty()) {
      Log::Error("Animator controller {}: a state without a \"name\" left out", at);
      continue;
    }
    const std::string stateAt = at + " state \"" + name + "\"";
    AnimationClipPtr clip;
    const std::string clipName = Text(st, "clip");
    if (!clipName.empty()) {
      clip = clips.FindOrLog(clipName, "animator controller " + stateAt);
    } else {
      Log::Warning("Animator controller {}: no \"clip\"; the state holds the rest pose", stateAt);
    }
    // For a repeated name the builder returned here ignores what follows, so the speed, loop flag
    // and hooks of the second entry are read but not kept.
    auto s = b.AddState(name, clip);
    s.Speed(Number(st, "speed", 1, stateAt));
    // Set only when the data has a true or false; otherwise the optional stays empty and the
    // clip's own loop flag decides.
    if (const auto loop = st.find("loop"); loop != st.end() && loop->is_boolean()) {
      s.Loop(loop->get<bool>());
    }
    ReadBehaviours(st, s, stateAt);
  }
}

void ReadTransitions(const json& data, AnimatorControllerBuilder& b, const std::string& at) {
  const auto list = data.find("transitions");
  if (list == data.end()) return;
  if (!list->is_array()) {
    Log::Error("Animator controller {}: \"transitions\" is not a list", at);
    return;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& t = (*list)[i];
    const std::string to = t.is_object() ? Text(t, "to") : std::string();
    // The number is the position in the JSON list counted from 0, skipped entries included, so it
    // can be looked up directly in the data.
    const std::string tAt = at + " transition " + std::to_string(i);
    if (to.empty()) {
      Log::Error("Animator controller {}: no \"to\" state; left out", tAt);
      continue;
    }
    std::string from = Text(t, "from");
    auto tb =
        (from.empty() || from == "*") ? b.AddAnyStateTransition(to) : b.AddTransition(from, to);
    tb.Duration(Number(t, "duration", 0.1f, tAt));
    // An exitTime of null means none, the same as leaving the key out. A value that is not a
    // number becomes 1, so the transition waits for one full length of its source state instead of
    // losing the wait.
    if (const auto exit = t.find("exitTime"); exit != t.end() && !exit->is_null()) {
      tb.ExitTime(Number(t, "exitTime", 1, tAt));
    }
    if (const auto self = t.find("canTransitionToSelf"); self != t.end() && self->is_boolean()) {
      tb.CanTransitionToSelf(self->get<bool>());
    }
    const auto conditions = t.find("conditions");
    // Conditions are optional, for instance when an exit time alone decides. The settings above
    // are already stored by now, so moving on loses nothing.
    if (conditions == t.end()) continue;
    if (!conditions->is_array()) {
      Log::Error("Animator controller {}: \"conditions\" is not a list; it never fires", tAt);
      // ReadParameters refuses empty names, so "" finds no parameter in Build and the condition
      // cannot hold. Leaving the condition out instead would let the transition fire without the
      // test it was given.
      tb.When("", AnimatorConditionMode::If);
      continue;
    }
    for (const json& c : *conditions) {
      const std::string mode = c.is_object() ? Text(c, "mode") : std::string();
      const auto m = ConditionModes().find(mode);
      if (m == ConditionModes().end()) {
        Log::Error("Animator controller {}: condition mode \"{}\" is not known; it never fires",
                   tAt, mode);
        tb.When("", AnimatorConditionMode::If);  // a missing parameter: never holds
        continue;
      }
      // A missing parameter name arrives as "" and blocks the transition in the same way. The
      // threshold defaults to 0, and the if and ifNot modes have no use for it.
      tb.When(Text(c, "parameter"), m->second, Number(c, "threshold", 0, tAt));
    }
  }
}

}  // namespace

void AnimatorControllerLoader::RegisterBehaviour(const std::string& type, BehaviourMaker maker) {
  // Registering a type again replaces its maker for later loads; controllers already built keep
  // the factories they were given.
  Makers()[type] = std::move(maker);
}

AnimatorControllerPtr AnimatorControllerLoader::LoadFile(const std::filesystem::path& path,
                                                         const AnimationClipLibrary& clips) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Animator controller file {} cannot be read", path.string());
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false turns parse exceptions off: bad text gives a discarded value, tested next, instead
  // of a throw out of the loader.
  const json data = json::parse(text.str(), nullptr, false);
  if (data.is_discarded()) {
    Log::Error("Animator controller file {} is not valid JSON", path.string());
    return nullptr;
  }
  return FromJson(data, clips, path.string());
}

AnimatorControllerPtr AnimatorControllerLoader::FromJson(const json& data,
                                                         const AnimationClipLibrary& clips,
                                                         const std::string& where) {
  if (!data.is_object()) {
    Log::Error("Animator controller {} is not an object", where);
    return nullptr;
  }
  std::string name = Text(data, "name");
  // The source stands in for a missing name, so messages from the builder, which knows just the
  // name, can still be traced to their data.
  if (name.empty()) name = where;
  const std::string at = where + " \"" + name + "\"";
  AnimatorControllerBuilder b(name);
  ReadParameters(data, b, at);
  ReadStates(data, clips, b, at);
  if (const std::string d = Text(data, "defaultState"); !d.empty()) b.SetDefaultState(d);
  ReadTransitions(data, b, at);
  // Names are resolved here, after everything is read, so misspelt states and parameters are
  // reported at this point by the builder and not by the readers above.
  return b.Build();
}

}  // namespace engine
