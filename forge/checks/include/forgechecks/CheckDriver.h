// What the check, the Check command and the conversion ask of the windows:
// the export-messages dialog, the "Info" dialog, the report bar, message
// boxes, the "Conversion completed" dialog and the write-back of changed
// preferences. The console tool and the tests answer through
// RecordingDriver, which continues and keeps every text it was shown.
#pragma once

#include <string>
#include <vector>

#include "forgechecks/MessageLog.h"
#include "forgemodel/ForgeOptions.h"
#include "forgemodel/Questions.h"

namespace forge {

class CheckDriver {
 public:
  virtual ~CheckDriver() = default;
  // Dialog 256 (title caption, text question) over the log: 1 when closed
  // with "&Cancel" or the close box, 0 with "&Continue".
  virtual int AskToContinue(const MessageLog &log, const std::string &caption,
                            const std::string &question) = 0;
  // Dialog 200; true when "&Do not show this message again" was ticked.
  virtual bool ShowInconsistencyInfo() = 0;
  // Dialog 258; true when "&Do not show this message again" was ticked.
  virtual bool ShowConversionCompleted() = 0;
  // A preference changed by one of the dialogs: the windows write its page.
  virtual void SavePreferences(const ForgeOptions &options) = 0;
  // The report bar shown, its consistency page in front, the log handed to it.
  virtual void ShowReport(const MessageLog &log) = 0;
  // The report list emptied.
  virtual void ClearReport() = 0;
  // A message box.
  virtual void ShowMessage(const std::string &text, const std::string &caption, QuestionIcon icon) = 0;
};

class RecordingDriver : public CheckDriver {
 public:
  // The answer of dialog 256: 0 "&Continue" (the default) or 1 "&Cancel".
  void SetAnswer(int answer) { answer_ = answer; }
  // Whether the two information dialogs come back with their box ticked.
  void SetTickDoNotShow(bool tick) { tick_ = tick; }

  int AskToContinue(const MessageLog &log, const std::string &caption, const std::string &question) override;
  bool ShowInconsistencyInfo() override;
  bool ShowConversionCompleted() override;
  void SavePreferences(const ForgeOptions &options) override;
  void ShowReport(const MessageLog &log) override;
  void ClearReport() override;
  void ShowMessage(const std::string &text, const std::string &caption, QuestionIcon icon) override;

  // Every dialog and box in order: "256 caption: question", "200", "258",
  // "box caption: text", "report N" (N messages), "clear", "save".
  const std::vector<std::string> &Events() const { return events_; }
  // The messages of the last report handed over.
  const std::vector<CLogData> &Report() const { return report_; }
  const ForgeOptions *SavedPreferences() const { return saved_ ? &savedOptions_ : nullptr; }

 private:
  int answer_ = 0;
  bool tick_ = false;
  bool saved_ = false;
  ForgeOptions savedOptions_;
  std::vector<std::string> events_;
  std::vector<CLogData> report_;
};

}  // namespace forge
