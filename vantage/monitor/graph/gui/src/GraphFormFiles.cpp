// The performance graph window's file commands: saving and loading graph
// files with their questions, the picture export and the graph log.
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "graph/GraphFiles.h"
#include "graphgui/GraphForm.h"
#include "graphgui/GraphPicture.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxDynChart3.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"

void TGraphForm::ShowError(const QString &instruction) {
  (void)RunTaskDialog(GraphMessageSpec(instruction, kx::qt::TaskIcon::Error, kx::qt::TaskButtonOk));
}

void TGraphForm::SpeedButtonGraphSaveClick() {
  if (FLegendList.empty()) {
    (void)RunTaskDialog(
        GraphMessageSpec("Nothing to save.", kx::qt::TaskIcon::Information, kx::qt::TaskButtonOk));
    return;
  }
  (void)GraphSave();
}

bool TGraphForm::WriteGraphFile(const std::string &fileName) {
  TGraphFileGeneral general;
  general.pollingInterval = EditPollingInterval->text().toStdString();
  general.pollingEnabled = CheckBoxPoll->isChecked();
  std::vector<const TGraphLineDescriptor *> series(FLegendList.begin(), FLegendList.end());
  if (IsGraphFileVersion1Name(fileName)) {
    // The older form holds the interval as a number.
    general.pollingInterval = std::to_string(nFPollingInterval);
    return SaveGraphFileXml2(fileName, general, series);
  }
  return SaveGraphFileXml3(fileName, general, series);
}

bool TGraphForm::GraphSave() {
  TFileDialogComponent dialog;
  dialog.DefaultExt = kGraphFileExtension;
  dialog.Filter = kGraphFileFilter;
  for (;;) {
    if (!ExecuteSaveDialog(dialog, this)) return false;
    QString name = dialog.FileName;
    if (!ConfirmSaveOldFileFormat(this, name, kGraphFileExtension)) continue;
    dialog.FileName = name;
    // The mark clears only once the file was written.
    if (!WriteGraphFile(name.toStdString())) {
      ShowError("Error saving file " + name + ".");
      return false;
    }
    MarkModified(false);
    return true;
  }
}

void TGraphForm::SpeedButtonGraphLoadClick() {
  (void)GraphLoad();
}

void TGraphForm::ApplyGeneral(const TGraphFileGeneral &general) {
  EditPollingInterval->setText(QString::fromStdString(general.pollingInterval));
  // The file's text is held to the limits of a typed one (1 to 7200 seconds),
  // so the edit shows the interval the window polls at.
  EditPollingIntervalExit();
  CheckBoxPoll->setChecked(general.pollingEnabled);
  CheckBoxPollClick();
}

bool TGraphForm::GraphLoad() {
  enum : int { kOverwrite = 100, kAppend = 101, kSave = 102, kSaveAndAppend = 103 };
  int choice = kOverwrite;
  if (!FLegendList.empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = "Overwrite or append";
    spec.mainInstruction = "Would you like to overwrite or append new series?";
    spec.content = QString("There are %1 existing series. Would you like to discard them or append to them?")
                       .arg(FLegendList.size());
    spec.icon = kx::qt::TaskIcon::Question;
    spec.commandLinks = true;
    spec.buttons = {{kOverwrite, "Overwrite\nDelete existing series."},
                    {kAppend, "Append\nAppend to existing series."}};
    if (bFModified) {
      spec.buttons.push_back({kSave, "Save\nSave existing series and overwrite."});
      spec.buttons.push_back(
          {kSaveAndAppend, "Save and append\nSave existing series and append new series."});
    }
    spec.commonButtons = kx::qt::TaskButtonCancel;
    spec.defaultButton = kOverwrite;
    choice = RunTaskDialog(spec);
    if (choice != kOverwrite && choice != kAppend && choice != kSave && choice != kSaveAndAppend)
      return false;
  }
  bool keep = choice == kAppend || choice == kSaveAndAppend;
  if (choice == kSave || choice == kSaveAndAppend) {
    // Existing series are dropped only once they were saved.
    if (!GraphSave()) keep = true;
  }
  TFileDialogComponent dialog;
  dialog.DefaultExt = kGraphFileExtension;
  dialog.Filter = kGraphFileFilter;
  bool loaded = false;
  if (ExecuteOpenDialog(dialog, this)) {
    const QString name = dialog.FileName;
    if (!QFileInfo::exists(name)) {
      ShowError("Can not open file " + name + ".");
      return false;
    }
    TGraphFileContents contents;
    const std::string file = name.toStdString();
    const bool read = IsGraphFileVersion1Name(file) ? LoadGraphFileXml2(file, &contents)
                                                    : LoadGraphFileXml3(file, &contents);
    if (contents.generalRead) ApplyGeneral(contents.general);
    if (read) {
      // The window's series go only now that the new file was read.
      if (!keep) DeleteAllSeries();
      for (auto &series : contents.series) (void)ApplyChangesLoad(std::move(series));
      bFXAxisTimeReferenceMustBeInitialized = true;
      sFFileName = file;
      loaded = true;
    } else {
      ShowError("Error loading file " + name + ".");
    }
  }
  // Only a file read changes the mark: series kept beside it are the
  // window's own work; without one the window keeps what it had (and a
  // save made on the way cleared it already).
  if (loaded) MarkModified(keep && !FLegendList.empty());
  if (CheckBoxPoll->isChecked()) SetPerformanceGraphState(FLegendList.empty() ? PGS_IDLE : PGS_WORKING);
  return true;
}

void TGraphForm::SpeedButtonSaveGraphClick() {
  TFileDialogComponent dialog;
  dialog.Filter = kGraphPictureFilter;
  dialog.DefaultExt = "bmp";
  if (!ExecuteSaveDialog(dialog, this)) return;
  if (!SaveGraphPicture(Chart2->RenderImage(), dialog.FileName.toStdString()))
    ShowError("Error saving file " + dialog.FileName + ".");
}

void FillGraphLogReport(TFormGeneralReport &report, const TGraphLineDescriptor &series) {
  report.setWindowTitle(QString::fromStdString("Graph Log - " + series.sGraphLineTitle));
  report.SetNewColumnNames("Time", "Value", "Actual value");
  // The whole date and time shows, whatever width the other reports keep.
  report.SetNameColumnFitsText(true);
  for (const auto &row : GraphLogRows(series))
    report.AddItem(QString::fromStdString(row[0]), QString::fromStdString(row[1]),
                   QString::fromStdString(row[2]));
  // Room for the date and time, the value and a 64-bit actual value.
  report.resize(std::max(report.width(), ScaleForDpi(520)), std::max(report.height(), ScaleForDpi(360)));
}

void TGraphForm::SpeedButtonReportClick() {
  const int item = SelectedItem();
  if (item < 0) {
    (void)ShowInformation("Performance Graph Legend is not selected!",
                          "Please select an item in Performance Graph Legend and try again!");
    return;
  }
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(item)];
  TFormGeneralReport report(this);
  FillGraphLogReport(report, gld);
  (void)ExecDialog(report);
}
