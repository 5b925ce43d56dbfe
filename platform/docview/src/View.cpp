// Views: updates, drawing and the print loop.
#include "kxdocview/View.h"

#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Document.h"
#include "kxdocview/PrintPreview.h"
#include "kxqt/DpiModel.h"

namespace kx::docview {
namespace {

// Connects a view's drawing to the screen, the printer, PDF files and the preview. Painting and
// printing both end in OnDraw: paintEvent calls OnPrepareDC and OnDraw directly, while the print
// functions drive a ViewPrintClient that forwards each stage to the view's overridable methods.
// The print commands and the preview share one printer, the application's or, without an
// application, a static one made on first use. Commands and updates tie the view to its document,
// which may be null.
QPrinter &SharedPrinter() {
  if (auto *app = Application::Instance()) return app->Printer();
  static QPrinter printer;
  return printer;
}

}  // namespace

// Keeps only a reference, so the view must outlive the client. The print methods below make one on
// the stack for the length of a call.
ViewPrintClient::ViewPrintClient(View &view) : view_(view) {}

bool ViewPrintClient::OnPreparePrinting(kx::qt::PrintJob &job) {
  return view_.OnPreparePrinting(job);
}

void ViewPrintClient::OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) {
  view_.OnBeginPrinting(painter, info);
}

void ViewPrintClient::OnPrepareDevice(QPainter &painter, kx::qt::PrintInfo &info) {
  // The info pointer is set when printing and null when paintEvent prepares the screen, so an
  // override can tell the two apart.
  view_.OnPrepareDC(painter, &info);
}

void ViewPrintClient::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  view_.OnPrint(painter, info);
}

void ViewPrintClient::OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) {
  view_.OnEndPrinting(painter, info);
}

View::View(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

// Leaves the document's list of views so that it holds no dangling pointer. document_ must be null
// or still alive here.
View::~View() {
  if (document_) document_->RemoveView(this);
}

// Walks up to the nearest enclosing ChildFrame, since splitters and other widgets may sit between;
// null when the view is in none.
ChildFrame *View::GetParentFrame() const {
  for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
    if (auto *frame = dynamic_cast<ChildFrame *>(w)) return frame;
  }
  return nullptr;
}

// The first update names no sender and no hint, so an OnUpdate override must cope with null for
// both and refresh everything.
void View::OnInitialUpdate() {
  OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View *, LPARAM, QObject *) {
  update();
}

void View::OnDraw(QPainter &) {}

void View::OnActivateView(bool, View *, View *) {}

bool View::OnPreparePrinting(kx::qt::PrintJob &job) {
  return job.ShowPrintDialog();
}

void View::OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) {}

void View::OnPrepareDC(QPainter &, kx::qt::PrintInfo *) {}

// By default a page is the screen drawing scaled to paper. An override that draws in printer units
// should leave out the mapping.
void View::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  MapScreenToPrinter(painter, info);
  OnDraw(painter);
}

void View::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {}

bool View::PrintToPrinter(QPrinter &printer, bool direct) {
  ViewPrintClient client(*this);
  return kx::qt::PrintToPrinter(client, printer, direct ? nullptr : this);
}

bool View::PrintToPdf(const QString &path, const QPageLayout &layout) {
  ViewPrintClient client(*this);
  return kx::qt::PrintToPdf(client, path, layout);
}

void View::ShowPrintPreview() {
  ViewPrintClient client(*this);
  QString title = document_ ? document_->GetTitle() : windowTitle();
  PrintPreviewWindow preview(client, SharedPrinter(), title, window());
  // exec blocks until the preview closes, which keeps the client on this stack alive while the
  // window uses it.
  preview.exec();
}

void View::MapScreenToPrinter(QPainter &painter, const kx::qt::PrintInfo &info) const {
  MapScreenToPrinter(painter, info, kx::qt::LogicalScreenDpi(this, Qt::Horizontal),
                     kx::qt::LogicalScreenDpi(this, Qt::Vertical));
}

// Lets OnDraw keep its screen units on paper. At 600 dpi with a 96 dpi screen the scale is 6.25,
// so a line of 96 units covers 600 dots, one inch on both. A resolution of zero or less leaves the
// painter unchanged, which avoids dividing by zero.
void View::MapScreenToPrinter(QPainter &painter, const kx::qt::PrintInfo &info, int screenDpiX,
                              int screenDpiY) {
  if (screenDpiX <= 0 || screenDpiY <= 0 || info.resolution <= 0) return;
  // Must precede the scale: drawRect is in printer dots, and after scaling its offset would be
  // multiplied as well.
  painter.translate(info.drawRect.topLeft());
  painter.scale(static_cast<double>(info.resolution) / screenDpiX,
                static_cast<double>(info.resolution) / screenDpiY);
}

void View::SetContent(QWidget *child) {
  if (!layout()) {
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
  }
  // This only takes the former content out of the layout. It stays a child of the view, neither
  // hidden nor deleted, so that is up to the caller.
  if (content_) layout()->removeWidget(content_);
  content_ = child;
  if (child) {
    layout()->addWidget(child);
    // Focus given to the view, by a click or from code, goes on to the content.
    setFocusProxy(child);
  }
}

// The view's own handlers win; the document sees only what they leave. False tells the caller to
// try elsewhere.
bool View::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (DispatchOwnCommand(id, code, ui)) return true;
  return document_ && document_->OnCmdMsg(id, code, ui);
}

void View::EnablePrintCommands() {
  OnCommand(ID_FILE_PRINT, [this] { (void)PrintToPrinter(SharedPrinter(), false); });
  OnCommand(ID_FILE_PRINT_DIRECT, [this] { (void)PrintToPrinter(SharedPrinter(), true); });
  OnCommand(ID_FILE_PRINT_PREVIEW, [this] { ShowPrintPreview(); });
}

void View::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Same order as in printing, so an OnDraw override can count on the painter being prepared.
  OnPrepareDC(painter, nullptr);
  OnDraw(painter);
}

}  // namespace kx::docview
