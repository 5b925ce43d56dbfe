// The multi-document main frame: child frames, routing, status bar, bars.
#include "kxdocview/MdiFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "kxdocview/Application.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/ControlBar.h"
#include "kxdocview/DocTemplate.h"
#include "kxdocview/Document.h"
#include "kxdocview/StatusBar.h"
#include "kxdocview/View.h"
#include "kxqt/KeyLocks.h"

namespace kx::docview {

namespace {

// The last focus widget that was no menu bar, followed from the first frame on.
QPointer<QWidget> &LastFocusBeforeMenuBar() {
  static QPointer<QWidget> last;
  return last;
}

void FollowFocusForCommands() {
  static QPointer<QCoreApplication> following;  // the application followed
  if (!qApp || following == qApp) return;
  following = qApp;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
    if (now && !qobject_cast<QMenuBar *>(now)) LastFocusBeforeMenuBar() = now;
  });
  if (QWidget *now = QApplication::focusWidget(); now && !qobject_cast<QMenuBar *>(now))
    LastFocusBeforeMenuBar() = now;
}

}  // namespace
namespace {

constexpr int kMaxWindowItems = 255;

QString SummarySection(const QString &profileName) {
  return profileName + QStringLiteral("-Summary");
}

// The check kept beside a saved window layout.
QByteArray LayoutCheck(const QByteArray &layout) {
  return QCryptographicHash::hash(layout, QCryptographicHash::Sha1);
}

QString BarSection(const QString &profileName, int index) {
  return profileName + QStringLiteral("-Bar%1").arg(index);
}

}  // namespace

MdiFrame::MdiFrame(Application &application, QWidget *parent)
    : QMainWindow(parent),
      application_(application),
      mdiArea_(new QMdiArea(this)),
      commands_(this),
      statusBar_(new StatusBar(this)) {
  setCentralWidget(mdiArea_);
  setStatusBar(statusBar_);
  // A bar dropped on an edge docks there at once: an animated docking would
  // pass the floating bar through sizes that are none of its own.
  setDockOptions(QMainWindow::AllowNestedDocks);
  mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  commands_.AttachShortcuts(this);
  application_.SetMainFrame(this);
  baseTitle_ = application_.AppName();
  setWindowTitle(baseTitle_);
  (void)SetStatusIndicators({ID_SEPARATOR});
  SetMessageText(idleMessage_);
  qApp->installEventFilter(this);

  connect(mdiArea_, &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow *window) { OnActiveChildChanged(dynamic_cast<ChildFrame *>(window)); });
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget *, QWidget *now) { OnFocusChanged(now); });
  FollowFocusForCommands();

  // The system's keys for the next and the previous child window (Ctrl+Tab
  // is the area's own).
  auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
  connect(next, &QShortcut::activated, mdiArea_, &QMdiArea::activateNextSubWindow);
  auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), this);
  connect(previous, &QShortcut::activated, mdiArea_, &QMdiArea::activatePreviousSubWindow);

  OnCommand(ID_WINDOW_NEW, [this] { (void)NewWindowForActiveDocument(); });
  OnUpdateCommand(ID_WINDOW_NEW,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(GetActiveDocument() != nullptr); });
  OnCommand(ID_WINDOW_CASCADE, [this] { MDICascade(); });
  OnCommand(ID_WINDOW_TILE_HORZ, [this] { MDITile(true); });
  OnCommand(ID_WINDOW_TILE_VERT, [this] { MDITile(false); });
  OnCommand(ID_WINDOW_ARRANGE, [this] { MDIIconArrange(); });
  // Arranging needs a window to arrange: without one the commands would
  // be offered and do nothing.
  for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE})
    OnUpdateCommand(id, [this](kx::qt::CommandUi &ui) { ui.Enable(MDIGetActive() != nullptr); });
  OnCommandRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + kMaxWindowItems - 1, [this](int id) {
    auto frames = ChildFrames();
    size_t index = static_cast<size_t>(id - AFX_IDM_FIRST_MDICHILD);
    if (index >= frames.size()) return;
    // The keyboard goes to the chosen window's view, also when that window
    // was already the active one.
    MDIActivate(frames[index]);
    if (View *view = frames[index]->GetActiveView()) view->setFocus();
  });
  OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar_->setVisible(!statusBar_->isVisible()); });
  OnUpdateCommand(ID_VIEW_STATUS_BAR,
                  [this](kx::qt::CommandUi &ui) { ui.SetCheck(statusBar_->isVisible()); });
  for (int id : {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
    OnUpdateCommand(id, [this, id](kx::qt::CommandUi &ui) { ui.Enable(KeyLockOn(id)); });
  }
}

