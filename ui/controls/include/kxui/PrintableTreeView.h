// The printable tree view: a document view over the plain tree view that
// prints, and shows in print preview, the part of its tree that is visible
// on screen (every item whose ancestors are all expanded) in screen order,
// with text, image, expand button and connecting lines, at the physical size
// it has on screen; pages are cut between rows.
//
// CTreePrinter is the printing mechanism on its own, so that other tree
// views (Arbor's) print the same way and add their own details to a row.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "kxdocview/View.h"
#include "kxqt/ImageList.h"
#include "kxqt/PrintJob.h"
#include "kxqt/TreeModel.h"
#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::ui {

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
  void PrepareDC(kx::qt::PrintInfo *info);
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

// The view: a tree view filling it, with the print commands bound to its
// print loop. A derived view fills GetImageList() and the model.
class KXUI_API CPrintableTreeView : public kx::docview::View {
 public:
  explicit CPrintableTreeView(QWidget *parent = nullptr);
  ~CPrintableTreeView() override;

  kx::qt::TreeView &GetTreeCtrl() const { return *tree_; }
  kx::qt::TreeModel &GetModel() const { return *model_; }
  kx::qt::ImageList &GetImageList() { return images_; }
  CTreePrinter &Printer() const { return *printer_; }
  // Replaces the printing mechanism (a derived printer with row details).
  void SetPrinter(std::unique_ptr<CTreePrinter> printer);

  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;

 private:
  kx::qt::TreeModel *model_;
  kx::qt::TreeView *tree_;
  kx::qt::ImageList images_;
  std::unique_ptr<CTreePrinter> printer_;
};

// The fixed file-version record of a module (52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The version record a library reports about itself (20 bytes).
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

// The version of a loaded module, and the version a library reports.
class KXUI_API CModuleVersion {
 public:
  CModuleVersion();
  virtual ~CModuleVersion();

  // 1 when the module is loaded and its version record was read with the
  // fixed record's signature; modules here carry no version record, so a
  // loaded module gives 0 with the record cleared, as one that is not loaded.
  BOOL GetFileVersionInfo(const char *moduleName);
  // 1 when the library (a suite library found beside the program, or an
  // absolute path) exports "DllGetVersion" and the call succeeds; the
  // library stays loaded.
  static BOOL DllGetVersion(const char *libraryName, DLLVERSIONINFO *info);

  const VS_FIXEDFILEINFO &FixedInfo() const { return fixed_; }

 private:
  VS_FIXEDFILEINFO fixed_{};
  std::vector<unsigned char> versionData_;
};

}  // namespace kx::ui
