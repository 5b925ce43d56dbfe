// Atlas's MIB group window over corpus modules that anvil compiled: the
// "Modules" tab with a module's page, the "MIB Tree" tab with a node's page,
// and the window with its property pane hidden.
#include <QTreeWidget>
#include <memory>

#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "kxdocview/DocTemplate.h"
#include "screens/Gallery.h"

namespace {

// A group window of SNMPv2-MIB and SNMP-FRAMEWORK-MIB, made through the
// group template as the program makes it (outside a main frame).
std::unique_ptr<atlas::CMibGroupChildFrame> GroupWindow() {
  (void)screens::CorpusModules();
  atlas::RegisterMibGroupClasses();
  // The template outlives every window made from it.
  static auto *docTemplate = new kx::docview::DocTemplate(
      QString::fromLatin1(atlas::CMibGroupDoc::kDocString), QString::fromLatin1(atlas::CMibGroupDoc::kRuntimeClassName),
      QString::fromLatin1(atlas::CMibGroupChildFrame::kRuntimeClassName),
      QString::fromLatin1(atlas::CMibGroupModuleList::kRuntimeClassName));
  kx::docview::Document *document = docTemplate->CreateNewDocument();
  auto *frame = dynamic_cast<atlas::CMibGroupChildFrame *>(docTemplate->CreateNewFrame(document));
  if (!frame) return nullptr;
  docTemplate->SetDefaultTitle(document);
  docTemplate->InitialUpdateFrame(frame, document, false);
  auto *group = dynamic_cast<atlas::CMibGroupDoc *>(document);
  (void)group->AddModule("SNMPv2-MIB", false, false);
  (void)group->AddModule("SNMP-FRAMEWORK-MIB", false, false);
  (void)group->RefreshModules();
  return std::unique_ptr<atlas::CMibGroupChildFrame>(frame);
}

}  // namespace

KX_SCREEN(CMibGroupChildFrame, 900, 560) {
  std::unique_ptr<atlas::CMibGroupChildFrame> frame = GroupWindow();
  if (!frame) return frame;
  QTreeWidget *list = frame->GetModuleList()->List();
  if (list->topLevelItemCount() > 0) list->topLevelItem(0)->setSelected(true);
  return frame;
}

KX_SCREEN(CMibGroupChildFrame_Tree, 900, 560) {
  std::unique_ptr<atlas::CMibGroupChildFrame> frame = GroupWindow();
  if (!frame) return frame;
  frame->SelectTab(1);
  atlas::CMibGroupTreeView &tree = *frame->GetTreeView();
  tree.SelectItem(tree.FindItem(QStringLiteral("1.3.6.1.2.1.1.1"), false));
  return frame;
}

KX_SCREEN(CMibGroupChildFrame_NoPane, 900, 560) {
  std::unique_ptr<atlas::CMibGroupChildFrame> frame = GroupWindow();
  if (!frame) return frame;
  frame->TogglePropertyPane();
  return frame;
}
