// Chained hash table whose hashing, comparison and entry storage are virtual,
// and its subclass for 8-bit and 16-bit text keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace anvil {

// Provides a hash table with linked chains whose key handling is left to subclasses. The public
// methods drive the protected hooks, and the default hooks refuse every key, so the base class
// alone can store nothing. The subclass supplies hashing, comparison and reference-counted entries
// for text, copying each key into its entry. The table owns its entries through plain pointers.
class CKxHashTable {
 public:
  struct Entry {
    // Virtual because the default FreeEntry deletes subclass entries through this base type.
    virtual ~Entry() = default;
    Entry *next = nullptr;
    Entry *previous = nullptr;
  };

  virtual ~CKxHashTable();
  virtual bool Init(uint32_t bucketCount, bool unique);
  virtual void Clear();
  virtual bool Insert(const void *key, int keyKind, Entry **out);
  virtual bool Remove(const void *key, int keyKind);
  virtual uint32_t Count() const;
  virtual bool Find(const void *key, int keyKind, uint32_t *bucket, Entry **entry) const;

 protected:
  virtual bool Equals(const void *, int, uint32_t, const Entry *, bool *equal) const {
    *equal = false;
    return true;
  }
  virtual bool InitEntry(const void *, int, uint32_t, Entry *, bool) { return false; }
  virtual bool HashEntry(const Entry *, uint32_t *) const { return false; }
  virtual bool HashKey(const void *, int, uint32_t *) const { return false; }
  virtual Entry *AllocEntry() { return new Entry(); }
  virtual void FreeEntry(Entry *e) { delete e; }
  // By default nothing counts as the last reference, so Clear frees no entry unless a subclass
  // overrides this.
  virtual bool Release(Entry *, bool *last) {
    *last = false;
    return false;
  }

  uint32_t bucketCount_ = 0;
  bool unique_ = false;
  std::vector<Entry *> buckets_;

 private:
  void Unlink(uint32_t bucket, Entry *e);
};

// Keys: kind 1 an 8-bit text (const char *), kind 2 a 16-bit text (const char16_t *).
class CKxStringHashTable : public CKxHashTable {
 public:
  // Clear has to run here: once the base destructor starts, virtual calls no longer reach this
  // class, and its entries would not be freed.
  ~CKxStringHashTable() override { Clear(); }
  static uint32_t HashText(const char *text);
  static uint32_t HashText(const char16_t *text);

 protected:
  struct StringEntry : Entry {
    std::string key8;
    std::u16string key16;
    int keyKind = 0;  // 0: 8-bit, 1: 16-bit
    // Zero until InitEntry succeeds, then one for the stored key.
    int32_t references = 0;
  };
  bool Equals(const void *key, int keyKind, uint32_t bucket, const Entry *e, bool *equal) const override;
  bool InitEntry(const void *key, int keyKind, uint32_t bucket, Entry *e, bool isNew) override;
  bool HashEntry(const Entry *e, uint32_t *bucket) const override;
  bool HashKey(const void *key, int keyKind, uint32_t *bucket) const override;
  Entry *AllocEntry() override { return new StringEntry(); }
  void FreeEntry(Entry *e) override;
  bool Release(Entry *e, bool *last) override;
};

}  // namespace anvil
