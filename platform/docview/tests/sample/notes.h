// A small multi-document editor of text notes on the document/view adapter:
// documents of plain text, views that edit them, a main frame with a
// docking "Notes" bar of flat tabs, an options property sheet, a word count
// behind a progress dialog, and printing. The adapter's tests drive it and
// `make screens` shows it.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/Document.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/PropertySheet.h"
#include "kxdocview/View.h"

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace kx::ui {
class CKXFlatTabCtrl;
class CKXSCBar;
}  // namespace kx::ui

namespace notes {

// Commands of the sample.
inline constexpr int ID_NOTES_BAR = 32779;
inline constexpr int ID_NOTES_OPTIONS = 32906;
inline constexpr int ID_NOTES_WORD_COUNT = 32803;
inline constexpr int ID_NOTES_CLOSE_ALL = 32816;
inline constexpr int kNotesBarId = 1859;
// The hint a note's views are told a text change with.
inline constexpr LPARAM kHintText = 1;

class NoteDocument : public kx::docview::Document {
 public:
  const QString &Text() const { return text_; }
  // Replaces the text on behalf of a view (null: not a view).
  void SetText(const QString &text, kx::docview::View *sender);
  void DeleteContents() override { text_.clear(); }

 protected:
  bool ReadFrom(const QByteArray &bytes) override;
  bool WriteTo(QByteArray &bytes) const override;

 private:
  QString text_;
};

class NoteView : public kx::docview::View {
 public:
  explicit NoteView(QWidget *parent = nullptr);

  NoteDocument *Note() const;
  QPlainTextEdit *Editor() const { return editor_; }
  int Updates() const { return updates_; }
  int LinesPerPage() const { return linesPerPage_; }
  void SetLinesPerPage(int lines) { linesPerPage_ = lines; }

  void OnInitialUpdate() override;
  void OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) override;
  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;

 private:
  int PageCount() const;

  QPlainTextEdit *editor_;
  int updates_ = 0;
  int linesPerPage_ = 50;
  bool loading_ = false;
};

class NoteFrame : public kx::docview::ChildFrame {
 public:
  explicit NoteFrame(QWidget *parent = nullptr) : kx::docview::ChildFrame(parent) {}
};

// The options sheet's pages: they keep what they show and write it to the
// profile when applied.
class GeneralPage : public kx::docview::PropertyPage {
 public:
  GeneralPage();
  QCheckBox *WrapBox() const { return wrap_; }
  bool OnApply() override;
  int Applied() const { return applied_; }

 private:
  QCheckBox *wrap_;
  int applied_ = 0;
};

class PrintingPage : public kx::docview::PropertyPage {
 public:
  PrintingPage();
  QSpinBox *LinesBox() const { return lines_; }
  bool OnApply() override;
  int Applied() const { return applied_; }

 private:
  QSpinBox *lines_;
  int applied_ = 0;
};

class NotesMainFrame : public kx::docview::MdiFrame {
 public:
  explicit NotesMainFrame(kx::docview::Application &app);

  kx::ui::CKXSCBar *NotesBar() const { return bar_; }
  kx::ui::CKXFlatTabCtrl *Tabs() const { return tabs_; }
  QListWidget *DocumentList() const { return documents_; }
  // Counts the words of the active note behind the progress dialog.
  int CountWords();
  void FillDocumentList();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  void BuildMenu(QMenuBar *menuBar);
  void BuildToolBar();

  kx::ui::CKXSCBar *bar_ = nullptr;
  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  QListWidget *documents_ = nullptr;
};

class NotesApp : public kx::docview::Application {
 public:
  NotesApp();
  // Makes the main frame (loading the bar state "Bars").
  NotesMainFrame *CreateMainFrame();
  // Runs the options sheet; the pages stay for the caller to read.
  int RunOptions(GeneralPage &general, PrintingPage &printing);
};

// Registers the sample's classes by name (once).
void RegisterNotesClasses();

}  // namespace notes
