// Atlas's dependency window: a corpus module whose dependency NET-SNMP-MIB
// is not registered while the window loads (its registration is set aside
// for that time), the tree open, one dependency selected.
#include <cstdlib>
#include <filesystem>

#include "atlasdepends/DependDoc.h"
#include "atlasdepends/DependFrame.h"
#include "atlasdepends/DependViews.h"
#include "screens/Gallery.h"

namespace fs = std::filesystem;

KX_SCREEN(CDependChildFrame, 900, 620) {
  (void)screens::CorpusModules();
  const char *shared = std::getenv("KORINEX_SHARED_DIR");
  if (!shared) return nullptr;
  const fs::path registration = fs::path(shared) / "SMI Modules" / "Module Registrations" / "NET-SNMP-MIB.ini";
  const fs::path aside = fs::path(shared) / "NET-SNMP-MIB.ini.aside";
  std::error_code error;
  // With an error_code the rename does not throw; a failure is remembered in ERROR, and the move
  // back below is then skipped.
  fs::rename(registration, aside, error);

  auto frame = std::make_unique<atlas::CDependChildFrame>();
  frame->resize(900, 620);
  auto *doc = new atlas::CDependDoc;
  // The frame owns the document from here on, early returns included.
  doc->setParent(frame.get());
  kx::docview::CreateContext context;
  context.document = doc;
  const bool made = frame->OnCreateClient(context);
  // Loading has to happen while the registration is away, or the dependency would not appear as
  // unregistered. A frame that was not made counts as nothing shown.
  const int shown = made ? doc->LoadDependencies("NET-SNMP-VACM-MIB", false) : 0;
  // Put back before SHOWN is checked, so that an early return does not leave the shared folder
  // without the registration.
  if (!error) fs::rename(aside, registration, error);
  if (!shown) return nullptr;
  frame->setWindowTitle(doc->GetTitle());
  atlas::CDependTreeView *tree = doc->GetTreeView();
  const kx::qt::TreeItem top = tree->GetModel().FirstChild(kx::qt::kTreeRoot);
  tree->ExpandSubtree(top);
  for (kx::qt::TreeItem c = tree->GetModel().FirstChild(top); c != kx::qt::kTreeNone;
       c = tree->GetModel().NextSibling(c))
    if (tree->GetModel().Item(c)->text == "SNMP-VIEW-BASED-ACM-MIB") tree->GetTreeCtrl().SelectItem(c);
  return frame;
}
