// The owner-drawn tree control of the shared window controls: a tree view
// with its header, columns, lines, buttons, the selection, a placeholder row
// and an in-place tooltip over a clipped label. The printable tree view and
// its print preview.
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include "kxdocview/PrintPreview.h"
#include "kxqt/ImageList.h"
#include "kxui/PrintableTreeView.h"
#include "kxui/ToolTipCtrl.h"
#include "kxui/TreeCtrl.h"
#include "kxui/TreeView.h"
#include "screens/Gallery.h"

namespace {

using namespace kx::ui;

// Two small pictures of the project's own: a folder and a leaf.
kx::qt::ImageList *TreeImages() {
  static kx::qt::ImageList list(16, 16);
  // The list is static and filled only while empty, so later calls add no duplicates. Picture 0 is
  // the folder and 1 the leaf; the callers pass these numbers.
  if (list.Count() == 0) {
    for (int i = 0; i < 2; ++i) {
      QImage image(16, 16, QImage::Format_ARGB32);
      // A new QImage holds undefined pixels, so it is cleared before anything is drawn.
      image.fill(Qt::transparent);
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      if (i == 0) {
        p.setBrush(QColor(230, 190, 80));
        p.setPen(QColor(150, 110, 30));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 5, 2);
      } else {
        p.setBrush(QColor(90, 160, 90));
        p.setPen(QColor(40, 100, 40));
        p.drawEllipse(3, 3, 10, 10);
      }
      // The painter has to let go of the image before the image is handed to the list.
      p.end();
      list.Add(image);
    }
  }
  return &list;
}

}  // namespace

