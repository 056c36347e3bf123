#pragma once
// An insertion-ordered map from text keys with the behaviour of a JavaScript Map:
// setting an existing key keeps its position, erasing and setting again appends.
// `insert` puts an entry back at a remembered position, for undo.
// Copies are cheap (copy-on-write), so shallow document views can hold one.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dad {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  OrderedMap() : d_(std::make_shared<Data>()) {}

  std::size_t size() const { return d_->items.size(); }
  bool empty() const { return d_->items.empty(); }
  bool contains(const std::string& key) const { return d_->index.count(key) != 0; }

  const V* find(const std::string& key) const {
    auto it = d_->index.find(key);
    return it == d_->index.end() ? nullptr : &d_->items[it->second].second;
  }

  // Inserts at the end, or replaces the value in place when the key exists.
  void set(const std::string& key, V value) {
    detach();
    auto it = d_->index.find(key);
    if (it != d_->index.end()) {
      d_->items[it->second].second = std::move(value);
      return;
    }
    d_->index.emplace(key, d_->items.size());
    d_->items.emplace_back(key, std::move(value));
  }

  // Where the key stands in the order, or nothing when it is missing.
  std::optional<std::size_t> position(const std::string& key) const {
    auto it = d_->index.find(key);
    if (it == d_->index.end()) return std::nullopt;
    return it->second;
  }

  // Puts the entry at `pos` (past the end appends); an existing key moves there.
  void insert(std::size_t pos, std::string key, V value) {
    erase(key);
    detach();
    pos = std::min(pos, size());
    d_->items.emplace(d_->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(key),
                      std::move(value));
    reindex(pos);
  }

  bool erase(const std::string& key) {
    if (!contains(key)) return false;
    detach();
    auto pos = d_->index.at(key);
    d_->index.erase(key);
    d_->items.erase(d_->items.begin() + static_cast<std::ptrdiff_t>(pos));
    reindex(pos);
    return true;
  }

  // Erases every entry the predicate accepts, in one pass; answers how many went.
  template <class Pred>
  std::size_t eraseIf(Pred pred) {
    std::size_t first = size();
    for (std::size_t i = 0; i < size(); ++i) {
      if (pred(d_->items[i].first, d_->items[i].second)) {
        first = i;
        break;
      }
    }
    if (first == size()) return 0;
    detach();
    auto& items = d_->items;
    std::size_t out = first;
    for (std::size_t i = first; i < items.size(); ++i) {
      if (pred(items[i].first, items[i].second)) continue;
      if (out != i) items[out] = std::move(items[i]);
      ++out;
    }
    std::size_t removed = items.size() - out;
    items.resize(out);
    d_->index.clear();
    reindex(0);
    return removed;
  }

  void clear() {
    if (d_.use_count() > 1) {
      d_ = std::make_shared<Data>();
      return;
    }
    d_->items.clear();
    d_->index.clear();
  }

  const_iterator begin() const { return d_->items.cbegin(); }
  const_iterator end() const { return d_->items.cend(); }

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (const auto& e : d_->items) out.push_back(e.first);
    return out;
  }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    return a.d_ == b.d_ || a.d_->items == b.d_->items;
  }

 private:
  struct Data {
    std::vector<Entry> items;
    std::unordered_map<std::string, std::size_t> index;
  };

  void detach() {
    if (d_.use_count() > 1) d_ = std::make_shared<Data>(*d_);
  }
  void reindex(std::size_t from) {
    for (std::size_t i = from; i < d_->items.size(); ++i) d_->index[d_->items[i].first] = i;
  }

  std::shared_ptr<Data> d_;
};

}  // namespace dad