bool MdiFrame::KeyLockOn(int indicatorId) const {
  if (keyLockProbe_) return keyLockProbe_(indicatorId);
  switch (indicatorId) {
    case ID_INDICATOR_CAPS:
      return kx::qt::KeyLockOn(kx::qt::KeyLock::Caps);
    case ID_INDICATOR_NUM:
      return kx::qt::KeyLockOn(kx::qt::KeyLock::Num);
    case ID_INDICATOR_SCRL:
      return kx::qt::KeyLockOn(kx::qt::KeyLock::Scroll);
    default:
      return false;
  }
}

MdiFrame::~MdiFrame() {
  // The child windows go after this part of the frame: nothing they signal
  // on their way may reach it.
  disconnect(focusConnection_);
  disconnect(mdiArea_, nullptr, this, nullptr);
  for (ControlBar *bar : bars_) disconnect(bar, nullptr, this, nullptr);
  if (application_.GetMainFrame() == this) application_.SetMainFrame(nullptr);
}

QAction *MdiFrame::CreateAction(int id, const QString &text, QObject *parent, const QKeySequence &shortcut,
                                const QString &prompt) {
  AddRoutedCommand(id);
  const QString shown = prompt.isEmpty() ? CommandPrompt(id) : prompt;
  QAction *action = commands_.CreateAction(id, text, parent, shortcut);
  if (!shown.isEmpty()) action->setStatusTip(shown);
  return action;
}

QString MdiFrame::CommandPrompt(int id) {
  for (QAction *action : commands_.Actions(id))
    if (!action->statusTip().isEmpty()) return action->statusTip();
  return {};
}

void MdiFrame::AddRoutedCommand(int id) {
  if (commands_.Contains(id)) return;
  commands_.Add(
      id, [this, id] { (void)ExecuteRouted(*this, id); },
      [this, id](kx::qt::CommandUi &ui) { UpdateRouted(*this, id, ui); });
}

bool MdiFrame::ExecuteCommand(int id) {
  AddRoutedCommand(id);
  return commands_.Execute(id);
}

void MdiFrame::UpdateCommands() {
  commands_.Update();
}

ChildFrame *MdiFrame::MDIGetActive() const {
  QMdiSubWindow *window = mdiArea_->activeSubWindow();
  if (!window) window = mdiArea_->currentSubWindow();
  return dynamic_cast<ChildFrame *>(window);
}

void MdiFrame::MDIActivate(ChildFrame *frame) {
  if (!frame) return;
  if (frame->isMinimized()) frame->showNormal();
  mdiArea_->setActiveSubWindow(frame);
}

std::vector<ChildFrame *> MdiFrame::ChildFrames() const {
  std::vector<ChildFrame *> frames;
  for (QMdiSubWindow *window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
    if (auto *frame = dynamic_cast<ChildFrame *>(window)) frames.push_back(frame);
  }
  return frames;
}

View *MdiFrame::GetActiveView() const {
  ChildFrame *frame = MDIGetActive();
  return frame ? frame->GetActiveView() : nullptr;
}

Document *MdiFrame::GetActiveDocument() const {
  ChildFrame *frame = MDIGetActive();
  return frame ? frame->GetActiveDocument() : nullptr;
}

void MdiFrame::AddChildFrame(ChildFrame *frame) {
  // A new frame takes a good part of the area, as cascaded windows do. One
  // that comes with a kept placement (it was moved there already) keeps its
  // size; any other gets no more than the area, as a frame made larger
  // would open with its edges out of sight behind the area's scroll bars,
  // and is sized before it is added, where the area places it by its size.
  const QSize area = mdiArea_->viewport()->size();
  const bool sized = area.width() > 200 && area.height() > 150;
  const QSize part(area.width() * 2 / 3, area.height() * 2 / 3);
  const bool placed = frame->testAttribute(Qt::WA_Moved);
  if (sized && !placed) frame->resize(frame->size().expandedTo(part).boundedTo(area));
  mdiArea_->addSubWindow(frame);
  if (sized && placed) frame->resize(frame->size().expandedTo(part));
}

ChildFrame *MdiFrame::NewWindowForActiveDocument() {
  Document *document = GetActiveDocument();
  DocTemplate *docTemplate = document ? document->GetDocTemplate() : nullptr;
  if (!docTemplate) return nullptr;
  ChildFrame *frame = docTemplate->CreateNewFrame(document);
  if (frame) docTemplate->InitialUpdateFrame(frame, document, true);
  return frame;
}

