// A red-black tree of object pointers ordered by a caller-given comparison,
// with notifications of added, removed and extracted items, and its owning
// variant that frees the items it removes.
//
// The tree is written once over untyped items (TRBTreeBase); TRBTree<T> and
// TObjectRBTree<T> only type the interface. Nodes keep their item while they
// stay in the tree: removal relinks nodes and never moves items between
// them, so callers may hold a node between calls.
#pragma once

#include <cstdint>
#include <functional>

enum TRBNodeColor { rbRedNode, rbBlackNode };
enum TCollectionNotification { cnAdded, cnRemoved, cnExtracted };

class TRBTreeBase {
 public:
  struct TRBNode {
    void *Value = nullptr;
    TRBNode *left = nullptr;
    TRBNode *right = nullptr;
    TRBNode *parent = nullptr;
    TRBNodeColor NodeColor = rbRedNode;
  };
  // Negative, zero or positive as left orders before, with or after right.
  using TCompareItems = std::function<int(const void *left, const void *right)>;

  TRBTreeBase(const TRBTreeBase &) = delete;
  TRBTreeBase &operator=(const TRBTreeBase &) = delete;
  virtual ~TRBTreeBase();

  // Removes every node (post-order), notifying "removed" for each item.
  void Clear();
  void Delete(TRBNode *node);
  [[nodiscard]] TRBNode *First() const { return leftmost; }
  [[nodiscard]] TRBNode *Last() const { return rightmost; }
  [[nodiscard]] TRBNode *Root() const { return root; }
  [[nodiscard]] int32_t Count() const { return FCount; }
  [[nodiscard]] TRBNode *Next(const TRBNode *node) const;
  [[nodiscard]] TRBNode *Prior(const TRBNode *node) const;

 protected:
  explicit TRBTreeBase(TCompareItems compare);
  [[nodiscard]] TRBNode *FindItem(const void *key) const;
  TRBNode *AddItem(void *key, bool &alreadyExisted);
  void *ExtractNode(TRBNode *node);
  virtual void NotifyItem(void *item, TCollectionNotification action) = 0;
  // Orders objects by their address: the comparison of a tree made without one.
  static int CompareByReference(const void *left, const void *right);

 private:
  void Unlink(TRBNode *z);
  void RotateLeft(TRBNode *x);
  void RotateRight(TRBNode *x);
  void InsertFixup(TRBNode *z);
  void RemoveFixup(TRBNode *x, TRBNode *xParent);

  TRBNode *root = nullptr;
  TRBNode *leftmost = nullptr;
  TRBNode *rightmost = nullptr;
  TCompareItems FComparer;
  int32_t FCount = 0;
};

template <class T>
class TRBTree : public TRBTreeBase {
 public:
  using TComparer = std::function<int(const T *left, const T *right)>;
  using TNotifyEvent = std::function<void(TRBTree &sender, T *item, TCollectionNotification action)>;

  TRBTree() : TRBTreeBase(&TRBTreeBase::CompareByReference) {}
  explicit TRBTree(TComparer comparer)
      : TRBTreeBase([comparer = std::move(comparer)](const void *a, const void *b) {
          return comparer(static_cast<const T *>(a), static_cast<const T *>(b));
        }) {}
  // Clears here, while Notify still reaches this class and its descendants.
  ~TRBTree() override { this->Clear(); }

  static T *ValueOf(const TRBNode *node) { return node ? static_cast<T *>(node->Value) : nullptr; }
  [[nodiscard]] TRBNode *Find(const T *key) const { return FindItem(key); }
  TRBNode *Add(T *key, bool &alreadyExisted) { return AddItem(key, alreadyExisted); }
  TRBNode *Add(T *key) {
    bool existed = false;
    return AddItem(key, existed);
  }
  T *Extract(TRBNode *node) { return static_cast<T *>(ExtractNode(node)); }
  T *Extract(const T *value) {
    TRBNode *node = FindItem(value);
    return node ? Extract(node) : nullptr;
  }

  TNotifyEvent OnNotify;

 protected:
  virtual void Notify(T *item, TCollectionNotification action) {
    if (OnNotify) OnNotify(*this, item, action);
  }

 private:
  void NotifyItem(void *item, TCollectionNotification action) final {
    Notify(static_cast<T *>(item), action);
  }
};

// Owns its items when asked to: frees an item when it is removed (Delete,
// Clear, destruction), never when it is extracted or refused as a duplicate.
template <class T>
class TObjectRBTree : public TRBTree<T> {
 public:
  explicit TObjectRBTree(bool AOwnsObjects) : FOwnsObjects(AOwnsObjects) {}
  TObjectRBTree(typename TRBTree<T>::TComparer comparer, bool AOwnsObjects)
      : TRBTree<T>(std::move(comparer)), FOwnsObjects(AOwnsObjects) {}
  ~TObjectRBTree() override { this->Clear(); }

  [[nodiscard]] bool OwnsObjects() const { return FOwnsObjects; }

 protected:
  void Notify(T *item, TCollectionNotification action) override {
    TRBTree<T>::Notify(item, action);
    if (FOwnsObjects && action == cnRemoved) delete item;
  }

 private:
  bool FOwnsObjects;
};
