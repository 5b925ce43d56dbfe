// The node selection dialog: the nodes of a mode's kind in the available
// list, the chosen ones in order in the selected list, moved between them
// by the arrow buttons or by dragging; the selected list is reordered by
// dragging. The caller gives the current names and reads the new list.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forgeselect/NodeSelection.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace forge::select {

class CIndexSelectionDlg : public kx::docview::CDialogBase {
 public:
  // Row roles: the image number and the overlay of a row.
  static constexpr int kImageRole = Qt::UserRole + 1;
  static constexpr int kOverlayRole = Qt::UserRole + 2;
  // Dragging sources.
  static constexpr int kFromAvailable = 1;
  static constexpr int kFromSelected = 2;
  static constexpr int kMinWidth = 483;
  static constexpr int kMinHeight = 270;

  // The icons of the rows by image and overlay number (the program gives
  // its component strip; without one the rows have no icon).
  using IconProvider = std::function<QIcon(int image, int overlay)>;
  static void SetIconProvider(IconProvider provider);
  // Where the placement is kept by name (the program's window layout; a
  // maximised one is not handed back); without one none is kept.
  struct PlacementKeeper {
    std::function<std::optional<QByteArray>(const QString &name)> read;
    std::function<void(const QString &name, const QByteArray &placement)> keep;
  };
  static void SetPlacementKeeper(PlacementKeeper keeper);
  // The program's keeper and icons, for its other dialogs that list nodes
  // (no icon without a provider).
  static const PlacementKeeper &KeptPlacements();
  static QIcon IconOf(int image, int overlay);

  // editedItem is the tree's selected item (left out in mode 2).
  CIndexSelectionDlg(const ComponentTree &tree, ItemId editedItem, bool readOnly, int mode,
                     QWidget *parent = nullptr);
  ~CIndexSelectionDlg() override;

  int AddSelectedItem(const char *name);
  // Null outside the list.
  const char *GetSelectedItem(int index) const;
  int GetSelectedCount() const { return static_cast<int>(names_.size()); }
  std::vector<std::string> Names() const { return names_; }

  // Set before the dialog opens, read after it closes.
  int impliedShown = 0;
  int impliedValue = 0;

  // Builds the lists (exec does it; tests may call it first).
  void Populate();
  int exec() override;
  void accept() override;
  void done(int result) override;

  QTreeWidget *Available() const { return available_; }
  QTreeWidget *Selected() const { return selected_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *RemoveButton() const { return remove_; }
  QCheckBox *ImpliedBox() const { return implied_; }
  QGroupBox *GroupBox() const { return group_; }
  QLabel *AvailableLabel() const { return availableLabel_; }
  QLabel *SelectedLabel() const { return selectedLabel_; }

  // The rows of a list as the rules see them.
  std::vector<SelectionRow> Rows(const QTreeWidget *list) const;

  // "->" and "<-".
  void MoveToSelected();
  void MoveToAvailable();
  void UpdateButtons();

  // Dragging, in the lists' viewport coordinates of the dialog: a drag
  // from a row of a list, the pointer over a point of the dialog, the drop.
  bool BeginDrag(int source, int row);
  void DragOver(const QPoint &dialogPoint);
  void EndDrag(const QPoint &dialogPoint);
  bool IsDragging() const { return dragging_; }
  int InsertionRow() const { return insertRow_; }
  bool MarkShown() const { return markDrawn_; }
  QRect MarkRect() const { return markRect_; }
  QTimer *ScrollTimer() const { return scrollTimer_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QTreeWidgetItem *MakeItem(const SelectionRow &row) const;
  void InsertRow(QTreeWidget *list, int at, const SelectionRow &row);
  void SetColumnWidths(QTreeWidget *list);
  void ShowMark(int row);
  void HideMark();
  void OnScrollTimer();
  bool Several() const { return TextsOfMode(mode_).several; }

  const ComponentTree &tree_;
  ItemId edited_;
  bool readOnly_;
  int mode_;
  bool populated_ = false;
  std::vector<std::string> names_;
  QGroupBox *group_ = nullptr;
  QLabel *availableLabel_ = nullptr;
  QLabel *selectedLabel_ = nullptr;
  QTreeWidget *available_ = nullptr;
  QTreeWidget *selected_ = nullptr;
  QPushButton *add_ = nullptr;
  QPushButton *remove_ = nullptr;
  QCheckBox *implied_ = nullptr;
  QWidget *mark_ = nullptr;
  // Drag state.
  bool dragging_ = false;
  int dragSource_ = 0;
  int dragRow_ = -1;
  int insertRow_ = -1;
  bool markDrawn_ = false;
  QRect markRect_;
  QTimer *scrollTimer_ = nullptr;
  int scrollDirection_ = 0;
  QPoint pressPoint_;
  QWidget *pressList_ = nullptr;
};

}  // namespace forge::select
