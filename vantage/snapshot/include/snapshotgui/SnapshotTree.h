// The snapshot tree of the snapshot windows: recorded objects as rows of the
// foundation's tree model, with group rows for the MIB nodes above them.
// One-sided (the one-agent window and the file editor: "MIB Tree", "Syntax",
// "Value") or two-sided (the compare window: both sides' columns, the status
// column and the compare-type filter). TSnapshotTree holds the rows and
// their rules; TSnapshotTreeView shows them under a header with a delegate
// that paints the columns, and carries the tree's pop-up menu.
#pragma once

#include <QMenu>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"
#include "snapshot/SnapshotRecords.h"
#include "vantagecontrols/KxTreeView.h"

class QAction;
class QHeaderView;
class QStandardItemModel;
namespace kx::qt {
class FindDialog;
}

// The compare types: the tag of each filter of the compare window.
enum TCompareType : int {
  ctOnlyMatches = 0,
  ctOnlyMismatches = 1,
  ctShowAll = 2,
  ctNoOrphans = 3,
  ctMismatchesAndOrphans = 4,
  ctOnlyOrphans = 5,
  ctOnlySyntaxMismatches = 6,
  ctOnlyLeftOrphans = 7,
  ctOnlyRightOrphans = 8,
};
// Whether a row with these sides shows under the compare type.
bool CompareTypeShows(int compareType, const TSnmpAgentSnapshotDescriptor &row);

struct TSnapshotRowTexts {
  std::string oid, syntax, value;
  std::string rightOid, rightSyntax, rightValue;  // two-sided
  TEqualityStatus status = esNone;
};

// How a search text matches a row text (match case, whole word, OID mode).
bool SnapshotTextMatches(const std::string &text, const std::string &search, bool matchCase, bool wholeWord,
                         bool oidMode);

class TSnapshotTree {
 public:
  explicit TSnapshotTree(bool twoSided);
  ~TSnapshotTree();
  TSnapshotTree(const TSnapshotTree &) = delete;
  TSnapshotTree &operator=(const TSnapshotTree &) = delete;

  [[nodiscard]] bool TwoSided() const { return twoSided_; }
  [[nodiscard]] kx::qt::TreeModel &Model() { return model_; }
  [[nodiscard]] const kx::qt::TreeModel &Model() const { return model_; }

  // Rebuilds rows and nodes: one-sided from left, two-sided from both sides
  // with the rows the compare type shows. The side lists must outlive the rows.
  void Build(const TDataSideList *left, const TDataSideList *right, int compareType = ctShowAll);
  // Builds the nodes again over the same rows (after an edit of a record).
  void Rebuild();
  void Clear();

  // Shown rows with a left / right record (panels "Left: ", "Right: ", the count).
  [[nodiscard]] int LeftCount() const { return leftCount_; }
  [[nodiscard]] int RightCount() const { return rightCount_; }
  [[nodiscard]] const TTreeList &Rows() const { return rows_; }

  [[nodiscard]] TSnmpAgentSnapshotDescriptor *Record(kx::qt::TreeItem item) const;
  [[nodiscard]] kx::qt::TreeItem Node(const TSnmpAgentSnapshotDescriptor *row) const;
  // The row's texts (cached in the records); false for a node without one.
  bool RowTexts(kx::qt::TreeItem item, TSnapshotRowTexts &texts) const;
  // The row's normal and selected image of the MIB tree's image list.
  void RowImages(kx::qt::TreeItem item, int &image, int &selected) const;
  // Drops a record's cached syntax and value texts.
  static void ForgetTexts(TSnmpAgentSnapshotDescriptor &row);
  // After an edit of its left record's OID: the row takes the OID over and
  // its name and images are rendered again; it keeps its place in the tree.
  bool TakeRecordOid(TSnmpAgentSnapshotDescriptor &row);

  // Every node in tree order, collapsed branches included.
  [[nodiscard]] std::vector<kx::qt::TreeItem> AllItems() const;
  [[nodiscard]] int Depth(kx::qt::TreeItem item) const;
  // Numbers the rows in tree order; with a test, only the visible ones.
  void Renumber(const std::function<bool(kx::qt::TreeItem)> &visible = {});