void MdiFrame::MDICascade() {
  mdiArea_->cascadeSubWindows();
}

void MdiFrame::MDITile(bool horizontal) {
  // Tiles side by side (vertical) or one above the other (horizontal).
  auto frames = ChildFrames();
  std::erase_if(frames, [](ChildFrame *f) { return f->isHidden() || f->isMinimized(); });
  if (frames.empty()) return;
  const QRect area = mdiArea_->viewport()->rect();
  if (area.isEmpty()) return;
  const int n = static_cast<int>(frames.size());
  for (int i = 0; i < n; ++i) {
    frames[static_cast<size_t>(i)]->showNormal();
    QRect cell = horizontal ? QRect(0, area.height() * i / n, area.width(), area.height() / n)
                            : QRect(area.width() * i / n, 0, area.width() / n, area.height());
    frames[static_cast<size_t>(i)]->setGeometry(cell);
  }
}

void MdiFrame::MDIIconArrange() {
  // Minimised frames line up along the bottom of the area, left to right.
  int x = 0;
  const int bottom = mdiArea_->viewport()->height();
  for (ChildFrame *frame : ChildFrames()) {
    if (!frame->isMinimized()) continue;
    QSize size = frame->size();
    if (x > 0 && x + size.width() > mdiArea_->viewport()->width()) x = 0;
    frame->move(x, bottom - size.height());
    x += size.width();
  }
}

bool MdiFrame::CloseAllChildren(bool askToSave) {
  bool all = true;
  for (ChildFrame *frame : ChildFrames()) {
    if (askToSave) {
      all = frame->close() && all;
    } else {
      delete frame;
    }
  }
  return all;
}

void MdiFrame::SetWindowMenu(QMenu *menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowMenu(menu); });
}

void MdiFrame::FillWindowMenu(QMenu *menu) {
  for (QAction *item : windowItems_) {
    menu->removeAction(item);
    item->deleteLater();
  }
  windowItems_.clear();
  auto frames = ChildFrames();
  if (frames.empty()) return;
  windowItems_.push_back(menu->addSeparator());
  ChildFrame *active = MDIGetActive();
  int n = 0;
  for (ChildFrame *frame : frames) {
    if (n == kMaxWindowItems) break;
    QString title = frame->windowTitle();
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction *item = menu->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(title));
    item->setCheckable(true);
    item->setChecked(frame == active);
    const int id = AFX_IDM_FIRST_MDICHILD + n;
    connect(item, &QAction::triggered, this, [this, id] { (void)ExecuteRouted(*this, id); });
    windowItems_.push_back(item);
    ++n;
  }
}

void MdiFrame::SetDefaultMenuBuilder(std::function<void(QMenuBar *)> builder) {
  defaultMenu_ = std::move(builder);
  menuBuilt_ = false;
  RebuildMenu();
}

void MdiFrame::RebuildMenu() {
  menuBuilt_ = false;
  InstallMenuFor(MDIGetActive());
}

void MdiFrame::InstallMenuFor(ChildFrame *frame) {
  const std::function<void(QMenuBar *)> *builder = &defaultMenu_;
  const void *owner = nullptr;
  if (Document *document = frame ? frame->GetActiveDocument() : nullptr) {
    DocTemplate *docTemplate = document->GetDocTemplate();
    if (docTemplate && docTemplate->MenuBuilder()) {
      builder = &docTemplate->MenuBuilder();
      owner = docTemplate;
    }
  }
  if (menuBuilt_ && owner == menuOwner_) return;
  menuOwner_ = owner;
  menuBuilt_ = true;
  QMenuBar *bar = menuBar();
  // The bar's clear() only takes the popups' entries off; the popups the last
  // build made, and the commands' actions in them, go too, or every change of
  // the menu would keep another whole set. Later, for this can run from one
  // of their own items.
  std::vector<QMenu *> made;
  for (QAction *action : bar->actions())
    if (QMenu *menu = action->menu(); menu && menu->parent() == bar) made.push_back(menu);
  bar->clear();
  windowItems_.clear();
  for (QMenu *menu : made) menu->deleteLater();
  if (*builder) (*builder)(bar);
  for (QAction *action : bar->actions()) {
    if (action->menu()) commands_.TrackMenu(action->menu());
  }
}

