// The chained hash table with narrow or wide string keys, and Forge's form
// that keeps a data value with each key (the name indexes of the tree and of
// the check). Keys hash as the wrapping sum of their character codes times
// 21; narrow characters count as signed bytes.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace forge {

class CKxStringHashTable {
 public:
  enum KeyWidth : int { kNarrow = 1, kWide = 2 };

  virtual ~CKxStringHashTable() = default;
  // Empties the table and sets its bucket count (at least 1) and whether
  // an existing key refuses a second entry.
  void Init(int buckets, bool rejectDuplicates);
  void Empty();
  int Count() const { return count_; }
  int BucketCount() const { return static_cast<int>(buckets_.size()); }

  uint32_t BucketOf(const char *key) const;
  uint32_t BucketOf(const char16_t *key) const;

  // Adds an entry (at the head of its bucket); 0 for a null key or, in a
  // table that rejects duplicates, a key already present.
  int Insert(const char *key) { return Add(Key(key)) != nullptr ? 1 : 0; }
  int Insert(const char16_t *key) { return Add(Key(key)) != nullptr ? 1 : 0; }
  bool Contains(const char *key) const { return Find(Key(key)) != nullptr; }
  bool Contains(const char16_t *key) const { return Find(Key(key)) != nullptr; }
  // Lowers the use count of the first matching entry, removing it at zero;
  // 0 when there is none.
  int Remove(const char *key) { return Drop(Key(key)); }
  int Remove(const char16_t *key) { return Drop(Key(key)); }

 protected:
  struct Entry {
    std::string narrow;
    std::u16string wide;
    int width = kNarrow;
    int useCount = 0;
    uint64_t data = 0;
  };
  struct KeyRef {
    const char *narrow = nullptr;
    const char16_t *wide = nullptr;
  };
  static KeyRef Key(const char *key) { return KeyRef{key, nullptr}; }
  static KeyRef Key(const char16_t *key) { return KeyRef{nullptr, key}; }

  Entry *Add(KeyRef key);
  const Entry *Find(KeyRef key) const;
  int Drop(KeyRef key);
  // As Drop, for the first matching entry that holds data.
  int DropData(KeyRef key, uint64_t data);

 private:
  uint32_t BucketOf(KeyRef key) const;
  static bool Matches(const Entry &entry, KeyRef key);

  std::vector<std::list<Entry>> buckets_ = std::vector<std::list<Entry>>(1);
  bool rejectDuplicates_ = false;
  int count_ = 0;
};

class CKxStringHashTableEx : public CKxStringHashTable {
 public:
  // Adds an entry for the narrow key holding data; 0 when it cannot be
  // added. With duplicates allowed the latest entry is found first.
  int SetAt(const char *key, uint64_t data);
  // The data of the first entry of the key; false when there is none.
  bool Lookup(const char *key, uint64_t *data) const;
  int RemoveKey(const char *key) { return Remove(key); }
  // Removes the first entry of the key that holds data; 0 when none.
  int RemoveKeyData(const char *key, uint64_t data);
};

}  // namespace forge
