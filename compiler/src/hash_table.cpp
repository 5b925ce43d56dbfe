// Chained hash tables: the compiler keeps the names of each module's nodes in one.
#include "hash_table.h"

namespace anvil {

// Implements the chained table and its text-keyed subclass. The base class does the bucket and
// link work and calls virtual hooks to hash, compare, fill, release and free entries. Insert and
// Remove both start from the bucket that Find or HashKey computes, and Init must have succeeded
// first, because with zero buckets every key is refused. The subclass counts references, and an
// entry is unlinked and deleted once its last reference is released.
CKxHashTable::~CKxHashTable() = default;

// Works once per table: a second call or a count of zero returns false. The bucket count stays
// fixed afterwards, so chains grow with the number of entries.
bool CKxHashTable::Init(uint32_t bucketCount, bool unique) {
  if (bucketCount_ != 0 || bucketCount == 0) return false;
  buckets_.assign(bucketCount, nullptr);
  bucketCount_ = bucketCount;
  unique_ = unique;
  return true;
}

uint32_t CKxHashTable::Count() const {
  uint32_t n = 0;
  for (Entry *e : buckets_)
    for (; e; e = e->next) ++n;
  return n;
}

// True means the key could be hashed, not that it was found; callers must test the entry for null.
// The bucket is filled in either case, which lets Insert reuse it.
bool CKxHashTable::Find(const void *key, int keyKind, uint32_t *bucket, Entry **entry) const {
  *entry = nullptr;
  if (!HashKey(key, keyKind, bucket) || *bucket >= bucketCount_) return false;
  for (Entry *e = buckets_[*bucket]; e; e = e->next) {
    bool equal = false;
    if (Equals(key, keyKind, *bucket, e, &equal) && equal) {
      *entry = e;
      break;
    }
  }
  return true;
}

bool CKxHashTable::Insert(const void *key, int keyKind, Entry **out) {
  uint32_t bucket = 0;
  if (unique_) {
    Entry *found = nullptr;
    // In a unique table a duplicate key is refused, and the existing entry is left untouched.
    if (!Find(key, keyKind, &bucket, &found) || found) return false;
  } else if (!HashKey(key, keyKind, &bucket) || bucket >= bucketCount_) {
    return false;
  }
  Entry *e = AllocEntry();
  if (!InitEntry(key, keyKind, bucket, e, true)) {
    FreeEntry(e);
    return false;
  }
  // New entries go to the head of the chain, so with duplicate keys Find returns the latest one.
  e->next = buckets_[bucket];
  if (e->next) e->next->previous = e;
  buckets_[bucket] = e;
  if (out) *out = e;
  return true;
}

void CKxHashTable::Unlink(uint32_t bucket, Entry *e) {
  if (e->previous) {
    e->previous->next = e->next;
  } else {
    // No previous entry means this is the head of the chain, so the bucket must be the entry's
    // own.
    buckets_[bucket] = e->next;
  }
  if (e->next) e->next->previous = e->previous;
  e->next = e->previous = nullptr;
}

bool CKxHashTable::Remove(const void *key, int keyKind) {
  // Removal by key is refused when keys may repeat.
  if (!unique_) return false;
  uint32_t bucket = 0;
  Entry *e = nullptr;
  if (!Find(key, keyKind, &bucket, &e) || !e) return false;
  bool last = false;
  Release(e, &last);
  if (!last) return true;
  Unlink(bucket, e);
  FreeEntry(e);
  return true;
}

void CKxHashTable::Clear() {
  for (uint32_t b = 0; b < bucketCount_; ++b) {
    Entry *e = buckets_[b];
    while (e) {
      // Read before the entry is unlinked and freed, since both destroy the link.
      Entry *next = e->next;
      bool last = false;
      Release(e, &last);
      if (last) {
        Unlink(b, e);
        FreeEntry(e);
      }
      e = next;
    }
  }
}

// Sums 21 times each character, so "ab" gives 21 * (97 + 98) = 4095, and "ba" gives the same. The
// cast to signed char makes bytes above 127 count as negative on every platform.
uint32_t CKxStringHashTable::HashText(const char *text) {
  uint32_t sum = 0;
  for (const char *p = text; *p; ++p)
    sum += 21u * static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
  return sum;
}

uint32_t CKxStringHashTable::HashText(const char16_t *text) {
  uint32_t sum = 0;
  for (const char16_t *p = text; *p; ++p) sum += 21u * static_cast<uint32_t>(*p);
  return sum;
}

bool CKxStringHashTable::Equals(const void *key, int keyKind, uint32_t, const Entry *e, bool *equal) const {
  const auto *s = static_cast<const StringEntry *>(e);
  *equal = false;
  // Callers number the key kinds 1 and 2 while entries store 0 and 1. An 8-bit key never equals a
  // 16-bit one, even with the same letters.
  if (keyKind == 1 && s->keyKind == 0) *equal = s->key8 == static_cast<const char *>(key);
  if (keyKind == 2 && s->keyKind == 1) *equal = s->key16 == static_cast<const char16_t *>(key);
  return true;
}

bool CKxStringHashTable::InitEntry(const void *key, int keyKind, uint32_t, Entry *e, bool isNew) {
  auto *s = static_cast<StringEntry *>(e);
  if (isNew) {
    if (keyKind == 1) {
      s->key8 = static_cast<const char *>(key);
      s->keyKind = 0;
    } else if (keyKind == 2) {
      s->key16 = static_cast<const char16_t *>(key);
      s->keyKind = 1;
    } else {
      return false;
    }
  }
  ++s->references;
  return true;
}

bool CKxStringHashTable::HashEntry(const Entry *e, uint32_t *bucket) const {
  const auto *s = static_cast<const StringEntry *>(e);
  if (bucketCount_ == 0) return false;
  *bucket = (s->keyKind == 0 ? HashText(s->key8.c_str()) : HashText(s->key16.c_str())) % bucketCount_;
  return true;
}

bool CKxStringHashTable::HashKey(const void *key, int keyKind, uint32_t *bucket) const {
  if (bucketCount_ == 0 || key == nullptr) return false;
  uint32_t h;
  if (keyKind == 1) {
    h = HashText(static_cast<const char *>(key));
  } else if (keyKind == 2) {
    h = HashText(static_cast<const char16_t *>(key));
  } else {
    return false;
  }
  *bucket = h % bucketCount_;
  return true;
}

void CKxStringHashTable::FreeEntry(Entry *e) {
  auto *s = static_cast<StringEntry *>(e);
  // Insert also calls this after a failed InitEntry, when the count is still zero and the entry
  // must go.
  if (s->references <= 0) delete s;
}

bool CKxStringHashTable::Release(Entry *e, bool *last) {
  auto *s = static_cast<StringEntry *>(e);
  *last = s->references == 1;
  --s->references;
  return true;
}

}  // namespace anvil
