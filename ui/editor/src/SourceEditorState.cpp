// The shared state of an application's source views, and which one is current.
#include "editor/SourceEditorState.h"

namespace kx::editor {

namespace {

CSourceEditorState *current = nullptr;  // the newest state alive, GUI thread only

}  // namespace

CSourceEditorState::CSourceEditorState() : previous_(current) {
  current = this;
}

CSourceEditorState::~CSourceEditorState() {
  // States end in the reverse order of their making (members of nested
  // owners); one that ends out of order is unlinked wherever it stands.
  if (current == this) {
    current = previous_;
    return;
  }
  for (CSourceEditorState *state = current; state; state = state->previous_)
    if (state->previous_ == this) {
      state->previous_ = previous_;
      break;
    }
}

CSourceEditorState &CSourceEditorState::Current() {
  if (current) return *current;
  static CSourceEditorState fallback{DefaultTag{}};
  return fallback;
}

void CSourceEditorState::SetOption(uint32_t mask, bool on) {
  if (on)
    options_ |= mask;
  else
    options_ &= ~mask;
}

void CSourceEditorState::GetSelectionColours(COLORREF &text, COLORREF &background) const {
  text = selectedText_;
  background = selectionBack_;
}

}  // namespace kx::editor
