// The Forge document: the model's document, its questions and its file.
#include "forgeshell/ForgeDocument.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "forgechecks/ConsistencyCheck.h"
#include "forgefiles/XmlDocument.h"
#include "forgeshell/CheckCommands.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/ImportSlices.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/Preferences.h"
#include "forgeshell/PreviewBar.h"
#include "forgeshell/ViewRevisions.h"
#include "forgesmall/SmallDialogs.h"
#include "forgeviews/LogListCtrl.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Commands.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/TaskDialog.h"
#include "kxui/Folders.h"

namespace forge::shell {

namespace {
ForgeQuestions *gAnswerer = nullptr;
}  // namespace

void MessageBoxQuestions::SetAnswerer(ForgeQuestions *answerer) { gAnswerer = answerer; }

ForgeQuestions *MessageBoxQuestions::Answerer() { return gAnswerer; }

int TellUser(const std::string &text, const std::string &caption, QuestionIcon icon, QuestionButtons buttons) {
  MessageBoxQuestions questions;
  return questions.Ask(Question{text, caption, icon, buttons});
}

int MessageBoxQuestions::Ask(const Question &question) {
  if (gAnswerer != nullptr) return gAnswerer->Ask(question);
  // The import's version question has a dialog of its own: its SMIv2 and
  // SMIv1 buttons answer Yes and No.
  if (question.caption == "SMI Version" && question.buttons == QuestionButtons::kYesNoCancel) {
    dialogs::CMibModuleVersionDlg dialog(QString::fromStdString(question.text), kx::qt::DialogOwner());
    const int chosen = dialog.exec();
    if (chosen == dialogs::CMibModuleVersionDlg::kSmiV2Answer) return kAnswerYes;
    if (chosen == dialogs::CMibModuleVersionDlg::kSmiV1Answer) return kAnswerNo;
    return kAnswerCancel;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (question.icon) {
    case QuestionIcon::kInformation:
      icon = QMessageBox::Information;
      break;
    case QuestionIcon::kWarning:
      icon = QMessageBox::Warning;
      break;
    case QuestionIcon::kError:
      icon = QMessageBox::Critical;
      break;
    case QuestionIcon::kQuestion:
      icon = QMessageBox::Question;
      break;
    case QuestionIcon::kNone:
      break;
  }
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  if (question.buttons == QuestionButtons::kOkCancel) buttons = QMessageBox::Ok | QMessageBox::Cancel;
  if (question.buttons == QuestionButtons::kYesNo) buttons = QMessageBox::Yes | QMessageBox::No;
  if (question.buttons == QuestionButtons::kYesNoCancel)
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  QWidget *owner = kx::qt::DialogOwner();
  QMessageBox box(icon, QString::fromStdString(question.caption), QString::fromStdString(question.text),
                  buttons, owner);
  // The texts name files and carry typed clause values: a text that looks
  // like markup is shown as written.
  box.setTextFormat(Qt::PlainText);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return kAnswerYes;
    case QMessageBox::No:
      return kAnswerNo;
    case QMessageBox::Cancel:
      return kAnswerCancel;
    default:
      return kAnswerOk;
  }
}

ForgeDocument::ForgeDocument()
    : progress_(std::make_unique<WindowProgress>()),
      model_(std::make_unique<CForgeDoc>(&questions_, progress_.get())) {
  // An older revision on show is read-only: only the current state is saved.
  for (int command : {kx::docview::ID_FILE_SAVE, kx::docview::ID_FILE_SAVE_AS})
    OnUpdateCommand(command, [this](kx::qt::CommandUi &ui) {
      const ComponentTree *tree = model_->GetTreeView();
      ui.Enable(tree == nullptr || tree->GetShownRevision() == tree->GetNextRevisionNumber());
    });
  RegisterCheckCommands(*this);
  // The saved preferences rule the document from the start: inserting a
  // table, renaming and printing read them, not only export and check.
  TakeFrameOptions(*this);
}

ForgeDocument::~ForgeDocument() {
  // The report list must not keep showing a log that goes with the document.
  if (checker_ && reportBar_ != nullptr && reportBar_->ReportList() != nullptr &&
      reportBar_->ReportList()->Log() == &checker_->Log())
    reportBar_->SetLogData(nullptr);
}

CForgeChecker &ForgeDocument::Checker() {
  if (!checker_) {
    checkDriver_ = std::make_unique<WindowCheckDriver>(*this);
    checker_ = std::make_unique<CForgeChecker>(*model_, checkDriver_.get());
  }
  return *checker_;
}

CheckDriver *ForgeDocument::WindowDriver() {
  (void)Checker();
  return checkDriver_.get();
}

const MessageLog *ForgeDocument::CheckLog() const {
  return checker_ ? &checker_->Log() : nullptr;
}

void ForgeDocument::HandLogTo(CPreviewBar *bar) {
  if (bar == nullptr) return;
  reportBar_ = bar;
  bar->SetLogData(CheckLog());
}

void ForgeDocument::SetSmiVersion(int version) {
  model_->SetSmiVersion(version);
  UpdateAllViews(nullptr, kHintSmiVersion);
}

void ForgeDocument::SetModifiedFlag(bool modified) {
  model_->SetModifiedFlag(modified);
  Document::SetModifiedFlag(modified);
}

void ForgeDocument::CommitFormEdits() {
  const std::vector<kx::docview::View *> views = Views();
  for (kx::docview::View *view : views)
    if (auto *forgeView = dynamic_cast<ForgeView *>(view)) forgeView->PromptApplyChanges(false);
}

// A form's applied edits mark the document modified, so the question to
// save follows them.
bool ForgeDocument::SaveModified() {
  if (CMainFrame *frame = ApplicationMainFrame(); frame != nullptr && frame->Options().warnNotSaved != 1)
    return true;
  CommitFormEdits();
  return Document::SaveModified();
}

QString ForgeDocument::AskSavePath() const {
  CMainFrame *frame = ApplicationMainFrame();
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.title = QStringLiteral("Save As");
  request.filter = QStringLiteral("Forge Files (*.frgx)|*.frgx|All Files (*.*)|*.*|");
  request.defaultExt = QStringLiteral("frgx");
  const bool hasPath = !GetPathName().isEmpty();
  if (hasPath) {
    request.fileName = GetPathName();
  } else {
    QString name = GetTitle();
    for (qsizetype i = 0; i < name.size(); ++i) {
      if (QStringLiteral(" #%;/\\").contains(name[i])) {
        name.truncate(i);
        break;
      }
    }
    if (!name.isEmpty()) request.fileName = name + QStringLiteral(".frgx");
    if (frame != nullptr) request.initialDir = kSaveFolderSetting.Read(frame->App());
    if (request.initialDir.isEmpty()) {
      std::string folder;
      if (kx::ui::CreateCommonDataPath("Forge", nullptr, &folder))
        request.initialDir = QString::fromStdString(folder);
    }
  }
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_PATHMUSTEXIST;
  if (frame == nullptr || frame->Options().warnOverwrite == 1) request.flags |= kx::qt::OFN_OVERWRITEPROMPT;
  const kx::qt::FileDialogResult chosen = kx::qt::RunFileDialog(
      frame != nullptr ? static_cast<QWidget *>(frame) : kx::qt::DialogOwner(), request);
  if (!chosen.ok || chosen.files.isEmpty()) return QString();
  const QString path = chosen.files.front();
  if (!hasPath && frame != nullptr)
    (void)kSaveFolderSetting.Write(frame->App(), QFileInfo(path).absolutePath());
  return path;
}

bool ForgeDocument::OnSaveDocument(const QString &path) {
  if (askBeforeReplacing_ && path == GetPathName() && QFileInfo::exists(path)) {
    CMainFrame *frame = ApplicationMainFrame();
    if ((frame == nullptr || frame->Options().warnOverwrite == 1) &&
        TellUser(QFile::encodeName(path).toStdString() + " already exists.\nDo you want to replace it?",
                 "Save As", QuestionIcon::kWarning, QuestionButtons::kYesNo) != kAnswerYes)
      return false;
  }
  CommitFormEdits();
  // An older revision shown has taken the newer components out of the tree
  // the file is written from: the current state comes back for the save (the
  // question to save at closing saves, not only the older view), and the
  // older view again after it.
  ViewRevisions *revisions = nullptr;
  for (kx::docview::View *view : Views())
    if (auto *forgeView = dynamic_cast<ForgeView *>(view);
        forgeView != nullptr && forgeView->Revisions() != nullptr) {
      revisions = forgeView->Revisions();
      break;
    }
  const ComponentTree *tree = model_->GetTreeView();
  const uint16_t shown = tree != nullptr ? tree->GetShownRevision() : 0;
  const uint16_t current = tree != nullptr ? tree->GetNextRevisionNumber() : 0;
  const bool older = revisions != nullptr && shown != current;
  if (older) (void)revisions->Commands().SwitchTo(current);
  const bool saved = Document::OnSaveDocument(path);
  if (older) (void)revisions->Commands().SwitchTo(shown);
  if (saved) askBeforeReplacing_ = false;
  return saved;
}

bool ForgeDocument::OnNewDocument() {
  if (!Document::OnNewDocument()) return false;
  model_->GetTreeView()->CreateFixedFolders();
  return true;
}

bool ForgeDocument::ReadFrom(const QByteArray &bytes) {
  return ReadDocumentXmlBytes(*model_, bytes.toStdString()) != 0;
}

bool ForgeDocument::WriteTo(QByteArray &bytes) const {
  std::string text;
  // The file's bytes: the indented form, as every writer of the files writes them.
  if (!WriteDocumentXmlBytes(*model_, &text, true)) return false;
  bytes = QByteArray::fromStdString(text);
  model_->SetModifiedFlag(false);
  return true;
}

}  // namespace forge::shell
