// What the clause dialogs see of the component tree view: the document's
// tree editor and the item selected in the tree. The dialogs show their
// messages through the document's questions, or in message boxes when they
// have no document.
#pragma once

#include <string>

#include "forgemodel/Questions.h"
#include "forgemodel/TreeItems.h"

class QWidget;

namespace forge {
class TreeEditor;
}

namespace forge::clauses {

struct ClauseView {
  TreeEditor *editor = nullptr;
  ItemId selected = kNoItem;
};

// Shows a message or asks a question over parent; answers the button.
int Say(const ClauseView *view, QWidget *parent, const std::string &text, const char *caption, QuestionIcon icon,
        QuestionButtons buttons = QuestionButtons::kOk);

}  // namespace forge::clauses
