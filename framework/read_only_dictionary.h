// A read-only view of a dictionary its owner keeps changing: reads pass straight through, so the
// owner's changes show; every write fails with a NotSupportedError.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/not_supported_error.h"

template <typename TKey, typename TValue, typename TMap = std::map<TKey, TValue>>
class ReadOnlyDictionary {
 public:
  using value_type = typename TMap::value_type;
  using const_iterator = typename TMap::const_iterator;

  // What the indexer hands out: reads as the value, refuses assignment like every other write.
  class Item {
   public:
    operator const TValue&() const { return value_; }
    const TValue& Get() const { return value_; }
    Item& operator=(const TValue&) { Refuse(); }

   private:
    friend class ReadOnlyDictionary;
    explicit Item(const TValue& value) : value_(value) {}
    const TValue& value_;
  };

  explicit ReadOnlyDictionary(const TMap& dictionary) : dictionary(dictionary) {}

  bool ContainsKey(const TKey& key) const { return dictionary.find(key) != dictionary.end(); }
  bool TryGetValue(const TKey& key, TValue& value) const {
    const auto it = dictionary.find(key);
    if (it == dictionary.end()) return false;
    value = it->second;
    return true;
  }
  // A missing key raises std::out_of_range, as a lookup in the wrapped dictionary would.
  Item operator[](const TKey& key) const { return Item(dictionary.at(key)); }
  std::vector<TKey> Keys() const {
    std::vector<TKey> keys;
    keys.reserve(dictionary.size());
    for (const auto& entry : dictionary) keys.push_back(entry.first);
    return keys;
  }
  std::vector<TValue> Values() const {
    std::vector<TValue> values;
    values.reserve(dictionary.size());
    for (const auto& entry : dictionary) values.push_back(entry.second);
    return values;
  }
  std::size_t Count() const { return dictionary.size(); }
  bool Contains(const value_type& item) const {
    const auto it = dictionary.find(item.first);
    return it != dictionary.end() && it->second == item.second;
  }
  // Copies every entry into `array` from `arrayIndex` on; refuses when they would not fit.
  template <typename TPair>
  void CopyTo(std::span<TPair> array, std::size_t arrayIndex) const {
    if (arrayIndex > array.size() || array.size() - arrayIndex < dictionary.size()) {
      throw std::out_of_range("The destination array is too small for the dictionary's entries");
    }
    for (const auto& entry : dictionary) array[arrayIndex++] = TPair(entry.first, entry.second);
  }
  const_iterator begin() const { return dictionary.begin(); }
  const_iterator end() const { return dictionary.end(); }

  bool IsReadOnly() const { return true; }

  void Add(const TKey&, const TValue&) { Refuse(); }
  void Add(const value_type&) { Refuse(); }
  bool Remove(const TKey&) { Refuse(); }
  bool Remove(const value_type&) { Refuse(); }
  void Clear() { Refuse(); }

 private:
  [[noreturn]] static void Refuse() { throw NotSupportedError("This dictionary is read-only"); }

  const TMap& dictionary;
};
