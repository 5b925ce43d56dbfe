// The preferences dialog's frame and the widgets of its pages.
#include "prefdialog/FormPreferences.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "prefdialog/FormUrlDownloadWindow.h"
#include "prefdialog/QueryResultsColorsPage.h"
#include "prefdialog/ThemePreview.h"
#include "trapsgui/NotifyDialogs.h"
#include "vantagecontrols/KxColorBtn.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/TreeLookStyle.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/TaskMessages.h"

namespace {

using K = TPageControlKind;

// A status light: red, yellow, green or grey.
QPixmap StatusLight(int image) {
  // Shared by all calls. An index outside the table is clamped to its ends, so 7 shows grey and -1
  // shows red.
  static const QColor colors[] = {QColor(210, 40, 40), QColor(230, 190, 30), QColor(40, 170, 60),
                                  QColor(150, 150, 150)};
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(colors[std::clamp(image, 0, 3)].darker(150));
  painter.setBrush(colors[std::clamp(image, 0, 3)]);
  // The circle leaves a one-pixel margin, so its smoothed outline is not cut off at the edge of
  // the pixmap.
  painter.drawEllipse(1, 1, 12, 12);
  return pixmap;
}

// A control is set in when its first condition depends on a check box, which shows that it belongs
// to that box. Conditions on other kinds of control, or later in the list, do not count.
bool IsIndented(const TPageControlSpec &spec) {
  if (!spec.enabledIf[0].id) return false;
  const TPageControlSpec *other = PreferenceControl(spec.enabledIf[0].id);
  return other && other->kind == K::Check;
}

// The part of each port word that the settings keep: its number, transport
// and default mark, without the status the console sets.
std::vector<TPortWord> StoredPortWords(const std::vector<TPortWord> &ports) {
  // Leaving the status out matters for the comparison in OKBtnClick: a port that merely went from
  // "Down" to "Ready" is no change to save.
  std::vector<TPortWord> words;
  words.reserve(ports.size());
  for (const TPortWord word : ports)
    words.push_back(word & (kPortNumberMask | kPortTransportMask | kPortDefault));
  return words;
}

bool QMessageBoxYesNo(QWidget *, const std::string &text) {
  // Any answer other than Yes counts as No, including a box closed without a choice.
  return ShowTaskMessage(Q(text), mtWarning, MsgButton(mbYes) | MsgButton(mbNo), 0, "Warning", "") == mrYes;
}

}  // namespace

// One control's widget.
struct TFormPreferences::TBinding {
  // Points into the table behind PreferenceControls(), which therefore has to outlive the form.
  const TPageControlSpec *spec = nullptr;
  QWidget *widget = nullptr;  // the control, or the group box of radio buttons
  // Set for radio controls only; ChoiceRow recognises a radio group by it.
  QButtonGroup *radios = nullptr;
  // Set only for the transport binding combos, where it shows the status light.
  QLabel *light = nullptr;
  // A button that belongs to the control (an OID's picker, a font's Font...):
  // it is enabled with the control, as everything inside a switched-off
  // group is disabled.
  QWidget *companion = nullptr;
  std::map<int32_t, QHBoxLayout *> choiceRows;  // radio group: the line of each choice, by its code
};

void SetUpPreferencesFontDialog(QFontDialog &dialog) {
  // The groups searched for below are Qt widgets, which a native font dialog would not have.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The dialog has no switch for its effects group: the group that holds
  // check boxes (strike-out, underline) is hidden, and the sample beside it
  // keeps the height the two shared.
  int height = 0;
  // Two passes are needed: the height of the effects group must be known before it is given to the
  // others, whatever order the groups are found in.
  const QList<QGroupBox *> groups = dialog.findChildren<QGroupBox *>();
  for (QGroupBox *group : groups) {
    if (group->findChildren<QCheckBox *>().isEmpty()) continue;
    height = std::max(height, group->sizeHint().height());
    group->hide();
  }
  for (QGroupBox *group : groups)
    if (group->findChildren<QCheckBox *>().isEmpty())
      group->setMinimumHeight(std::max(group->minimumHeight(), height));
}

