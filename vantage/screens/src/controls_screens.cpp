// Vantage's own controls: the live search's options popup, the colour
// palette, and a gallery window with each control.
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>

#include "kxqt/StatusPanels.h"
#include "kxqt/TreeModel.h"
#include "screens/Gallery.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormSearchFilter.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagecontrols/KxColorBtn.h"
#include "vantagecontrols/KxCompareCanvas.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/KxSizeGripPanel.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

// Shows the live search, lists, tree and smaller controls over a fixed table of MIB modules. A
// search callback scans the table and stores the numbers of matching rows; the finish callback
// sizes the list to the hits, and the list's text callback maps a visible row back to its table
// row. The same option set feeds both the searched lists and the options popup, and its numbers
// are what the search callback asks for. The gallery window at the end puts the controls together.
struct ModuleRow {
  const char *name, *organization, *updated;
};

// Rows are kept in order of module name, because the gallery marks the first column as sorted
// while the texts come straight from this table by row number. A new module belongs at its place
// in that order.
const ModuleRow kModules[] = {
    {"ENTITY-MIB", "IETF ENTMIB Working Group", "2013-04-05"},
    {"HOST-RESOURCES-MIB", "IETF Host Resources MIB Working Group", "2000-03-06"},
    {"IF-MIB", "IETF Interfaces MIB Working Group", "2000-06-14"},
    {"IP-FORWARD-MIB", "IETF IPv6 Working Group", "2006-02-01"},
    {"IP-MIB", "IETF IPv6 MIB Revision Team", "2006-02-02"},
    {"NOTIFICATION-LOG-MIB", "IETF Distributed Management Working Group", "2000-11-27"},
    {"SNMP-FRAMEWORK-MIB", "SNMPv3 Working Group", "2002-10-14"},
    {"SNMP-USER-BASED-SM-MIB", "SNMPv3 Working Group", "2002-10-16"},
    {"SNMPv2-MIB", "IETF SNMPv3 Working Group", "2002-10-16"},
    {"TCP-MIB", "IETF IPv6 MIB Revision Team", "2005-02-18"},
    {"UDP-MIB", "IETF IPv6 MIB Revision Team", "2005-05-20"},
};
constexpr int kModuleCount = static_cast<int>(std::size(kModules));

// Column 0 is the name, 1 the organization, and any other column gives the date. The row is not
// checked, so it must be below kModuleCount.
QString ModuleText(int row, int column) {
  const ModuleRow &m = kModules[row];
  return QString::fromLatin1(column == 0 ? m.name : column == 1 ? m.organization : m.updated);
}

// The order must match the column numbers in ModuleText and the options 0 to 2 in
// AddModuleOptions.
std::vector<kx::qt::ListColumn> ModuleColumns() {
  return {{"Module", 170}, {"Organization", 250}, {"Last Updated", 95}};
}

// The main window's options: one heading per data set, its columns, then the options.
void AddModuleOptions(TLiveSearch &search) {
  // Headings carry -1, as they are no option. Options 0 to 2 equal the column numbers, which lets
  // the search loop use its column as the option number; 3 and 4 are the matching rules.
  // Renumbering them means changing the search callback too.
  search.AddFilterItem("Search Columns: MIB Modules", "", -1, false);
  search.AddFilterItem("Module Name", "LiveSearch_01_MM_Name", 0, true);
  search.AddFilterItem("Organization", "LiveSearch_02_MM_Organization", 1, true);
  search.AddFilterItem("Last Updated", "LiveSearch_03_MM_LastUpdated", 2, false);
  search.AddFilterItem("Search Options", "", -1, false);
  search.AddFilterItem("Match Case", "LiveSearch_04_OPT_CaseSensitive", 3, false);
  search.AddFilterItem("Match Whole Word Only", "LiveSearch_05_OPT_WholeWordOnly", 4, false);
}

