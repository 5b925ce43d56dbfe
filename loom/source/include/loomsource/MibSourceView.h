// The MIB source window: a child frame holding the source view in a
// splitter, and the view with SMI colouring, the red error marker that the
// build output sets on a line, going to a line, commenting lines out, and
// its pop-up menu.
#pragma once

#include <QPolygon>
#include <QString>

#include "editor/MibSourceWindow.h"

class QMenu;

namespace loom {

class CMibSourceDoc;
class CMibSourceView;
class ISourceWindowHost;

// Commands of the source view and its pop-up menu.
enum : int {
  ID_MIB_GOTO_LINE = 33015,
  ID_MIB_COMMENT_OUT = 33043,
  ID_MIB_CLEAR_MARKERS = 32994,
  ID_MIB_SYNTAX_COLORING = 34012,
  ID_MIB_COMPILE_ACTIVE = 32995,
  ID_MIB_FIND_NEXT = 32785,
};

inline constexpr char kCommentTooLongText[] =
    "Cannot comment out this line, because it excedes maximal line length";

class CMibSourceFrame : public kx::editor::CMibSourceFrameBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceFrame";
  explicit CMibSourceFrame(QWidget *parent = nullptr);
  [[nodiscard]] CMibSourceView *SourceView() const;
};

class CMibSourceView : public kx::editor::CMibSourceViewBase {
 public:
  static constexpr const char *kRuntimeClassName = "CMibSourceView";
  // Margin of the view, in characters.
  static constexpr int kMarginChars = 3;

  explicit CMibSourceView(QWidget *parent = nullptr);

  [[nodiscard]] CMibSourceDoc *GetMibDoc() const;

  void OnInitialUpdate() override;
  void OnActivateView(bool activate, kx::docview::View *activated, kx::docview::View *deactivated) override;

  // The editor's operations this view changes.
  void DrawLineMark(kx::editor::SourceDrawState &state) override;
  void SetCaretPosition(kx::editor::SourcePos pos) override;
  // The program's token colour table (TokenColors.h).
  const kx::editor::CSourceTokenInfo *GetTokenInfo(int kind) override;
  kx::editor::CSourceTokenInfo *GetDefaultTokenInfo() override;

  // Marks the line with the error marker, goes there and remembers it.
  void MarkErrorLine(int line);
  // Clears the marker of the remembered line (which stays remembered).
  void ClearErrorMarker();
  // Clears the marker of every line.
  void ClearAllMarkers();
  [[nodiscard]] int MarkedLine() const { return markedLine_; }
  // Prefixes "--" to each line of the selection (not its last line when the
  // selection ends in column 0 of it): one undo step per line.
  void CommentOut();

  // The error arrow in a margin of the given width, for a line whose middle is y.
  static QPolygon ErrorArrow(int marginPixels, int y);

  // The pop-up menu (menu 177), with the frame's command actions.
  QMenu *CreateContextMenu() override;

 protected:
  void OnSourceFocus(bool gained) override;

 private:
  [[nodiscard]] ISourceWindowHost *Host() const;
  void ShowCaretInStatus(bool show);

  int markedLine_ = -1;
};

// Registers the document, frame and view classes by name (once).
void RegisterMibSourceClasses();

}  // namespace loom
