// The recent agent profiles of the "File" menu: the plan from the history,
// and the menu items the main window rebuilds from it.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "common/StringList.h"
#include "kxqt/Commands.h"
#include "main/RecentSessions.h"
#include "main/Vantage.h"
#include "query/AgentProfile.h"

TRecentSessionsPlan PlanRecentSessions(
    const std::vector<std::string> &history, const std::string &folder,
    const std::function<bool(const std::string &path)> &exists,
    const std::function<std::string(const std::string &path)> &displayName) {
  TRecentSessionsPlan plan;
  for (size_t i = 0; i < history.size() && i < kRecentSessionItems; ++i) {
    const std::string &path = history[i];
    if (!exists(path)) continue;
    if (path.compare(0, folder.size(), folder) != 0) break;
    std::string name = displayName(path);
    if (name.empty()) continue;
    // A '&' in a folder or file name is shown as written, not taken as the
    // item's shortcut mark.
    for (size_t at = name.find('&'); at != std::string::npos; at = name.find('&', at + 2))
      name.insert(at, 1, '&');
    plan.entries.push_back({"&" + std::to_string(plan.entries.size() + 1) + " " + name, path});
    plan.kept.push_back(path);
  }
  plan.rewrite = plan.kept != history;
  return plan;
}

namespace {

constexpr char kRecentSessionsSection[] = "HistoryLists\\RecentSessions";
constexpr char kRecentSessionsPrefix[] = "Session_";

}  // namespace

QMenu *TZormVT32::FileMenu() const {
  for (QAction *top : menuBar()->actions())
    if (top->menu() && top->text() == QStringLiteral("&File")) return top->menu();
  return nullptr;
}

// The separator just above "E&xit" closes the list; the one above it opens it.
QAction *TZormVT32::RecentSessionsBottom() const {
  QMenu *menu = FileMenu();
  if (!menu) return nullptr;
  const QList<QAction *> items = menu->actions();
  const std::vector<QAction *> exits = commands_->Actions(cmExit1);
  for (int i = 1; i < items.size(); ++i)
    if (items[i - 1]->isSeparator() && std::find(exits.begin(), exits.end(), items[i]) != exits.end())
      return items[i - 1];
  return nullptr;
}

void TZormVT32::ClearRecentSessionsMenu() {
  for (QAction *item : recentSessionItems_) {
    if (QMenu *menu = FileMenu()) menu->removeAction(item);
    delete item;
  }
  recentSessionItems_.clear();
  if (QAction *bottom = RecentSessionsBottom()) bottom->setVisible(false);
}

void TZormVT32::AgentProfileMoved(const std::string &from, const std::string &to) {
  const std::string moved = TAgentProfile::MovedPath(MainFormAgentProfile_->sFFileName, from, to);
  if (moved.empty()) return;
  // A renamed profile carries its new name (the rename wrote it into the file).
  if (MainFormAgentProfile_->sFFileName == from &&
      MainFormAgentProfile_->sFAgentProfileName == TAgentProfile::GetAgentProfileNameFromFileName(from))
    MainFormAgentProfile_->sFAgentProfileName = TAgentProfile::GetAgentProfileNameFromFileName(to);
  MainFormAgentProfile_->sFFileName = moved;
  SetCaption();
}

void TZormVT32::UpdateRecentSessionsMenu() {
  ClearRecentSessionsMenu();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  TStringList list;
  ReadStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, list, "");
  std::vector<std::string> history;
  for (int i = 0; i < list.Count(); ++i) history.push_back(list[i]);
  const TRecentSessionsPlan plan = PlanRecentSessions(
      history, GlobalParameters.szVantageAgentProfilesPath,
      [](const std::string &path) { return TAgentProfile::AgentProfileExists(path); },
      [this](const std::string &path) {
        return MainFormAgentProfile_->GetAgentProfileRelativePathAndNameFromFileName(path);
      });
  QMenu *menu = FileMenu();
  QAction *bottom = RecentSessionsBottom();
  if (menu && bottom && !history.empty()) {
    for (const TRecentSessionEntry &entry : plan.entries) {
      auto *item = new QAction(QString::fromStdString(entry.caption), menu);
      const std::string path = entry.path;
      connect(item, &QAction::triggered, this, [this, path] { PopupMenuItemRecentSessionsClick(path); });
      menu->insertAction(bottom, item);
      recentSessionItems_.push_back(item);
    }
    bottom->setVisible(true);
  }
  if (plan.rewrite) {
    TStringList kept;
    for (const std::string &path : plan.kept) kept.Add(path);
    WriteStringsHistory(ini, kRecentSessionsSection, kRecentSessionsPrefix, kept);
  }
}

std::vector<std::string> TZormVT32::RecentSessionCaptions() const {
  std::vector<std::string> captions;
  for (QAction *item : recentSessionItems_) captions.push_back(item->text().toStdString());
  return captions;
}

void TZormVT32::PopupMenuItemRecentSessionsClick(const std::string &path) {
  if (path.empty()) return;
  TAgentProfile profile;
  if (!profile.LoadAgentProfileXml3(path)) return;
  RSnmpAgentInitialText_ = profile.sFAgentAddress;
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(profile.sFAgentAddress));
  (void)MainFormAgentProfile_->Copy(profile);
  SetCaption();
  (void)profile.AddAgentProfileToRecentAgentProfiles(path);
  UpdateRecentSessionsMenu();
  SpeedButtonContactClick();
}
