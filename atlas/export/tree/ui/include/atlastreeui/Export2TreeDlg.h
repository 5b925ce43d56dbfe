// The Export MIB Tree dialog: per construct whether its nodes are listed and
// with which line template, the node properties whose macros go into a
// template, and a preview of the templates on a small sample tree.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "atlastree/TreeExport.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace atlas {

class CExport2TreeDlg : public kx::docview::CDialogBase {
 public:
  // FORMAT is the main frame's; the dialog edits it and does not own it.
  explicit CExport2TreeDlg(CTreeExportFormat &format, QWidget *parent = nullptr);

  // The nine template texts in construct order, as the fields hold them
  // when the dialog closes (a disabled construct's text is empty).
  std::array<std::string, kTreeConstructCount> fieldTexts;

  // The handlers; the controls call them, and so may a caller.
  void OnTemplateFocus(int kind);
  void OnPropertySelChange(int index);
  void OnAddMacro();
  void OnConstructCheck(int construct);
  void OnTemplateChange(int construct);
  void OnPreview();

  // The macro of the property list's selection; empty when none.
  std::string GetSelectedMacro() const;
  // The preview's lines as the preview field shows them.
  const std::vector<std::string> &PreviewLines() const { return previewLines_; }
  const std::string &PreviewText() const { return previewText_; }

  QCheckBox *ConstructBox(int construct) const { return boxes_[static_cast<size_t>(construct)]; }
  QLineEdit *TemplateField(int construct) const { return fields_[static_cast<size_t>(construct)]; }
  QComboBox *PropertyList() const { return properties_; }
  QPlainTextEdit *PreviewField() const { return preview_; }
  int CurrentTemplateKind() const { return currentKind_; }
  int RememberedPosition() const { return position_; }

  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void FillPropertyList();
  void AddSampleNodeLine(int depth, int kind, const std::vector<std::string> &values);
  void AddSampleTextLine(int depth, const std::string &text);

  CTreeExportFormat &format_;
  std::array<QCheckBox *, kTreeConstructCount> boxes_{};
  std::array<QLineEdit *, kTreeConstructCount> fields_{};
  // Where each field's selection began (or its caret stood) when it last
  // lost the focus; -1 before it first did.
  std::array<int, kTreeConstructCount> insertAt_ = [] {
    std::array<int, kTreeConstructCount> none{};
    none.fill(-1);
    return none;
  }();
  QComboBox *properties_ = nullptr;
  QPlainTextEdit *preview_ = nullptr;
  int currentKind_ = 0;
  int position_ = 0;
  std::vector<std::string> macros_;
  std::vector<std::string> previewLines_;
  std::string previewText_;
};

}  // namespace atlas
