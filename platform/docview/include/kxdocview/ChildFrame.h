// Child frames: the windows of the multi-document area. A frame holds one
// view, or several in splitter windows, and knows its active view; its
// title is the document's title, numbered ":1", ":2" when a document has
// several frames, with " *" while the document is modified.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QString>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/Document.h"
#include "kxdocview/Export.h"

namespace kx::docview {

class DocTemplate;
class Document;
class MdiFrame;
class View;

// What a frame needs to make its views.
struct CreateContext {
  QString viewClass;
  Document *document = nullptr;
  DocTemplate *docTemplate = nullptr;
};

class KXDV_API ChildFrame : public QMdiSubWindow, public CommandTarget {
 public:
  explicit ChildFrame(QWidget *parent = nullptr);
  ~ChildFrame() override;

  // Makes the frame's content. By default one view of the context's class
  // fills the frame; frames with splitters override it.
  virtual bool OnCreateClient(CreateContext &context);
  // A view of the context's class (or viewClass when given) as a child of
  // parent, joined to the context's document; null for an unknown class.
  View *CreateView(CreateContext &context, QWidget *parent, const QString &viewClass = {});

  View *GetActiveView() const { return activeView_; }
  void SetActiveView(View *view);
  Document *GetActiveDocument() const;
  MdiFrame *GetMDIFrame() const;
  // Index of this frame among its document's frames (1, 2, ...), 0 when the
  // document has only this one.
  int WindowNumber() const { return windowNumber_; }
  void SetWindowNumber(int number) { windowNumber_ = number; }
  // Gives the frame the title of its document.
  virtual void OnUpdateFrameTitle();
  void ActivateFrame();

  // The active view (and through it the document), then the frame's own map.
  bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  // Asks the document (the last frame of a modified document asks to save)
  // and closes the document with its last frame.
  void closeEvent(QCloseEvent *event) override;

 private:
  QPointer<View> activeView_;
  QPointer<Document> document_;
  int windowNumber_ = 0;
};

}  // namespace kx::docview
