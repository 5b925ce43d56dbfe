// The application object of a document/view program: its profile in the
// registry store, the recent-file list, the document templates, the main
// frame, the command line and the single running instance.
//
// It ends the command routing: File New, File Open, the recent files,
// Print Setup and Exit are its commands.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "kxdocview/CommandLine.h"
#include "kxdocview/CommandTarget.h"
#include "kxdocview/Export.h"
#include "kxdocview/Profile.h"

class QPrinter;

namespace kx::docview {

class DocTemplate;
class Document;
class MdiFrame;
class SingleInstance;

class KXDV_API Application : public QObject, public CommandTarget {
 public:
  // The profile is HKEY_CURRENT_USER\Software\<registryKey>\<appName>.
  Application(const QString &registryKey, const QString &appName);
  ~Application() override;

  // The application object of the process, or null.
  static Application *Instance();

  const QString &AppName() const { return appName_; }
  // The program's name as its messages show it in their title bar: the
  // profile name unless set (a profile name may carry a version, as in
  // "Forge\1.5").
  const QString &AppTitle() const { return appTitle_.isEmpty() ? appName_ : appTitle_; }
  void SetAppTitle(const QString &title) { appTitle_ = title; }
  Profile &GetProfile() { return profile_; }
  int GetProfileInt(const QString &section, const QString &entry, int fallback) const;
  bool WriteProfileInt(const QString &section, const QString &entry, int value) const;
  QString GetProfileString(const QString &section, const QString &entry, const QString &fallback = {}) const;
  bool WriteProfileString(const QString &section, const QString &entry, const QString &value) const;
  std::optional<QByteArray> GetProfileBinary(const QString &section, const QString &entry) const;
  bool WriteProfileBinary(const QString &section, const QString &entry, const QByteArray &bytes) const;

  // Reads the recent-file list of the given size (0: none).
  void LoadStdProfileSettings(int recentFiles = 4);
  RecentFileList *RecentFiles() const { return recentFiles_.get(); }
  virtual void AddToRecentFileList(const QString &path);

  void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
  const std::vector<std::unique_ptr<DocTemplate>> &DocTemplates() const { return templates_; }
  // Every open document, template by template.
  std::vector<Document *> AllDocuments() const;

  // Opens a file through the template whose kind suits it best; a file that
  // is open already is activated. Null when no template takes it.
  virtual Document *OpenDocumentFile(const QString &path);
  // File New: a new document of the one template, or of the one the user
  // picks when there are several.
  virtual void OnFileNew();
  // File Open: the open dialog with every template's filter.
  virtual void OnFileOpen();
  virtual void OnFilePrintSetup();
  // The template File New uses: the only one, else the one picked from the
  // list of File New names (null when cancelled).
  virtual DocTemplate *ChooseNewTemplate();

  MdiFrame *GetMainFrame() const { return mainFrame_; }
  void SetMainFrame(MdiFrame *frame) { mainFrame_ = frame; }

  // Carries out the command line: a new document, a file opened, or nothing.
  virtual bool ProcessShellCommand(CommandLineInfo &info);
  // Asks for every modified document; false when the user cancelled.
  bool SaveAllModified();
  void CloseAllDocuments();

  // The printer the print commands use (Print Setup changes it).
  QPrinter &Printer();

  // Single instance: true when this start should run (it is the first, or
  // no instance could be reached); false when the arguments went to the
  // running instance and this start ends.
  [[nodiscard]] bool EnableSingleInstance(const QStringList &arguments);
  // Arguments of a later start: by default parsed as a command line and the
  // named file opened, the main frame brought to the front.
  virtual void OnSecondInstance(const QStringList &arguments);

 protected:
  // The command-line record that OnSecondInstance parses into.
  virtual std::unique_ptr<CommandLineInfo> MakeCommandLineInfo() const;

 private:
  QString registryKey_, appName_, appTitle_;
  Profile profile_;
  std::unique_ptr<RecentFileList> recentFiles_;
  std::vector<std::unique_ptr<DocTemplate>> templates_;
  MdiFrame *mainFrame_ = nullptr;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<SingleInstance> singleInstance_;
};

}  // namespace kx::docview
