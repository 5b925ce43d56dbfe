// The snapshot file editor.
#include "snapshotgui/FormAgentSnapshotFileEditor.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/ImageList.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/SnapshotServices.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr char kFileEditorLayout[] = "Layouts\\AgentSnapshotFileEditor";
constexpr char kHistory[] = "HistoryLists\\AgentSnapshotFileEditor";

}  // namespace

TFormAgentSnapshotFileEditorDlg::TFormAgentSnapshotFileEditorDlg(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Agent Snapshot File Editor"));
  setWindowIcon(VantageWindowIcon("MICON_AGENT_SNAPSHOT_MODERN"));
  RegisterVantageImages();
  kx::qt::ImageList actions(16, 16);
  (void)LoadImageListFromResource(actions, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto *toolbar = new QHBoxLayout;
  edit_ = new QToolButton(this);
  edit_->setToolTip(QStringLiteral("Edit"));
  edit_->setAutoRaise(true);
  edit_->setIcon(actions.Icon(aiEdit));
  edit_->setIconSize(QSize(16, 16));
  edit_->setEnabled(false);
  connect(edit_, &QToolButton::clicked, this, [this] { Edit(); });
  toolbar->addWidget(edit_);
  toolbar->addStretch(1);
  layout->addLayout(toolbar);
  view_ = new TSnapshotTreeView(tree_, this);
  layout->addWidget(view_, 1);
  // Esc cancels the editor: "Copy OID" keeps its menu item without the key.
  view_->ActionCopyOid->setShortcut({});
  menuEdit_ = new QAction(QStringLiteral("Edit"), this);
  menuEdit_->setEnabled(false);
  connect(menuEdit_, &QAction::triggered, this, [this] { Edit(); });
  QMenu *menu = view_->PopupMenu();
  QAction *first = menu->actions().value(0);
  menu->insertAction(first, menuEdit_);
  menu->insertSeparator(first);
  view_->OnSelectionChanged = [this](kx::qt::TreeItem item) { SelectionChanged(item); };
  view_->OnDoubleClick = [this](kx::qt::TreeItem) {
    if (EditableRecord()) Edit();
  };
  view_->TreeView()->setExpandsOnDoubleClick(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  save_ = new QPushButton(QStringLiteral("Save..."), this);
  save_->setIcon(actions.Icon(aiSave));
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  save_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  resize(930, 560);
}

TFormAgentSnapshotFileEditorDlg::~TFormAgentSnapshotFileEditorDlg() {
  tree_.Clear();
}

void TFormAgentSnapshotFileEditorDlg::SetCaption() {
  setWindowTitle(Q("Agent Snapshot File Editor - " + sFFileName + (bFFileModified ? " *" : "")));
}

bool TFormAgentSnapshotFileEditorDlg::LoadFile() {
  tree_.Clear();
  bool ok = false;
  if (!sFFileName.empty()) {
    // The messages between steps keep the program painted.
    TSnapshotLoadProgress progress(this, sFFileName);
    ok = LoadAgentSnapshotXml(sFFileName, side_, nullptr,
                              [&progress](int count, int maximum) { progress.Step(count, maximum); });
    progressSteps_ += progress.Steps();
  }
  if (!ok) DeleteAllDataSideNodes(side_.list);
  tree_.Build(&side_.list, nullptr);
  view_->ShowBuilt();
  SetCaption();
  return ok;
}

TSnmpAgentSnapshotDescriptor *TFormAgentSnapshotFileEditorDlg::EditableRecord() const {
  TSnmpAgentSnapshotDescriptor *row = tree_.Record(view_->Selected());
  if (!row || row->m_nKind != lkObjects || !row->m_pLeftSide ||
      row->m_pLeftSide->m_dwSignature != kDataSideSignature)
    return nullptr;
  return row;
}

void TFormAgentSnapshotFileEditorDlg::SelectionChanged(kx::qt::TreeItem) {
  const bool editable = EditableRecord() != nullptr && SnapshotWindowServices().promptBinding;
  edit_->setEnabled(editable);
  menuEdit_->setEnabled(editable);
}

void TFormAgentSnapshotFileEditorDlg::Edit() {
  TSnmpAgentSnapshotDescriptor *row = EditableRecord();
  const auto &prompt = SnapshotWindowServices().promptBinding;
  if (!row || !prompt) return;
  TSnmpAgentSnapshotDataSideDescriptor *record = row->m_pLeftSide;
  smiOID newOid{0, nullptr};
  smiVALUE newValue{};
  if (prompt(this, record->m_Oid, record->m_Value, newOid, newValue)) {
    // Mimic answers from the first object of an OID: a second one of the
    // same OID would be saved and never served. A binding that keeps its
    // OID takes its new value even when the file held that OID twice.
    auto same = [&newOid](const smiOID &oid) {
      return oid.len == newOid.len && std::equal(newOid.ptr, newOid.ptr + newOid.len, oid.ptr);
    };
    const bool taken =
        !same(record->m_Oid) && std::any_of(side_.list.begin(), side_.list.end(), [&](const auto &other) {
          return other.get() != record && other->m_dwSignature == kDataSideSignature && same(other->m_Oid);
        });
    if (taken) {
      const std::string oidText = OidToText(newOid);
      FreeOidAndValue(&newOid, &newValue);
      SnapshotError(this, Q("Object " + oidText + " is already in the agent snapshot file."));
    } else {
      FreeOidAndValue(&record->m_Oid, &record->m_Value);
      record->m_Oid = newOid;
      record->m_Value = newValue;
      (void)tree_.TakeRecordOid(*row);
      bFFileModified = true;
      view_->TreeView()->viewport()->update();
    }
  }
  SetCaption();
}

void TFormAgentSnapshotFileEditorDlg::Save() {
  if (!bFFileModified) {
    accept();
    return;
  }
  // The file is written from what the editor holds: objects it could not
  // read would be gone from it.
  if (side_.unreadObjects > 0 &&
      SnapshotQuestion(this,
                       Q(std::to_string(side_.unreadObjects) +
                         " object(s) of the file could not be read and are not shown; saving writes the "
                         "file without them. Save anyway?")) != kx::qt::IDYES)
    return;
  if (!SaveAgentSnapshotXml(sFFileName, side_)) {
    // The old file stays as it was; the edits stay in the editor.
    SnapshotError(this, Q("Agent snapshot file \"" + sFFileName + "\" save error!"));
    return;
  }
  accept();
}

void TFormAgentSnapshotFileEditorDlg::RestoreSelection() {
  const auto ini = TRegistryIniFile::VantageSettings();
  const std::string selected = ini.ReadString(kHistory, sFFileName, "");
  if (selected.empty()) return;
  const std::string top = ini.ReadString(kHistory, sFFileName + "_TopItem", "");
  for (kx::qt::TreeItem item : tree_.AllItems()) {
    const std::string oid = tree_.OidText(item);
    if (!top.empty() && oid == top)
      view_->TreeView()->scrollTo(tree_.Model().IndexOf(item), QAbstractItemView::PositionAtTop);
    if (oid == selected) {
      view_->Select(item);
      break;
    }
  }
}

void TFormAgentSnapshotFileEditorDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  const auto ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kFileEditorLayout, QRect(QPoint(20, 20), size()));
  (void)MakeFormFullyVisible(this, false);
  view_->SetColumnWidths({ini.ReadInteger(kFileEditorLayout, "Col0", 300), ini.ReadInteger(kFileEditorLayout, "Col1", 50),
                          ini.ReadInteger(kFileEditorLayout, "Col2", 300)});
  if (!LoadFile()) SnapshotError(this, Q("Error loading file " + sFFileName + "."));
  RestoreSelection();
}

void TFormAgentSnapshotFileEditorDlg::hideEvent(QHideEvent *event) {
  const auto ini = TRegistryIniFile::VantageSettings();
  const std::string selected = tree_.OidText(view_->Selected());
  if (!selected.empty()) ini.WriteString(kHistory, sFFileName, selected);
  const QModelIndex top = view_->TreeView()->indexAt(QPoint(1, 1));
  const std::string topOid = tree_.OidText(tree_.Model().ItemOf(top));
  if (!topOid.empty()) ini.WriteString(kHistory, sFFileName + "_TopItem", topOid);
  WriteFormPlacement(*this, ini, kFileEditorLayout);
  const auto widths = view_->ColumnWidths();
  for (size_t i = 0; i < widths.size(); ++i) ini.WriteInteger(kFileEditorLayout, "Col" + std::to_string(i), widths[i]);
  QDialog::hideEvent(event);
}

bool EditSnapshotFile(QWidget *parent, const std::string &path) {
  TFormAgentSnapshotFileEditorDlg editor(parent);
  editor.sFFileName = path;
  return editor.exec() == QDialog::Accepted && editor.bFFileModified;
}
