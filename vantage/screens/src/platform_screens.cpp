// The windows of the Qt adapter and Vantage's shared helpers.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <array>

#include "kxqt/FileDialogs.h"
#include "kxqt/FindDialog.h"
#include "kxqt/IconSet.h"
#include "kxqt/MessageBox.h"
#include "kxqt/OwnerDataList.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TaskDialog.h"
#include "kxqt/TreeModel.h"
#include "screens/Gallery.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/OldFileFormats.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Sets up the adapter's dialogs, list and tree views, status bar and icon sheet with made-up
// content for the gallery. The dialog screens mostly fill a spec and build a TaskDialog from it.
// The list and tree screens use ModelWindow, which keeps the model and image list next to the view
// that draws from them; callbacks or appended nodes supply the content. Images are registered
// before they are loaded by name, and views get their model before anything is selected.
kx::qt::ImageList MibImages() {
  RegisterVantageImages();
  kx::qt::ImageList images;
  (void)LoadImageListFromResource(images, "MIB_IMAGE_LIST_MODERN", 0x808080);
  // Overlay slots 1, 2 and 3 take images 15, 12 and 47. The tree screen refers to slot 3 by number
  // when it marks a node.
  images.SetOverlayImage(15, 1);
  images.SetOverlayImage(12, 2);
  images.SetOverlayImage(47, 3);
  return images;
}

// A window that owns a model and the image list its view draws from.
template <class Model>
class ModelWindow : public QWidget {
 public:
  // QVBoxLayout installs itself on the widget passed to it, which then owns it; the screens reach
  // it later through layout().
  ModelWindow() : images(MibImages()) { new QVBoxLayout(this); }
  // Models and views receive this member's address, so it lives in the window and not in the
  // function that fills it.
  kx::qt::ImageList images;
  Model model;
};

}  // namespace

KX_SCREEN(TAdvTaskDialog, 0, 0) {
  kx::qt::TaskDialogSpec spec;
  spec.title = "Korinex Vantage";
  spec.icon = kx::qt::TaskIcon::Error;
  spec.mainInstruction = "The agent at 192.0.2.17:161 did not answer.";
  spec.content =
      "No response arrived within 5000 ms after 3 retries. Check the agent's address, port and "
      "community, and whether a firewall blocks UDP.";
  spec.expandedInformation = "Request: GET 1.3.6.1.2.1.1.1.0 (sysDescr.0)\nTransport: udp, SNMPv2c";
  spec.verificationText = "Do not show this message again";
  spec.commonButtons = kx::qt::TaskButtonRetry | kx::qt::TaskButtonCancel;
  spec.defaultButton = kx::qt::IDRETRY;
  auto dialog = std::make_unique<kx::qt::TaskDialog>(spec);
  // Checked beforehand so that the picture includes the expanded information.
  dialog->DetailsButton()->setChecked(true);
  return dialog;
}

KX_SCREEN(TAdvTaskDialog_OldFileFormat, 0, 0) {
  // The result is dereferenced at once, so "apf" has to remain a format that FindOldFileFormat
  // knows.
  return std::make_unique<kx::qt::TaskDialog>(SaveQuestionSpec(*FindOldFileFormat("apf")));
}

KX_SCREEN(TAdvTaskDialog_OldFileFormatNotSupported, 0, 0) {
  bool mayLoad = false;
  TOldFormatNotice notice = LoadNotice("vtm", &mayLoad);
  return std::make_unique<kx::qt::TaskDialog>(
      TaskMessageSpec(notice.instruction, mtError, MsgButton(mbOK), notice.caption, notice.text));
}

KX_SCREEN(TAdvTaskDialog_Extras, 0, 0) {
  return std::make_unique<kx::qt::TaskDialog>(TaskMessageExSpec(
      "The file \"router-17.apfx\" already exists in the agent profiles folder.", mtConfirmation,
      MsgButton(mbYes) | MsgButton(mbNo) | MsgButton(mbAll) | MsgButton(mbNoToAll) | MsgButton(mbHelp), mbNo,
      "Replace the existing agent profile?", ""));
}

KX_SCREEN(MessageBox, 0, 0) {
  // With Abort, Retry and Ignore, MB_DEFBUTTON2 makes the second button, Retry, the default.
  return std::make_unique<kx::qt::TaskDialog>(
      kx::qt::MessageBoxSpec("Could not start WinSock in version 2.0 or higher.", "Korinex Vantage",
                             kx::qt::MB_ABORTRETRYIGNORE | kx::qt::MB_ICONERROR | kx::qt::MB_DEFBUTTON2));
}

