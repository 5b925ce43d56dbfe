// The SMI conversion into a new document of the program.
#include "forgeshell/ConversionCommand.h"

#include <QCursor>
#include <QGuiApplication>
#include <string>

#include "forgechecks/ConsistencyCheck.h"
#include "forgechecks/SmiConversion.h"
#include "forgeconformance/ConformanceWizard.h"
#include "forgeconformance/ConversionTable.h"
#include "forgefiles/ModuleImport.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/ForgeImages.h"
#include "kxqt/ImageList.h"

namespace forge::shell {

namespace {

// The wait cursor over the conversion's walk.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor &) = delete;
  WaitCursor &operator=(const WaitCursor &) = delete;
};

// The ordinary cursor while a window of the conversion waits for the user.
class NormalCursor {
 public:
  NormalCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~NormalCursor() { QGuiApplication::restoreOverrideCursor(); }
  NormalCursor(const NormalCursor &) = delete;
  NormalCursor &operator=(const NormalCursor &) = delete;
};

// The conformance wizard with the ordinary cursor while it is up.
class WizardProvider : public ConformanceProvider {
 public:
  explicit WizardProvider(conformance::ConformanceWizard &wizard) : wizard_(wizard) {}
  void Run(const CForgeDoc &source, const std::string &presetModuleName, ConformanceAnswer *answer) override {
    NormalCursor normal;
    wizard_.Run(source, presetModuleName, answer);
  }

 private:
  conformance::ConformanceWizard &wizard_;
};

// The dialogs of the conversion with the ordinary cursor.
class NormalCursorDriver : public CheckDriver {
 public:
  explicit NormalCursorDriver(CheckDriver &inner) : inner_(inner) {}
  int AskToContinue(const MessageLog &log, const std::string &caption, const std::string &question) override {
    NormalCursor normal;
    return inner_.AskToContinue(log, caption, question);
  }
  bool ShowInconsistencyInfo() override {
    NormalCursor normal;
    return inner_.ShowInconsistencyInfo();
  }
  bool ShowConversionCompleted() override {
    NormalCursor normal;
    return inner_.ShowConversionCompleted();
  }
  void SavePreferences(const ForgeOptions &options) override { inner_.SavePreferences(options); }
  void ShowReport(const MessageLog &log) override { inner_.ShowReport(log); }
  void ClearReport() override { inner_.ClearReport(); }
  void ShowMessage(const std::string &text, const std::string &caption, QuestionIcon icon) override {
    NormalCursor normal;
    inner_.ShowMessage(text, caption, icon);
  }

 private:
  CheckDriver &inner_;
};

}  // namespace

ForgeDocument *ConvertIntoNewDocument(ForgeDocument &source, const ConversionSetting &setting) {
  const int sourceVersion = source.Model().GetSmiVersion();
  if ((sourceVersion != kSmiV1 && sourceVersion != kSmiV2) || !setting.newDocument) return nullptr;
  WaitCursor wait;
  ForgeDocument *target = setting.newDocument(sourceVersion == kSmiV1 ? kSmiV2 : kSmiV1);
  if (target == nullptr) return nullptr;

  // The check ran before, with the source's own log; not again here.
  ForgeOptions options = setting.options;
  options.performCheckBeforeConversion = 0;
  const std::map<std::string, CImportEquData> table = conformance::ConversionEquivalences(setting.equivalences);
  conformance::ConformanceWizard wizard(
      options, [](int image) { return ComponentImages().Icon(image); }, setting.parent);
  WizardProvider provider(wizard);
  std::unique_ptr<NormalCursorDriver> driver;
  if (setting.driver != nullptr) driver = std::make_unique<NormalCursorDriver>(*setting.driver);
  CSmiConverter converter(source.Model(), options, driver.get(), &table, &provider);
  converter.SetIndexImporter(ModuleImporter::NodeImporter());

  const int converted = sourceVersion == kSmiV1 ? converter.ConvertToSmiV2(target->Model())
                                                : converter.ConvertToSmiV1(target->Model());
  if (converted == 0) {
    // Nothing of a failed conversion stays; a cancelled wizard names no
    // failure and is not reported.
    target->SetModifiedFlag(false);
    target->OnCloseDocument();
    if (!converter.Failure().empty() && driver)
      driver->ShowMessage(converter.Failure(), kConversionCaption, QuestionIcon::kError);
    return nullptr;
  }
  target->SetTitle(QString::fromStdString(target->Model().GetTitle()));
  target->SetModifiedFlag(true);
  if (sourceVersion == kSmiV1) {
    target->Model().SetFlags(target->Model().GetFlags() | CForgeDoc::kFlagConvertedToSmiV2);
    if (setting.options.showConversionCompleted == 1 && driver && driver->ShowConversionCompleted()) {
      options.showConversionCompleted = 0;
      driver->SavePreferences(options);
    }
  }
  if (!converter.DroppedTraps().empty() && driver) {
    std::string text;
    for (const std::string &line : converter.DroppedTraps()) text += (text.empty() ? "" : "\n") + line;
    driver->ShowMessage(text, kConversionCaption, QuestionIcon::kWarning);
  }
  return target;
}

}  // namespace forge::shell
