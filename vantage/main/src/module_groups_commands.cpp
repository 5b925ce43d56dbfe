// The window's module group commands: save, rename and delete, with their
// questions and messages.
#include "kxqt/MessageBox.h"
#include "main/MibGroups.h"

using kx::qt::TaskDialogSpec;

namespace {

TaskDialogSpec ErrorMessage(const QString &instruction, const QString &content) {
  TaskDialogSpec spec;
  spec.title = QStringLiteral("Error");
  spec.icon = kx::qt::TaskIcon::Error;
  spec.mainInstruction = instruction;
  spec.content = content;
  spec.commonButtons = kx::qt::TaskButtonOk;
  return spec;
}

}  // namespace

TaskDialogSpec OverwriteGroupQuestion(const std::string &name) {
  TaskDialogSpec spec;
  spec.title = QStringLiteral("Overwrite?");
  spec.icon = kx::qt::TaskIcon::Warning;
  spec.mainInstruction = QStringLiteral("Would you like to overwrite existing MIB Group?");
  spec.content = QStringLiteral("MIB group \"") + QString::fromStdString(name) +
                 QStringLiteral(
                     "\" already exists. Would you like to choose different MIB Group name or overwrite "
                     "existing MIB Group?");
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.commandLinks = true;
  spec.buttons = kx::qt::CommandLinks({QStringLiteral("New\nChoose different MIB Group name."),
                                       QStringLiteral("Overwrite\nOverwrite existing MIB Group."),
                                       QStringLiteral("Append\nAppend to existing MIB Group.")},
                                      {100, 101, 102});
  spec.defaultButton = 100;
  return spec;
}

bool SaveMibGroup(TMibGroupsFile &file, const std::vector<std::string> &modules, const TGroupCommandUi &ui) {
  if (modules.empty()) {
    (void)ui.ask(
        ErrorMessage(QStringLiteral("No MIB modules."),
                     QStringLiteral("To create a group from modules at least one module should be added.")));
    return false;
  }
  std::vector<TMibGroup> groups = file.Read();
  std::vector<std::string> choices;
  for (const TMibGroup &g : groups) choices.push_back(g.name);
  std::string name = TMibGroupsFile::ProposeName(groups);
  for (;;) {
    if (!ui.askName("Enter New MIB Group Name", &name, choices)) return true;
    groups = file.Read();
    TGroupWrite mode = TGroupWrite::New;
    if (TMibGroupsFile::Find(groups, name) >= 0) {
      const int answer = ui.ask(OverwriteGroupQuestion(name));
      if (answer == 100) continue;
      if (answer == 101)
        mode = TGroupWrite::Overwrite;
      else if (answer == 102)
        mode = TGroupWrite::Append;
      else
        return false;
    }
    if (file.Save(name, modules, mode) != TGroupResult::Done) {
      // The groups file could not be read or written: nothing was stored.
      (void)ui.ask(kx::qt::MessageBoxSpec(QStringLiteral("Could not write the MIB group ") +
                                              QString::fromStdString(name) + QStringLiteral("."),
                                          QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
      return false;
    }
    return true;
  }
}

bool RenameMibGroup(TMibGroupsFile &file, const std::string &oldName, const std::string &newName,
                    const TGroupCommandUi &ui) {
  if (newName == oldName) return false;
  const TGroupResult result = file.Rename(oldName, newName);
  if (result == TGroupResult::NameTaken)
    (void)ui.ask(ErrorMessage(
        QStringLiteral("Group ") + QString::fromStdString(newName) + QStringLiteral(" already exist."),
        QString()));
  // Another program renamed or removed it meanwhile, or the file could not
  // be written: said, as Delete says it.
  else if (result == TGroupResult::NotFound)
    (void)ui.ask(kx::qt::MessageBoxSpec(
        QStringLiteral("Could not find ") + QString::fromStdString(oldName) + QStringLiteral(" group."),
        QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
  else if (result == TGroupResult::Failed)
    (void)ui.ask(kx::qt::MessageBoxSpec(QStringLiteral("Could not write the MIB group ") +
                                            QString::fromStdString(newName) + QStringLiteral("."),
                                        QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
  return result == TGroupResult::Done;
}

bool DeleteMibGroup(TMibGroupsFile &file, const std::string &name, const TGroupCommandUi &ui) {
  TaskDialogSpec confirm;
  confirm.title = QStringLiteral("Confirm");
  confirm.icon = kx::qt::TaskIcon::Question;
  confirm.mainInstruction = QStringLiteral("Delete MIB group \"") + QString::fromStdString(name) + "\"?";
  confirm.commonButtons = kx::qt::TaskButtonYes | kx::qt::TaskButtonNo | kx::qt::TaskButtonCancel;
  confirm.defaultButton = kx::qt::IDYES;
  if (ui.ask(confirm) != kx::qt::IDYES) return false;
  const TGroupResult result = file.Delete(name);
  if (result == TGroupResult::NotFound) {
    (void)ui.ask(kx::qt::MessageBoxSpec(
        QStringLiteral("Could not find ") + QString::fromStdString(name) + QStringLiteral(" group."),
        QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
    return false;
  }
  // The groups file could not be read or written: the group is still there.
  if (result != TGroupResult::Done) {
    (void)ui.ask(kx::qt::MessageBoxSpec(QStringLiteral("Could not delete the MIB group ") +
                                            QString::fromStdString(name) + QStringLiteral("."),
                                        QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
    return false;
  }
  return true;
}