KX_SCREEN(InputBoxDialog, 0, 0) {
  kx::qt::InputBoxSpec spec{"Rename MIB Group", "Enter the new name of the MIB group", ""};
  return std::make_unique<kx::qt::InputBoxDialog>(spec, "Interfaces and IP");
}

KX_SCREEN(FindDialog, 0, 0) {
  auto dialog = std::make_unique<kx::qt::FindDialog>();
  dialog->SetCaption("Find MIB Node");
  dialog->SetFindText("ifInOctets");
  kx::qt::FindOptions options;
  options.matchCase = true;
  dialog->SetOptions(options);
  return dialog;
}

KX_SCREEN(FileDialog, 860, 480) {
  // A folder of its own, so the picture does not depend on the machine.
  QDir folder(QDir::temp().filePath("kx_screens/Agent Profiles"));
  // The path "." makes mkpath create the folder itself with any missing parents; an existing
  // folder is no error.
  folder.mkpath(".");
  for (const char *name : {"core-router.apfx", "edge-switch.apfx", "lab agents.apfx", "old profiles.apf"}) {
    // WriteOnly truncates, so a repeated run leaves the same four files with the same content. A
    // file that can't be opened is merely absent from the picture.
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write("<?xml version=\"1.0\"?>\n");
  }
  auto dialog = std::make_unique<QFileDialog>();
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.title = "Save Agent Profiles";
  request.initialDir = folder.path();
  request.fileName = "core-router.apfx";
  // Labels and patterns alternate, separated by bars, giving three filters here.
  request.filter =
      "Agent Profiles File XML (*.apfx)|*.apfx|Agent Profiles File (*.apf)|*.apf|All Files (*.*)|*.*";
  request.defaultExt = "apfx";
  request.flags = kx::qt::OFN_OVERWRITEPROMPT;
  kx::qt::ConfigureFileDialog(*dialog, request);
  dialog->setSidebarUrls({QUrl::fromLocalFile(folder.path()), QUrl::fromLocalFile(QDir::homePath())});
  // These children are looked up by the object names inside Qt's own dialog. Where a name isn't
  // found the sizing is skipped and the dialog still works. The two sizes, 170 and 690, add up to
  // the screen's width of 860.
  if (auto *splitter = dialog->findChild<QSplitter *>("splitter")) splitter->setSizes({170, 690});
  if (auto *view = dialog->findChild<QTreeView *>("treeView")) {
    // The four widths total 640, which fits the 690 given to the file pane.
    for (int column = 0; column < 4; ++column)
      view->setColumnWidth(column, std::array{260, 80, 130, 170}[column]);
  }
  return dialog;
}