// The models are built from services_, as the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so services_ has to be declared before the
// models. Callbacks the caller left empty are filled in with the dialog's own windows; those
// already set are kept.
TFormPreferences::TFormPreferences(TPreferencesDlg &store, TPreferencesDialogServices services,
                                   QWidget *parent)
    : QDialog(parent),
      store_(store),
      services_(std::move(services)),
      model_(store, services_.pages),
      colors_(store),
      ports_(store, services_.ports),
      user_(store, services_.user) {
  setObjectName("PreferencesDlg");
  setWindowTitle("Vantage Preferences");
  if (!model_.Host().askYesNo)
    model_.Host().askYesNo = [this](const std::string &text) { return QMessageBoxYesNo(this, text); };
  if (!model_.Host().chooseFont)
    model_.Host().chooseFont = [this](TPreferenceFont &font) {
      // The dialog starts with at least 6 points, so a stored size of 0 still gives a font that
      // can be shown.
      QFontDialog dialog(QFont(Q(font.Name), std::max(6, font.Size)), this);
      SetUpPreferencesFontDialog(dialog);
      if (dialog.exec() != QDialog::Accepted) return false;
      const QFont chosen = dialog.currentFont();
      font.Name = chosen.family().toStdString();
      // A font defined in pixels reports a point size of -1, which becomes 6 here.
      font.Size = std::max(6, chosen.pointSize());
      return true;
    };
  if (!ports_.Host().isTransportAvailable)
    ports_.Host().isTransportAvailable = [&store](int transport) {
      return store.Environment().IsTransportAvailable(transport);
    };
  if (!ports_.Host().pickPort)
    ports_.Host().pickPort = [this](int64_t port, int transport) -> std::optional<std::pair<int64_t, int>> {
      // The second argument tells the picker whether transport 3, IPv6, is present on this
      // machine.
      TPickUpPortTransportDialog picker(this, store_.Environment().IsTransportAvailable(3));
      picker.nFPort = static_cast<uint32_t>(port);
      picker.nFTransport = transport;
      picker.ShowValues();
      // A cancelled picker yields no value, which Add and Edit treat as "leave the list alone".
      if (picker.exec() != QDialog::Accepted) return std::nullopt;
      return std::make_pair(static_cast<int64_t>(picker.nFPort), picker.nFTransport);
    };
  // Has to follow the assignment of the model's askYesNo above, because the callback is copied;
  // earlier it could still be empty.
  if (!user_.Host().askYesNo) user_.Host().askYesNo = model_.Host().askYesNo;
  colors_.confirmOldFormatLoad = services_.confirmOldFormatLoad;
  colors_.confirmOldFormatSave = services_.confirmOldFormatSave;

  tree_ = new QTreeWidget(this);
  tree_->setObjectName("TreeViewPreferences");
  tree_->setHeaderHidden(true);
  tree_->setFixedWidth(170);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The signal also comes while the tree is being filled and a page preselected;
  // TreeViewPreferencesChange ignores it until bInitialized is set.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { TreeViewPreferencesChange(); });
  caption_ = new QLabel(this);
  caption_->setObjectName("PanelCaption");
  QFont bold = caption_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  caption_->setFont(bold);
  caption_->setAutoFillBackground(true);
  caption_->setBackgroundRole(QPalette::Mid);
  caption_->setMinimumHeight(26);
  pages_ = new QStackedWidget(this);
  ok_ = new QPushButton("&OK", this);
  cancel_ = new QPushButton("&Cancel", this);
  default_ = new QPushButton("&Default", this);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(default_, &QPushButton::clicked, this, [this] { DefaultClick(); });

  // Needs pages_, the parent of the page widgets. The tree stays empty until FormShow fills it.
  BuildPages();
  auto *right = new QVBoxLayout;
  right->addWidget(caption_);
  right->addWidget(pages_, 1);
  auto *top = new QHBoxLayout;
  top->addWidget(tree_);
  top->addLayout(right, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(default_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
  resize(760, 560);

  // Set last, when the widgets that RefreshControls writes to exist. A change to one control
  // redraws all of them, since it may enable or alter others.
  model_.onChanged = [this](const std::string &) { RefreshControls(); };
  model_.onRefreshAll = [this] { RefreshControls(); };
}

// Defined here and not in the header because the bindings are deleted here, which needs the
// complete TBinding.
TFormPreferences::~TFormPreferences() = default;

// ---- pages ----------------------------------------------------------------------------------

void TFormPreferences::BuildPages() {
  // Three tabs have hand-made pages, the others are built from the control table. The tab key
  // recorded in pageByTab_ links the tree items, the remembered page and ActiveTab to the widget.
  for (const TTabSheetRecord &page : PreferencePages()) {
    const std::string tab = page.TabSheetCaption;
    QWidget *widget = tab == "Ports"      ? BuildPortsPage()
                      : tab == "Users"    ? BuildUsersPage()
                      : tab == "QRColors" ? BuildColorsPage()
                                          : BuildGenericPage(page);
    widget->setObjectName(Q("TabSheet" + tab));
    pageByTab_[tab] = widget;
    pages_->addWidget(widget);
  }
}

QWidget *TFormPreferences::BuildGenericPage(const TTabSheetRecord &page) {
  // Builds the page by walking the control table in order: each entry gets a row, a widget wired
  // to the model and a binding, through which RefreshControls later writes the model's state back.
  // The order of the table is the order on the page.
  auto *scroll = new QScrollArea(pages_);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto *content = new QWidget(scroll);
  auto *layout = new QVBoxLayout(content);
  const std::string tab = page.TabSheetCaption;
  // The group box of the controls that name a frame; the next control that
  // names another one (or none) ends it.
  QVBoxLayout *frame = nullptr;
  std::string frameCaption;
  for (const TPageControlSpec &spec : PreferenceControls()) {
    if (tab != spec.page) continue;
    auto binding = std::make_unique<TBinding>();
    binding->spec = &spec;
    // A copy that the signal handlers capture by value, as they run long after this loop.
    const std::string id = spec.id;
    const QString caption = Q(spec.caption);
    auto *row = new QHBoxLayout;
    if (IsIndented(spec) && !spec.frame) row->addSpacing(20);
    switch (spec.kind) {
      case K::Check: {
        auto *box = new QCheckBox(caption, content);
        // toggled is also emitted when the program sets the box, so refreshing_ keeps a refresh
        // from being taken for the user's input. The handlers of the other controls test it
        // likewise.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
          if (!refreshing_) model_.SetChecked(id, on);
        });
        binding->widget = box;
        row->addWidget(box);
        break;
      }
      case K::Text:
      case K::Number: {
        auto *edit = new QLineEdit(content);
        // textEdited reports typing only, not the setText of a refresh.
        connect(edit, &QLineEdit::textEdited, this, [this, id](const QString &text) {
          if (!refreshing_) model_.SetText(id, text.toStdString());
        });
        binding->widget = edit;
        row->addWidget(new QLabel(caption, content));
        row->addWidget(edit, 1);
        // The number tells SelectOid which of the three OID fields to fill and is part of the
        // button's name. 0 means that the field has no picker.
        const int tag = id == "sFSpecificContactOid"     ? 1
                        : id == "sFArborOpenAtOid"       ? 2
                        : id == "sFSpecificDiscoveryOid" ? 3
                                                         : 0;
        if (tag) {
          auto *select = new QPushButton("...", content);
          select->setObjectName(Q("SpeedButtonSelectOid" + std::to_string(tag)));
          select->setToolTip("Select OID from MIB Tree");
          select->setFixedWidth(30);
          connect(select, &QPushButton::clicked, this, [this, tag] { model_.SelectOid(tag); });
          row->addWidget(select);
          binding->companion = select;
        }
        // Each assigned-numbers address has its Update button beside it:
        // the button downloads the list from that address.
        using L = TPreferencesDlg::TAssignedNumbersList;
        const struct {
          const char *edit, *caption, *button;
          L list;
        } updates[] = {
            {"sFUrlIeeeAssignedNumbersOui24", "Update OUI", "ButtonIeeeAssignedNumbersOui24Update",
             L::IeeeOui24},
            {"sFUrlIeeeAssignedNumbersOui36", "Update OUI-36", "ButtonIeeeAssignedNumbersOui36Update",
             L::IeeeOui36},
            {"sFUrlIeeeAssignedNumbersIab36", "Update IAB", "ButtonIeeeAssignedNumbersIab36Update",
             L::IeeeIab36},
            {"sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers", "Update",
             "ButtonIanaAssignedNumbersSnmpEnterpriseUpdate", L::IanaSmiPen},
        };
        for (const auto &u : updates)
          if (id == u.edit) {
            auto *update = new QPushButton(u.caption, content);
            update->setObjectName(u.button);
            // One width for the three of the IEEE page, so their edits line up.
            update->setMinimumWidth(update->fontMetrics().horizontalAdvance("Update OUI-36") + 24);
            // The list is captured by value because the table of updates is local to this case.
            connect(update, &QPushButton::clicked, this, [this, list = u.list] { UpdateList(list); });
            row->addWidget(update);
          }
        break;
      }
      case K::Spin: {
        auto *spin = new QSpinBox(content);
        // The range is set before the signal is connected: a minimum above 0 raises the initial
        // value, and that change must not reach the model.
        spin->setRange(spec.minimum, spec.maximum);
        connect(spin, &QSpinBox::valueChanged, this, [this, id](int value) {
          if (!refreshing_) model_.SetNumber(id, value);
        });
        binding->widget = spin;
        // A number that only one choice of a radio group uses sits on that
        // choice's line, its caption after it ("Every" 7 "days").
        if (QHBoxLayout *choice = spec.onChoiceLine ? ChoiceRow(spec.enabledIf[0]) : nullptr) {
          // A fresh line holds the radio button and the stretch, so count() is 2 and at is 1: the
          // spin box goes to place 1, its caption to 2, and the stretch moves to 3.
          const int at = choice->count() - 1;  // before the line's stretch
          choice->insertWidget(at, spin);
          choice->insertWidget(at + 1, new QLabel(caption, content));
          spin->setObjectName(Q(id));
          bindings_.push_back(std::move(binding));
          // The row was never added to a layout, so nothing else would delete it. The continue
          // also skips the common steps after the switch, which is why the name and the binding
          // are set here.
          delete row;
          continue;
        }
        row->addWidget(new QLabel(caption, content));
        row->addWidget(spin);
        if (spec.suffix) row->addWidget(new QLabel(QString::fromUtf8(spec.suffix), content));
        row->addStretch();
        break;
      }
      case K::Radio: {
        auto *group = new QGroupBox(caption.trimmed(), content);
        auto *inner = new QVBoxLayout(group);
        binding->radios = new QButtonGroup(group);
        for (const TChoice &choice : spec.choices) {
          auto *radio = new QRadioButton(Q(choice.caption), group);
          // The choice's code serves as the button's id, so idClicked delivers the value to store
          // and RefreshControls can find the button by it.
          binding->radios->addButton(radio, choice.code);
          auto *line = new QHBoxLayout;
          line->addWidget(radio);
          line->addStretch();
          inner->addLayout(line);
          binding->choiceRows[choice.code] = line;
        }
        connect(binding->radios, &QButtonGroup::idClicked, this, [this, id](int code) {
          if (!refreshing_) model_.SetNumber(id, code);
        });
        binding->widget = group;
        row->addWidget(group, 1);
        break;
      }
      case K::Combo: {
        auto *combo = new QComboBox(content);
        // The code travels as item data, because the position in the list need not equal it.
        for (const TChoice &choice : spec.choices) combo->addItem(Q(choice.caption), choice.code);
        connect(combo, &QComboBox::activated, this, [this, id, combo](int index) {
          if (!refreshing_) model_.SetNumber(id, combo->itemData(index).toInt());
        });
        binding->widget = combo;
        // A binding combo gets a box with the status light and text above it. RefreshControls
        // finds the text by the object name "Status" plus the control's id, so the two places must
        // agree.
        if (id.rfind("sFTransportBindingInterface", 0) == 0) {
          auto *group = new QGroupBox(caption, content);
          auto *inner = new QGridLayout(group);
          binding->light = new QLabel(group);
          inner->addWidget(binding->light, 0, 0);
          auto *status = new QLabel(group);
          status->setObjectName(Q("Status" + id));
          inner->addWidget(status, 0, 1);
          inner->addWidget(new QLabel("Select binding interface", group), 1, 0, 1, 2);
          inner->addWidget(combo, 2, 0, 1, 2);
          // The IPX box is built and bound like the others but not shown.
          group->setVisible(id != "sFTransportBindingInterfaceIpx");
          row->addWidget(group, 1);
        } else {
          row->addWidget(new QLabel(caption, content));
          row->addWidget(combo);
          row->addStretch();
        }
        break;
      }
      case K::Color: {
        auto *button = new TKxColorButton(content);
        button->setMinimumSize(70, 22);
        // This is a callback and not a Qt signal, so the signal blocker in RefreshControls has no
        // hold on it; the refreshing_ test has to do that work.
        button->OnColorChange = [this, id](TKxColorButton *sender) {
          if (!refreshing_) model_.SetNumber(id, static_cast<int32_t>(sender->Color()));
        };
        binding->widget = button;
        row->addWidget(new QLabel(caption, content));
        row->addWidget(button);
        row->addStretch();
        break;
      }
      case K::Label: {
        // These entries get no widget: their state appears in the box of the binding combo. The
        // unused row is deleted by hand and the binding goes with its unique_ptr.
        if (id.rfind("TransportStatus", 0) == 0) {
          delete row;
          continue;
        }
        auto *label = new QLabel(caption, content);
        binding->widget = label;
        if (id == "NodeInfoVariableFont" || id == "NodeInfoFixedFont") {
          // "Variable font:" / "Fixed font:", the font's name in that font and
          // its own Font... button on one line, so each button sits by its font.
          const bool fixed = id == "NodeInfoFixedFont";
          auto *title = new QLabel(caption, content);
          title->setObjectName(Q(id + "Caption"));
          title->setMinimumWidth(90);
          row->addWidget(title);
          row->addWidget(label, 1);
          auto *choose = new QPushButton("&Font...", content);
          choose->setObjectName(fixed ? "BitBtnMibNodeInfoFixedFont" : "BitBtnMibNodeInfoVariableFont");
          connect(choose, &QPushButton::clicked, this, [this, fixed] { model_.SelectNodeInfoFont(fixed); });
          row->addWidget(choose);
          binding->companion = choose;
          // Leaves the switch, so the label is not added to the row a second time below.
          break;
        }
        row->addWidget(label, 1);
        break;
      }
    }
    // Each case that gets here has set widget. Its object name is the control's id.
    binding->widget->setObjectName(Q(id));
    // The check box is only hidden; it stays bound, and refreshes still reach it.
    if (spec.kind != K::Label && id == "bFAgentProfilesSaveVantage2010CompatibleFormat")
      binding->widget->setVisible(false);
    // Neighbouring controls with the same frame caption share one box. With the frames A, A, none,
    // A the page gets two boxes named A, since the control without a frame ends the first.
    if (!spec.frame) {
      frame = nullptr;
    } else if (!frame || frameCaption != spec.frame) {
      frameCaption = spec.frame;
      auto *box = new QGroupBox(Q(frameCaption).trimmed(), content);
      box->setObjectName(Q("Frame" + id));
      frame = new QVBoxLayout(box);
      layout->addWidget(box);
    }
    (frame ? frame : layout)->addLayout(row);
    // After this the local pointer is empty, so the widget is reachable through bindings_ only.
    bindings_.push_back(std::move(binding));
  }
  AddPageExtras(tab, layout, content);
  layout->addStretch();
  // The content is handed over once its layout is complete, as QScrollArea expects.
  scroll->setWidget(content);
  return scroll;
}

