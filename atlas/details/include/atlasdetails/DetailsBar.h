// CDetailsBar: the main frame's docking "Details" bar. Its flat tab control
// holds "MIB Compare" (the details of the selected compare result, the left
// module's node beside the right module's), "MIB Query 1" and "MIB Query 2"
// (the two query result lists). The bar remembers the width of the left
// compare pane separately while docked and while floating.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "kxui/SizeSplitterWnd.h"
#include "kxui/SizingBar.h"
#include "vault/vault.h"

class QTreeView;

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace atlas {

class CDetailsView;

// What the active compare document offers the details bar: its display
// mode and the node handler that writes the details of a pair.
class ICompareDetailsSource {
 public:
  virtual ~ICompareDetailsSource();
  // All, differences or matching.
  virtual int GetShowDetailsMode() const = 0;
  // Appends the RTF bodies of LEFT and RIGHT (either may be null, not both)
  // to the two texts by the handler of the pair's kind; false when no
  // handler knows that kind.
  virtual bool WriteCompareDetails(hVltNode left, hVltNode right, std::string &leftText, std::string &rightText,
                                   int mode) = 0;
};

class CDetailsBar : public kx::ui::CKXSCBar, public kx::ui::CDetailsBarInterface {
 public:
  static constexpr int kTabControlId = 17699;
  static constexpr int kQueryList1Id = 26244;
  static constexpr int kQueryList2Id = 26245;
  static constexpr int kDefaultFloatingWidth = 100;

  // The texts each pane's RTF starts and ends with, and a pane without a node.
  static const char kRtfHeader[];
  static const char kRtfTrailer[];
  static const char kNoInformation[];

  explicit CDetailsBar(QWidget *parent = nullptr);
  ~CDetailsBar() override;

  // The sizing bar's creation, then the tab control, the compare splitter
  // with its two panes and the query lists; false when any part fails.
  BOOL Create(const QString &title, kx::docview::MdiFrame *frame, QSize defaultSize, BOOL hasGripper, int id,
              Qt::DockWidgetArea area = Qt::LeftDockWidgetArea) override;

  // The compare details of a result item: either node may be null; both
  // null clears the panes.
  void ShowCompareDetails(hVltNode left, hVltNode right);
  // The two panes' RTF texts of a pair as SOURCE writes them: header, body
  // and trailer, or the "No information." text for a side without a node
  // (both sides when SOURCE is null or knows no handler for the kind).
  static void ComposeCompareTexts(ICompareDetailsSource *source, hVltNode left, hVltNode right,
                                  std::string &leftText, std::string &rightText);
  // Sets the two panes' RTF texts as given (an empty text shows the
  // "No information." text).
  void SetCompareTexts(const std::string &leftRtf, const std::string &rightRtf);

  CDetailsView *GetLeftPane() const;
  CDetailsView *GetRightPane() const;
  QTreeView *GetQueryResultsView1() const { return query1_; }
  QTreeView *GetQueryResultsView2() const { return query2_; }
  kx::ui::CKXFlatTabCtrl *TabControl() const { return tabs_; }
  kx::ui::CSizeSplitterWnd *CompareSplitter() const { return splitter_; }

  // What makes the two query result pages (a list of the query windows'
  // library, installed by the program before the bar is created); plain
  // lists without one.
  using QueryListFactory = std::function<QTreeView *(QWidget *parent)>;
  static void SetQueryListFactory(QueryListFactory factory);

  // Where the bar finds the active compare document; the default asks the
  // main frame's active child frame for its active document.
  std::function<ICompareDetailsSource *()> activeCompareDocument;

  void InitPaneWidths();
  // 0: by the bar's state; 1: the floating width; 2: the docked width.
  void ApplyPaneWidth(int mode);
  int DockedWidth() const { return dockedWidth_; }
  int FloatingWidth() const { return floatingWidth_; }

  void LoadState(const QString &profileName) override;
  void SaveState(const QString &profileName) override;

  void SetFloatingSplitterWidth(int width) override { floatingWidth_ = width; }
  void SetDockedSplitterWidth(int width) override {
    dockedWidth_ = width;
    halfUntilMoved_ = false;
  }

  // A focused pane takes the commands first.
  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  ICompareDetailsSource *DefaultCompareDocument() const;

  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  kx::ui::CSizeSplitterWnd *splitter_ = nullptr;
  QTreeView *query1_ = nullptr;
  QTreeView *query2_ = nullptr;
  int dockedWidth_ = -1;
  // Without a saved width the docked divider stays at half the bar's width
  // through the frame's first layouts, until the user moves it.
  bool halfUntilMoved_ = false;
  int floatingWidth_ = kDefaultFloatingWidth;
};

}  // namespace atlas