// A window with a module list searched by a live search.
class SearchedList : public QWidget {
 public:
  SearchedList() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    edit = new TButtonedEdit(this);
    edit->setFixedWidth(190);
    panel = new QLabel(this);
    row->addWidget(edit);
    row->addWidget(panel, 1);
    layout->addLayout(row);
    list = new TKxListView(this);
    list->Model().SetColumns(ModuleColumns());
    // DataRow reads search, which is created only further down. The list gets its rows at the end
    // of the constructor, so no cell text is needed before then.
    list->Model().SetTextCallback([this](int row, int column) { return ModuleText(DataRow(row), column); });
    layout->addWidget(list);
    search = new TLiveSearch(this);
    search->sSearchedItemName = "Module";
    search->sSearchedItemNamePlural = "Modules";
    AddModuleOptions(*search);
    search->OnLiveSearch = [](TLiveSearch *sender, const QString &pattern, const TBits &,
                              TSearchList &found) {
      const bool caseSensitive = sender->GetSearchFilterOption(3), whole = sender->GetSearchFilterOption(4);
      for (int r = 0; r < kModuleCount; ++r)
        for (int c = 0; c < 3; ++c)
          if (sender->GetSearchFilterOption(c) &&
              TLiveSearch::CompareString(pattern, ModuleText(r, c), caseSensitive, whole)) {
            // Leaving the column loop after the first match enters a module once, even when both
            // its name and its organization match. The hits therefore come out in ascending table
            // order without duplicates.
            found.push_back(r);
            break;
          }
    };
    search->OnFinishSearch = [this](TLiveSearch *sender) {
      // The row count must follow the number of hits, since DataRow translates only rows within
      // the hit list. Without hits the list is left with no rows and is told to draw its empty
      // stripes.
      list->Model().SetRowCount(static_cast<int>(sender->SearchList().size()));
      list->SetLiveSearchEmptyStripes(sender->SearchList().empty());
    };
    // The options and both callbacks are set before the search is tied to its edit field and
    // label.
    search->Initialize(edit, panel);
    list->Model().SetRowCount(kModuleCount);
  }
  // With hits 3 and 4, visible row 1 gives table row 4. Without an active search, or for a row
  // beyond the hits, the row number is returned unchanged.
  int DataRow(int row) const {
    return search->IsSearchActive() && row < static_cast<int>(search->SearchList().size())
               ? static_cast<int>(search->SearchList()[static_cast<size_t>(row)])
               : row;
  }
  // Restarting by hand after setting the text skips the delay meant for typing.
  void Search(const QString &text) {
    edit->setText(text);
    search->RestartSearchNoDelay();
  }
  TButtonedEdit *edit;
  QLabel *panel;
  TKxListView *list;
  TLiveSearch *search;
};

QGroupBox *Titled(const QString &title, QWidget *content) {
  auto *box = new QGroupBox(title);
  auto *layout = new QVBoxLayout(box);
  layout->addWidget(content);
  return box;
}

QWidget *MakeTree(QWidget *owner) {
  struct Tree : TKxTreeView {
    explicit Tree(QWidget *parent) : TKxTreeView(parent) {
      RegisterVantageImages();
      (void)LoadImageListFromResource(images, "MIB_IMAGE_LIST_MODERN", 0x808080);
      SetImageLists(&images);
      SetTreeModel(&model);
      ApplyTreeViewStyle(*this, vttvsModernVista);
      // Returns the new item's handle, so that calls can be nested to build a path. The two image
      // numbers are for the normal and the selected state.
      auto add = [this](kx::qt::TreeItem parent, const char *text, int image, int selected) {
        kx::qt::TreeItemData item;
        item.text = QString::fromLatin1(text);
        item.image = image;
        item.selectedImage = selected;
        return model.AppendItem(parent, item);
      };
      const auto iso = add(kx::qt::kTreeRoot, "iso", 18, 19);
      // The innermost call runs first, so this makes org, dod, internet and mib-2, one below the
      // other. Only the handle of mib-2 is kept.
      const auto mib2 = add(add(add(add(iso, "org", 0, 1), "dod", 0, 1), "internet", 0, 1), "mib-2", 0, 1);
      const auto system = add(mib2, "system", 0, 1);
      for (const char *leaf : {"sysDescr", "sysObjectID", "sysUpTime", "sysContact", "sysName"})
        add(system, leaf, 4, 5);
      const auto ifTable = add(add(mib2, "interfaces", 0, 1), "ifTable", 2, 3);
      add(add(ifTable, "ifEntry", 6, 7), "ifIndex", 20, 21);
      // The items between iso and mib-2 are reached again through their parents: three steps up
      // from mib-2 is org, two is dod, one is internet. The list runs from the top down;
      // interfaces is left out and stays closed.
      for (auto item : {iso, model.Parent(model.Parent(model.Parent(mib2))), model.Parent(model.Parent(mib2)),
                        model.Parent(mib2), mib2, system})
        Expand(item);
      SelectItem(system);
    }
    // The images and the model are members, as the view is only given their addresses and they
    // must last as long as the tree.
    kx::qt::ImageList images;
    kx::qt::TreeModel model;
  };
  return new Tree(owner);
}

