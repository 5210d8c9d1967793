#pragma once
// The map of the player record. Enumeration follows insertion order; replacing a
// value keeps its place; a removed entry frees its place and the next new key
// takes the most recently freed place (last freed, first reused). Item tie-breaks
// and save files rely on this order.
//
// It also keeps the change counter and the bucket count that the save format
// carries for each map, grown the way the file's reader expects.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hollowfen {

namespace ordered_map_detail {
// Smallest prime >= n from the table the save format's dictionaries grow along.
int32_t NextCapacity(int32_t n);
}  // namespace ordered_map_detail

template <typename K, typename V, typename Hash = std::hash<K>> class OrderedMap {
 public:
  using value_type = std::pair<K, V>;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  bool contains(const K& key) const { return index_.count(key) != 0; }

  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &places_[it->second]->second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &places_[it->second]->second;
  }

  // Stores value under key: an existing key keeps its place.
  void set(const K& key, V value) {
    ++version_;
    auto it = index_.find(key);
    if (it != index_.end()) {
      places_[it->second]->second = std::move(value);
      return;
    }
    std::size_t place;
    if (!free_.empty()) {
      place = free_.back();
      free_.pop_back();
      places_[place].emplace(key, std::move(value));
    } else {
      if (static_cast<int32_t>(places_.size()) >= capacity_) Grow();
      place = places_.size();
      places_.emplace_back(std::in_place, key, std::move(value));
    }
    index_.emplace(key, place);
    ++count_;
  }

  bool erase(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    ++version_;
    places_[it->second].reset();
    free_.push_back(it->second);
    index_.erase(it);
    --count_;
    return true;
  }

  void clear() {
    if (count_ > 0 || !places_.empty()) ++version_;
    places_.clear();
    free_.clear();
    index_.clear();
    count_ = 0;
  }

  // Walks entries in enumeration order. fn(const K&, V&).
  template <typename Fn> void for_each(Fn&& fn) {
    for (auto& p : places_)
      if (p) fn(static_cast<const K&>(p->first), p->second);
  }
  template <typename Fn> void for_each(Fn&& fn) const {
    for (const auto& p : places_)
      if (p) fn(p->first, p->second);
  }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(count_);
    for (const auto& p : places_)
      if (p) out.push_back(p->first);
    return out;
  }

  // Save-format bookkeeping: the change counter and the bucket count (0 for a map
  // that never held an entry).
  int32_t version() const { return version_; }
  int32_t capacity() const { return capacity_; }
  // A map read from a file starts from the stored bucket count, as the file's
  // own reader does, before its pairs are added.
  void reserve_from_file(int32_t hash_size) {
    if (hash_size > 0 && places_.empty()) capacity_ = ordered_map_detail::NextCapacity(hash_size);
  }
  void set_version(int32_t v) { version_ = v; }

 private:
  void Grow() {
    capacity_ = capacity_ == 0 ? ordered_map_detail::NextCapacity(0) : ordered_map_detail::NextCapacity(2 * capacity_);
  }

  std::vector<std::optional<value_type>> places_;
  std::vector<std::size_t> free_;
  std::unordered_map<K, std::size_t, Hash> index_;
  std::size_t count_ = 0;
  int32_t version_ = 0;
  int32_t capacity_ = 0;
};

struct EnumHash {
  template <typename E> std::size_t operator()(E e) const { return std::hash<int32_t>()(static_cast<int32_t>(e)); }
};

}  // namespace hollowfen
