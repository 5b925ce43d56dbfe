// The message log and the recording driver.
#include "forgechecks/MessageLog.h"

#include <new>

#include "forgechecks/CheckDriver.h"
#include "forgemodel/ComponentTree.h"

namespace forge {

// Returns 1 once the log owns a record with its own copy of the text. If memory runs out on the
// way, it returns 0 and the list stays as it was. A null text leaves the record's text as
// constructed.
int MessageLog::Append(int severity, const char *text, uint64_t item, uint64_t relatedItem) {
  try {
    auto record = std::make_unique<CLogData>();
    record->severity = severity;
    if (text != nullptr) record->text = text;
    record->item = item;
    record->relatedItem = relatedItem;
    records_.push_back(std::move(record));
  } catch (const std::bad_alloc &) {
    return 0;
  }
  return 1;
}

// Leaves out the records before kFirstMessage. The pointers are borrowed from the log: appending
// more messages does not move the records, but dropping a record ends its pointer.
std::vector<const CLogData *> MessageLog::Messages() const {
  std::vector<const CLogData *> messages;
  for (size_t i = kFirstMessage; i < records_.size(); ++i) messages.push_back(records_[i].get());
  return messages;
}

// A logged id can outlive its item, so an id the tree no longer has becomes kNoItem.
ItemId LiveItem(const ComponentTree &tree, uint64_t item) {
  return item != kNoItem && tree.Exists(item) ? item : kNoItem;
}

const char *SeverityWord(int severity) {
  switch (severity) {
    case 1:
      return "INFO";
    case 2:
      return "WARNING";
    case 3:
      return "ERROR";
    default:
      return "";
  }
}

int RecordingDriver::AskToContinue(const MessageLog &log, const std::string &caption,
                                   const std::string &question) {
  events_.push_back("256 " + caption + ": " + question);
  report_.clear();
  // Records are copied by value, so report_ stays readable whatever happens to the log later.
  for (const CLogData *record : log.Messages()) report_.push_back(*record);
  return answer_;
}

bool RecordingDriver::ShowInconsistencyInfo() {
  events_.push_back("200");
  return tick_;
}

bool RecordingDriver::ShowConversionCompleted() {
  events_.push_back("258");
  return tick_;
}

void RecordingDriver::SavePreferences(const ForgeOptions &options) {
  events_.push_back("save");
  savedOptions_ = options;
  saved_ = true;
}

void RecordingDriver::ShowReport(const MessageLog &log) {
  report_.clear();
  for (const CLogData *record : log.Messages()) report_.push_back(*record);
  // Must follow the copy, since the count comes from report_: three messages give "report 3".
  events_.push_back("report " + std::to_string(report_.size()));
}

void RecordingDriver::ClearReport() {
  events_.push_back("clear");
  report_.clear();
}

void RecordingDriver::ShowMessage(const std::string &text, const std::string &caption, QuestionIcon) {
  events_.push_back("box " + caption + ": " + text);
}

}  // namespace forge