  // The whole tree as a text table (CR LF lines); captions of one-sided trees.
  [[nodiscard]] QString CopyText(const QStringList &captions) const;
  // The dotted OID of the node's record (empty without one).
  [[nodiscard]] std::string OidText(kx::qt::TreeItem item) const;
  // The next matching node after (down) or before start; kTreeNone when none.
  [[nodiscard]] kx::qt::TreeItem Find(kx::qt::TreeItem start, const QString &text, bool matchCase,
                                      bool wholeWord, bool down) const;
  // The next difference after (next) or before start, or kTreeNone.
  [[nodiscard]] kx::qt::TreeItem Difference(kx::qt::TreeItem start, bool next, bool orphanIsDifference) const;
  [[nodiscard]] static bool IsDifference(TEqualityStatus status, bool orphanIsDifference);

 private:
  // The row a node of the OID's first length arcs hangs under (nullptr: the
  // root), remembered per prefix; FindParentRow works it out.
  TSnmpAgentSnapshotDescriptor *ParentRow(const smiOID &oid, smiUINT32 length);
  TSnmpAgentSnapshotDescriptor *FindParentRow(const smiOID &oid, smiUINT32 length);
  // The MIB node of exactly the OID's first length arcs (KnownNode: of a
  // prefix the entries hold already).
  void *PrefixNode(const smiOID &oid, smiUINT32 length);
  void *KnownNode(const smiOID &oid, smiUINT32 length);
  // The OID's name as OidToNameText gives it; node: the MIB node of its
  // longest known prefix, exact when that is the whole OID.
  std::string NameText(const smiOID &oid, void **node, bool *exact);
  TSnmpAgentSnapshotDescriptor *AddAggregate(const smiOID &oid, smiUINT32 length,
                                             TSnmpAgentSnapshotDescriptor *parent);
  kx::qt::TreeItem AddNode(TSnmpAgentSnapshotDescriptor *row, kx::qt::TreeItem parent, bool sorted);
  smiUINT32 MibNodeLength(void *node);
  void BuildNodes(int compareType);

  bool twoSided_;
  kx::qt::TreeModel model_;
  TTreeList rows_;
  TOidBucketList bucket_{bl256};
  const TDataSideList *left_ = nullptr;
  const TDataSideList *right_ = nullptr;
  int compareType_ = ctShowAll;
  int leftCount_ = 0, rightCount_ = 0;
  std::unordered_map<void *, smiUINT32> nodeLengths_;
  // What one pass of BuildNodes worked out for the prefixes of the OID it
  // looked at last (entry i: the first i + 1 arcs): rows in OID order share
  // most of their prefixes, so each row asks the MIB and the bucket list
  // about its last arcs only. Entries of prefixes a new OID does not share
  // go; an object's row, once added, may be the parent of its own OID's
  // children, so entries from its full OID on go after it.
  struct TPrefixEntry {
    void *node = nullptr;
    bool nodeKnown = false;
    TSnmpAgentSnapshotDescriptor *childParent = nullptr;
    bool childParentKnown = false;
    std::string name;  // the node's part of a name (with a node only)
    bool nameKnown = false;
  };
  TPrefixEntry &Prefix(const smiOID &oid, smiUINT32 length);
  void ForgetPrefixes(size_t from);
  std::vector<smiUINT32> prefixArcs_;
  std::vector<TPrefixEntry> prefixes_;
  // The row of each node: a node's data word is its position here plus 1.
  std::vector<TSnmpAgentSnapshotDescriptor *> nodeRows_;
};

class TSnapshotTreeView;

// A Ctrl drag of a header section resizes it with the next one as a pair:
// their total stays. left is the section's left edge and nextRight the next
// section's right edge when the drag began, nextStart the next section's
// width then; both keep at least minimum, and the next one grows beyond its
// start width only when nextMayGrow.
struct TPairWidths {
  int section;
  int next;
};
[[nodiscard]] TPairWidths PairResizeWidths(int wanted, int left, int nextRight, int nextStart,
                                           bool nextMayGrow, int minimum = 10);

