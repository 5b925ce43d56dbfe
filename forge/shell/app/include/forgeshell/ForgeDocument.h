// The Forge document in the document/view framework: it owns the model's
// document, answers its questions with message boxes, and reads and writes
// the XML document format.
#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "forgemodel/ForgeDocument.h"
#include "kxdocview/Document.h"

namespace forge {
class CForgeChecker;
class CheckDriver;
class MessageLog;
}  // namespace forge

namespace forge::shell {

class CPreviewBar;
class WindowProgress;

// The model's questions as message boxes owned by the main window, or,
// while an answerer is set (a console run, a test), by that answerer.
class MessageBoxQuestions : public ForgeQuestions {
 public:
  int Ask(const Question &question) override;
  static void SetAnswerer(ForgeQuestions *answerer);
  static ForgeQuestions *Answerer();
};

// A message of the shell through the same road; answers as Ask does.
int TellUser(const std::string &text, const std::string &caption, QuestionIcon icon,
             QuestionButtons buttons = QuestionButtons::kOk);

class ForgeDocument : public kx::docview::Document {
 public:
  ForgeDocument();
  ~ForgeDocument() override;

  CForgeDoc &Model() { return *model_; }
  // The consistency check of this document, made on its first use with the
  // windows' dialogs. Its log holds the last check's messages as long as
  // the document lives.
  CForgeChecker &Checker();
  // The dialogs the check and the conversion of this document talk through.
  CheckDriver *WindowDriver();
  // The last check's log; null before the first check.
  const MessageLog *CheckLog() const;
  // Hands the log (or none) to the report list of the bar, which the
  // document withdraws it from when it goes.
  void HandLogTo(CPreviewBar *bar);
  // Switches the module's SMI version; the views follow.
  void SetSmiVersion(int version);
  void SetModifiedFlag(bool modified = true) override;
  // Form edits not yet applied (in a form or in the Additional Properties
  // bar) are part of the work: before the document is saved or closed, each
  // view's form asks "Apply data changes?" and applies or discards them.
  void CommitFormEdits();
  // With "Warn Not Saved" off, a modified document closes unasked.
  bool SaveModified() override;
  bool OnSaveDocument(const QString &path) override;
  // A converted binary document takes the ".frgx" name beside its file; when
  // a file of that name is there already (another document, or an earlier
  // conversion edited since), its first save asks before replacing it.
  void AskBeforeReplacing(bool ask) { askBeforeReplacing_ = ask; }
  // Save As: a Forge file named after the title, in "Save Path" for a
  // document that has no file yet (then remembered there), asking before
  // replacing a file when "Warn Overwrite" is on.
  QString AskSavePath() const override;

 protected:
  bool OnNewDocument() override;
  bool ReadFrom(const QByteArray &bytes) override;
  bool WriteTo(QByteArray &bytes) const override;

 private:
  MessageBoxQuestions questions_;
  std::unique_ptr<WindowProgress> progress_;
  std::unique_ptr<CForgeDoc> model_;
  std::unique_ptr<CheckDriver> checkDriver_;
  std::unique_ptr<CForgeChecker> checker_;
  QPointer<CPreviewBar> reportBar_;
  bool askBeforeReplacing_ = false;
};

// What a document tells its views when its SMI version changed.
inline constexpr int kHintSmiVersion = 1;
// The same after an import whose tree the view has already filled a part at
// a time.
inline constexpr int kHintTreeFilled = 2;

}  // namespace forge::shell