void MdiFrame::BringToFront() {
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (QWidget *modal = QApplication::activeModalWidget()) {
    modal->raise();
    modal->activateWindow();
  }
}

void MdiFrame::SetBaseTitle(const QString &title) {
  baseTitle_ = title;
  OnActiveChildChanged(MDIGetActive());
}

void MdiFrame::OnActiveChildChanged(ChildFrame *frame) {
  InstallMenuFor(frame);
  UpdateTitle();
}

void MdiFrame::UpdateTitle() {
  ChildFrame *frame = MDIGetActive();
  Document *document = frame ? frame->GetActiveDocument() : nullptr;
  // A maximised window's title is added by the toolkit, in brackets
  // ("Atlas - [MIB Group1]"); naming the document here as well doubled it.
  if (frame && frame->isMaximized()) {
    setWindowTitle(baseTitle_);
    return;
  }
  setWindowTitle(document ? baseTitle_ + QStringLiteral(" - ") + document->GetTitle() : baseTitle_);
}

void MdiFrame::SetAcceptDropFiles(bool accept) {
  setAcceptDrops(accept);
}

void MdiFrame::OnDropFiles(const QStringList &paths) {
  for (const QString &path : paths) (void)application_.OpenDocumentFile(path);
}

void MdiFrame::dragEnterEvent(QDragEnterEvent *event) {
  const QMimeData *data = event->mimeData();
  if (data && data->hasUrls()) {
    for (const QUrl &url : data->urls()) {
      if (url.isLocalFile()) {
        event->acceptProposedAction();
        return;
      }
    }
  }
  event->ignore();
}

