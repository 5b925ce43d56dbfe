// Document templates: one kind of document with the classes of its
// document, child frame and first view (created by class name), its strings
// (title, document name, File New name, filter name, extensions) and its
// open documents. New documents are titled after the document name with a
// running number: "Note1", "Note2", ...
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "kxdocview/Export.h"

class QMenuBar;

namespace kx::docview {

class Application;
class ChildFrame;
class Document;

class KXDV_API DocTemplate {
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
  };
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen,
  };

  // docString: the fields above separated by "\n"
  // ("\nNote\nNote\nText notes (*.txt)\n.txt\nNotes.Document\nNote").
  DocTemplate(QString docString, QString documentClass, QString frameClass, QString viewClass);
  virtual ~DocTemplate();
  DocTemplate(const DocTemplate &) = delete;
  DocTemplate &operator=(const DocTemplate &) = delete;

  QString GetDocString(DocStringIndex index) const;
  // The extensions of the filter, without dots ("txt"); the first is the default.
  QStringList Extensions() const;
  QString DefaultExtension() const;
  // "Filter name|*.a;*.b|" for the file dialogs; empty without a filter.
  QString FilterString() const;
  const QString &ViewClass() const { return viewClass_; }

  Application *GetApplication() const { return application_; }
  const std::vector<Document *> &Documents() const { return documents_; }

  // Opens a file as a new document of this kind (an empty path makes a new
  // untitled document) in a new frame; null when it fails.
  virtual Document *OpenDocumentFile(const QString &path, bool makeVisible = true);
  virtual Document *CreateNewDocument();
  // A new child frame showing the document (a second frame of it when the
  // document has one already).
  virtual ChildFrame *CreateNewFrame(Document *document);
  virtual void InitialUpdateFrame(ChildFrame *frame, Document *document, bool makeVisible = true);
  // How well the file suits this kind; *match the document that has it open.
  virtual Confidence MatchDocType(const QString &path, Document **match) const;
  // "Name1", "Name2", ... for a new untitled document.
  virtual void SetDefaultTitle(Document *document);

  void AddDocument(Document *document);
  void RemoveDocument(Document *document);
  // Asks each modified document; false when the user cancelled.
  bool SaveAllModified();
  // Closes every document (without asking).
  void CloseAllDocuments();

  // The menu bar the main frame shows while a document of this kind is active.
  void SetMenuBuilder(std::function<void(QMenuBar *menuBar)> builder) { menuBuilder_ = std::move(builder); }
  const std::function<void(QMenuBar *)> &MenuBuilder() const { return menuBuilder_; }

 private:
  friend class Application;

  QStringList strings_;
  QString documentClass_, frameClass_, viewClass_;
  Application *application_ = nullptr;
  std::vector<Document *> documents_;
  int untitledCount_ = 0;
  std::function<void(QMenuBar *)> menuBuilder_;
};

}  // namespace kx::docview
