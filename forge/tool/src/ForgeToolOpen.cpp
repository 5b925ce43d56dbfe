// forgetool open: a file through the forge program's own open road, on the
// offscreen platform, saved as a Forge document. It is built into
// libforgetoolopen.so, which forgetool opens for this command only, so that
// the other commands never load the window libraries.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ForgeTool.h"
#include "conduit/conduit.h"
#include "forgefiles/XmlDocument.h"
#include "forgeimport/CompilerRun.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/OpenRoad.h"
#include "kxqt/MessagePump.h"
#include "vault/vault.h"

namespace forge {

namespace {

// Message boxes of the road go to stderr and take their default answer:
// the first button.
class DefaultAnswers : public ForgeQuestions {
 public:
  int Ask(const Question &question) override {
    std::fprintf(stderr, "%s: %s\n", question.caption.c_str(), question.text.c_str());
    switch (question.buttons) {
      case QuestionButtons::kYesNo:
      case QuestionButtons::kYesNoCancel:
        return kAnswerYes;
      default:
        return kAnswerOk;
    }
  }
};

// Any other dialog that opens is printed and closed with its default
// button (rejected when it has none).
class DialogCloser : public QObject {
 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (dialog == nullptr || event->type() != QEvent::Show) return false;
    QString text = dialog->windowTitle();
    for (QLabel *label : dialog->findChildren<QLabel *>())
      if (!label->text().isEmpty()) text += QStringLiteral(": ") + label->text();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    QTimer::singleShot(0, dialog, [dialog] {
      for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isDefault()) {
          button->click();
          return;
        }
      dialog->reject();
    });
    return false;
  }
};

// The windows of the road are never shown, so the standard icons of its
// tool bars are not read from the style's images (a third of building the
// main frame); everything else comes from the platform's style.
class IconlessStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap, const QStyleOption *, const QWidget *) const override { return {}; }
};

// MIB source as the program opens it: compiled by anvil with the broken
// type assignments and unlinked nodes reported, then imported.
shell::ForgeDocument *CompileToDocument(shell::CForgeApp &app, const QString &source, std::string *error) {
  QEventLoop loop;
  bool finished = false;
  dialogs::CompileOutcome outcome;
  const bool started = dialogs::CCompilerOptions::Start(0, source, [&](dialogs::CompileOutcome result) {
    outcome = std::move(result);
    finished = true;
    loop.quit();
  });
  if (!started) {
    *error = "cannot start the compiler run";
    return nullptr;
  }
  if (!finished) loop.exec();
  if (outcome.exitCode == 0 || outcome.database.isEmpty()) {
    *error = "cannot compile '" + QFile::encodeName(source).toStdString() + "'";
    return nullptr;
  }
  shell::ForgeDocument *doc = app.OpenCompiledModule(outcome.database, std::move(outcome.broken));
  (void)QFile::remove(outcome.database);
  return doc;
}

}  // namespace

int RunForgeOpen(const std::string &input, const std::string &output, std::string *error) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "forgetool";
  char *argv[] = {name, nullptr};
  QApplication qapp(argc, argv);
  QApplication::setStyle(new IconlessStyle);
  kx::qt::MessagePump pump;
  if (shell::CForgeApp::InstanceRunning()) {
    *error = "Forge is running; close it before running forgetool open";
    return 1;
  }
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) {
    *error = "the SNMP engine cannot start";
    return 1;
  }
  DefaultAnswers answers;
  shell::MessageBoxQuestions::SetAnswerer(&answers);
  DialogCloser closer;
  qapp.installEventFilter(&closer);
  int code = 1;
  {
    shell::CForgeApp app;
    auto *frame = new shell::CMainFrame(app);
    app.SetMainFrame(frame);
    // The compiler's records come to this process while it listens.
    const bool listening = app.CheckSingleInstance({});
    app.SetCompilerRecordHandler([](const void *data, size_t size) { dialogs::RouteCompilerRecord(data, size); });
    QString source;
    app.SetSourceHandler([&source](const QString &path, int) { source = path; });
    const QString path = QFile::decodeName(QByteArray::fromStdString(input));
    auto *doc = dynamic_cast<shell::ForgeDocument *>(app.OpenDocumentFile(path));
    if (doc == nullptr && !source.isEmpty()) doc = CompileToDocument(app, source, error);
    if (listening) app.StopSingleInstance();
    if (doc == nullptr) {
      if (error->empty()) *error = "cannot open '" + input + "'";
    } else if (!SaveDocumentXml(doc->Model(), output)) {
      *error = "cannot save '" + output + "'";
    } else {
      const CBrokenMibInfo *broken = doc->Model().GetBrokenInfo();
      std::printf("broken types: %d, unlinked nodes: %d\n", broken != nullptr ? broken->GetRecordCount() : 0,
                  broken != nullptr ? static_cast<int>(broken->GetUnlinkedCount()) : 0);
      code = 0;
    }
    for (kx::docview::Document *open : app.AllDocuments()) open->SetModifiedFlag(false);
    app.CloseAllDocuments();
    delete frame;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  shell::MessageBoxQuestions::SetAnswerer(nullptr);
  qapp.removeEventFilter(&closer);
  VltUnloadAllModules();
  SnmpCleanup();
  return code;
}

}  // namespace forge

// The entry forgetool looks up. forgetool carries its own C++ run-time, so
// only C types cross: the reason of a failure is copied into error (size
// bytes with its end), cut where it does not fit.
extern "C" __attribute__((visibility("default"))) int ForgeToolRunOpen(const char *input, const char *output,
                                                                       char *error, size_t size) {
  std::string reason;
  const int code = forge::RunForgeOpen(input, output, &reason);
  if (error != nullptr && size > 0) {
    const size_t n = std::min(reason.size(), size - 1);
    std::memcpy(error, reason.data(), n);
    error[n] = '\0';
  }
  return code;
}
