// The dependency document: the tree of modules a compiled module depends
// on, shown by the three panes of its frame. Every module of the tree stays
// loaded while the document shows it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "atlascommon/Dependence.h"
#include "kxdocview/Document.h"

namespace atlas {

class CDependTreeView;
class CDependListView;
class CDependHorListView;

class CDependDoc : public kx::docview::Document {
 public:
  CDependDoc();
  ~CDependDoc() override;

  // Loads TEXT (a database path when ISFILE) and its dependencies and shows
  // them; 1 shown, 0 failed (the title is then "<none>").
  int LoadDependencies(const std::string &text, bool isFile);
  // The view reads the module files and never writes them.
  [[nodiscard]] bool WritesItsFile() const override { return false; }
  // Releases the modules of the tree and empties the panes.
  void Clear();

  CDependTreeView *GetTreeView() const;
  CDependListView *GetImportsView() const;
  CDependHorListView *GetAllModulesView() const;

  const CDependence *Root() const { return root_.get(); }
  const std::string &Input() const { return input_; }
  bool InputIsFile() const { return inputIsFile_; }

  bool OnNewDocument() override;
  void OnCloseDocument() override;

  // Shows "Invalid file type."; tests and the gallery replace it.
  static std::function<void(QWidget *owner)> &InvalidFileReporter();

 private:
  std::unique_ptr<CDependence> root_;
  std::string input_;
  bool inputIsFile_ = true;
};

}  // namespace atlas
