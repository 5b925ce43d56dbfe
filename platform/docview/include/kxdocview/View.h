// Views: the windows that show a document. A view is told of changes with
// OnUpdate (after OnInitialUpdate once its frame is ready), draws itself in
// OnDraw, and prints through the page loop: OnPreparePrinting (page range,
// print dialog), OnBeginPrinting, per page OnPrepareDC (which may end the
// job by clearing continuePrinting) and OnPrint, and OnEndPrinting. The same
// loop feeds the printer, the print preview and PDF files.
#pragma once

#include <QPageLayout>
#include <QWidget>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/Export.h"
#include "kxqt/PrintJob.h"
#include "platform/types.h"

class QPainter;
class QPrinter;

namespace kx::docview {

class ChildFrame;
class Document;

class KXDV_API View : public QWidget, public CommandTarget {
 public:
  explicit View(QWidget *parent = nullptr);
  ~View() override;

  Document *GetDocument() const { return document_; }
  // The child frame that holds the view (through splitters), or null.
  ChildFrame *GetParentFrame() const;

  // Once, when the frame that holds the view is ready; by default an update.
  virtual void OnInitialUpdate();
  // The document changed; sender is the view that changed it (null: the
  // document itself), hint and hintObject say what changed. By default the
  // view repaints.
  virtual void OnUpdate(View *sender, LPARAM hint, QObject *hintObject);
  virtual void OnDraw(QPainter &painter);
  // The view became the active view of its frame, or stopped being it.
  virtual void OnActivateView(bool activate, View *activated, View *deactivated);

  // The print loop. info is null in OnPrepareDC when drawing on the screen.
  virtual bool OnPreparePrinting(kx::qt::PrintJob &job);
  virtual void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info);
  virtual void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info);
  // By default draws the view (OnDraw) at its size on screen.
  virtual void OnPrint(QPainter &painter, kx::qt::PrintInfo &info);
  virtual void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info);

  // Prints to the printer (asking with the print dialog unless direct).
  bool PrintToPrinter(QPrinter &printer, bool direct);
  bool PrintToPdf(const QString &path, const QPageLayout &layout);
  // Shows the print preview of the view, modally.
  void ShowPrintPreview();

  // Maps the painter so that one pixel of this window prints at the size it
  // has on its screen: the device's dots per inch over the screen's logical
  // dots per inch, from the top left of the printable area.
  void MapScreenToPrinter(QPainter &painter, const kx::qt::PrintInfo &info) const;
  static void MapScreenToPrinter(QPainter &painter, const kx::qt::PrintInfo &info, int screenDpiX,
                                 int screenDpiY);

  // A child window that fills the view (a text editor, a tree, ...).
  void SetContent(QWidget *child);
  QWidget *Content() const { return content_; }

  // Own map, then the document's.
  bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  // Maps File > Print, Print Direct and Print Preview to this view's print
  // loop (a view that prints calls it in its constructor).
  void EnablePrintCommands();
  void paintEvent(QPaintEvent *event) override;

 private:
  friend class Document;
  Document *document_ = nullptr;
  QWidget *content_ = nullptr;
};

// The page loop's calls, handed to a view's print hooks: what the printer,
// the preview and PDF output drive when they print a view.
class KXDV_API ViewPrintClient : public kx::qt::PrintJobClient {
 public:
  explicit ViewPrintClient(View &view);
  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrepareDevice(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;

 private:
  View &view_;
};

}  // namespace kx::docview
