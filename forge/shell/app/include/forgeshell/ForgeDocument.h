// The Forge document in the document/view framework: it owns the model's
// document, answers its questions with message boxes, and reads and writes
// the XML document format.
#pragma once

#include <memory>
#include <string>

#include "forgemodel/ForgeDocument.h"
#include "kxdocview/Document.h"

namespace forge::shell {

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
  // Switches the module's SMI version; the views follow.
  void SetSmiVersion(int version);
  void SetModifiedFlag(bool modified = true) override;

 protected:
  bool OnNewDocument() override;
  bool ReadFrom(const QByteArray &bytes) override;
  bool WriteTo(QByteArray &bytes) const override;

 private:
  MessageBoxQuestions questions_;
  std::unique_ptr<CForgeDoc> model_;
};

// What a document tells its views when its SMI version changed.
inline constexpr int kHintSmiVersion = 1;
// The same after an import whose tree the view has already filled a part at
// a time.
inline constexpr int kHintTreeFilled = 2;

}  // namespace forge::shell