QWidget *MakeCheckBoxes(QWidget *owner) {
  auto *column = new QWidget(owner);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  // Both groups get the same fields and differ only in caption and check state, so the picture
  // shows the control checked and unchecked.
  auto group = [column](const QString &caption, bool checked) {
    auto *box = new TKxCheckGroupBox(caption, column);
    auto *form = new QFormLayout(box);
    auto *repeaters = new QSpinBox(box);
    repeaters->setValue(10);
    auto *nonRepeaters = new QSpinBox(box);
    form->addRow("Max repetitions:", repeaters);
    form->addRow("Non repeaters:", nonRepeaters);
    box->SetChecked(checked);
    return box;
  };
  layout->addWidget(group("Use Get-Bulk ", true));
  layout->addWidget(group("Load MIB Modules ", false));
  auto *colored = new TKxColorCheckBox("Do not localize Authentication and Privacy keys", column);
  colored->SetAlternateTextColor(kx::qt::MakeColorRef(200, 0, 0));
  colored->setChecked(true);
  layout->addWidget(colored);
  auto *plain = new TKxColorCheckBox("Diffie-Hellman key exchange", column);
  layout->addWidget(plain);
  auto *colours = new QHBoxLayout;
  colours->addWidget(new QLabel("Alternate row color in lists:", column));
  auto *button = new TKxColorButton(column);
  // Fixes the button at the size it has now, so the layout cannot stretch it.
  button->setFixedSize(button->size());
  button->SetColor(kx::qt::MakeColorRef(0xEE, 0xF6, 0xFF));
  colours->addWidget(button);
  colours->addStretch();
  layout->addLayout(colours);
  layout->addStretch();
  return column;
}

QWidget *MakeCompareCanvases(QWidget *owner) {
  auto *row = new QWidget(owner);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // Two equal pairs and one unequal pair show both results. In the last pair the left text is the
  // first 18 characters of the right one, so they differ only from there on.
  const std::array<std::pair<const char *, const char *>, 3> texts = {{
      {"1.3.6.1.2.1.2.2.1.2.3", "1.3.6.1.2.1.2.2.1.2.3"},
      {"OCTET STRING", "OCTET STRING"},
      {"GigabitEthernet0/1", "GigabitEthernet0/12 (uplink to core router)"},
  }};
  for (const auto &[left, right] : texts) {
    auto *canvas = new TKxCompareCanvas(row);
    canvas->SetTextLeft(left);
    canvas->SetTextRight(right);
    canvas->setMinimumHeight(41);
    layout->addWidget(canvas);
  }
  return row;
}

// A status bar: the light, a themed text and the protocol.
class GalleryStatusBar : public kx::qt::StatusPanels {
 public:
  explicit GalleryStatusBar(QWidget *parent) : kx::qt::StatusPanels(parent), light_(this) {
    // Panels 0 and 1 are painted by the drawers below, panel 2 shows plain text. The -1 stands in
    // place of a fixed width.
    SetPanels({62, -1, 70});
    light_.SetSemaphoreState(SEM_PREPARE_GO);
    SetPanelDrawer(0, [this](QPainter &painter, const QRect &rect) { light_.Update(this, painter, rect); });
    SetPanelDrawer(1, [this](QPainter &painter, const QRect &rect) {
      // The background has to come first, or it would cover the text.
      DrawStatusBarPanelBackground(this, painter, rect, false);
      DrawStatusBarPanelText(painter, this, rect.adjusted(3, 0, 0, 0),
                             "Walk of 1.3.6.1.2.1 from 192.0.2.17: 1,284 variables in 2.4 s",
                             tfLeft | tfSingleLine | tfVerticalCenter | tfEndEllipsis, kDefaultTextColor);
    });
    SetPanelText(2, "SNMPv2c");
  }

