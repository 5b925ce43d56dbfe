// Undo operations: every change to a source document is one of these objects,
// which applies itself through the document's editing primitives, takes
// itself back, and tells the views what changed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/Export.h"
#include "editor/SourceDoc.h"

namespace kx::editor {

class KXUI_API CSourceOp {
 public:
  virtual ~CSourceOp() = default;
  // 1 when applied, else 0 with the document's lastError set.
  virtual int Do(CSourceDoc &doc) = 0;
  virtual void Undo(CSourceDoc &doc) = 0;
};

// Inserts a text, optionally replacing the text up to a second position.
class KXUI_API CInsertOp : public CSourceOp {
 public:
  // text must stay valid until Execute returns.
  CInsertOp(SourcePos position, const char *text);
  void SetReplaceRange(SourcePos end) {
    replaceRange = 1;
    rangeEnd = end;
  }
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  SourcePos pos;
  int replaceRange = 0;
  SourcePos rangeEnd{-1, -1};
  SourcePos insertEnd{-1, -1};
  int oldLastLength = 0;
  int oldLastLine = 0;

 protected:
  int Apply(CSourceDoc &doc, SourceUpdateHint &hint);
  void Revert(CSourceDoc &doc, SourceUpdateHint &hint);
  // A position in the virtual space of an existing line goes in at the line's
  // end, with the blanks that fill the gap as part of the text, so that undo
  // takes them back as well.
  void PlaceInLine(CSourceDoc &doc, bool fillGap);

  const char *text_;          // the caller's text until the first Do
  std::string ownText_;       // the text with its filling blanks, when it needed some
  std::string insertedText_;  // kept by Revert for the next Apply
  std::string replacedText_;  // what the replaced range held
  bool haveReplaced_ = false;
};

// Deletes a range: an insertion with no text whose insertEnd is the range's end.
class KXUI_API CDeleteOp : public CInsertOp {
 public:
  CDeleteOp(SourcePos start, SourcePos end);
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;
};

// One typed character (a line break is '\n').
class KXUI_API CChInsertOp : public CSourceOp {
 public:
  CChInsertOp(SourcePos position, char character, int overwriteMode);
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  SourcePos pos;
  char ch[2];
  int overwrite;
  char replaced = 0;
  std::unique_ptr<CInsertOp> fallback;

 private:
  void Tell(CSourceDoc &doc, bool doing);
};

// An insertion that belongs to a move; the deletion is attached after its first Do.
class KXUI_API CMoveOp : public CInsertOp {
 public:
  CMoveOp(SourcePos position, const char *text) : CInsertOp(position, text) {}
  void SetDeletePart(std::unique_ptr<CDeleteOp> part) { deletePart = std::move(part); }
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  std::unique_ptr<CDeleteOp> deletePart;
};

// Inserts a column block: each line of the text into its own row at the same display column.
class KXUI_API CColInsertOp : public CSourceOp {
 public:
  CColInsertOp(ISourceColumnView *view, SourcePos position, const char *text);
  void SetReplaceRange(SourcePos end) {
    replaceRange = 1;
    rangeEnd = end;
  }
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  std::vector<std::unique_ptr<CInsertOp>> parts;
  SourcePos pos;
  SourcePos rangeEnd{-1, -1};
  int replaceRange = 0;

 protected:
  const char *text_;
  ISourceColumnView *view_;
};

// Deletes a column block, bottom row first.
class KXUI_API CColDeleteOp : public CSourceOp {
 public:
  CColDeleteOp(ISourceColumnView *view, SourcePos start, SourcePos end);
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  std::vector<std::unique_ptr<CDeleteOp>> parts;
  SourcePos pos;
  SourcePos end;

 private:
  ISourceColumnView *view_;
};

class KXUI_API CColMoveOp : public CColInsertOp {
 public:
  CColMoveOp(ISourceColumnView *view, SourcePos position, const char *text)
      : CColInsertOp(view, position, text) {}
  void SetDeletePart(std::unique_ptr<CColDeleteOp> part) { deletePart = std::move(part); }
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  std::unique_ptr<CColDeleteOp> deletePart;
};

// Replaces one or all matches of a pattern, from start up to an optional limit.
class KXUI_API CFindAndReplaceOp : public CSourceOp {
 public:
  // A limit column below 0 means no limit.
  CFindAndReplaceOp(SourcePos start, SourcePos limit, const char *pattern, const char *replacement);
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  SourceFindSpec spec;  // backward, matchCase and wholeWord are set by the caller
  int replaceAll = 1;
  int count = 0;
  std::vector<std::unique_ptr<CInsertOp>> parts;
  SourcePos limit;

 private:
  int FirstDo(CSourceDoc &doc);
  std::string pattern_;
  std::string replacement_;
};

// Several operations executed as one undo step.
class KXUI_API CSourceOpList : public CSourceOp {
 public:
  int Do(CSourceDoc &doc) override;
  void Undo(CSourceDoc &doc) override;

  std::vector<std::unique_ptr<CSourceOp>> parts;
};

}  // namespace kx::editor
