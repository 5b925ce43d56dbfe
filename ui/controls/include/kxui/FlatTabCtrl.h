// The flat tab control: one page window at a time above a row of flat,
// slanted tabs along the bottom edge, with arrow buttons that scroll the
// row when it is wider than the room. The owner makes the pages (children
// of the control or not) and hands them over; the control places, shows and
// hides them and never destroys one.
//
// Loom's build (a run-time choice) adds removing tabs, the changing and
// changed notifications (-552 and -551) to the parent around a click that
// changes the tab, scroll messages passed to the active page, and hidden
// scroll bars that the owner shows.
#pragma once

#include <QFont>
#include <QPicture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "kxui/Export.h"
#include "kxui/FlatTabModel.h"

class QScrollBar;

namespace kx::ui {

class CKXMetaFileBtn;

// Notification codes of a selection about to change and changed.
inline constexpr int TCN_SELCHANGING = -552;
inline constexpr int TCN_SELCHANGE = -551;

// Scroll-bar codes as scroll messages carry them.
enum ScrollCode : int {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};

// A page that takes the scroll messages of the control's scroll bars.
class KXUI_API CScrollMessageTarget {
 public:
  virtual ~CScrollMessageTarget();
  virtual void OnScrollMessage(Qt::Orientation orientation, int code, int position, QScrollBar *bar) = 0;
};

struct CKXTabWndInfo {
  QString label;
  QPointer<QWidget> page;
};

class KXUI_API CKXFlatTabCtrl : public QWidget {
 public:
  // The control ids of its own children.
  static constexpr int kVerticalBarId = 5029;
  static constexpr int kHorizontalBarId = 5030;

  explicit CKXFlatTabCtrl(QWidget *parent = nullptr, DWORD style = FTS_ARROWS,
                          FlatTabBuild build = FlatTabBuild::kAtlas, int id = 0);
  ~CKXFlatTabCtrl() override;

  const FlatTabModel &Model() const { return model_; }
  // Sets the arrow style bit and makes buttons 5031 and 5032 (a control
  // made as a splitter pane calls it itself).
  void CreateArrowButtons();

  BOOL InsertTab(int index, const QString &label, QWidget *page, BOOL activate);
  BOOL AddTab(const QString &label, QWidget *page, BOOL activate);
  // Loom's build.
  BOOL RemoveTab(int index);
  virtual BOOL SetActiveTab(int index);
  virtual BOOL SetActiveTabByWindow(QWidget *page);
  int GetActiveTab() const { return model_.Active(); }
  int GetTabCount() const { return model_.Count(); }
  QWidget *GetTabWnd(int index) const;
  BOOL GetTabLabel(int index, QString &label) const;

  // The arrow commands 5031 to 5034.
  void OnCommand(int id);
  // A click at a point of the control (what a left button press does).
  void OnLeftButtonDown(const QPoint &point);
  // The user's change of the active tab, by click or key (Loom's build tells
  // its owner before and after).
  void ChangeTabByUser(int index);

  CKXMetaFileBtn *ArrowButton(int id) const;
  QScrollBar *ScrollBar(Qt::Orientation orientation) const;
  // Loom's build: the owner shows or hides a scroll bar.
  void ShowScrollBar(Qt::Orientation orientation, bool show);
  const QFont &TabFont() const { return font_; }

  QSize sizeHint() const override { return QSize(200, 120); }

 protected:
  void resizeEvent(QResizeEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  // The tab row takes the focus with Tab; Left and Right (Home, End) then
  // show the tab beside the active one.
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

 private:
  void Relayout();
  void PlacePages();
  void EnableButtons();
  void RepaintTabRow();
  int DrawTab(QPainter &painter, int index, int x, bool active) const;
  void ForwardScroll(Qt::Orientation orientation, int action);
  int LabelWidth(const QString &label) const;

  QFont font_;
  FlatTabModel model_;
  std::vector<CKXTabWndInfo> tabs_;
  CKXMetaFileBtn *left_ = nullptr;
  CKXMetaFileBtn *right_ = nullptr;
  QScrollBar *vBar_ = nullptr;
  QScrollBar *hBar_ = nullptr;
  std::unique_ptr<QPicture> leftNormal_, leftDisabled_, rightNormal_, rightDisabled_;
};

}  // namespace kx::ui
