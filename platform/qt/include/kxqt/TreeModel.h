// The tree: a model for 100,000 and more nodes addressed by stable handles,
// each with a text, a 32-bit data word, an image, a selected image, an
// overlay, a state image and its own text colour; and a view that draws them
// and answers hit tests.
//
// Handles are never reused (a slot carries a generation), so a handle kept
// after its node was deleted names nothing rather than another node.
#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <vector>

#include "kxqt/Export.h"

namespace kx::qt {

class ImageList;

using TreeItem = quint64;
inline constexpr TreeItem kTreeNone = 0;
// Parent and position pseudo-handles for InsertItem.
inline constexpr TreeItem kTreeRoot = ~TreeItem(0);
inline constexpr TreeItem kTreeFirst = ~TreeItem(0) - 1;
inline constexpr TreeItem kTreeLast = ~TreeItem(0) - 2;

struct TreeItemData {
  QString text;
  quint32 data = 0;
  int image = -1;
  int selectedImage = -1;  // -1: the image
  int overlay = 0;         // overlay number of the image list, 0 none
  int stateImage = 0;      // image of the state list, 0 none
  QColor textColor;        // invalid: the view's colour
  bool bold = false;
};

class KXQT_API TreeModel : public QAbstractItemModel {
 public:
  enum Role {
    ImageRole = Qt::UserRole + 1,
    SelectedImageRole,
    OverlayRole,
    StateImageRole,
    DataWordRole,
    HandleRole,
  };

  explicit TreeModel(QObject *parent = nullptr);
  ~TreeModel() override;

  // Inserts a node under parent (kTreeRoot for the top level) after the
  // sibling insertAfter (or kTreeFirst, kTreeLast). kTreeNone on a bad
  // parent or sibling.
  TreeItem InsertItem(TreeItem parent, TreeItem insertAfter, const TreeItemData &item);
  TreeItem AppendItem(TreeItem parent, const TreeItemData &item) {
    return InsertItem(parent, kTreeLast, item);
  }
  // Deletes a node and everything below it.
  bool DeleteItem(TreeItem item);
  void DeleteAllItems();

  // Many inserts and deletes at once: the views are told once at the end.
  class KXQT_API BulkUpdate {
   public:
    explicit BulkUpdate(TreeModel &model);
    ~BulkUpdate();
    BulkUpdate(const BulkUpdate &) = delete;
    BulkUpdate &operator=(const BulkUpdate &) = delete;

   private:
    TreeModel &model_;
  };

  bool IsValid(TreeItem item) const;
  int Count() const { return count_; }
  TreeItem Parent(TreeItem item) const;      // kTreeNone for a top-level node
  TreeItem FirstChild(TreeItem item) const;  // kTreeRoot: first top-level node
  TreeItem NextSibling(TreeItem item) const;
  TreeItem PrevSibling(TreeItem item) const;
  int ChildCount(TreeItem item) const;
  const TreeItemData *Item(TreeItem item) const;

  bool SetText(TreeItem item, const QString &text);
  bool SetDataWord(TreeItem item, quint32 data);
  bool SetImages(TreeItem item, int image, int selectedImage);
  bool SetOverlay(TreeItem item, int overlay);
  bool SetStateImage(TreeItem item, int stateImage);
  bool SetTextColor(TreeItem item, const QColor &color);
  bool SetBold(TreeItem item, bool bold);

  QModelIndex IndexOf(TreeItem item) const;
  TreeItem ItemOf(const QModelIndex &index) const;

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  bool hasChildren(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

 private:
  struct Node {
    TreeItemData item;
    quint32 parent = 0;  // slot of the parent; 0 is the hidden root
    quint32 row = 0;
    quint32 generation = 0;
    bool alive = false;
    std::vector<quint32> children;
  };
  friend class BulkUpdate;
  quint32 SlotOf(TreeItem item) const;
  TreeItem HandleOf(quint32 slot) const;
  quint32 NewSlot();
  void FreeSubtree(quint32 slot);
  void Renumber(Node &parent, size_t from);
  bool Change(TreeItem item, const std::function<void(TreeItemData &)> &change, const QList<int> &roles);

  std::vector<Node> nodes_;  // slot 0 is the hidden root
  std::vector<quint32> free_;
  int count_ = 0;
  int bulk_ = 0;
};

// Hit-test flags, with the system's values.
enum TreeHitFlag : unsigned {
  TVHT_NOWHERE = 0x1,
  TVHT_ONITEMICON = 0x2,
  TVHT_ONITEMLABEL = 0x4,
  TVHT_ONITEMINDENT = 0x8,
  TVHT_ONITEMBUTTON = 0x10,
  TVHT_ONITEMRIGHT = 0x20,
  TVHT_ONITEMSTATEICON = 0x40,
  TVHT_ABOVE = 0x100,
  TVHT_BELOW = 0x200,
  TVHT_TORIGHT = 0x400,
  TVHT_TOLEFT = 0x800,
};

struct TreeHit {
  TreeItem item = kTreeNone;
  unsigned flags = TVHT_NOWHERE;
};

// Draws state image, image (or selected image) with its overlay, and text.
class KXQT_API TreeItemDelegate : public QStyledItemDelegate {
 public:
  explicit TreeItemDelegate(QObject *parent = nullptr);
  void SetImageLists(const ImageList *images, const ImageList *stateImages);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The label editor covers the label only: the item's images stay in sight.
  void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const override;

  // Where the parts of an item stand inside its visual rectangle.
  struct Layout {
    QRect state, image, text;
  };
  Layout LayoutFor(const QStyleOptionViewItem &option, const QModelIndex &index) const;

 private:
  const ImageList *images_ = nullptr;
  const ImageList *stateImages_ = nullptr;
};

class KXQT_API TreeView : public QTreeView {
 public:
  explicit TreeView(QWidget *parent = nullptr);
  ~TreeView() override;

  void SetTreeModel(TreeModel *model);
  TreeModel *Model() const { return model_; }
  void SetImageLists(const ImageList *images, const ImageList *stateImages = nullptr);
  const ImageList *Images() const { return images_; }

  TreeItem CurrentItem() const;
  void SelectItem(TreeItem item);
  void EnsureVisible(TreeItem item);
  void Expand(TreeItem item, bool on = true);
  bool IsExpanded(TreeItem item) const;
  // Whether the node is shown (all its ancestors expanded).
  bool IsVisibleItem(TreeItem item) const;
  TreeHit HitTest(const QPoint &viewportPoint) const;
  // Dotted lines joining items to their parents (off by default).
  void SetBranchLines(bool on);
  [[nodiscard]] bool BranchLines() const { return branchLines_; }

 protected:
  void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

 private:
  bool branchLines_ = false;
  TreeModel *model_ = nullptr;
  TreeItemDelegate *delegate_;
  const ImageList *images_ = nullptr;
};

}  // namespace kx::qt
