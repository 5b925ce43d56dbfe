// What the MIB source windows ask of the main frame that holds them: the
// caret position in the status bar and the status panes while a source has
// the focus. The main frame implements it; the source windows find it as
// their MDI frame.
#pragma once

namespace loom {

class ISourceWindowHost {
 public:
  virtual ~ISourceWindowHost() = default;
  // The caret's line and column, both from 1, shown in status pane 1 as
  // "Ln %d, Col %d"; show false empties the pane.
  virtual void ShowCaretPosition(int line, int column, bool show) = 0;
  // A source view took the focus: the status bar shows the message pane,
  // the caret position, caps lock and overwrite.
  virtual void SetSourceIndicators() = 0;
};

}  // namespace loom
