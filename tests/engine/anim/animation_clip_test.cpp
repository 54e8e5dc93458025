/*
 * Feeds JSON to the clip reader and to the clip library and checks both what is kept and what is
 * logged. The first test reads a well-formed clip, the second a clip with mistakes in nearly every
 * part, and the third goes through the library's text, file and lookup calls. Bad parts cost only
 * themselves; a clip is refused when it has no name or is not an object.
 */
#include "engine/anim/animation_clip.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip_library.h"
#include "engine/core/transform.h"
#include "engine/platform/log.h"

namespace engine {
namespace {

using nlohmann::json;

TEST(AnimationClipTest, ReadsKeysEventsAndEulerDegrees) {
  const json data = json::parse(R"({
    "name": "swing", "length": 0.8, "loop": true,
    "tracks": [{"node": "arm",
                "position": [[0.4, 1, 2, 3], [0, 0, 0, 0]],
                "rotation": [[0, 0, 90, 0]],
                "scale": [[0, 2]]}],
    "events": [{"time": 0.5, "name": "late"}, {"time": 0.3, "name": "OnAttack"}]
  })");
  const auto clip = AnimationClip::FromJson(data, "test");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "swing");
  EXPECT_FLOAT_EQ(clip->length, 0.8f);
  EXPECT_TRUE(clip->loop);
  ASSERT_EQ(clip->tracks.size(), 1u);
  const NodeTrack& t = clip->tracks[0];
  EXPECT_EQ(t.node, "arm");
  ASSERT_EQ(t.position.size(), 2u);
  EXPECT_FLOAT_EQ(t.position[0].time, 0.0f);  // sorted
  EXPECT_EQ(t.position[1].value, Vector3(1, 2, 3));
  // Keys are written as time, x, y, z in degrees but stored as a rotation, so the angle is
  // converted back and compared with a tolerance.
  const Vector3 e = Transform::ToEuler(t.rotation[0].value);
  EXPECT_NEAR(e.y, 90, 1e-3);
  // A scale key with a single number after the time is uniform: [0, 2] gives 2 on all three axes.
  EXPECT_EQ(t.scale[0].value, Vector3(2));
  ASSERT_EQ(clip->events.size(), 2u);
  // Events are sorted by time too, so the one at 0.3 comes before the one at 0.5 listed ahead of
  // it.
  EXPECT_EQ(clip->events[0].name, "OnAttack");
}

TEST(AnimationClipTest, BadPartsAreLoggedAndLeftOut) {
  LogCapture log;
  const json data = json::parse(R"({
    "name": "broken", "length": "long",
    "tracks": [{"position": [[0, 1, 2, 3]]},
               {"node": "arm", "position": [[0, 1, 2], "x", [0.5, 1, 1, 1]], "rotation": 5}],
    "events": [{"time": 0.2}, {"time": 3, "name": "past"}]
  })");
  const auto clip = AnimationClip::FromJson(data, "broken.json");
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length, 0.0f);
  ASSERT_EQ(clip->tracks.size(), 1u);
  // Of three keys, [0, 1, 2] is one number short and "x" is not a list; only the key at 0.5
  // remains.
  EXPECT_EQ(clip->tracks[0].position.size(), 1u);
  EXPECT_TRUE(clip->tracks[0].rotation.empty());
  // The nameless event is dropped, while "past" is kept although 3 s lies beyond the length of 0:
  // it is only logged.
  EXPECT_EQ(clip->events.size(), 1u);
  EXPECT_TRUE(log.Contains("\"length\" missing or not a number"));
  EXPECT_TRUE(log.Contains("broken.json \"broken\" track 0: no \"node\""));
  EXPECT_TRUE(log.Contains("node \"arm\": key 0 of \"position\""));
  EXPECT_TRUE(log.Contains("\"rotation\" is not a list"));
  EXPECT_TRUE(log.Contains("event 0 needs"));
  EXPECT_TRUE(log.Contains("\"past\" at 3 s lies outside"));

  EXPECT_FALSE(AnimationClip::FromJson(json::parse(R"({"length": 1})"), "x"));
  EXPECT_FALSE(AnimationClip::FromJson(json::array(), "y"));
}

TEST(AnimationClipLibraryTest, ReadsClipListsAndLogsWhatIsMissing) {
  LogCapture log;
  AnimationClipLibrary library;
  // The result counts the clips taken: the 7 is skipped, and "b" counts even without a length.
  EXPECT_EQ(
      library.LoadText(R"({"clips": [{"name": "a", "length": 1}, 7, {"name": "b"}]})", "set.json"),
      2);
  EXPECT_TRUE(library.Find("a"));
  EXPECT_TRUE(library.Find("b"));
  EXPECT_TRUE(log.Contains("set.json clips[1]"));

  EXPECT_EQ(library.LoadText("{not json", "bad.json"), 0);
  EXPECT_TRUE(log.Contains("bad.json is not valid JSON"));
  EXPECT_EQ(library.LoadFile("/nonexistent/dir/clips.json"), 0);
  EXPECT_TRUE(log.Contains("/nonexistent/dir/clips.json cannot be read"));

  EXPECT_FALSE(library.FindOrLog("c", "the state \"Idle\""));
  EXPECT_TRUE(log.Contains("Clip \"c\" missing (wanted by the state \"Idle\")"));
}

}  // namespace
}  // namespace engine
