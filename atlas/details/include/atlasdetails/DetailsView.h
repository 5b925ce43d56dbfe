// CDetailsView: a read-only rich-text pane of the details bar. It shows the
// RTF texts the compare side writes, with three tab stops wide enough for
// the longest label, and offers Copy and Select All (menu 117) but never
// Paste.
#pragma once

#include <QTextEdit>
#include <string_view>

#include "kxdocview/CommandTarget.h"

class QMenu;

namespace atlas {

class CDetailsView : public QTextEdit, public kx::docview::CommandTarget {
 public:
  static constexpr int kContextMenuId = 117;

  explicit CDetailsView(QWidget *parent = nullptr);
  ~CDetailsView() override;

  // Replaces the whole content of VIEW by an RTF text.
  static void SetRtfText(QTextEdit *view, std::string_view text);
  // Tab stops from the width w of "Composed syntax:" in the general font,
  // placed so that the values after the labels line up at t1 = 20·w·1.05
  // twips.
  static void SetTabStops(QTextEdit *view);
  // The stops in twips for a label width of W pixels: t1, t2 = t1·1.25,
  // t3 = t1·1.5.
  static void TabStopTwips(int w, int &t1, int &t2, int &t3);

  // Menu 117 ("&Copy\tCtrl+C", "&Select All\tCtrl+A"), each item running
  // its command through this view; the caller owns the menu.
  QMenu *CreateContextMenu(QWidget *parent);

 protected:
  void contextMenuEvent(QContextMenuEvent *event) override;
};

}  // namespace atlas
