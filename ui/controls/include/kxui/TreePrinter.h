// Printing the part of a tree that is visible on screen (every item whose
// ancestors are all expanded) in screen order, with text, image, expand
// button and connecting lines, at the physical size it has on screen; pages
// are cut between rows. Other tree views (Arbor's) print the same way and
// add their own details to a row.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "kxqt/ImageList.h"
#include "kxqt/PrintJob.h"
#include "kxqt/TreeModel.h"
#include "kxui/Export.h"

namespace kx::ui {

// The indentation of one tree level, on screen and on paper.
inline constexpr int kTreeLevelIndent = 19;

// The error stored when an image conversion fails without a system error.
constexpr int kPrintConversionError = 1003;

// The texts of the printing messages.
KXUI_API QString ConvertingToDibFailedText(int error);  // "Converting to DIB failed with Error: %i"
KXUI_API QString DibPrintingFailedText();               // "DIB Printing failed"

// The two 9 x 9 expand buttons (resources 134 and 135): a grey frame, white
// inside and a black plus (collapsed) or minus (expanded).
KXUI_API QImage TreeButtonImage(bool expanded);

class KXUI_API CTreePrinter {
 public:
  struct PagingInfos {
    kx::qt::TreeItem firstItem = kx::qt::kTreeNone;
    int itemCount = 0;
  };

  explicit CTreePrinter(kx::qt::TreeView &tree);
  virtual ~CTreePrinter();
  CTreePrinter(const CTreePrinter &) = delete;
  CTreePrinter &operator=(const CTreePrinter &) = delete;

  // The images rows are printed with (the view's own list).
  void SetImageList(const kx::qt::ImageList *images) { images_ = images; }
  // The collapsed and expanded button pictures (by default this library's).
  void SetButtonImages(const QImage &collapsed, const QImage &expanded);
  // Whether lines and button are drawn again after the image (the plain
  // view does; Arbor draws them once, before the image).
  void SetLinesAfterImage(bool again) { linesAfterImage_ = again; }
  // Where messages go; by default a message box over the tree.
  void SetMessageSink(std::function<void(const QString &)> sink) { sink_ = std::move(sink); }

  // The print job's steps, called by the view's hooks.
  void BeginPrinting();
  void PrepareDC(QPainter &painter, kx::qt::PrintInfo *info);
  void Print(QPainter &painter, kx::qt::PrintInfo &info);
  void EndPrinting();

  const std::vector<PagingInfos> &Pages() const { return pages_; }
  int LastError() const { return lastError_; }
  bool MorePages() const { return morePages_; }
  bool NeedsPaging() const { return needsPaging_; }
  // The height of one row in the tree's pixels.
  int RowHeight() const;
  // The item after `item` in screen order, or none.
  kx::qt::TreeItem NextVisible(kx::qt::TreeItem item) const;
  // The text rectangle of an item whose row starts at `top`.
  QRect TextRect(kx::qt::TreeItem item, int top) const;

 protected:
  // Called after a row's text, with the tree's font still selected: Arbor
  // prints node details here. textRect is in the tree's pixels.
  virtual void DrawDetails(QPainter &painter, kx::qt::TreeItem item, const QRect &textRect);
  // One image of the list, with an overlay number (0 none), on a white
  // background. False with the last error set when it cannot be made.
  virtual bool ImageToDIB(int image, int overlay, QImage *out);
  void ShowMessage(const QString &text);
  kx::qt::TreeView &Tree() const { return tree_; }
  kx::qt::TreeModel *Model() const { return tree_.Model(); }

 private:
  bool CreateDibArrays();
  void DeleteDibArrays();
  void MakePaging(const QPainter &painter, const kx::qt::PrintInfo &info);
  // The tree's pixels mapped onto the page.
  void MapToPage(QPainter &painter, const kx::qt::PrintInfo &info) const;
  void StartPaging(kx::qt::TreeItem item, int top);
  void EndPaging(int count);
  void DrawTreeCtrl(QPainter &painter);
  // Prints rows from `item` while the page's count lasts; false when a
  // failed conversion stopped the page.
  bool DrawNodes(QPainter &painter, kx::qt::TreeItem item, int *top);
  void DrawTreeLines(QPainter &painter, kx::qt::TreeItem item, const QRect &text) const;
  void DrawTreeButtons(QPainter &painter, kx::qt::TreeItem item, const QRect &text);
  bool DrawImage(QPainter &painter, kx::qt::TreeItem item, const QRect &text);
  void PrintDIB(QPainter &painter, const QImage &bitmap, const QPoint &at);
  int Level(kx::qt::TreeItem item) const;
  bool IsExpanded(kx::qt::TreeItem item) const;

  kx::qt::TreeView &tree_;
  const kx::qt::ImageList *images_ = nullptr;
  std::vector<QImage> imageBitmaps_;
  QImage collapsedSource_, expandedSource_;
  QImage collapsedBitmap_, expandedBitmap_;
  int pageItemCount_ = 0;
  int pageTop_ = 0;
  kx::qt::TreeItem pageFirstItem_ = kx::qt::kTreeNone;
  std::vector<PagingInfos> pages_;
  int lastError_ = 0;
  bool morePages_ = true;
  bool needsPaging_ = true;
  PagingInfos currentPage_;
  bool linesAfterImage_ = true;
  int rowHeight_ = 0;
  QFont font_;
  std::function<void(const QString &)> sink_;
};

}  // namespace kx::ui