// Gives the layout line of the radio choice that a condition names by control id and code. The
// result is null if the condition is empty, the group is not built yet or it has no choice with
// that code.
QHBoxLayout *TFormPreferences::ChoiceRow(const TCondition &condition) const {
  if (!condition.id) return nullptr;
  for (const auto &binding : bindings_)
    if (binding->radios && std::strcmp(binding->spec->id, condition.id) == 0) {
      const auto it = binding->choiceRows.find(condition.value);
      return it == binding->choiceRows.end() ? nullptr : it->second;
    }
  return nullptr;
}

void TFormPreferences::AddPageExtras(const std::string &tab, QVBoxLayout *layout, QWidget *page) {
  // Makes a button on the page and gives it the name by which Button() can find it.
  auto button = [&](const QString &text, const QString &name, std::function<void()> click) {
    auto *b = new QPushButton(text, page);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, std::move(click));
    return b;
  };
  auto *row = new QHBoxLayout;
  if (tab == "Theme") {
    // The toolbar images as each theme shows them.
    for (const bool classic : {false, true}) {
      auto *strip = new QLabel(page);
      strip->setObjectName(classic ? "ImageThemeClassicPreview" : "ImageThemeModernPreview");
      strip->setPixmap(QPixmap::fromImage(ThemePreviewStrip(classic)));
      strip->setFrameShape(QFrame::StyledPanel);
      strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      auto *line = new QHBoxLayout;
      auto *caption = new QLabel(classic ? "16 colors:" : "True color:", page);
      caption->setMinimumWidth(80);
      line->addWidget(caption);
      line->addWidget(strip);
      line->addStretch();
      layout->addLayout(line);
    }
  } else if (tab == "Other") {
    row->addWidget(button("C&lear All", "ButtonClearAllCombos", [this] { model_.ClearAllCombos(); }));
  } else if (tab == "DateTime") {
    row->addWidget(button("&Refresh", "ButtonGeneralDateTimeRefreshPreview",
                          [this] { model_.RefreshDateTimePreview(); }));
  } else if (tab == "IEEE") {
    row->addWidget(button("View", "ButtonIeeeAssignedNumbersHwAddressesView", [this] { ViewList(true); }));
  } else if (tab == "IANA") {
    row->addWidget(button("View", "ButtonIanaAssignedNumbersPenNumbersView", [this] { ViewList(false); }));
  }
  // Tabs without extra buttons get here too; their row holds nothing but the stretch.
  row->addStretch();
  layout->addLayout(row);
}

