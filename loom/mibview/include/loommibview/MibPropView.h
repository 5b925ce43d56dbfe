// CMibPropView: the property panel of a MIB tree window. A combo box lists
// the loaded modules that define the shown node (enabled when there is a
// choice); below it a read-only text shows what the database knows of the
// node in the chosen module's definition, or of a module.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loommibview/MibPropText.h"

class QComboBox;
class QMenu;
class QPagedPaintDevice;
class QPrinter;
class QTextEdit;

namespace kx::docview {
class CommandTarget;
}

namespace loom {

// One module's definition of the shown node: the entry text (the module's
// file path, else its name) and the node as that module defines it.
struct NodeDefinition {
  QString entry;
  hVltNode node = nullptr;
};

class CMibPropView : public QWidget {
 public:
  explicit CMibPropView(QWidget *parent = nullptr);

  // The node's definitions, sorted by entry; the first is shown.
  void ShowNodeDefinitions(std::vector<NodeDefinition> definitions);
  // The definition at that entry of the combo box.
  void ShowNode(int index);
  void ShowModule(const std::string &name);
  void Clear();

  [[nodiscard]] QComboBox *ModuleCombo() const { return combo_; }
  [[nodiscard]] QTextEdit *TextView() const { return text_; }
  [[nodiscard]] const CMibPropText &Text() const { return shown_; }
  // Prints the text into a PDF file; false when it cannot be written.
  bool PrintToPdf(const QString &path) const;
  // Prints the text on a printer the print dialog set up.
  void Print(QPrinter &printer) const;

  // The text's context menu: "&Copy", "Select &All", "&Print" and
  // "&Mib Node Properties" (which runs onNodeProperties: the window shows
  // or hides its property panel).
  [[nodiscard]] std::unique_ptr<QMenu> MakeContextMenu();
  std::function<void()> onNodeProperties;
  // The text's commands (Edit › Copy, Select All) while it has the focus.
  [[nodiscard]] kx::docview::CommandTarget *FocusedTarget() const;

 private:
  void Render(CMibPropText text);
  void OnPrint();
  void UpdateComboState();

  QComboBox *combo_;
  QTextEdit *text_;
  std::vector<NodeDefinition> definitions_;
  CMibPropText shown_;
};

}  // namespace loom
