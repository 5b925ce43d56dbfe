// The assigned-number pages' operations: download a registry's list into
// the program's data folder, merge it into its table, save the table when
// something changed, report the outcome, and show a table.
#include <sys/stat.h>

#include "preferences/FormUrlDownload.h"
#include "preferences/IanaAssignedNumbersSmiPen.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"
#include "preferences/PreferencesDlg.h"

namespace {

constexpr char kCrLf2[] = "\r\n\r\n";

bool FileExists(const std::string &path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The outcome text of an update and whether it is an error.
std::pair<std::string, bool> UpdateResultText(bool saved, int32_t added, int32_t modified, int32_t duplicated,
                                              const std::string &noneAdded, const std::string &duplicates,
                                              const std::string &entries, const std::string &tableFile) {
  std::string text;
  if (added == 0 && modified == 0) {
    text = noneAdded;
    if (duplicated > 0) text += kCrLf2 + std::to_string(duplicated) + duplicates;
    return {text, false};
  }
  if (!saved)
    return {"Failed to add / modify " + std::to_string(added) + " / " + std::to_string(modified) + entries +
                " to file [" + tableFile + "].",
            true};
  if (added > 0) text = "Added " + std::to_string(added) + entries + ".";
  if (added > 0 && modified > 0) text += kCrLf2;
  if (modified > 0) text += "Modified " + std::to_string(modified) + entries + ".";
  return {text, false};
}

}  // namespace

void TPreferencesDlg::SetAssignedNumberTables(TIeeeAssignedNumbersHwAddress *ieee,
                                              TIanaAssignedNumbersSmiPen *iana) {
  ieee_ = ieee;
  iana_ = iana;
}

bool TPreferencesDlg::DownloadUrlToFile(const std::string &url, const std::string &fileName) {
  TFormUrlDownload form(environment_);
  form.sFUrl = url;
  form.sFFileName = fileName;
  form.FormShow();
  form.RunTransfer();
  bool result = form.bFDownloadSucceeded;
  if (result && !FileExists(fileName)) {
    environment_.ShowMessage(TMessageKind::Error,
                             "Downloading URL is finished but file is not located on the disk. URL: [" + url +
                                 "] File: [" + fileName + "]");
    result = false;
  }
  return result;
}

TAssignedNumbersUpdate TPreferencesDlg::UpdateIeeeOui24List(const std::string &url) {
  return UpdateIeeeList(url, "IeeeAssignedNumbersOui24.txt", false);
}

TAssignedNumbersUpdate TPreferencesDlg::UpdateIeeeOui36List(const std::string &url) {
  return UpdateIeeeList(url, "IeeeAssignedNumbersOui36.txt", true);
}

TAssignedNumbersUpdate TPreferencesDlg::UpdateIeeeIab36List(const std::string &url) {
  return UpdateIeeeList(url, "IeeeAssignedNumbersIab36.txt", true);
}

TAssignedNumbersUpdate TPreferencesDlg::UpdateIeeeList(const std::string &url, const char *fileName,
                                                       bool twoLineFormat) {
  if (!ieee_) return {};
  ieee_->ReloadFromDiskIfNoLongNames();
  const std::string path = environment_.UserDataFolder() + "/Ieee/" + fileName;
  if (!DownloadUrlToFile(url, path)) return {};
  return MergeIeeeList(path, twoLineFormat);
}

TAssignedNumbersUpdate TPreferencesDlg::MergeIeeeList(const std::string &path, bool twoLineFormat) {
  if (!ieee_) return {};
  ieee_->ReloadFromDiskIfNoLongNames();
  return MergeList(
      path,
      [&](const std::string &file, std::string &error, TAssignedNumbersUpdate &u) {
        ieee_->ParseIeeeFileAndMerge(file, error, u.added, u.modified, u.duplicated, twoLineFormat);
      },
      [&] { return ieee_->SaveToFileXml(""); },
      [&](const TAssignedNumbersUpdate &u) {
        return ShowIeeeUpdateResult(u.saved, u.added, u.modified, u.duplicated);
      });
}

TAssignedNumbersUpdate TPreferencesDlg::UpdateIanaSmiPenList(const std::string &url) {
  if (!iana_) return {};
  iana_->ReloadFromDiskIfNoLongNames();
  const std::string path = AssignedNumbersListFile(TAssignedNumbersList::IanaSmiPen);
  if (!DownloadUrlToFile(url, path)) return {};
  return MergeIanaList(path);
}

TAssignedNumbersUpdate TPreferencesDlg::MergeIanaList(const std::string &path) {
  if (!iana_) return {};
  iana_->ReloadFromDiskIfNoLongNames();
  return MergeList(
      path,
      [&](const std::string &file, std::string &error, TAssignedNumbersUpdate &u) {
        iana_->ParseIanaSmiPenFileAndMerge(file, error, u.added, u.modified, u.duplicated, false);
      },
      [&] { return iana_->SaveToFileXml(""); },
      [&](const TAssignedNumbersUpdate &u) {
        return ShowIanaUpdateResult(u.saved, u.added, u.modified, u.duplicated);
      });
}

std::string TPreferencesDlg::AssignedNumbersListFile(TAssignedNumbersList list) const {
  switch (list) {
    case TAssignedNumbersList::IeeeOui24:
      return environment_.UserDataFolder() + "/Ieee/IeeeAssignedNumbersOui24.txt";
    case TAssignedNumbersList::IeeeOui36:
      return environment_.UserDataFolder() + "/Ieee/IeeeAssignedNumbersOui36.txt";
    case TAssignedNumbersList::IeeeIab36:
      return environment_.UserDataFolder() + "/Ieee/IeeeAssignedNumbersIab36.txt";
    default:
      return environment_.UserDataFolder() + "/Iana/IanaAssignedNumbersSmiPen.txt";
  }
}

TAssignedNumbersUpdate TPreferencesDlg::MergeDownloadedList(TAssignedNumbersList list,
                                                            const std::string &url) {
  const std::string path = AssignedNumbersListFile(list);
  TAssignedNumbersUpdate update;
  if (!FileExists(path)) {
    environment_.ShowMessage(TMessageKind::Error,
                             "Downloading URL is finished but file is not located on the disk. URL: [" + url +
                                 "] File: [" + path + "]");
    return update;
  }
  switch (list) {
    case TAssignedNumbersList::IeeeOui24:
      return MergeIeeeList(path, false);
    case TAssignedNumbersList::IeeeOui36:
    case TAssignedNumbersList::IeeeIab36:
      return MergeIeeeList(path, true);
    default:
      return MergeIanaList(path);
  }
}

uint32_t TPreferencesDlg::IeeeEntryCount() const {
  return ieee_ ? ieee_->Count() : 0;
}

uint32_t TPreferencesDlg::IanaEntryCount() const {
  return iana_ ? iana_->Count() : 0;
}

// A list that cannot be read ends the update with its message; nothing is
// saved then.
TAssignedNumbersUpdate TPreferencesDlg::MergeList(
    const std::string &path, const TListMergeStep &merge, const std::function<bool()> &save,
    const std::function<std::string(const TAssignedNumbersUpdate &)> &show) {
  TAssignedNumbersUpdate update;
  update.downloaded = true;
  std::string error;
  merge(path, error, update);
  if (!error.empty()) {
    update.message = error;
    environment_.ShowMessage(TMessageKind::Error, error);
    return update;
  }
  if (update.added > 0 || update.modified > 0) update.saved = save();
  update.message = show(update);
  return update;
}

std::string TPreferencesDlg::ShowIeeeUpdateResult(bool saved, int32_t added, int32_t modified,
                                                  int32_t duplicated) {
  auto [text, error] =
      UpdateResultText(saved, added, modified, duplicated, "No new Hardware MAC Address entries added.",
                       " duplicated Hardware MAC Address entries detected in the source file.",
                       " Hardware MAC Address entries", ieee_ ? ieee_->sXmlFileName() : "");
  environment_.ShowMessage(error ? TMessageKind::Error : TMessageKind::Information, text);
  return text;
}

std::string TPreferencesDlg::ShowIanaUpdateResult(bool saved, int32_t added, int32_t modified,
                                                  int32_t duplicated) {
  auto [text, error] = UpdateResultText(
      saved, added, modified, duplicated, "No new IANA SMI Private Enterprise entries added.",
      " duplicated IANA SMI Private Enterprise entries detected in the source file.",
      " IANA SMI Private Enterprise Number entries", iana_ ? iana_->sXmlFileName() : "");
  environment_.ShowMessage(error ? TMessageKind::Error : TMessageKind::Information, text);
  return text;
}

void TPreferencesDlg::ViewIeeeHwAddresses() {
  if (!ieee_) return;
  ieee_->ReloadFromDiskIfNoLongNames();
  if (std::unique_ptr<IReportWindow> report = environment_.CreateReportWindow())
    ieee_->IeeeAssignedNumbersHwAddressesView(*report);
}

void TPreferencesDlg::ViewIanaSmiPens() {
  if (!iana_) return;
  if (std::unique_ptr<IReportWindow> report = environment_.CreateReportWindow())
    iana_->IanaAssignedNumbersSmiPenView(*report);
}