QWidget *TFormPreferences::BuildPortsPage() {
  auto *page = new QWidget(pages_);
  auto *group = new QGroupBox("Registered notification ports", page);
  portList_ = new QTreeWidget(group);
  portList_->setObjectName("KxListViewDinvaleAdditionalPorts");
  portList_->setRootIsDecorated(false);
  portList_->setAlternatingRowColors(true);
  portList_->setHeaderLabels({"Port", "Transport", "Status"});
  portList_->setColumnWidth(0, 100);
  portList_->setColumnWidth(1, 80);
  portList_->header()->setStretchLastSection(true);
  portList_->header()->setSectionsClickable(true);
  // The model does the sorting and the list is redrawn from it. Sorting inside the widget must
  // stay off, because a row's position is used as the index of its port.
  connect(portList_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
    ports_.SortByColumn(column);
    RefreshPorts();
  });
  connect(portList_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // RefreshPorts clears the list, which drops the widget's selection; without this test the
    // model's selection would be lost at each redraw.
    if (refreshing_) return;
    const QList<QTreeWidgetItem *> items = portList_->selectedItems();
    ports_.selected = items.isEmpty() ? -1 : portList_->indexOfTopLevelItem(items.first());
  });
  auto *inner = new QVBoxLayout(group);
  inner->addWidget(portList_);
  auto *buttons = new QHBoxLayout;
  const std::pair<const char *, const char *> names[] = {{"&Add...", "ButtonDinvalePortAdd"},
                                                         {"Ed&it...", "ButtonDinvalePortEdit"},
                                                         {"Dele&te", "ButtonDinvalePortDelete"}};
  for (int i = 0; i < 3; ++i) {
    auto *b = new QPushButton(names[i].first, group);
    b->setObjectName(names[i].second);
    // The list is redrawn after each action, even a cancelled one. i is captured by value, as the
    // loop is over when the button is clicked.
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0) ports_.Add();
      if (i == 1) ports_.Edit();
      if (i == 2) ports_.Delete();
      RefreshPorts();
    });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  inner->addLayout(buttons);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(group);
  return page;
}

