// The info window properties dialog bound to its rules.
#include "mibnodegui/InfoProperties.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "mibnode/SnmpValueToText.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/StartStopConditionDlg.h"
#include "query/AgentProfile.h"

namespace {

constexpr char kFilter[] =
    "Vantage Query Set File XML (*.mqsx);;Vantage Query Set File (*.mqs);;All Files (*)";

std::vector<std::string> Instances(const TQueryEntry &entry) {
  std::vector<std::string> out;
  if (entry.m_Indexes)
    for (int i = 0; i < entry.m_Indexes->Count(); ++i) out.push_back((*entry.m_Indexes)[i]);
  return out;
}

TStringList ToList(const std::vector<std::string> &texts) {
  TStringList list;
  for (const std::string &t : texts) list.Add(t);
  return list;
}

}  // namespace

// The red line with an arrow head at each end that shows where a dragged
// entry will land.
class TDropSeparator : public QWidget {
 public:
  explicit TDropSeparator(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }
  static constexpr int kArrow = 4;

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setPen(Qt::red);
    painter.setBrush(Qt::red);
    const int y = height() / 2;
    painter.drawLine(0, y, width() - 1, y);
    painter.drawPolygon(QPolygon({QPoint(0, y - kArrow), QPoint(kArrow, y), QPoint(0, y + kArrow)}));
    const int r = width() - 1;
    painter.drawPolygon(QPolygon({QPoint(r, y - kArrow), QPoint(r - kArrow, y), QPoint(r, y + kArrow)}));
  }
};

namespace {
constexpr char kInfoPropertiesLayout[] = "Layouts\\InfoProperties";
constexpr char kInfoPropertiesPreferences[] = "Preferences\\InfoProperties";
}  // namespace

