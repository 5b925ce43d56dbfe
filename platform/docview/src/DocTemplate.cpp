// Document templates: their strings, their documents and the frames they make.
#include "kxdocview/DocTemplate.h"

#include <QFileInfo>
#include <algorithm>

#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/View.h"

namespace kx::docview {

// The strings arrive as one text, a line for each DocStringIndex in order. A shorter text is
// padded with empty strings up to regFileTypeName, so "A\nB" leaves the later entries empty.
DocTemplate::DocTemplate(QString docString, QString documentClass, QString frameClass, QString viewClass)
    : strings_(docString.split(QLatin1Char('\n'))),
      documentClass_(std::move(documentClass)),
      frameClass_(std::move(frameClass)),
      viewClass_(std::move(viewClass)) {
  while (strings_.size() <= regFileTypeName) strings_.append(QString());
}

// Documents still open are deleted with their template. The list is emptied and the back pointer
// cleared first, so that ~Document does not call RemoveDocument on a template being destroyed.
DocTemplate::~DocTemplate() {
  const std::vector<Document *> documents = documents_;
  documents_.clear();
  for (Document *document : documents) {
    document->docTemplate_ = nullptr;
    delete document;
  }
}

QString DocTemplate::GetDocString(DocStringIndex index) const {
  return strings_.value(index);
}

// Splits the filter at semicolons and drops blanks, leading dots and empty parts: ".txt; .log;;md"
// gives txt, log and md.
QStringList DocTemplate::Extensions() const {
  QStringList out;
  for (QString ext : GetDocString(filterExt).split(QLatin1Char(';'))) {
    ext = ext.trimmed();
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (!ext.isEmpty()) out << ext;
  }
  return out;
}

// The first extension listed, or an empty string if there is none.
QString DocTemplate::DefaultExtension() const {
  return Extensions().value(0);
}

// Gives name and patterns, each closed by a bar: the name Text with txt and log becomes
// "Text|*.txt;*.log|". Without a name or an extension the result is empty.
QString DocTemplate::FilterString() const {
  const QStringList extensions = Extensions();
  if (GetDocString(filterName).isEmpty() || extensions.isEmpty()) return {};
  QStringList patterns;
  for (const QString &ext : extensions) patterns << QStringLiteral("*.") + ext;
  return GetDocString(filterName) + QLatin1Char('|') + patterns.join(QLatin1Char(';')) + QLatin1Char('|');
}

// An empty path makes a new document. The frame is built before the contents are read, so views
// exist by then but get OnInitialUpdate only after a successful load. Null is returned on failure,
// with document and frame cleaned up.
Document *DocTemplate::OpenDocumentFile(const QString &path, bool makeVisible) {
  Document *document = CreateNewDocument();
  if (!document) return nullptr;
  ChildFrame *frame = CreateNewFrame(document);
  if (!frame) {
    RemoveDocument(document);
    delete document;
    return nullptr;
  }
  // The comma operator sets the default title before OnNewDocument runs, and the latter's result
  // decides.
  const bool opened = path.isEmpty() ? (SetDefaultTitle(document), document->OnNewDocument())
                                     : document->OnOpenDocument(path);
  if (!opened) {
    // The frame's views go with it, and the document with its last view; a
    // frame without views leaves the document to be deleted here.
    delete frame;
    // Compares pointers without following them. A document that closed with its last view has left
    // the list already and deletes itself later.
    if (std::find(documents_.begin(), documents_.end(), document) != documents_.end()) {
      RemoveDocument(document);
      delete document;
    }
    return nullptr;
  }
  if (!path.isEmpty()) document->SetPathName(path);
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

// From release() on, no smart pointer owns the document: it goes by its own close or with this
// template.
Document *DocTemplate::CreateNewDocument() {
  std::unique_ptr<Document> document = CreateDocumentByClass(documentClass_);
  if (!document) return nullptr;
  Document *raw = document.release();
  AddDocument(raw);
  return raw;
}

// Also used for a further window on an open document. The frame joins the main frame last, so one
// that failed to create its client is deleted without having been added.
ChildFrame *DocTemplate::CreateNewFrame(Document *document) {
  QWidget *window = CreateWindowByClass(frameClass_, nullptr);
  auto *frame = dynamic_cast<ChildFrame *>(window);
  if (!frame) {
    // The class name may have produced some other kind of window, which is discarded here.
    // Deleting null is harmless.
    delete window;
    return nullptr;
  }
  CreateContext context{viewClass_, document, this};
  if (!frame->OnCreateClient(context)) {
    delete frame;
    return nullptr;
  }
  if (application_ && application_->GetMainFrame()) application_->GetMainFrame()->AddChildFrame(frame);
  return frame;
}

void DocTemplate::InitialUpdateFrame(ChildFrame *frame, Document *document, bool makeVisible) {
  View *first = nullptr;
  // Walks a copy, since an update may change the list. Views in other frames of the document are
  // skipped, so a second window does not reset the first.
  for (View *view : std::vector<View *>(document->Views())) {
    if (view->GetParentFrame() != frame) continue;
    if (!first) first = view;
    view->OnInitialUpdate();
  }
  // A view that became active during the updates keeps its place.
  if (!frame->GetActiveView() && first) frame->SetActiveView(first);
  document->UpdateFrameTitles();
  if (makeVisible) {
    frame->show();
    frame->ActivateFrame();
  }
}

// An open document wins over a matching extension. The suffix is the part after the last dot,
// without regard to case: "a.TXT" matches txt, but "a.tar.gz" gives gz and would not match an
// extension tar.gz.
DocTemplate::Confidence DocTemplate::MatchDocType(const QString &path, Document **match) const {
  if (match) *match = nullptr;
  // A link to an open file opens that file's document: two documents of one
  // file would write over each other at their saves.
  for (Document *document : documents_) {
    if (!document->GetPathName().isEmpty() && Document::NamesSameFile(document->GetPathName(), path)) {
      if (match) *match = document;
      return yesAlreadyOpen;
    }
  }
  const QString suffix = QFileInfo(path).suffix();
  for (const QString &ext : Extensions()) {
    if (suffix.compare(ext, Qt::CaseInsensitive) == 0) return yesAttemptNative;
  }
  return maybeAttemptForeign;
}

// The counter belongs to the template and does not go back when a document closes: Untitled1,
// Untitled2 and so on.
void DocTemplate::SetDefaultTitle(Document *document) {
  QString name = GetDocString(docName);
  if (name.isEmpty()) name = QStringLiteral("Untitled");
  document->SetTitle(name + QString::number(++untitledCount_));
}

void DocTemplate::AddDocument(Document *document) {
  if (std::find(documents_.begin(), documents_.end(), document) != documents_.end()) return;
  documents_.push_back(document);
  document->docTemplate_ = this;
}

// Unlinks both directions without deleting. Called for a document that is not listed, it does
// nothing, so close and destructor may both call it.
void DocTemplate::RemoveDocument(Document *document) {
  auto it = std::find(documents_.begin(), documents_.end(), document);
  if (it == documents_.end()) return;
  documents_.erase(it);
  document->docTemplate_ = nullptr;
}

// Stops at the first document whose save is cancelled or fails. Those saved before it stay saved.
bool DocTemplate::SaveAllModified() {
  for (Document *document : std::vector<Document *>(documents_)) {
    if (!document->SaveModified()) return false;
  }
  return true;
}

// Closes without asking, so SaveAllModified should have succeeded first. The copy is needed
// because OnCloseDocument takes each document out of documents_.
void DocTemplate::CloseAllDocuments() {
  for (Document *document : std::vector<Document *>(documents_)) document->OnCloseDocument();
}

}  // namespace kx::docview
