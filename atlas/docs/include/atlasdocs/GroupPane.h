// The right-hand pane of a MIB group window as the window sees it: the
// page of the selected module or node, and the group's modules. The
// window makes its pane through CreateGroupPropertyPane and talks to it
// only through this interface.
#pragma once

#include <string>
#include <vector>

#include "vault/vault.h"

class QWidget;

namespace atlas {

class CMibGroupChildFrame;

class IGroupPropertyPane {
 public:
  virtual ~IGroupPropertyPane();

  // The pane's window; the frame places it in its splitter.
  virtual QWidget *Widget() = 0;
  // The load names of the group's modules, in list order (after every
  // addition and removal that the tree shows).
  virtual void SetModules(const std::vector<std::string> &loadNames) = 0;
  // The page of one module by its load name; an empty name shows the empty
  // page.
  virtual void ShowModule(const std::string &loadName) = 0;
  // The page of a database node (null: the page for no node).
  virtual void ShowNode(hVltNode node) = 0;
  // An empty page.
  virtual void ShowBlank() = 0;
};

// Makes the pane of FRAME as a child of PARENT. The object returned is the
// pane's window itself or lives exactly as long as it (a child object of
// it); the frame never deletes it apart from its window.
IGroupPropertyPane *CreateGroupPropertyPane(CMibGroupChildFrame &frame, QWidget *parent);

}  // namespace atlas
