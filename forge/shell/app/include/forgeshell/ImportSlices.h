// The import of a whole compiled module into a new document, a slice at a
// time behind Forge's progress window, so that the windows stay drawn and
// the event loop keeps turning while a large module comes in.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "forgemodel/Progress.h"

namespace forge::dialogs {
class CProgressDlg;
}

namespace forge::shell {

class ForgeDocument;

// How long one slice works before the event loop turns (20 ms unless set;
// 0 makes every slice a single step).
void SetImportSliceLength(std::chrono::milliseconds length);
std::chrono::milliseconds ImportSliceLength();

// Whether a sliced import is under way; while it is, the user's input to
// the main window and its documents is held back and their windows do not
// close.
bool ImportInSlicesRunning();

// One open of a compiled module in slices: from its construction the
// progress window shows and the user's input waits, until Close or the end
// of its life.
// Holds back the user's input to the main window and everything in it (its
// bars, menus and document frames) and refuses to close them while it
// lives; the progress window and modal windows work as usual.
class InputHold;

class SlicedImport {
 public:
  // path names the module's file in the progress window.
  explicit SlicedImport(const QString &path);
  ~SlicedImport();
  SlicedImport(const SlicedImport &) = delete;
  SlicedImport &operator=(const SlicedImport &) = delete;

  // Lets the event loop turn once: windows drawn, queued events delivered.
  void Turn();
  // Loads the compiled module under its load name on a thread of its own
  // while the event loop turns; true when loaded, else the database's error
  // in *error.
  bool LoadModule(const std::string &loadName, unsigned long *error);
  // Fills the new, empty document from the module loaded under `module`
  // (`ModuleImporter::ImportModule` in slices), then its view's tree, with
  // the event loop turning between slices. Answers the document, filled,
  // not modified and its views told; or null when the import ended without
  // one: the import's own refusal (the document is closed), or the document
  // closed while the import ran (what was built goes with it).
  ForgeDocument *Import(ForgeDocument *document, const std::string &module);
  // The progress window goes and the user's input flows again.
  void Close();

 private:
  QPointer<dialogs::CProgressDlg> progress_;
  std::unique_ptr<InputHold> hold_;
};

// The document model's progress (the consistency check, the SMI source
// writer): from the first Show the progress window stands over the main
// window and is drawn as the work goes on, while the user's input to the
// main window waits and its windows stay open; Close ends both. Without a
// main window (a console run) nothing shows.
class WindowProgress : public ForgeProgress {
 public:
  WindowProgress();
  ~WindowProgress() override;
  WindowProgress(const WindowProgress &) = delete;
  WindowProgress &operator=(const WindowProgress &) = delete;

  bool Show(int range) override;
  void Update(const char *text, int position) override;
  void Close() override;
  dialogs::CProgressDlg *Window() const;
  // Told of every new text the window shows (tests).
  static std::function<void(dialogs::CProgressDlg &)> &TextShown();

 private:
  // Draws the window: at once, or at most every 40 ms for a step.
  void Pump(bool now);
  QPointer<dialogs::CProgressDlg> window_;
  std::unique_ptr<InputHold> hold_;
  QElapsedTimer since_;
};

}  // namespace forge::shell