// Rows are inserted under an update lock, then branches are opened, a row is selected and the
// tooltip is placed. The tooltip comes last because its position depends on the finished layout.
KX_SCREEN(CKXTreeView, 520, 300) {
  auto holder = std::make_unique<QWidget>();
  auto *view = new CKXTreeView(holder.get());
  view->setGeometry(0, 0, 520, 300);
  CKXTreeCtrl &tree = view->GetTreeCtrl();
  tree.SetWindowStyle(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  tree.ModifyStyle(0, KXTVS_HEADER | KXTVS_COLUMNLINES | KXTVS_FOCUSFRAME);
  tree.SetImageList(TreeImages());
  tree.SetColumnWidth(0, 170);
  tree.InsertColumn(1, "Kind", 0, 100);
  tree.InsertColumn(2, "OID", 0, 160);
  tree.InsertColumn(3, "Status", 2, 70);
  tree.SetUpdateLock(1, 0);
  struct Row {
    int level;
    const char *name, *kind, *oid, *status;
  } rows[] = {
      {0, "IF-MIB", "module", "1.3.6.1.2.1.31", "current"},
      {1, "interfaces", "group", "1.3.6.1.2.1.2", "current"},
      {2, "ifNumber", "scalar", "1.3.6.1.2.1.2.1", "current"},
      {2, "ifTable", "table", "1.3.6.1.2.1.2.2", "current"},
      {3, "ifEntry", "row", "1.3.6.1.2.1.2.2.1", "current"},
      {2, "", "", "", ""},
      {2, "ifStackTableWithAVeryLongNameThatIsClipped", "table", "1.3.6.1.2.1.31.1.2", "current"},
      {1, "ifConformance", "group", "1.3.6.1.2.1.31.2", "current"},
      {0, "SNMPv2-MIB", "module", "1.3.6.1.6.3.1", "current"},
      {1, "system", "group", "1.3.6.1.2.1.1", "current"},
      {0, "RFC1213-MIB", "module", "1.3.6.1.2.1", "obsolete"},
  };
  // parents[n] is the item under which a row of level n goes, that is, the latest row of level n -
  // 1. IF-MIB fills parents[1] and interfaces parents[2]; ifNumber fills parents[3] and ifTable
  // then replaces it, so ifEntry lands under ifTable.
  HTREEITEM parents[4] = {TviRoot(), nullptr, nullptr, nullptr};
  HTREEITEM hole = nullptr, ifTable = nullptr, longRow = nullptr;
  for (const Row &r : rows) {
    // Rows from level 2 down get the leaf picture unless they are tables: ifNumber and ifEntry are
    // leaves, ifTable is a folder.
    bool leaf = r.level >= 2 && QString(r.kind) != "table";
    HTREEITEM item = tree.InsertItem(r.name, leaf ? 1 : 0, leaf ? 1 : 0, 0, parents[r.level], TviLast());
    tree.SetItemText(item, r.kind, 1);
    tree.SetItemText(item, r.oid, 2);
    tree.SetItemText(item, r.status, 3);
    // The array has four entries, so a row of level 3 must not store itself: it would write to
    // index 4.
    if (r.level < 3) parents[r.level + 1] = item;
    // Only the placeholder row has an empty name, so this finds the item that is marked below.
    if (!*r.name) hole = item;
    if (QString(r.name) == "ifTable") ifTable = item;
    if (QString(r.name).startsWith("ifStack")) longRow = item;
  }
  tree.SetItemMark(hole, 1);
  tree.ExpandSubtree(tree.GetRootItem(), TVE_EXPAND);
  // Opens the next top-level module, SNMPv2-MIB, as well. RFC1213-MIB has no rows below it to
  // open.
  tree.Expand(tree.GetNextSiblingItem(tree.GetRootItem()), TVE_EXPAND);
  // Releases the lock taken before the rows were added; selection and focus are set on the
  // unlocked tree.
  tree.SetUpdateLock(0, 1);
  tree.SelectItem(ifTable);
  tree.SetFocusState(1);
  // The tooltip over the clipped label, shown inside the picture.
  holder->resize(520, 300);
  holder->show();
  QImage scratch(view->size(), QImage::Format_RGB32);
  // The image is thrown away. Rendering makes the view paint once before the label's rectangle is
  // asked for.
  view->render(&scratch);
  QRect label;
  // When no rectangle is available the window is returned without the tooltip.
  if (tree.GetItemRect(longRow, &label, 1)) {
    ToolTipCtrl *tip = tree.GetToolTip();
    // As a window of its own the tooltip would be missing from a grab of the holder; as a child it
    // is part of it.
    tip->setParent(holder.get(), Qt::Widget);
    // Moves the label's rectangle left by the scrolled distance and down past the header.
    QRect at = label.translated(-tree.GetHScrollPos(), tree.GetHeaderOffset());
    int w = tip->fontMetrics().horizontalAdvance(tree.GetItemText(longRow));
    tip->Show(at, tree.GetItemText(longRow), -3, 2);
    // Widens the tooltip to the full text with 3 pixels on either side: a text 250 pixels wide
    // gives a width of 256, starting 3 pixels left of the label.
    tip->setGeometry(at.left() - 3, at.top(), w + 6, at.height());
    tip->raise();
  }
  return holder;
}

// ---- the printable tree view and its print preview

namespace {

// A dependency tree of modules, two branches open.
void FillModules(CPrintableTreeView &view) {
  // The view has an image list of its own, so the pictures are added in the same order to keep 0
  // as folder and 1 as leaf.
  view.GetImageList().Add(TreeImages()->Image(0));
  view.GetImageList().Add(TreeImages()->Image(1));
  kx::qt::TreeModel &model = view.GetModel();
  auto add = [&](kx::qt::TreeItem parent, const char *text, int image) {
    kx::qt::TreeItemData data;
    data.text = text;
    data.image = image;
    return model.AppendItem(parent, data);
  };
  const char *modules[] = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB",        "IF-MIB",
                           "IP-MIB",     "TCP-MIB",   "UDP-MIB",     "HOST-RESOURCES-MIB"};
  for (const char *name : modules) {
    kx::qt::TreeItem module = add(kx::qt::kTreeRoot, name, 0);
    bool open = QString(name) == "IF-MIB" || QString(name) == "SNMPv2-MIB";
    for (const char *import : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF"}) {
      // A module lists only the basic modules that come before it: SNMPv2-SMI gets no children,
      // SNMPv2-TC gets SNMPv2-SMI, SNMPv2-CONF gets the first two, and the rest get all three.
      if (QString(import) == name) break;
      kx::qt::TreeItem child = add(module, import, 1);
      // Only the two open modules get a third level, below their SNMPv2-TC child. The child is
      // expanded after this row has been added.
      if (open && QString(import) == "SNMPv2-TC") add(child, "SNMPv2-SMI", 1);
      if (open) view.GetTreeCtrl().Expand(child);
    }
    if (open) view.GetTreeCtrl().Expand(module);
  }
}

// The view's print loop handed to the preview.
class TreePrintClient : public kx::qt::PrintJobClient {
 public:
  // Keeps a reference only, so the view must outlive the client.
  explicit TreePrintClient(CPrintableTreeView &view) : view_(view) {}
  void OnBeginPrinting(QPainter &p, kx::qt::PrintInfo &i) override { view_.OnBeginPrinting(p, i); }
  void OnPrepareDevice(QPainter &p, kx::qt::PrintInfo &i) override { view_.OnPrepareDC(p, &i); }
  void OnPrint(QPainter &p, kx::qt::PrintInfo &i) override { view_.OnPrint(p, i); }
  void OnEndPrinting(QPainter &p, kx::qt::PrintInfo &i) override { view_.OnEndPrinting(p, i); }

 private:
  CPrintableTreeView &view_;
};

// Shows the preview of a tree view that itself stays out of sight. The view supplies the rows and
// the print loop, TreePrintClient passes the preview's calls on to it, and the preview fills the
// window.
class TreePreviewScreen : public QWidget {
 public:
  TreePreviewScreen()
      : view_(new CPrintableTreeView(this)), client_(*view_), printer_(QPrinter::ScreenResolution) {
    // The view has no place in the layout, so it is hidden and given a size by hand.
    view_->hide();
    view_->resize(300, 400);
    // The rows are in place before the preview is constructed, so it finds a complete tree from
    // its first page on.
    FillModules(*view_);
    printer_.setPageSize(QPageSize(QPageSize::A5));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *preview = new kx::docview::PrintPreviewWindow(client_, printer_, "Module dependencies", this);
    // Makes the preview an ordinary child, so that it sits in the layout and appears in a grab of
    // this widget.
    preview->setWindowFlags(Qt::Widget);
    layout->addWidget(preview);
  }

 private:
  // Members are initialised in the order declared, so view_ has to stay before client_, which is
  // built from *view_. The view is a child of this widget and is deleted by Qt.
  CPrintableTreeView *view_;
  TreePrintClient client_;
  QPrinter printer_;
};

}  // namespace

KX_SCREEN(CPrintableTreeView, 320, 400) {
  auto view = std::make_unique<CPrintableTreeView>();
  FillModules(*view);
  return view;
}

KX_SCREEN(CPrintableTreeView_Preview, 700, 600) {
  return std::make_unique<TreePreviewScreen>();
}
