// Forge's main window and application object: the menus, toolbar and
// accelerators, the three docking bars, the bar toggles and Close All, the
// document template, File New and the About box.
#pragma once

#include "forgetree/ImportEquivalences.h"
#include "kxdocview/Application.h"
#include "kxdocview/MdiFrame.h"

class QMenuBar;
class QToolBar;

namespace kx::ui {
class CKXSCBar;
}

namespace forge::shell {

class CComponentBar;
class ForgeDocument;

class CMainFrame : public kx::docview::MdiFrame {
 public:
  explicit CMainFrame(kx::docview::Application &app);
  CComponentBar *ComponentBar() const { return components_; }
  kx::ui::CKXSCBar *NodePreviewBar() const { return preview_; }
  kx::ui::CKXSCBar *AdditionalBar() const { return additional_; }
  QToolBar *ToolBar() const { return toolbar_; }
  // The IMPORTS equivalences, loaded from the profile when the frame is made.
  const ImportEquivalences &Imports() const { return imports_; }
  static std::string ImportsKey();
  // A new document of the SMI version (0, 1); null when none was made.
  ForgeDocument *NewDocument(int version);

 protected:
  void closeEvent(QCloseEvent *event) override;
  void OnActiveChildChanged(kx::docview::ChildFrame *frame) override;

 private:
  void BuildMenu(QMenuBar *menuBar);
  void BuildToolBar();
  void ToggleBar(kx::ui::CKXSCBar *bar);

  CComponentBar *components_ = nullptr;
  kx::ui::CKXSCBar *preview_ = nullptr;
  kx::ui::CKXSCBar *additional_ = nullptr;
  QToolBar *toolbar_ = nullptr;
  ImportEquivalences imports_;
};

class CForgeApp : public kx::docview::Application {
 public:
  CForgeApp();
  // Start-up after the constructor: main frame, placement, data folders.
  CMainFrame *InitInstance();
  void OnFileNew() override;
  // Shows File New on the next File New (the start-up's own is skipped).
  bool SkipNextNew() const { return skipNextNew_; }
  void SetSkipNextNew(bool skip) { skipNextNew_ = skip; }

 private:
  bool skipNextNew_ = true;
};

// Registers Forge's classes by name (once).
void RegisterForgeClasses();

}  // namespace forge::shell