void MdiFrame::dropEvent(QDropEvent *event) {
  QStringList paths;
  if (const QMimeData *data = event->mimeData()) {
    for (const QUrl &url : data->urls())
      if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  activateWindow();
  OnDropFiles(paths);
}

bool MdiFrame::SetStatusIndicators(const std::vector<int> &ids) {
  if (!statusBar_->SetIndicators(ids)) return false;
  for (int id : ids) {
    if (id == ID_SEPARATOR || commands_.Contains(id)) continue;
    commands_.Add(id, {}, [this, id](kx::qt::CommandUi &ui) {
      UpdateRouted(*this, id, ui);
      int index = statusBar_->CommandToIndex(id);
      // A pane shows the text its update handler set, else its own.
      if (index >= 0)
        statusBar_->SetPaneText(index, ui.Enabled().value_or(true) ? ui.Text().value_or(StatusBar::IndicatorText(id))
                                                                   : QString());
    });
  }
  return true;
}

void MdiFrame::SetMessageText(const QString &text) {
  int index = statusBar_->CommandToIndex(ID_SEPARATOR);
  if (index == 0) statusBar_->SetPaneText(0, text);
}

bool MdiFrame::event(QEvent *event) {
  if (event->type() == QEvent::StatusTip) {
    QString tip = static_cast<QStatusTipEvent *>(event)->tip();
    SetMessageText(tip.isEmpty() ? idleMessage_ : tip);
    return true;
  }
  return QMainWindow::event(event);
}

bool MdiFrame::eventFilter(QObject *watched, QEvent *event) {
  // A pop-up menu tells its items' prompts to itself, a window of its own
  // that no bar listens to; the prompts of those opened over this frame's
  // windows (and of their sub-menus) go to the frame's message pane, as
  // those of the menu bar do.
  if (event->type() == QEvent::StatusTip) {
    if (auto *menu = qobject_cast<QMenu *>(watched)) {
      QWidget *owner = menu;
      while (qobject_cast<QMenu *>(owner) != nullptr) owner = owner->parentWidget();
      if (owner != nullptr && owner->window() == this) {
        QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        SetMessageText(tip.isEmpty() ? idleMessage_ : tip);
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MdiFrame::AddControlBar(ControlBar *bar, Qt::DockWidgetArea area) {
  bar->setObjectName(QStringLiteral("Bar%1").arg(bar->BarId()));
  addDockWidget(area, bar);
  if (std::find(bars_.begin(), bars_.end(), bar) == bars_.end()) bars_.push_back(bar);
  connect(bar, &QObject::destroyed, this, [this, bar] { std::erase(bars_, bar); });
}

ControlBar *MdiFrame::GetControlBar(int id) const {
  for (ControlBar *bar : bars_)
    if (bar->BarId() == id) return bar;
  return nullptr;
}

void MdiFrame::ShowControlBar(ControlBar *bar, bool show, bool) {
  if (bar) bar->setVisible(show);
}

void MdiFrame::SaveBarState(const QString &profileName) const {
  Profile &profile = application_.GetProfile();
  // Entries of bars that were saved before and are gone now go too.
  for (int i = static_cast<int>(bars_.size()); profile.SectionExists(BarSection(profileName, i)); ++i)
    (void)profile.DeleteSection(BarSection(profileName, i));
  (void)profile.WriteInt(SummarySection(profileName), QStringLiteral("Bars"), static_cast<int>(bars_.size()));
  const QByteArray layout = saveState();
  (void)profile.WriteBinary(SummarySection(profileName), QStringLiteral("Layout"), layout);
  (void)profile.WriteBinary(SummarySection(profileName), QStringLiteral("LayoutCheck"), LayoutCheck(layout));
  for (size_t i = 0; i < bars_.size(); ++i) {
    ControlBar *bar = bars_[i];
    const QString section = BarSection(profileName, static_cast<int>(i));
    (void)profile.WriteInt(section, QStringLiteral("BarID"), bar->BarId());
    (void)profile.WriteInt(section, QStringLiteral("Visible"), bar->isHidden() ? 0 : 1);
    (void)profile.WriteInt(section, QStringLiteral("Floating"), bar->isFloating() ? 1 : 0);
    (void)profile.WriteInt(section, QStringLiteral("DockArea"), static_cast<int>(dockWidgetArea(bar)));
  }
}

bool MdiFrame::LoadBarState(const QString &profileName) {
  const Profile &profile = application_.GetProfile();
  auto layout = profile.GetBinary(SummarySection(profileName), QStringLiteral("Layout"));
  if (!layout || layout->isEmpty()) return false;
  // A layout whose bytes are not those written is not restored: damaged
  // window-layout bytes can crash the restore, and they would place the
  // bars anywhere. A layout kept without a check (written before there was
  // one) is restored as it is.
  auto check = profile.GetBinary(SummarySection(profileName), QStringLiteral("LayoutCheck"));
  if (check && *check != LayoutCheck(*layout)) return false;
  return restoreState(*layout);
}

bool MdiFrame::SavedBarIds(const QString &profileName, std::vector<int> *ids) const {
  Profile &profile = application_.GetProfile();
  ids->clear();
  const int count = profile.GetInt(SummarySection(profileName), QStringLiteral("Bars"), -1);
  if (count < 0) return false;
  for (int i = 0; i < count && i < 0x10000; ++i)
    ids->push_back(profile.GetInt(BarSection(profileName, i), QStringLiteral("BarID"), 0));
  return true;
}

QWidget *CommandFocusWidget() {
  FollowFocusForCommands();
  QWidget *focus = QApplication::focusWidget();
  if (!qobject_cast<QMenuBar *>(focus)) return focus;
  QWidget *before = LastFocusBeforeMenuBar();
  return before && before->window() == focus->window() ? before : nullptr;
}

ControlBar *MdiFrame::FocusedBar() const {
  for (QWidget *w = CommandFocusWidget(); w; w = w->parentWidget()) {
    if (auto *bar = dynamic_cast<ControlBar *>(w)) {
      return std::find(bars_.begin(), bars_.end(), bar) != bars_.end() ? bar : nullptr;
    }
  }
  return nullptr;
}

bool MdiFrame::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (ControlBar *bar = FocusedBar(); bar && bar->OnCmdMsg(id, code, ui)) return true;
  if (ChildFrame *frame = MDIGetActive(); frame && frame->OnCmdMsg(id, code, ui)) return true;
  if (DispatchOwnCommand(id, code, ui)) return true;
  return application_.OnCmdMsg(id, code, ui);
}

LRESULT MdiFrame::OnNotify(NotifyHeader &header) {
  return notifications_.Dispatch(header);
}

void MdiFrame::OnFocusChanged(QWidget *now) {
  // A view in a dialog that a frame's view opened is not one of the frame's
  // own: made active, it would leave the frame with no active view (and its
  // commands disabled) once the dialog closes.
  if (!now || now->window() != window()) return;
  for (QWidget *w = now; w; w = w->parentWidget()) {
    if (auto *view = dynamic_cast<View *>(w)) {
      ChildFrame *frame = view->GetParentFrame();
      if (frame && frame->mdiArea() == mdiArea_) frame->SetActiveView(view);
      return;
    }
  }
}

void MdiFrame::closeEvent(QCloseEvent *event) {
  if (!application_.SaveAllModified()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace kx::docview