QWidget *TFormPreferences::BuildUsersPage() {
  auto *page = new QWidget(pages_);
  auto *grid = new QGridLayout;
  const std::pair<const char *, const char *> rows[] = {{"UserProfileName", "User profile name:"},
                                                        {"UserSecurityLevel", "Security level:"},
                                                        {"UserEngineId", "Security Engine ID:"},
                                                        {"UserEngineBoots", "Engine Boots:"}};
  // Both cells of a line use the same r; it is advanced with the second one.
  int r = 0;
  for (const auto &[id, caption] : rows) {
    grid->addWidget(new QLabel(caption, page), r, 0);
    auto *value = new QLabel(page);
    value->setObjectName(id);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, r++, 1);
    // RefreshUser looks the labels up under these ids.
    userLabels_[id] = value;
  }
  grid->setColumnStretch(1, 1);
  auto *buttons = new QHBoxLayout;
  const std::pair<const char *, const char *> names[] = {{"&Load User...", "ButtonAddDinvaleUser"},
                                                         {"&Edit User...", "ButtonEditDinvaleUser"},
                                                         {"Delete &User...", "ButtonDeleteDinvaleUser"}};
  for (int i = 0; i < 3; ++i) {
    auto *b = new QPushButton(names[i].first, page);
    b->setObjectName(names[i].second);
    connect(b, &QPushButton::clicked, this, [this, i] {
      if (i == 0) user_.LoadUser();
      if (i == 1) user_.EditUser();
      if (i == 2) user_.DeleteUser();
      // Redrawn whether or not the action changed the user, as the calls do not report it.
      RefreshUser();
    });
    buttons->addWidget(b);
  }
  buttons->addStretch();
  auto *layout = new QVBoxLayout(page);
  auto *group = new QGroupBox("Notification SNMPv3 user", page);
  group->setLayout(grid);
  layout->addWidget(group);
  layout->addLayout(buttons);
  layout->addStretch();
  return page;
}

