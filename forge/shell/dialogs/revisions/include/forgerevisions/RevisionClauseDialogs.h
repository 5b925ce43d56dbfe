// The REVISION clauses of a MODULE-IDENTITY: the list dialog that adds,
// edits and removes them on copies, handing them to the component on OK,
// and the details dialog of one clause.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/OleDate.h"
#include "forgemodel/RevisionItems.h"
#include "forgerevisions/ResizableDialog.h"

class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace forge {
class CModuleIdentityComponent;
class ForgeQuestions;
}  // namespace forge

namespace forge::revisions {

// A row's text: the date as "%d.%b %Y at %H:%M", "(no date)" without one.
std::string ClauseRowText(const CRevisionItem &item);

class CRevisionDetailsDlg : public CResizableDlg {
 public:
  explicit CRevisionDetailsDlg(bool readOnly, ForgeQuestions *questions = nullptr, QWidget *parent = nullptr);

  void SetDate(const COleDateTime &when);
  // 0 for a null text.
  int SetDescription(const char *text);
  COleDateTime GetRevisionDate() const;
  // Empty when the box is empty.
  std::string GetDescription() const;
  // Dates other clauses hold: OK refuses them (to the minute, as the
  // clause is written).
  void SetTakenDates(std::vector<COleDateTime> dates) { taken_ = std::move(dates); }

  QDateEdit *DateBox() const { return date_; }
  QTimeEdit *TimeBox() const { return time_; }
  QPlainTextEdit *DescriptionBox() const { return description_; }
  QPushButton *SpellingButton() const { return spelling_; }
  void OnSpelling();
  void accept() override;

 private:
  bool readOnly_;
  ForgeQuestions *questions_;
  std::vector<COleDateTime> taken_;
  QDateEdit *date_;
  QTimeEdit *time_;
  QPlainTextEdit *description_;
  std::string shownDescription_;
  QPushButton *spelling_;
};

class CRevisionDlg : public CResizableDlg {
 public:
  CRevisionDlg(bool readOnly, CModuleIdentityComponent &component, ForgeQuestions *questions = nullptr,
               QWidget *parent = nullptr);
  ~CRevisionDlg() override;

  QTreeWidget *List() const { return list_; }
  QPlainTextEdit *DescriptionBox() const { return description_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *EditButton() const { return edit_; }
  QPushButton *RemoveButton() const { return remove_; }
  // The copies in row order.
  std::vector<const CRevisionItem *> Rows() const;

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void accept() override;

 private:
  struct Row {
    QTreeWidgetItem *item;
    std::unique_ptr<CRevisionItem> copy;
  };
  void AppendRow(std::unique_ptr<CRevisionItem> copy);
  void OnSelectionChanged();
  std::vector<COleDateTime> DatesBesides(const CRevisionItem *except) const;
  Row *RowOf(const QTreeWidgetItem *item);

  bool readOnly_;
  CModuleIdentityComponent &component_;
  ForgeQuestions *questions_;
  std::vector<Row> rows_;
  QTreeWidget *list_;
  QPlainTextEdit *description_;
  QPushButton *add_;
  QPushButton *edit_;
  QPushButton *remove_;
};

}  // namespace forge::revisions