// Paints a row's columns from the header's sections.
class TSnapshotTreeDelegate : public QStyledItemDelegate {
 public:
  explicit TSnapshotTreeDelegate(TSnapshotTreeView *view);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

 private:
  TSnapshotTreeView *view_;
};

// The tree's view: header above, the tree, the pop-up menu and its commands.
class TSnapshotTreeView : public QWidget {
 public:
  TSnapshotTreeView(TSnapshotTree &tree, QWidget *parent = nullptr);
  ~TSnapshotTreeView() override;

  [[nodiscard]] TSnapshotTree &Tree() { return tree_; }
  [[nodiscard]] TKxTreeView *TreeView() const { return view_; }
  [[nodiscard]] QHeaderView *Header() const { return header_; }
  [[nodiscard]] QMenu *PopupMenu() const { return menu_; }
  [[nodiscard]] kx::qt::FindDialog *FindDialog();
  [[nodiscard]] QStringList Captions() const;
  void SetColumnWidths(const std::vector<int> &widths);
  // The widths set or dragged (the width the value columns take beyond them
  // from a wider view is left out).
  [[nodiscard]] std::vector<int> ColumnWidths() const;

  // After Build: expands the first root node with everything below, numbers
  // the rows and shows the first node.
  void ShowBuilt();
  [[nodiscard]] kx::qt::TreeItem Selected() const;
  void Select(kx::qt::TreeItem item);

  // The menu's commands.
  void Copy();
  void CopyOid();
  void Find();
  void FindNext(bool down);
  void Properties();
  void ExpandSelected(bool expand);
  // Searches with the dialog's text from the start node; the message when none.
  void Search(const QString &text, bool matchCase, bool wholeWord, bool down);

  // Called when the selection changes (the node, or kTreeNone).
  std::function<void(kx::qt::TreeItem)> OnSelectionChanged;
  // Called on a double click on a node.
  std::function<void(kx::qt::TreeItem)> OnDoubleClick;
  // Two sides: the width the left address bar needs at least. At the end of
  // a Ctrl drag of the first three columns their right edge (their widths
  // plus 3) is kept at that width or beyond: after a drag of the first or
  // second column the column after it is widened, after a drag of the value
  // column that column itself.
  std::function<int()> AddressBarMinimum;

  QAction *ActionFind = nullptr, *ActionFindNext = nullptr, *ActionFindPrev = nullptr;
  QAction *ActionCopy = nullptr, *ActionCopyOid = nullptr, *ActionProperties = nullptr;
  QAction *ActionExpand = nullptr, *ActionCollapse = nullptr;

  // For the delegate.
  [[nodiscard]] const kx::qt::ImageList &MibImages() const { return mibImages_; }
  [[nodiscard]] const kx::qt::ImageList &CompareImages() const { return compareImages_; }

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  void SyncHeader();
  // The value columns share the width the columns leave free in the view.
  void FillWidthWithValues();
  void SectionResized(int section, int oldSize, int newSize);
  void EndCtrlDrag(int section);
  bool eventFilter(QObject *watched, QEvent *event) override;
  void Renumber();
  void BuildMenu();

  TSnapshotTree &tree_;
  QHeaderView *header_ = nullptr;
  QStandardItemModel *captions_ = nullptr;
  TKxTreeView *view_ = nullptr;
  QMenu *menu_ = nullptr;
  kx::qt::FindDialog *find_ = nullptr;
  kx::qt::TreeItem findStart_ = kx::qt::kTreeNone;
  kx::qt::ImageList mibImages_{16, 16};
  kx::qt::ImageList compareImages_{16, 16};
  // The Ctrl drag in progress: its section (-1 none) and the edges at its start.
  bool ctrlDrag_ = false;
  bool pairResizing_ = false;
  int ctrlSection_ = -1;  // the section a Ctrl drag resized last
  int pairSection_ = -1, pairLeft_ = 0, pairNextRight_ = 0, pairNextStart_ = 0;
  // The width each section took from the free width of the view.
  std::vector<int> extra_;
};