QWidget *TFormPreferences::BuildColorsPage() {
  colorsPage_ = new TQueryResultsColorsPage(colors_, pages_);
  // A dialog supplied by the caller takes the place of the Qt file dialogs.
  colorsPage_->chooseSchemeFile = [this](bool save) -> std::optional<std::string> {
    const std::string folder = store_.sQueryResultsColorSchemeDirectory();
    const std::string file = store_.sQueryResultsColorSchemeFileName();
    if (services_.schemeFileDialog) return services_.schemeFileDialog(save, folder, file);
    const QString filter = "Color Scheme File XML (*.qcsx);;Color Scheme File (*.qcs);;All files (*.*)";
    const QString path =
        save ? QFileDialog::getSaveFileName(this, "Save Query Results Scheme", Q(file), filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite)
             : QFileDialog::getOpenFileName(this, "Load Query Results Scheme", Q(file), filter);
    // Qt returns an empty path when the user cancels.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  };
  // Goes through the model's chooseFont, so both places open the same font dialog. name and size
  // are written only after the user has accepted.
  colorsPage_->chooseFont = [this](std::string &name, int &size) {
    TPreferenceFont font{name, size};
    if (!model_.Host().chooseFont || !model_.Host().chooseFont(font)) return false;
    name = font.Name;
    size = font.Size;
    return true;
  };
  return colorsPage_;
}

// ---- tree and showing ----------------------------------------------------------------------

void TFormPreferences::BuildTree() {
  // Clearing and filling the tree would otherwise report changes of the current item.
  QSignalBlocker block(tree_);
  tree_->clear();
  std::map<std::string, QTreeWidgetItem *> parents;
  for (const TTabSheetRecord &page : PreferencePages()) {
    // A parent has to stand before its children in the table. If its name is not known yet, the
    // lookup gives null and the page becomes a top-level item.
    QTreeWidgetItem *parent = *page.Under ? parents[page.Under] : nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, page.TabSheetName);
    item->setData(0, Qt::UserRole, QString(page.TabSheetCaption));
    // Only top-level items are recorded, so the tree has two levels at most.
    if (!parent) parents[page.TabSheetName] = item;
  }
  tree_->expandAll();
}

// Setting the current item makes the tree signal the change, which shows the page. An unknown tab
// leaves the selection as it is.
void TFormPreferences::SelectPage(const std::string &tab) {
  QTreeWidgetItemIterator it(tree_);
  for (; *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toString().toStdString() == tab) {
      tree_->setCurrentItem(*it);
      return;
    }
}

// Brings the page and caption into line with the tree's current item. FormShow calls it directly,
// since the signals sent during its setup end at the first test.
void TFormPreferences::TreeViewPreferencesChange() {
  if (!bInitialized) return;
  QTreeWidgetItem *item = tree_->currentItem();
  if (!item) return;
  const std::string tab = item->data(0, Qt::UserRole).toString().toStdString();
  const TTabSheetRecord *record = PreferencePageByTab(tab);
  if (!record) return;
  pages_->setCurrentWidget(pageByTab_[tab]);
  caption_->setText(QString("   ") + record->CaptionBar);
}

// Searches by widget, as the stack knows no tab keys; an empty string means that no known page is
// showing.
std::string TFormPreferences::ActiveTab() const {
  for (const auto &[tab, widget] : pageByTab_)
    if (widget == pages_->currentWidget()) return tab;
  return "";
}

void TFormPreferences::showEvent(QShowEvent *event) {
  // The controls are filled before the base class handles the event, so the dialog appears with
  // its values in place.
  FormShow();
  QDialog::showEvent(event);
}

TListViewStylePreferences ListStylePreferences(const TPreferencesDlg &store) {
  return {store.nGeneralVistaListViewStyle() == vtlvsModernVista, store.bGeneralListsAutoSelect(),
          store.nGeneralListsAutoSelectTime()};
}

void TFormPreferences::ApplyVistaStyle() {
  const TListViewStylePreferences lists = ListStylePreferences(store_);
  // Without the Vista look only the port list is adjusted; the tree and the fonts keep what the
  // constructor gave them.
  if (!store_.bIsWindowsVista()) {
    if (portList_) ApplyListViewHotTrack(portList_, lists);
    return;
  }
  ApplyTreeLookStyle(*tree_, store_.nGeneralVistaTreeViewStyle());
  if (portList_) ApplyListViewExplorerStyle(portList_, lists);
  QFont dialogFont = font();
  SetSystemUiFont(dialogFont, store_.bGeneralVistaDefaultUiFont());
  setFont(dialogFont);
  // The caption bar: bold, two points larger than the dialog's font.
  QFont bold = dialogFont;
  bold.setBold(true);
  // Computed from the dialog's font and not the caption's own, so showing the dialog repeatedly
  // does not enlarge it. A font set in pixels reports -1, and adding 2 would make it one point
  // high.
  if (dialogFont.pointSize() > 0) bold.setPointSize(dialogFont.pointSize() + 2);
  caption_->setFont(bold);
}

void TFormPreferences::FormShow() {
  // Keeps the tree's signals from switching pages until the models are filled.
  bInitialized = false;
  ApplyVistaStyle();
  BuildTree();
  // "General" is the fallback when no page is remembered or its key is not among the pages.
  const std::string tab = pageByTab_.count(rememberedTab_) ? rememberedTab_ : "General";
  SelectPage(tab);
  model_.FillAll();
  colors_.Fill();
  ports_.Fill();
  user_.Fill();
  // Both snapshots are taken after the fills, so OKBtnClick compares with the state in which the
  // user first sees the dialog.
  before_ = std::make_unique<TPreferenceFields>(store_.Fields());
  portsBefore_ = StoredPortWords(store_.DinvalePorts());
  bInitialized = true;
  // The page chosen above was ignored while bInitialized was false, so it is shown now.
  TreeViewPreferencesChange();
  RefreshControls();
  RefreshPorts();
  RefreshUser();
  if (colorsPage_) colorsPage_->Refresh();
}

