// Find in the component tree: a component whose OID is a dotted OID, or a
// text in the chosen texts of the components (name, DESCRIPTION,
// REFERENCE, comments); the walk goes on from the last match, field by
// field, and never wraps. The search texts are remembered in the profile.
#pragma once

#include <QStringList>
#include <string>

#include "forgemodel/ComponentTree.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace kx::docview {
class Profile;
}

namespace forge::select {

// What the search needs of the tree view.
class FindHost {
 public:
  virtual ~FindHost() = default;
  virtual const ComponentTree &FindTree() const = 0;
  virtual ItemId FindSelectedItem() const = 0;
  // A match: page of the additional-properties bar (-1 none; 0 comment
  // above, 1 comment below, 2 description, 3 reference) and the position
  // in that text; sameItem when the item found is the one the search
  // started at (only the highlight is renewed).
  virtual void ShowFound(ItemId item, int page, int position, bool sameItem) = 0;
  // Where "Cannot find" goes; null shows nothing.
  virtual ForgeQuestions *FindQuestions() = 0;
};

// Field positions of the last match.
enum FindField : int {
  kFieldNone = 0,
  kFieldName = 1,
  kFieldDescription = 2,
  kFieldReference = 3,
  kFieldCommentAbove = 4,
  kFieldCommentBelow = 5,
};

// The first occurrence of text in field that counts as a match: with
// wholeWord the characters beside it must not be letters or digits, and
// every occurrence is tried in turn. npos when none.
size_t FindInField(const std::string &field, const std::string &text, bool matchCase, bool wholeWord);

// The text of a field of a component (empty when the kind has none).
std::string FieldText(const CComponentNode &component, int field);

// The history in the profile section "Arbor Find", values "0" to "9".
inline constexpr int kHistorySize = 10;
QStringList ReadFindHistory(const kx::docview::Profile &profile);
void WriteFindHistory(const kx::docview::Profile &profile, const QStringList &entries);
// A new search text goes on top; an entry equal to it (ignoring case)
// moves there instead; the list keeps at most ten.
QStringList AddToHistory(QStringList entries, const QString &text);

class CArborFindDlg : public kx::docview::CDialogBase {
 public:
  explicit CArborFindDlg(FindHost &host, const kx::docview::Profile *profile, QWidget *parent = nullptr);
  ~CArborFindDlg() override;

  // Search state (persists between searches of the view).
  std::string searchText;
  int searchKind = 1;  // 0 OID, 1 text
  bool fieldName = true;
  bool fieldDescription = false;
  bool fieldReference = false;
  bool fieldComment = false;
  bool matchCase = false;
  bool wholeWord = false;
  bool continueSearch = false;
  ItemId startItem = kNoItem;
  const CComponentNode *lastComponent = nullptr;
  int fieldPosition = kFieldNone;

  // The view's Find: from the root, the dialog opened modally.
  int RunFind();
  // The view's Find Next: Find when there is no search text yet.
  void RunFindNext();
  // The search itself: true when it ran (found or not).
  bool FindNext();

  // The dialog's controls (made and loaded by Load, which RunFind calls).
  void Load();
  void accept() override;
  QComboBox *Combo() const { return combo_; }
  QRadioButton *OidRadio() const { return oid_; }
  QRadioButton *TextRadio() const { return text_; }
  QCheckBox *NameBox() const { return name_; }
  QCheckBox *DescriptionBox() const { return description_; }
  QCheckBox *ReferenceBox() const { return reference_; }
  QCheckBox *CommentBox() const { return comment_; }
  QCheckBox *CaseBox() const { return case_; }
  QCheckBox *WholeWordBox() const { return whole_; }
  QPushButton *FindButton() const { return find_; }

 private:
  void EnableTextOptions();
  bool MatchComponent(const CComponentNode &component, int firstField, int *field, size_t *position) const;

  FindHost &host_;
  const kx::docview::Profile *profile_;
  QComboBox *combo_;
  QRadioButton *oid_, *text_;
  QCheckBox *name_, *description_, *reference_, *comment_, *case_, *whole_;
  QPushButton *find_;
};

}  // namespace forge::select