 private:
  TSemaphore light_;
};

}  // namespace

KX_SCREEN(TFormSearchFilterDlg, 308, 188) {
  // A search without owner, edit field or callbacks is enough here, as only its option list is
  // used.
  TLiveSearch search(nullptr);
  AddModuleOptions(search);
  auto popup = std::make_unique<TFormSearchFilterDlg>();
  popup->SetCheckListParameters(search.FilterItems());
  return popup;
}

namespace {

std::unique_ptr<QWidget> PaletteScreen(COLORREF color) {
  // The palette belongs to its button; here the button belongs to the palette.
  auto *button = new TKxColorButton;
  button->SetColor(color);
  auto palette = std::make_unique<TKxPopUpColorBox>(button);
  // The returned pointer owns the palette; deleting itself on close would free it twice.
  palette->setAttribute(Qt::WA_DeleteOnClose, false);
  // The palette must leave the button before the button becomes its child, or the two would be
  // each other's parent. Passing the flags again keeps its window type, which a change of parent
  // would otherwise reset.
  palette->setParent(nullptr, palette->windowFlags());
  button->setParent(palette.get());
  button->hide();
  return palette;
}

}  // namespace

KX_SCREEN(KxPopUpColorBox, 0, 0) {
  return PaletteScreen(kPaletteColors[9]);
}

KX_SCREEN(KxPopUpColorBox_CustomColor, 0, 0) {
  return PaletteScreen(kx::qt::MakeColorRef(0x33, 0x66, 0xCC));
}

KX_SCREEN(VantageControlsGallery, 1000, 720) {
  auto window = std::make_unique<QWidget>();
  window->setWindowTitle("Vantage controls");
  auto *layout = new QVBoxLayout(window.get());
  auto *grid = new QGridLayout;
  layout->addLayout(grid, 1);

  auto *searched = new SearchedList;
  // Five rows, so that the watermark shows in the empty area below them.
  searched->list->Model().SetRowCount(5);
  searched->list->SetColumnSorted(0);
  searched->list->SetWatermarkBitmapResourceName("VANTAGE_WATERMARK");
  searched->list->SetDisplayWatermark(true);
  // Row 2 is IF-MIB: no search is active in this list, so visible rows equal table rows.
  searched->list->selectionModel()->select(searched->list->Model().index(2, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid->addWidget(Titled("Sorted list with alternate rows and watermark", searched), 0, 0);

  auto *empty = new SearchedList;
  // No module contains this text, so the list ends up empty.
  empty->Search("ATM-MIB");
  grid->addWidget(Titled("Live search without results", empty), 1, 0);

  grid->addWidget(Titled("Tree", MakeTree(window.get())), 0, 1);
  grid->addWidget(
      Titled("Check group boxes, colour check boxes, colour button", MakeCheckBoxes(window.get())), 1, 1);
  grid->addWidget(Titled("Compare canvases", MakeCompareCanvases(window.get())), 2, 0, 1, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);

  auto *buttons = new TKxSizeGripPanel(window.get());
  buttons->setFixedHeight(41);
  auto *row = new QHBoxLayout(buttons);
  row->addStretch();
  for (const char *text : {"OK", "Cancel"}) {
    auto *button = new QPushButton(text, buttons);
    QObject::connect(button, &QPushButton::clicked, window.get(), &QWidget::close);
    row->addWidget(button);
  }
  // Leaves room at the right edge for the size grip.
  row->addSpacing(18);
  layout->addWidget(buttons);
  layout->addWidget(new GalleryStatusBar(window.get()));
  return window;
}
