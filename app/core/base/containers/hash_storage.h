// CHashStorage: the lookup table of the importers, with a bucket count fixed when it is made
// (101 for the small maps of a file, 4093 for those of its contours). It has no removal; a key
// added twice keeps both pairs and Find reaches the first. A failed lookup returns the address of
// one shared empty item, which callers compare against and never write through.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// The 32-bit hash of a key: integers and pointers are their own hash, 64-bit keys their low half,
// texts the sum of their bytes taken as signed (so Cyrillic letters add negative values).
template <typename Key>
struct _HashHelper {
  std::uint32_t operator()(const Key& key) const {
    if constexpr (std::is_pointer_v<Key>) {
      return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
    } else {
      return static_cast<std::uint32_t>(static_cast<std::uint64_t>(key));
    }
  }
};

template <>
struct _HashHelper<std::string> {
  std::uint32_t operator()(const std::string& key) const {
    std::int32_t sum = 0;
    for (char c : key)
      sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) +
                                      static_cast<std::uint32_t>(static_cast<signed char>(c)));
    return static_cast<std::uint32_t>(sum);
  }
};

// A hash of texts that spreads keys differing in one character or in their order (FNV-1a), for a
// table of many keys such as cadastral numbers, whose byte sums crowd into a few hundred values.
struct _SpreadTextHash {
  std::uint32_t operator()(const std::string& key) const {
    std::uint32_t hash = 2166136261u;
    for (char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
  }
};

template <typename Item, typename Key, typename Hash = _HashHelper<Key>>
class CHashStorage {
public:
  struct KeyItemPair {
    Key key;
    Item item;
  };

  explicit CHashStorage(std::uint32_t bucketCount) : buckets_(bucketCount > 0 ? bucketCount : 1) {}

  // A pair that cannot be stored for want of memory is lost; the table stays as it was.
  void Add(const Key& key, const Item& item) {
    std::vector<KeyItemPair>& bucket = buckets_[BucketOf(key)];
    try {
      // Grown by doubling: a bucket of many keys is not copied at every one.
      bucket.push_back(KeyItemPair{key, item});
    } catch (const std::bad_alloc&) {
      return;
    }
    if (bucket.size() > 1) ++collisions_;
    ++itemCount_;
  }

  // The item of the first pair of the key, or EmptyItem().
  Item* Find(const Key& key) {
    for (KeyItemPair& pair : buckets_[BucketOf(key)])
      if (pair.key == key) return &pair.item;
    return EmptyItem();
  }

  // The shared item of every failed lookup: default-constructed, never to be changed.
  static Item* EmptyItem() {
    static Item empty{};
    return &empty;
  }

  std::uint32_t BucketOf(const Key& key) const { return Hash{}(key) % static_cast<std::uint32_t>(buckets_.size()); }
  std::uint32_t BucketCount() const { return static_cast<std::uint32_t>(buckets_.size()); }
  std::uint32_t Collisions() const { return collisions_; }
  std::uint32_t ItemCount() const { return itemCount_; }

private:
  std::vector<std::vector<KeyItemPair>> buckets_;
  std::uint32_t collisions_ = 0;
  std::uint32_t itemCount_ = 0;
};
