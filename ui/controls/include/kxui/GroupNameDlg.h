// The prompt for a module group's name: an editable, sorted list of the
// groups there are; the text typed or chosen is the answer, as it stands.
#pragma once

#include <QString>
#include <QStringList>

#include "kxdocview/DialogBase.h"
#include "kxui/Export.h"

class QComboBox;

namespace kx::ui {

class KXUI_API CGroupNameDlg : public docview::CDialogBase {
 public:
  // LABEL names the box ("Group name:" in the compiler front end, "Group" in
  // the module viewer); GROUPS fills its list.
  CGroupNameDlg(const QString &label, const QStringList &groups, QWidget *parent = nullptr);

  // The text of the box once OK was pressed.
  [[nodiscard]] const QString &Name() const { return name_; }
  [[nodiscard]] QComboBox *NameBox() const { return box_; }

  void accept() override;

 private:
  QComboBox *box_;
  QString name_;
};

}  // namespace kx::ui