void TFormPreferences::RememberPage() {
  rememberedTab_ = ActiveTab();
}

// The two models put their values into the store first; the notification switch and the comparison
// with before_ read them from there. The dialog closes even if saving failed.
void TFormPreferences::OKBtnClick() {
  model_.ApplyAll();
  colors_.Apply();
  if (services_.enableNotifications) services_.enableNotifications(!store_.bDinvaleDisableNotifications());
  // Stays true when there is no snapshot to compare with, so no error is shown in that case.
  bool allWritten = true;
  if (before_) (void)store_.WriteChangedSettings(*before_, &allWritten);
  // The ports the page added, edited or deleted are listened on at once:
  // they are kept now like the other changes, not only when Vantage ends.
  if (const std::vector<TPortWord> ports = StoredPortWords(store_.DinvalePorts()); ports != portsBefore_) {
    store_.WriteRegIniDinvalePorts();
    portsBefore_ = ports;
  }
  // The new values apply in any case; the user is told they are not kept.
  if (!allWritten)
    store_.Environment().ShowMessage(TMessageKind::Error,
                                     "The preferences could not be saved. The changes apply until Vantage "
                                     "ends.");
  // The page is read from the visible stack before the dialog closes, and FormShow returns to it.
  RememberPage();
  accept();
}

void TFormPreferences::CancelBtnClick() {
  RememberPage();
  // Calls the base class by name: the form's own reject() leads back here and would recurse
  // without end.
  QDialog::reject();
}

// Escape and the window's close button arrive here in Qt, so they remember the page just as the
// Cancel button does.
void TFormPreferences::reject() {
  CancelBtnClick();
}

void TFormPreferences::DefaultClick() {
  const std::string tab = ActiveTab();
  // The colours have a model of their own, which does not redraw through RefreshControls, so their
  // page is refreshed here.
  if (tab == "QRColors") {
    colors_.Defaults();
    if (colorsPage_) colorsPage_->Refresh();
    return;
  }
  model_.DefaultPage(tab);
}

// ---- binding --------------------------------------------------------------------------------

QWidget *TFormPreferences::Control(const std::string &id) const {
  for (const auto &binding : bindings_)
    if (id == binding->spec->id) return binding->widget;
  return nullptr;
}

QPushButton *TFormPreferences::Button(const QString &name) const {
  // Searches all pages at any depth by the object names given when they were built.
  return findChild<QPushButton *>(name);
}

QLabel *TFormPreferences::UserLabel(const std::string &id) const {
  auto it = userLabels_.find(id);
  return it == userLabels_.end() ? nullptr : it->second;
}

void TFormPreferences::RefreshControls() {
  // Copies the model's state into the widgets. The flag stops the form's own handlers from writing
  // those values back, and the blocker below silences the widget's signals; both are needed, as
  // the colour button reports through a callback.
  refreshing_ = true;
  for (const auto &binding : bindings_) {
    const TPageControlSpec &spec = *binding->spec;
    const TControlState &state = model_.State(spec.id);
    QWidget *widget = binding->widget;
    QSignalBlocker block(widget);
    switch (spec.kind) {
      case K::Check:
        static_cast<QCheckBox *>(widget)->setChecked(state.checked);
        break;
      case K::Text:
      case K::Number:
        // Typing leads back here through the model's onChanged. Setting an equal text again would
        // move the cursor to the end while the user edits in the middle.
        if (static_cast<QLineEdit *>(widget)->text() != Q(state.text))
          static_cast<QLineEdit *>(widget)->setText(Q(state.text));
        break;
      case K::Spin:
        static_cast<QSpinBox *>(widget)->setValue(state.number);
        break;
      case K::Radio:
        // A code without a button leaves the present choice marked.
        if (QAbstractButton *button = binding->radios->button(state.number)) button->setChecked(true);
        // Choice 0 of this group cannot be picked, so a button with that code must exist. Enabling
        // the group below does not bring it back, as Qt keeps a child disabled that was disabled
        // by itself.
        if (std::string(spec.id) == "VisualTheme") binding->radios->button(0)->setEnabled(false);
        break;
      case K::Combo: {
        auto *combo = static_cast<QComboBox *>(widget);
        // Items supplied by the model replace the fixed ones at each refresh. The items list must
        // be at least as long as the texts, since both are read with the same index.
        if (!state.itemTexts.empty()) {
          combo->clear();
          for (size_t i = 0; i < state.itemTexts.size(); ++i)
            combo->addItem(Q(state.itemTexts[i]), state.items[i].code);
        }
        // A code that is not in the list gives -1, and the combo shows no selection.
        combo->setCurrentIndex(combo->findData(state.number));
        if (binding->light) {
          // 27 is the length of "sFTransportBindingInterface", so "sFTransportBindingInterfaceIpx"
          // leads to the state "TransportStatusIpx".
          const TControlState &status = model_.State(std::string("TransportStatus") + (spec.id + 27));
          binding->light->setPixmap(StatusLight(status.image));
          auto *text = findChild<QLabel *>(Q(std::string("Status") + spec.id));
          if (text) {
            text->setText(Q(status.text));
            text->setStyleSheet(status.blue ? "color: blue" : "");
          }
        }
        break;
      }
      case K::Color:
        static_cast<TKxColorButton *>(widget)->SetColor(
            static_cast<COLORREF>(store_.ColorToRgb(state.number)));
        break;
      case K::Label: {
        auto *label = static_cast<QLabel *>(widget);
        // Labels without a text of their own from the model keep the caption of the table.
        label->setText(state.text.empty() ? Q(spec.caption) : Q(state.text));
        const std::string id = spec.id;
        if (id == "NodeInfoVariableFont" || id == "NodeInfoFixedFont") {
          // Read from the fields being edited, so a newly chosen font shows before OK is pressed.
          const TPreferenceFields &f = store_.EditFields();
          const TPreferenceFont &font =
              id == "NodeInfoFixedFont" ? f.FTmpMibNodeInfoFixedFont : f.FTmpMibNodeInfoVariableFont;
          QFont shown = label->font();
          if (!font.Name.empty()) shown.setFamily(Q(font.Name));
          // A size may be negative, and -12 is shown as 12 points; 0 keeps the label's present
          // size. The absolute value is taken in 64 bits, because that of the smallest int does
          // not fit in an int, and is then limited to the largest one.
          if (font.Size != 0)
            shown.setPointSize(static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(font.Size)),
                                                                  std::numeric_limits<int>::max())));
          label->setFont(shown);
          if (auto *title = findChild<QLabel *>(Q(id + "Caption")))
            title->setEnabled(model_.Enabled(spec.id));
        }
        break;
      }
    }
    widget->setEnabled(model_.Enabled(spec.id));
    if (binding->companion) binding->companion->setEnabled(model_.Enabled(spec.id));
  }
  refreshing_ = false;
}