TFormInfoProperties::TFormInfoProperties(QWidget *owner)
    : QDialog(owner), ap(std::make_unique<TAgentProfile>()) {
  setObjectName("FormInfoProperties");
  BuildWindow();
  RunCondition = [this](TFormStartStopConditionDlg *dialog) {
    return RunMibNodeModal(dialog, this) == QDialog::Accepted;
  };
  ChooseFile = [this](bool save) {
    const QString name = save ? QFileDialog::getSaveFileName(this, "Save", QString(), kFilter)
                              : QFileDialog::getOpenFileName(this, "Load", QString(), kFilter);
    return name.toStdString();
  };
  ChooseLogFile = [this](const std::string &current) {
    return QFileDialog::getSaveFileName(this, "Log file", QString::fromStdString(current),
                                        "Comma Separated Values (*.csv *.CSV);;All files (*)")
        .toStdString();
  };
  AskSave = [this] {
    return static_cast<int>(QMessageBox::question(this, "Confirm", "Query set has changed. Save?",
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
  };
  MarkModified();
}

TFormInfoProperties::~TFormInfoProperties() {
  const auto ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger(kInfoPropertiesLayout, "Width", width());
  (void)ini.WriteInteger(kInfoPropertiesLayout, "Height", height());
  (void)ini.WriteInteger(kInfoPropertiesPreferences, "Oid width", ListViewOidSets->columnWidth(0));
  WriteFormPosition("Info Properties", y(), x());
}

void TFormInfoProperties::BuildWindow() {
  auto *layout = new QVBoxLayout(this);
  auto *group = new QGroupBox(" OID options ", this);
  auto *grid = new QGridLayout(group);
  ListViewOidSets = new QTreeWidget(group);
  ListViewOidSets->setObjectName("ListViewOidSets");
  ListViewOidSets->installEventFilter(this);
  ListViewOidSets->setHeaderLabels({"OID", "Query Operation Type"});
  ListViewOidSets->setRootIsDecorated(false);
  ListViewOidSets->setColumnWidth(
      0, std::max(10, static_cast<int>(TRegistryIniFile::VantageSettings().ReadInteger(
                          kInfoPropertiesPreferences, "Oid width", 100))));
  ListViewOidSets->viewport()->installEventFilter(this);
  separator_ = new TDropSeparator(ListViewOidSets->viewport());
  grid->addWidget(ListViewOidSets, 0, 0, 8, 1);
  auto *add = new QPushButton("&Add...", group);
  ButtonDelete = new QPushButton("&Delete", group);
  ButtonEdit = new QPushButton("&Edit...", group);
  auto *load = new QPushButton("&Load...", group);
  auto *save = new QPushButton("&Save...", group);
  SpeedButtonMoveUp = new QToolButton(group);
  SpeedButtonMoveUp->setArrowType(Qt::UpArrow);
  SpeedButtonMoveDown = new QToolButton(group);
  SpeedButtonMoveDown->setArrowType(Qt::DownArrow);
  int row = 0;
  for (QWidget *w : std::initializer_list<QWidget *>{add, ButtonDelete, ButtonEdit, load, save})
    grid->addWidget(w, row++, 1);
  auto *moves = new QHBoxLayout;
  moves->addWidget(SpeedButtonMoveUp);
  moves->addWidget(SpeedButtonMoveDown);
  grid->addLayout(moves, row, 1);
  auto *defaults = new QHBoxLayout;
  auto *setDefault = new QPushButton("&Set As Default", group);
  auto *factory = new QPushButton("&Factory Default", group);
  defaults->addWidget(setDefault);
  defaults->addWidget(factory);
  defaults->addStretch(1);
  grid->addLayout(defaults, 8, 0, 1, 2);
  layout->addWidget(group, 1);

  auto *logGroup = new QGroupBox(" &Log file ", this);
  auto *logRow = new QHBoxLayout(logGroup);
  LogFileEdit = new QLineEdit(logGroup);
  LogFileEdit->setObjectName("LogFileEdit");
  auto *browse = new QPushButton("&Browse...", logGroup);
  logRow->addWidget(LogFileEdit, 1);
  logRow->addWidget(browse);
  layout->addWidget(logGroup);

  auto *buttons = new QDialogButtonBox(this);
  auto *ok = buttons->addButton("O&K", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, [this] { ButtonAddClick(); });
  connect(ButtonEdit, &QPushButton::clicked, this, [this] { ButtonEditClick(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
  connect(load, &QPushButton::clicked, this, [this] { ButtonLoadClick(); });
  connect(save, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
  connect(SpeedButtonMoveUp, &QToolButton::clicked, this, [this] { MoveUpClick(); });
  connect(SpeedButtonMoveDown, &QToolButton::clicked, this, [this] { MoveDownClick(); });
  connect(setDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });
  connect(factory, &QPushButton::clicked, this, [this] { ButtonFactoryClick(); });
  connect(browse, &QPushButton::clicked, this, [this] { ButtonBrowseLogFileClick(); });
  connect(ListViewOidSets, &QTreeWidget::currentItemChanged, this, [this] { UpdateEntryButtons(); });
  connect(ListViewOidSets, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEntryButtons(); });
  UpdateEntryButtons();
  const auto ini = TRegistryIniFile::VantageSettings();
  resize(std::max(300, static_cast<int>(ini.ReadInteger(kInfoPropertiesLayout, "Width", 620))),
         std::max(200, static_cast<int>(ini.ReadInteger(kInfoPropertiesLayout, "Height", 420))));
  int top = 0, left = 0;
  ReadFormPosition("Info Properties", &top, &left, height(), width());
  if (FormPositionSaved("Info Properties")) move(left, top);
}

void TFormInfoProperties::SetQueryList(const TQueryEntryList &list) {
  model_.SetQueryList(list);
  VisualizeQueryList();
  MarkModified();
}

void TFormInfoProperties::SetLogFileName(const std::string &name) {
  sFLogFileName = name;
  LogFileEdit->setText(QString::fromStdString(name));
}

// The entry the commands act on: the current row only when it is selected.
// Focusing the list makes its first row current without selecting it, and
// Delete must not then remove an entry the user never picked.
int TFormInfoProperties::Selected() const {
  QTreeWidgetItem *item = ListViewOidSets->currentItem();
  return item && item->isSelected() ? ListViewOidSets->indexOfTopLevelItem(item) : -1;
}

void TFormInfoProperties::UpdateEntryButtons() {
  const bool selected = Selected() >= 0;
  for (QWidget *w :
       std::initializer_list<QWidget *>{ButtonEdit, ButtonDelete, SpeedButtonMoveUp, SpeedButtonMoveDown})
    w->setEnabled(selected);
}

void TFormInfoProperties::Select(int row) {
  if (row >= 0 && row < ListViewOidSets->topLevelItemCount()) {
    ListViewOidSets->setCurrentItem(ListViewOidSets->topLevelItem(row));
    ListViewOidSets->scrollToItem(ListViewOidSets->topLevelItem(row));
  } else {
    ListViewOidSets->setCurrentItem(nullptr);
  }
  ListViewOidSets->setFocus();
}

void TFormInfoProperties::VisualizeQueryList() {
  const int selected = Selected();
  ListViewOidSets->clear();
  for (int i = 0; i < model_.Count(); ++i) {
    const PQueryEntry entry = model_.Entry(i);
    const std::string start = OidToText(entry->m_StartOid);
    std::string name = OidTextToResolvedName(start);
    if (name.empty()) name = start;
    auto *item = new QTreeWidgetItem(ListViewOidSets, {QString::fromStdString(name),
                                                       TInfoPropertiesModel::KindText(entry->m_dwOperation)});
    (void)item;
  }
  Select(selected);
}

void TFormInfoProperties::MarkModified() {
  setWindowTitle(QString::fromStdString(model_.Caption()));
}

void TFormInfoProperties::Message(const std::string &text, bool error) {
  ShowMibNodeMessage(this, text, error ? "Error" : "Information",
                     error ? TMibNodeMessage::Error : TMibNodeMessage::Information);
}

// An entry whose texts do not parse is not taken; the user is told which
// text it was instead of the entry silently missing from the list.
void TFormInfoProperties::ReportOidTextError(const std::string &start, const std::string &range) {
  const std::string error = TInfoPropertiesModel::OidTextError(start, range);
  if (!error.empty()) Message(error, true);
}

void TFormInfoProperties::ButtonAddClick() {
  TFormStartStopConditionDlg dialog(this);
  (void)dialog.ap->Copy(*ap);
  if (RunCondition && RunCondition(&dialog)) {
    const TStringList instances = ToList(dialog.GetInstances());
    if (model_.Add(dialog.GetMode(), dialog.GetStartOidString(), dialog.GetRangeOidString(), &instances)) {
      VisualizeQueryList();
      Select(model_.Count() - 1);
      MarkModified();
    } else {
      ReportOidTextError(dialog.GetStartOidString(), dialog.GetRangeOidString());
    }
  }
  ListViewOidSets->setFocus();
}

void TFormInfoProperties::ButtonEditClick() {
  const int index = Selected();
  const PQueryEntry entry = model_.Entry(index);
  if (!entry) return;
  TFormStartStopConditionDlg dialog(this);
  (void)dialog.ap->Copy(*ap);
  dialog.SetMode(entry->m_dwOperation);
  dialog.SetStartOid(OidToText(entry->m_StartOid));
  dialog.SetRangeOid(OidToText(entry->m_StopOid));
  dialog.SetInstances(Instances(*entry));
  if (!RunCondition || !RunCondition(&dialog)) return;
  const TStringList instances = ToList(dialog.GetInstances());
  if (model_.Edit(index, dialog.GetMode(), dialog.GetStartOidString(), dialog.GetRangeOidString(),
                  &instances)) {
    VisualizeQueryList();
    Select(index);
    MarkModified();
  } else {
    ReportOidTextError(dialog.GetStartOidString(), dialog.GetRangeOidString());
  }
}

void TFormInfoProperties::ButtonDeleteClick() {
  const int next = model_.Delete(Selected());
  VisualizeQueryList();
  Select(next);
  MarkModified();
}

void TFormInfoProperties::MoveUpClick() {
  const int index = Selected();
  if (!model_.MoveUp(index)) return;
  VisualizeQueryList();
  Select(index - 1);
  MarkModified();
}

void TFormInfoProperties::MoveDownClick() {
  const int index = Selected();
  if (!model_.MoveDown(index)) return;
  VisualizeQueryList();
  Select(index + 1);
  MarkModified();
}

void TFormInfoProperties::ButtonBrowseLogFileClick() {
  std::string name = ChooseLogFile ? ChooseLogFile(LogFileEdit->text().toStdString()) : std::string();
  if (name.empty()) return;
  // A name typed without an extension gets the log's own.
  if (std::filesystem::path(name).extension().empty()) name += ".CSV";
  LogFileEdit->setText(QString::fromStdString(name));
}

void TFormInfoProperties::ButtonSaveClick() {
  if (model_.Count() == 0) return Message("Nothing to save.", false);
  std::string chosen;
  for (;;) {
    chosen = ChooseFile ? ChooseFile(true) : std::string();
    if (chosen.empty()) return;
    // A name typed without an extension gets the format that is written.
    if (std::filesystem::path(chosen).extension().empty()) chosen += ".mqsx";
    // The old binary form is refused (or its name turned into the current
    // format's) while the old-format notice is on: the dialog comes back.
    QString name = QString::fromStdString(chosen);
    if (!ConfirmSaveOldFileFormat(this, name, QStringLiteral("mqsx"), OldFormatDialogs)) continue;
    chosen = name.toStdString();
    break;
  }
  const std::string error = model_.Save(chosen);
  if (!error.empty()) Message(error, true);
  MarkModified();
}

void TFormInfoProperties::ButtonLoadClick() {
  std::string chosen;
  for (;;) {
    chosen = ChooseFile ? ChooseFile(false) : std::string();
    if (chosen.empty()) return;
    // The old binary form gets its notice; a refusal brings the dialog back.
    const QString name = QString::fromStdString(chosen);
    const QString extension = QFileInfo(name).suffix().toLower();
    if (extension == QStringLiteral("mqs") && !WarnOldFileFormat(this, name, extension, OldFormatDialogs))
      continue;
    break;
  }
  const std::string error = model_.Load(chosen);
  if (!error.empty()) {
    Message(error, true);
    return;
  }
  VisualizeQueryList();
  Select(0);
  MarkModified();
}

void TFormInfoProperties::ButtonDefaultClick() {
  const std::string error = model_.SetAsDefault(sInfoFolder);
  if (error == "Nothing to save.") return Message(error, false);
  if (!error.empty()) Message(error, true);
}

void TFormInfoProperties::ButtonFactoryClick() {
  const std::string error = model_.FactoryDefault(sInfoFolder);
  if (!error.empty()) return Message(error, true);
  VisualizeQueryList();
}

QTreeWidgetItem *TFormInfoProperties::DropTargetAt(int y, bool *above) const {
  const int count = ListViewOidSets->topLevelItemCount();
  if (count == 0) return nullptr;
  QTreeWidgetItem *target = nullptr;
  if (y < 0) {
    target = ListViewOidSets->itemAt(0, 0);
    if (!target) target = ListViewOidSets->topLevelItem(0);
  } else {
    const int indent = ListViewOidSets->indentation() + 16;
    target = ListViewOidSets->itemAt(indent, y);
    if (!target) {
      // Between or below the items: the nearest one.
      int best = -1;
      for (int i = 0; i < count; ++i) {
        const QRect r = ListViewOidSets->visualItemRect(ListViewOidSets->topLevelItem(i));
        if (!r.isValid() || r.bottom() < 0 || r.top() > ListViewOidSets->viewport()->height()) continue;
        const int distance = y < r.top() ? r.top() - y : y > r.bottom() ? y - r.bottom() : 0;
        if (best < 0 || distance <= best) {
          best = distance;
          target = ListViewOidSets->topLevelItem(i);
        }
      }
    }
  }
  if (!target) return nullptr;
  const QRect r = ListViewOidSets->visualItemRect(target);
  *above = y < r.top() + r.height() / 2;
  return target;
}

void TFormInfoProperties::DragMove(const QPoint &at) {
  const int itemHeight = ListViewOidSets->topLevelItemCount()
                             ? ListViewOidSets->visualItemRect(ListViewOidSets->topLevelItem(0)).height()
                             : 16;
  const int height = ListViewOidSets->viewport()->height();
  QScrollBar *bar = ListViewOidSets->verticalScrollBar();
  if (at.y() > height + 10) bar->setValue(bar->value() + 1);
  if (at.y() < -(itemHeight + 10)) bar->setValue(bar->value() - 1);
  bool above = true;
  QTreeWidgetItem *target = DropTargetAt(at.y(), &above);
  dropTarget_ = target ? ListViewOidSets->indexOfTopLevelItem(target) : -1;
  dropAbove_ = above;
  if (!target) {
    separator_->hide();
    return;
  }
  const QRect r = ListViewOidSets->visualItemRect(target);
  const int edge = above ? r.top() : r.bottom() + 1;
  separator_->setGeometry(0, edge - TDropSeparator::kArrow, ListViewOidSets->viewport()->width(),
                          2 * TDropSeparator::kArrow + 1);
  separator_->show();
  separator_->raise();
}

void TFormInfoProperties::DragEnd() {
  separator_->hide();
  const int source = dragSource_;
  const bool dragging = dragging_;
  dragSource_ = -1;
  dragging_ = false;
  if (!dragging || dropTarget_ < 0) return;
  const int moved = model_.MoveTo(source, dropTarget_, dropAbove_);
  if (moved == source) return;
  VisualizeQueryList();
  Select(moved);
  MarkModified();
}

bool TFormInfoProperties::ViewportMouse(QMouseEvent *mouse) {
  switch (mouse->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        const QTreeWidgetItem *item = ListViewOidSets->itemAt(mouse->position().toPoint());
        dragSource_ = item ? ListViewOidSets->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item)) : -1;
        dragging_ = false;
      }
      return false;
    case QEvent::MouseMove:
      if (dragSource_ < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
      if (!dragging_) {
        if (!ListViewOidSets->itemAt(mouse->position().toPoint())) return false;
        dragging_ = true;
        ListViewOidSets->viewport()->grabMouse();
      }
      DragMove(mouse->position().toPoint());
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() != Qt::LeftButton || dragSource_ < 0) return false;
      if (dragging_) ListViewOidSets->viewport()->releaseMouse();
      {
        const bool wasDragging = dragging_;
        DragEnd();
        return wasDragging;
      }
    default:
      return false;
  }
}

bool TFormInfoProperties::eventFilter(QObject *watched, QEvent *event) {
  if (watched == ListViewOidSets->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
       event->type() == QEvent::MouseButtonRelease))
    return ViewportMouse(static_cast<QMouseEvent *>(event));
  if (watched == ListViewOidSets && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Delete || key == Qt::Key_D) {
      ButtonDeleteClick();
      return true;
    }
    if (key == Qt::Key_Insert) {
      ButtonAddClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormInfoProperties::done(int result) {
  if (asking_) return;
  if (model_.AskSaveOnClose() && AskSave) {
    asking_ = true;
    const int answer = AskSave();
    asking_ = false;
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes) ButtonSaveClick();
  }
  if (result == QDialog::Accepted) sFLogFileName = LogFileEdit->text().toStdString();
  QDialog::done(result);
}
