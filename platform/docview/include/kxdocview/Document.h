// Documents: the data of one file, its path and title, its modified flag
// (shown as " *" in the title of its frames), and the views that show it.
// A document tells its views of a change with UpdateAllViews; the view that
// caused the change passes itself as the sender and is skipped.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <vector>

#include "kxdocview/CommandTarget.h"
#include "kxdocview/Export.h"
#include "platform/types.h"

namespace kx::docview {

class ChildFrame;
class DocTemplate;
class View;

class KXDV_API Document : public QObject, public CommandTarget {
 public:
  Document();
  ~Document() override;

  const QString &GetTitle() const { return title_; }
  virtual void SetTitle(const QString &title);
  const QString &GetPathName() const { return pathName_; }
  // Sets the path and the title (the file name); adds the path to the
  // recent-file list when asked.
  virtual void SetPathName(const QString &path, bool addToRecentFiles = true);
  bool IsModified() const { return modified_; }
  // True from the start of OnCloseDocument: its frames are going away.
  bool IsClosing() const { return closing_; }
  virtual void SetModifiedFlag(bool modified = true);

  DocTemplate *GetDocTemplate() const { return docTemplate_; }
  const std::vector<View *> &Views() const { return views_; }
  void AddView(View *view);
  void RemoveView(View *view);
  // Calls OnUpdate(sender, hint, hintObject) of every view but the sender.
  void UpdateAllViews(View *sender, LPARAM hint = 0, QObject *hintObject = nullptr);
  // Gives every frame of the document its title again.
  void UpdateFrameTitles();

  // File > New: clears the content.
  virtual bool OnNewDocument();
  // Reads the file (ReadFrom); false leaves the document empty.
  virtual bool OnOpenDocument(const QString &path);
  // Writes the file (WriteTo) beside it and renames it into place; clears
  // the modified flag on success.
  virtual bool OnSaveDocument(const QString &path);
  // Closes every frame of the document and deletes the document (later, once
  // the event loop runs: it may be called from one of its own handlers).
  virtual void OnCloseDocument();
  virtual void DeleteContents();

  // Asks "Save changes to <title>?" when modified: Yes saves (false when the
  // save fails), No goes on, Cancel stops. True when the caller may go on.
  virtual bool SaveModified();
  // Whether the frame may close: the last frame of a document asks to save.
  virtual bool CanCloseFrame(ChildFrame *frame);
  // Whether the document may write its file: a document that only shows
  // what a file holds (a view of its dependencies, say) never does, and does
  // not keep another document of the same file from saving.
  [[nodiscard]] virtual bool WritesItsFile() const { return true; }
  // Whether two names reach one file: the same name, or for files that
  // exist, one file through a symbolic or hard link.
  [[nodiscard]] static bool NamesSameFile(const QString &one, const QString &other);
  // File > Save and Save As.
  bool DoFileSave();
  bool DoSave(const QString &path, bool replace = true);

  // Routes to this document's own map.
  bool OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  // The content as file bytes and back; false when not possible.
  virtual bool ReadFrom(const QByteArray &bytes);
  virtual bool WriteTo(QByteArray &bytes) const;
  // Shows why a file could not be opened or saved.
  virtual void ReportFileError(bool saving, const QString &path);
  // The path File > Save As proposes and asks for; empty when cancelled.
  virtual QString AskSavePath() const;

 private:
  friend class DocTemplate;

  QString title_;
  QString pathName_;
  bool modified_ = false;
  bool closing_ = false;
  DocTemplate *docTemplate_ = nullptr;
  std::vector<View *> views_;
};

}  // namespace kx::docview
