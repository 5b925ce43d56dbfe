// The Forge document in the document/view framework: it owns the model's
// document, answers its questions with message boxes, and reads and writes
// the XML document format.
#pragma once

#include <memory>

#include "forgemodel/ForgeDocument.h"
#include "kxdocview/Document.h"

namespace forge::shell {

// The model's questions as message boxes owned by the main window.
class MessageBoxQuestions : public ForgeQuestions {
 public:
  int Ask(const Question &question) override;
};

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

}  // namespace forge::shell
