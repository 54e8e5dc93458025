/*
 * Wraps maps in a read-only view and checks both sides of that contract. Reads go through to the
 * owner's map, so later edits by the owner show up without building a new view. Writes through the
 * view throw NotSupportedError and leave the owner as it was. The view is built on the owner,
 * which therefore stays alive for the whole of each test.
 */
#include "framework/read_only_dictionary.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Map = std::map<std::string, int>;

TEST(ReadOnlyDictionaryTest, ReadsPassThroughAndShowTheOwnersChanges) {
  Map owner{{"a", 1}, {"b", 2}};
  const ReadOnlyDictionary<std::string, int> view(owner);

  EXPECT_TRUE(view.IsReadOnly());
  EXPECT_TRUE(view.ContainsKey("a"));
  EXPECT_FALSE(view.ContainsKey("z"));
  int value = 0;
  EXPECT_TRUE(view.TryGetValue("b", value));
  EXPECT_EQ(value, 2);
  EXPECT_FALSE(view.TryGetValue("z", value));
  // A failed lookup leaves the out parameter alone, so the 2 from the previous hit is still there.
  EXPECT_EQ(value, 2);
  // The cast reads the value out of the indexer's result; the write test assigns to such a result
  // and expects the error instead.
  EXPECT_EQ(static_cast<int>(view["a"]), 1);
  EXPECT_THROW(view["z"], std::out_of_range);
  EXPECT_TRUE(view.Contains({"a", 1}));
  EXPECT_FALSE(view.Contains({"a", 2}));

  owner["c"] = 3;
  owner.erase("a");
  EXPECT_EQ(view.Count(), 2u);
  // The order comes from std::map, which sorts by key.
  EXPECT_EQ(view.Keys(), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(view.Values(), (std::vector<int>{2, 3}));
  std::vector<std::pair<std::string, int>> seen(view.begin(), view.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"b", 2}, {"c", 3}}));
}

TEST(ReadOnlyDictionaryTest, CopyToFillsFromTheIndexAndRefusesTooSmallArrays) {
  const Map owner{{"a", 1}, {"b", 2}};
  const ReadOnlyDictionary<std::string, int> view(owner);
  std::vector<std::pair<std::string, int>> array(3);
  view.CopyTo(std::span(array), 1);
  EXPECT_EQ(array[1], (std::pair<std::string, int>{"a", 1}));
  EXPECT_EQ(array[2], (std::pair<std::string, int>{"b", 2}));
  // Two entries need two slots: index 2 of 3 leaves one, and index 4 already lies past the end.
  EXPECT_THROW(view.CopyTo(std::span(array), 2), std::out_of_range);
  EXPECT_THROW(view.CopyTo(std::span(array), 4), std::out_of_range);
}

TEST(ReadOnlyDictionaryTest, EveryWriteFailsAndChangesNothing) {
  std::unordered_map<int, std::string> owner{{1, "one"}};
  ReadOnlyDictionary<int, std::string, std::unordered_map<int, std::string>> view(owner);
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"Add", [&] { view.Add(2, "two"); }}, {"Add pair", [&] { view.Add({2, "two"}); }},
      {"Remove", [&] { view.Remove(1); }},  {"Remove pair", [&] { view.Remove({1, "one"}); }},
      {"Clear", [&] { view.Clear(); }},     {"indexer", [&] { view[1] = "uno"; }},
  };
  // ADD_FAILURE records the miss and carries on, so one write that slips through does not hide the
  // rest.
  for (const auto& [name, write] : writes) {
    try {
      write();
      ADD_FAILURE() << name << " did not fail";
    } catch (const NotSupportedError& e) {
      EXPECT_STREQ(e.what(), "This dictionary is read-only") << name;
    }
  }
  EXPECT_EQ(owner, (std::unordered_map<int, std::string>{{1, "one"}}));
}

}  // namespace