KX_SCREEN(OwnerDataListView, 760, 420) {
  using Window = ModelWindow<kx::qt::OwnerDataListModel>;
  auto window = std::make_unique<Window>();
  auto &model = window->model;
  model.SetColumns({{"Name", 190}, {"OID", 210}, {"Syntax", 110}, {"Value", 220}});
  // Static, so the callbacks below can use the names without capturing them after this function
  // has returned. Both tables need ten entries in the same order, because row % 10 indexes them
  // unchecked.
  static const char *const kColumns[] = {"ifIndex",    "ifDescr",       "ifType",        "ifMtu",
                                         "ifSpeed",    "ifPhysAddress", "ifAdminStatus", "ifOperStatus",
                                         "ifInOctets", "ifOutOctets"};
  static const char *const kSyntax[] = {"Integer32",    "OCTET STRING", "INTEGER", "Integer32", "Gauge32",
                                        "OCTET STRING", "INTEGER",      "INTEGER", "Counter32", "Counter32"};
  model.SetTextCallback([](int row, int column) -> QString {
    // Ten rows make one interface. Row 23 gives object 3 and instance 3, hence ifMtu.3, OID
    // 1.3.6.1.2.1.2.2.1.4.3, syntax Integer32 and value 3 * (3 + 3) = 18.
    const int object = row % 10, instance = row / 10 + 1;
    switch (column) {
      case 0:
        return QStringLiteral("%1.%2").arg(kColumns[object]).arg(instance);
      case 1:
        return QStringLiteral("1.3.6.1.2.1.2.2.1.%1.%2").arg(object + 1).arg(instance);
      case 2:
        return kSyntax[object];
      default:
        switch (object) {
          case 1:
            return QStringLiteral("GigabitEthernet0/%1").arg(instance);
          case 6:
            return "up(1)";
          case 7:
            // Every ninth interface is down; the first is row 87, with object 7 and instance 9.
            return instance % 9 == 0 ? "down(2)" : "up(1)";
          case 8:
          case 9:
            // Spreads the counters without random numbers, so each run shows the same values.
            // Instance 13 gives 102947, then 2947 after the remainder, then 3038357. The unsigned
            // factors keep the arithmetic unsigned, and with at most 10000 instances it stays
            // within 32 bits.
            return QString::number(instance * 7919u % 100000 * 1031u);
          default:
            return QString::number(instance * (object + 3));
        }
    }
  });
  model.SetImageCallback([](int row) { return row % 10 == 0 ? 20 : 4; });
  model.SetColorCallback([](int row, int column) {
    kx::qt::CellColors colors;
    // Repeats the text callback's test for "down(2)" in terms of the row. Changing one without the
    // other would colour the wrong cells.
    if (column == 3 && row % 10 == 7 && (row / 10 + 1) % 9 == 0) colors.text = QColor(0xc0, 0x20, 0x20);
    return colors;
  });
  model.SetImageList(&window->images);
  // 100000 rows are 10000 interfaces of ten objects. No cell text is stored here; the callback
  // works it out from row and column.
  model.SetRowCount(100000);
  auto *view = new kx::qt::OwnerDataListView(window.get());
  view->SetListModel(&model);
  view->SetSortIndicator(0, Qt::AscendingOrder);
  view->SetAlternateRowColor(QColor(0xe6, 0xee, 0xf9));
  // Comes after the model has been attached and its row count set, since index(7, 0) is valid only
  // when row 7 exists. The Rows flag extends the selection from that cell to the whole row,
  // ifOperStatus.1.
  view->selectionModel()->select(model.index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  window->layout()->addWidget(view);
  return window;
}

KX_SCREEN(OwnerDataListView_Short, 560, 260) {
  // A few rows: the stripes go on to the bottom of the view.
  using Window = ModelWindow<kx::qt::OwnerDataListModel>;
  auto window = std::make_unique<Window>();
  auto &model = window->model;
  model.SetColumns({{"MIB Module", 220}, {"Objects", 90, Qt::AlignRight | Qt::AlignVCenter}, {"File", 220}});
  static const char *const kModules[] = {"SNMPv2-MIB", "IF-MIB", "IP-MIB", "HOST-RESOURCES-MIB"};
  model.SetTextCallback([](int row, int column) -> QString {
    if (column == 0) return kModules[row];
    // The four rows show 40, 77, 114 and 151.
    if (column == 1) return QString::number(40 + row * 37);
    return QStringLiteral("%1.smidb").arg(QString::fromLatin1(kModules[row]).toLower());
  });
  model.SetImageCallback([](int) { return 37; });
  model.SetImageList(&window->images);
  // Must not exceed the length of kModules, which the text callback indexes by row without a
  // check.
  model.SetRowCount(4);
  auto *view = new kx::qt::OwnerDataListView(window.get());
  view->SetListModel(&model);
  view->SetSortIndicator(1, Qt::DescendingOrder);
  view->SetAlternateRowColor(QColor(0xe6, 0xee, 0xf9));
  window->layout()->addWidget(view);
  return window;
}

KX_SCREEN(TreeView, 420, 560) {
  using Window = ModelWindow<kx::qt::TreeModel>;
  auto window = std::make_unique<Window>();
  auto &model = window->model;
  auto *view = new kx::qt::TreeView(window.get());
  view->SetTreeModel(&model);
  view->SetImageLists(&window->images);
  using kx::qt::TreeItem;
  // Appends one node and returns its handle, which the calls below pass on as the parent of the
  // next level. The sub-identifier goes into the node's data: following iso, org, dod, internet,
  // mgmt, mib-2 and system gives 1.3.6.1.2.1.1.
  auto add = [&](TreeItem parent, const QString &text, quint32 sub, int image, int selected) {
    kx::qt::TreeItemData data;
    data.text = text;
    data.data = sub;
    data.image = image;
    data.selectedImage = selected;
    return model.AppendItem(parent, data);
  };
  std::vector<TreeItem> expand;
  {
    // The bulk update lasts until the enclosing brace, so it has ended before the nodes are
    // expanded.
    kx::qt::TreeModel::BulkUpdate bulk(model);
    TreeItem root = add(kx::qt::kTreeRoot, "MIB Tree", 0xFFFFFFFF, 18, 19);
    TreeItem iso = add(root, "iso", 1, 0, 1);
    TreeItem org = add(iso, "org", 3, 0, 1);
    TreeItem dod = add(org, "dod", 6, 0, 1);
    TreeItem internet = add(dod, "internet", 1, 0, 1);
    TreeItem mgmt = add(internet, "mgmt", 2, 0, 1);
    TreeItem mib2 = add(mgmt, "mib-2", 1, 0, 1);
    TreeItem system = add(mib2, "system", 1, 0, 1);
    const char *scalars[] = {"sysDescr", "sysObjectID", "sysUpTime",  "sysContact",
                             "sysName",  "sysLocation", "sysServices"};
    quint32 sub = 1;
    for (const char *name : scalars) {
      TreeItem item = add(system, name, sub++, 4, 5);
      // sub has already moved on when this is tested, so 4 means that the node just added is
      // number 3, sysUpTime.
      if (sub == 4) model.SetOverlay(item, 3);  // bookmarked
    }
    TreeItem interfaces = add(mib2, "interfaces", 2, 0, 1);
    add(interfaces, "ifNumber", 1, 4, 5);
    TreeItem ifTable = add(interfaces, "ifTable", 2, 2, 3);
    TreeItem ifEntry = add(ifTable, "ifEntry", 1, 6, 7);
    const char *columns[] = {"ifIndex", "ifDescr",       "ifType",        "ifMtu",
                             "ifSpeed", "ifPhysAddress", "ifAdminStatus", "ifOperStatus"};
    // Starts again at 1, because the columns are numbered within ifEntry.
    sub = 1;
    for (const char *name : columns) add(ifEntry, name, sub++, 20, 21);
    TreeItem snmpV2 = add(internet, "snmpV2", 6, 0, 1);
    TreeItem traps = add(snmpV2, "snmpTraps", 5, 0, 1);
    add(traps, "coldStart", 1, 29, 25);
    TreeItem link = add(traps, "linkDown", 3, 29, 25);
    model.SetTextColor(link, QColor(0xb0, 0x20, 0x20));
    // The rest: enterprise modules, enough to make 100,000 nodes.
    TreeItem priv = add(internet, "private", 4, 0, 1);
    TreeItem enterprises = add(priv, "enterprises", 1, 0, 1);
    // 33 nodes exist before this loop. Each full vendor adds 1000, itself and 999 objects, so 99
    // vendors are complete and the hundredth stops at 966 objects. The inner test on Count is what
    // ends the last one exactly at the limit.
    for (int vendor = 0; model.Count() < 100000; ++vendor) {
      TreeItem v = add(enterprises, QStringLiteral("vendor%1").arg(vendor + 1), 32473u + vendor, 37, 38);
      // Objects 1, 26, 51 and so on take images 2 and 3, as ifTable does; the rest take 4 and 5
      // like the scalars.
      for (int i = 0; i < 999 && model.Count() < 100000; ++i)
        add(v, QStringLiteral("vendorObject%1").arg(i + 1), static_cast<quint32>(i + 1), i % 25 ? 4 : 2,
            i % 25 ? 5 : 3);
    }
    // Added after the fill loop, so this branch comes on top of the 100000 nodes.
    TreeItem v1 = add(kx::qt::kTreeRoot, "SNMPv1 Traps", 0xFFFFFFFF, 18, 19);
    add(v1, "SNMPv2-MIB", 0xFFFFFFFF, 16, 17);
    // Parents stand before their children, so expansion runs from the top down. The private branch
    // is left out, which keeps the vendor nodes folded away.
    expand = {root, iso, org, dod, internet, mgmt, mib2, system, interfaces, ifTable, ifEntry, snmpV2, traps};
    view->SelectItem(ifTable);
  }
  for (TreeItem item : expand) view->Expand(item);
  // The first child of the first top-level node is iso. This replaces the earlier selection of
  // ifTable.
  view->SelectItem(model.FirstChild(model.FirstChild(kx::qt::kTreeRoot)));
  window->layout()->addWidget(view);
  return window;
}

KX_SCREEN(StatusPanels, 651, 24) {
  // The main window's status bar: text, transport, security, light, alarm.
  struct Bar : kx::qt::StatusPanels {
    kx::qt::ImageList lights, security, alarm;
  };
  RegisterVantageImages();
  auto bar = std::make_unique<Bar>();
  (void)LoadImageListFromResource(bar->lights, "STATUS_LIGHTS_IMAGE_LIST_MODERN", 0x008080);
  (void)LoadImageListFromResource(bar->security, "SECURITY_IMAGE_LIST_MODERN", 0x008080);
  (void)LoadImageListFromResource(bar->alarm, "STATUS_ALARM_IMAGE_LIST_MODERN", 0x808080);
  // The six fixed widths add up to 481 of the 651 pixels, leaving 170 beyond them.
  bar->SetPanels({200, 55, 55, 90, 56, 25, -1});
  bar->SetPanelText(0, "Walk finished: 1,284 variables");
  bar->SetPanelText(1, "udp");
  // The drawers are kept by the bar itself, so they hold a plain pointer and no ownership.
  // Returning the unique_ptr doesn't move the object, so the pointer stays good.
  Bar *raw = bar.get();
  // Half the spare space goes on each side: a 16-pixel image in the 56-pixel panel starts 20
  // pixels in. It is copied into the drawers since this local ends with the function.
  auto centred = [](QPainter &p, const QRect &r, const kx::qt::ImageList &list, int index) {
    list.Draw(p, index,
              QPoint(r.left() + (r.width() - list.Width()) / 2, r.top() + (r.height() - list.Height()) / 2));
  };
  bar->SetPanelDrawer(2, [raw](QPainter &p, const QRect &r) {
    p.drawText(r, Qt::AlignCenter, "SNMPv3");
    Q_UNUSED(raw);
  });
  bar->SetPanelDrawer(3, [raw](QPainter &p, const QRect &r) {
    // The icon covers pixels 3 to 18 from the left edge; the text begins at 22 to clear it.
    raw->security.Draw(p, 2, QPoint(r.left() + 3, r.top() + (r.height() - 16) / 2));
    p.drawText(r.adjusted(22, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, "authPriv");
  });
  bar->SetPanelDrawer(4, [raw, centred](QPainter &p, const QRect &r) { centred(p, r, raw->lights, 2); });
  bar->SetPanelDrawer(5, [raw, centred](QPainter &p, const QRect &r) { centred(p, r, raw->alarm, 1); });
  return bar;
}

KX_SCREEN(VantageImageLists, 900, 0) {
  // Every image list of Vantage at the three sizes, to check the drawings.
  class Sheet : public QWidget {
   public:
    Sheet() {
      RegisterVantageImages();
      setAutoFillBackground(true);
      setBackgroundRole(QPalette::Base);
      int height = 8;
      // The height has to match paintEvent, which spends 20 pixels on the name, 30 on each row and
      // 2 after the list, the same 22 plus rows. The initial 8 covers its 4-pixel top margin and
      // leaves 4 at the bottom.
      for (const QString &name : VantageImageListNames()) height += RowsOf(name) * 30 + 22;
      setMinimumSize(900, height);
      resize(900, height);
    }

   protected:
    static int RowsOf(const QString &name) {
      // Rounds up to full rows of 24: 24 glyphs need one row, 25 need two, and an empty list needs
      // none.
      return static_cast<int>((VantageImageListGlyphs(name).size() + 23) / 24);
    }
    void paintEvent(QPaintEvent *) override {
      QPainter p(this);
      int y = 4;
      for (const QString &name : VantageImageListNames()) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(6, y + 14, name);
        y += 20;
        const QStringList glyphs = VantageImageListGlyphs(name);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
          // Glyph 30 lands in column 6 of the second row, at x = 228. The last column starts at
          // 857 and its larger icon ends at 895, inside the width of 900.
          int x = 6 + static_cast<int>(i % 24) * 37, row = y + static_cast<int>(i / 24) * 30;
          p.drawImage(x, row + 4, kx::qt::RenderIcon(glyphs[i], 16));
          p.drawImage(x + 14, row + 2, kx::qt::RenderIcon(glyphs[i], 24));
        }
        y += RowsOf(name) * 30 + 2;
      }
    }
  };
  return std::make_unique<Sheet>();
}
