// The program's side of the dependency windows: the document templates of
// the dependency and MIB source windows, and the group windows and module
// list commands that a dependency window reaches through its host.
#pragma once

#include <QPointer>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "atlasdepends/DependGroupHost.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlaslists/ModuleList.h"

namespace kx::docview {
class Application;
class DocTemplate;
}  // namespace kx::docview

namespace atlas {

class CMainFrame;

// The document names of the templates.
inline constexpr char kDependencyDocName[] = "MIB Dependencies";
inline constexpr char kSourceDocName[] = "Mib Source";

// The template of APP whose document name is NAME, or null.
kx::docview::DocTemplate *FindDocTemplate(const kx::docview::Application &app, const char *name);
// Registers the classes and makes the template for APP unless it has one.
kx::docview::DocTemplate *RegisterDependencyTemplate(kx::docview::Application &app);
kx::docview::DocTemplate *RegisterSourceTemplate(kx::docview::Application &app);

// Rows of MODULES, every one selected: a list command over exactly them.
ModuleListSnapshot SelectedModuleRows(const std::vector<DependListedModule> &modules);
// Brings the window of DOC to the front.
void ActivateDocument(kx::docview::Document &doc);

class CDependWindowsHost : public IDependGroupHost {
 public:
  CDependWindowsHost(kx::docview::Application &app, CMainFrame &frame) : app_(app), frame_(frame) {}

  DependGroupId OpenModuleInNewGroup(const std::string &module) override;
  bool IsGroupOpen(DependGroupId group) const override;
  std::string GroupOrigin(DependGroupId group) const override;
  void SetGroupOrigin(DependGroupId group, const std::string &module) override;
  bool ShowInGroupTree(DependGroupId group, const std::string &text, bool byName) override;
  void ShowNodeProperties(DependGroupId group) override;
  std::vector<DependGroupInfo> OpenGroups() const override;
  void AddModules(DependGroupId group, const std::vector<std::string> &modules) override;
  void RunModuleListCommand(int command, const std::vector<DependListedModule> &modules) override;

  // The open group documents in the group template's order.
  static std::vector<CMibGroupDoc *> GroupDocuments(kx::docview::Application &app);

 private:
  // The open group of an id, confirmed in the application's document list.
  CMibGroupDoc *Group(DependGroupId group) const;
  DependGroupId IdOf(CMibGroupDoc *doc) const;

  kx::docview::Application &app_;
  CMainFrame &frame_;
  mutable std::map<DependGroupId, QPointer<CMibGroupDoc>> groups_;
  mutable DependGroupId nextId_ = 1;
};

}  // namespace atlas
