// The chained string hash table and its data-carrying form.
#include "forgemodel/KxHashTable.h"

namespace forge {

void CKxStringHashTable::Init(int buckets, bool rejectDuplicates) {
  buckets_.assign(static_cast<size_t>(buckets < 1 ? 1 : buckets), std::list<Entry>());
  rejectDuplicates_ = rejectDuplicates;
  count_ = 0;
}

void CKxStringHashTable::Empty() {
  for (auto &bucket : buckets_) bucket.clear();
  count_ = 0;
}

uint32_t CKxStringHashTable::BucketOf(const char *key) const {
  return BucketOf(Key(key));
}
uint32_t CKxStringHashTable::BucketOf(const char16_t *key) const {
  return BucketOf(Key(key));
}

uint32_t CKxStringHashTable::BucketOf(KeyRef key) const {
  uint32_t sum = 0;
  if (key.narrow != nullptr) {
    for (const char *p = key.narrow; *p != '\0'; ++p)
      sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)) * 21);
  } else if (key.wide != nullptr) {
    for (const char16_t *p = key.wide; *p != u'\0'; ++p) sum += static_cast<uint32_t>(*p) * 21u;
  }
  return sum % static_cast<uint32_t>(buckets_.size());
}

bool CKxStringHashTable::Matches(const Entry &entry, KeyRef key) {
  if (key.narrow != nullptr) return entry.width == kNarrow && entry.narrow == key.narrow;
  return entry.width == kWide && entry.wide == key.wide;
}

CKxStringHashTable::Entry *CKxStringHashTable::Add(KeyRef key) {
  if (key.narrow == nullptr && key.wide == nullptr) return nullptr;
  if (rejectDuplicates_ && Find(key) != nullptr) return nullptr;
  Entry entry;
  if (key.narrow != nullptr) {
    entry.narrow = key.narrow;
    entry.width = kNarrow;
  } else {
    entry.wide = key.wide;
    entry.width = kWide;
  }
  entry.useCount = 1;
  std::list<Entry> &bucket = buckets_[BucketOf(key)];
  bucket.push_front(std::move(entry));
  ++count_;
  return &bucket.front();
}

const CKxStringHashTable::Entry *CKxStringHashTable::Find(KeyRef key) const {
  if (key.narrow == nullptr && key.wide == nullptr) return nullptr;
  for (const Entry &entry : buckets_[BucketOf(key)])
    if (Matches(entry, key)) return &entry;
  return nullptr;
}

int CKxStringHashTable::Drop(KeyRef key) {
  if (key.narrow == nullptr && key.wide == nullptr) return 0;
  std::list<Entry> &bucket = buckets_[BucketOf(key)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (!Matches(*it, key)) continue;
    if (--it->useCount <= 0) {
      bucket.erase(it);
      --count_;
    }
    return 1;
  }
  return 0;
}

int CKxStringHashTable::DropData(KeyRef key, uint64_t data) {
  if (key.narrow == nullptr && key.wide == nullptr) return 0;
  std::list<Entry> &bucket = buckets_[BucketOf(key)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it) {
    if (!Matches(*it, key) || it->data != data) continue;
    bucket.erase(it);
    --count_;
    return 1;
  }
  return 0;
}

int CKxStringHashTableEx::RemoveKeyData(const char *key, uint64_t data) {
  return DropData(Key(key), data);
}

int CKxStringHashTableEx::SetAt(const char *key, uint64_t data) {
  Entry *entry = Add(Key(key));
  if (entry == nullptr) return 0;
  entry->data = data;
  return 1;
}

bool CKxStringHashTableEx::Lookup(const char *key, uint64_t *data) const {
  const Entry *entry = Find(Key(key));
  if (entry == nullptr) return false;
  if (data != nullptr) *data = entry->data;
  return true;
}

}  // namespace forge
