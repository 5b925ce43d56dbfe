// Test support of the source editor: a MIB source document (lines with flag
// words, coloured by the MIB lexer), a user interface that answers the
// document's questions from a script, and views that record change notices.
#pragma once

#include <string>
#include <vector>

#include "editor/MibLex.h"
#include "editor/SourceFrameworkDoc.h"

namespace editortest {

using namespace kx::editor;

// A MIB source document: CMibLine storage with flag words and the MIB lexer.
class MibTestDoc : public CSourceDocTemplMfc<CMibLine> {
 public:
  MibTestDoc() {
    LoadMibWordTables();
    ResetContents();
  }
  CSourceLex *GetLexer() override { return lexer_; }
  uint16_t GetLineFlags(int line) override {
    CMibLine *record = Existing(line);
    return record ? record->lineWord : 0;
  }
  void SetLineFlags(int line, uint16_t flags) override {
    if (CMibLine *record = Existing(line)) record->lineWord = flags;
  }
  void SetLexer(CSourceLex *lexer) { lexer_ = lexer; }

  // The whole text, lines joined by "\n".
  std::string Text() {
    std::string all;
    for (int i = 0; i < GetLineCount(); ++i) {
      if (i) all += '\n';
      all.append(GetLine(i), static_cast<size_t>(GetLineLength(i)));
    }
    return all;
  }
  void SetText(const std::string &text) {
    ResetContents();
    size_t start = 0;
    int line = 0;
    for (;;) {
      size_t stop = text.find('\n', start);
      std::string piece = text.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
      if (line > 0) InsertLine(line);
      char *buffer = GetLineBuffer(line, static_cast<int>(piece.size()));
      piece.copy(buffer, piece.size());
      ReleaseLineBuffer(line, static_cast<int>(piece.size()));
      ++line;
      if (stop == std::string::npos) break;
      start = stop + 1;
    }
    ClearUndo();
    SetModifiedFlag(0);
    RelexLines(0, GetLineCount());
  }

 private:
  CSourceLex *lexer_ = &GetMibLexer();
};

// Answers the wrap question as told and records every question and message.
class ScriptedUi : public ISourceUi {
 public:
  ScriptedUi() { SetSourceUi(this); }
  ~ScriptedUi() override { SetSourceUi(nullptr); }
  bool AskOkCancel(const char *text) override {
    questions.emplace_back(text);
    return answer;
  }
  void ShowMessage(const char *text) override { messages.emplace_back(text); }
  void AddToRecentFiles(const std::string &path) override { recent.push_back(path); }

  bool answer = true;
  std::vector<std::string> questions;
  std::vector<std::string> messages;
  std::vector<std::string> recent;
};

// A view that records the hints it receives.
class RecordingView : public ISourceDocView {
 public:
  void OnUpdate(ISourceDocView *, intptr_t hintValue, const SourceUpdateHint *hint) override {
    if (hint)
      hints.push_back(*hint);
    else
      ++refreshes;
    (void)hintValue;
  }
  std::vector<SourceUpdateHint> hints;
  int refreshes = 0;
};

}  // namespace editortest