void TFormPreferences::RefreshPorts() {
  if (!portList_) return;
  // Clearing and reselecting below change the widget's selection, which must not be written to the
  // model.
  refreshing_ = true;
  portList_->clear();
  for (const TPortRow &row : ports_.Rows()) {
    auto *item = new QTreeWidgetItem(portList_, {Q(row.port), Q(row.transport), Q(row.status)});
    // Rows in the normal text colour keep the widget's own brush. For the others the low byte is
    // red: 0x0000FF gives 255, 0, 0.
    if (row.statusColor != clWindowText)
      item->setForeground(
          2, QColor(row.statusColor & 0xFF, (row.statusColor >> 8) & 0xFF, (row.statusColor >> 16) & 0xFF));
  }
  // The selection comes from the model, so it follows a port to its new place after a sort.
  if (ports_.selected >= 0 && ports_.selected < portList_->topLevelItemCount())
    portList_->topLevelItem(ports_.selected)->setSelected(true);
  refreshing_ = false;
}

void TFormPreferences::RefreshUser() {
  // The keys must be the ids BuildUsersPage has registered; for an unknown one the map would
  // insert a null pointer, which is then used.
  userLabels_["UserProfileName"]->setText(Q(user_.NameLabel()));
  userLabels_["UserProfileName"]->setStyleSheet(user_.UserAssigned() ? "" : "color: blue");
  userLabels_["UserSecurityLevel"]->setText(Q(user_.SecurityLevelLabel()));
  userLabels_["UserEngineId"]->setText(Q(user_.EngineIdLabel()));
  userLabels_["UserEngineBoots"]->setText(Q(user_.EngineBootsLabel()));
}

// ---- assigned numbers -------------------------------------------------------------------------

void TFormPreferences::UpdateList(TPreferencesDlg::TAssignedNumbersList list) {
  using L = TPreferencesDlg::TAssignedNumbersList;
  // Finds the address field of the list, the reverse of the table of Update buttons in
  // BuildGenericPage.
  const char *edit = list == L::IeeeOui24   ? "sFUrlIeeeAssignedNumbersOui24"
                     : list == L::IeeeOui36 ? "sFUrlIeeeAssignedNumbersOui36"
                     : list == L::IeeeIab36 ? "sFUrlIeeeAssignedNumbersIab36"
                                            : "sFUrlIanaAssignedNumbersSmiPrivateEnterprideNumbers";
  // One download at a time: replacing the window below would destroy one that is still running.
  if (download_ && download_->Running()) return;
  // Taken from the model's present state, so an address just typed is used without pressing OK
  // first.
  const std::string url = model_.State(edit).text;
  download_ = std::make_unique<TFormUrlDownloadWindow>(url, store_.AssignedNumbersListFile(list),
                                                       store_.Environment().DownloadLimits(), this);
  download_->setWindowModality(Qt::WindowModal);
  download_->showError = [this](const std::string &message) {
    store_.Environment().ShowMessage(TMessageKind::Error, message);
  };
  // list and url are captured by value, as they are used after this method has returned. Only a
  // complete download is merged, while the counts are refreshed either way.
  download_->onFinished = [this, list, url](bool succeeded) {
    if (succeeded) (void)store_.MergeDownloadedList(list, url);
    model_.RefreshCounts();
  };
  // Called before Start, so the receiver has the window before anything is loaded.
  if (services_.downloadStarted) services_.downloadStarted(download_.get());
  download_->Start();
}

void TFormPreferences::ViewList(bool ieee) {
  if (ieee)
    store_.ViewIeeeHwAddresses();
  else
    store_.ViewIanaSmiPens();
}
