// Task-dialog messages and the report window over another environment.
#include "prefdialog/WindowedPreferencesEnvironment.h"

#include <QPointer>
#include <QString>

#include "vantagecontrols/FormGeneralReport.h"
#include "vantagegui/TaskMessages.h"

namespace {

class TReportWindowAdapter : public IReportWindow {
 public:
  explicit TReportWindowAdapter(QWidget *owner) : form_(owner) {}
  void SetCaption(const std::string &caption) override {
    form_.setWindowTitle(QString::fromStdString(caption));
  }
  void SetNewColumnNames(const std::string &name, const std::string &value,
                         const std::string &comment) override {
    form_.SetNewColumnNames(QString::fromStdString(name), QString::fromStdString(value),
                            QString::fromStdString(comment));
  }
  void AddItem(const std::string &name, const std::string &value, const std::string &comment, int) override {
    form_.AddItem(QString::fromStdString(name), QString::fromStdString(value),
                  QString::fromStdString(comment));
  }
  void ShowModal() override { form_.exec(); }

 private:
  TFormGeneralReport form_;
};

class TWindowedEnvironment : public IPreferencesEnvironment {
 public:
  TWindowedEnvironment(IPreferencesEnvironment &inner, QWidget *owner) : inner_(inner), owner_(owner) {}

  bool SplashWindowExists() const override { return inner_.SplashWindowExists(); }
  bool UpgradeFromOlderVersion() const override { return inner_.UpgradeFromOlderVersion(); }
  std::string ProgramFolder() const override { return inner_.ProgramFolder(); }
  std::string DocumentationFolder() const override { return inner_.DocumentationFolder(); }
  std::string UserDataFolder() const override { return inner_.UserDataFolder(); }
  std::string MyDocumentsFolder() const override { return inner_.MyDocumentsFolder(); }
  void SetApplicationHelpFile(const std::string &path) override { inner_.SetApplicationHelpFile(path); }
  TPreferenceFont IconTitleFont() const override { return inner_.IconTitleFont(); }
  TPreferenceFont ConsoleFont() const override { return inner_.ConsoleFont(); }
  TColor SystemColorRgb(int index) const override { return inner_.SystemColorRgb(index); }
  std::string LocaleDecimalSeparator() const override { return inner_.LocaleDecimalSeparator(); }
  TDateTimeFormats ProgramFormats() const override { return inner_.ProgramFormats(); }
  void SetProgramFormats(const TDateTimeFormats &formats) override { inner_.SetProgramFormats(formats); }
  bool IsTransportAvailable(int transport) const override { return inner_.IsTransportAvailable(transport); }
  std::vector<std::string> LocalAddresses(int transport) const override {
    return inner_.LocalAddresses(transport);
  }
  std::optional<uint16_t> ServicePort(const std::string &service,
                                      const std::string &protocol) const override {
    return inner_.ServicePort(service, protocol);
  }
  std::unique_ptr<INotificationUser> CreateNotificationUser() const override {
    return inner_.CreateNotificationUser();
  }
  void ShowMessage(TMessageKind kind, const std::string &text) override {
    static const char *captions[] = {"Warning", "Error", "Information", "Confirm"};
    inner_.ShowMessage(kind, text);
    ShowTaskMessage(QString::fromStdString(text), static_cast<int>(kind), MsgButton(mbOK), 0,
                    captions[static_cast<int>(kind)], "");
  }
  std::unique_ptr<IReportWindow> CreateReportWindow() override {
    return std::make_unique<TReportWindowAdapter>(owner_);
  }
  void ProcessMessages() override { inner_.ProcessMessages(); }
  TUrlDownloadLimits DownloadLimits() const override { return inner_.DownloadLimits(); }

 private:
  IPreferencesEnvironment &inner_;
  QPointer<QWidget> owner_;
};

}  // namespace

std::unique_ptr<IPreferencesEnvironment> CreateWindowedPreferencesEnvironment(IPreferencesEnvironment &inner,
                                                                              QWidget *owner) {
  return std::make_unique<TWindowedEnvironment>(inner, owner);
}
