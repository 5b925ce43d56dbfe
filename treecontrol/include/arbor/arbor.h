// libarbor.so: the MIB tree control library. Its two exported classes show
// the MIB modules a host program adds to them as a browsable, searchable and
// printable tree: CArborView, a document view over the tree model, and
// CArborCtrl, the same view placed on a dialog.
//
// Every view keeps its own list of modules; one table per process counts how
// many views use each loaded module, so that the first view that adds a
// module loads it into the MIB database and the last view that lets it go
// unloads it. Hosts call CArborView::InitializeStatic once before creating
// views. Results are 1 for success and 0 for failure; flags are 32-bit
// integers passed by constant reference and count as set only when they
// equal 1.
#pragma once

#include <QRect>
#include <QString>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kxdocview/View.h"
#include "kxqt/ImageList.h"
#include "kxqt/TreeModel.h"
#include "platform/types.h"
#include "vault/vault.h"

// Marks what leaves the shared library when the rest is built with hidden visibility. Put on a
// class it covers all its non-inline members, private ones too, along with its vtable and
// typeinfo, so even a private helper has a symbol that kArborExports can list.
#define ARBOR_API __attribute__((visibility("default")))

class CArborView;
// CFindDlg is only named as a friend below, so its definition is not needed here and hosts do not
// have to include the dialog.
class CFindDlg;

// The run-time class record of a dynamically creatable window class.
struct CArborRuntimeClass {
  // Bare pointer: the record does not own the text, so it has to point at something that lives as
  // long as the record, such as a string literal.
  const char *m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  // Has the signature of CArborView::CreateObject. The result is a plain QWidget pointer, so a
  // caller that wants the view itself has to cast it.
  QWidget *(*m_pfnCreateObject)();
  // The base record is reached through a function, not a stored pointer, so a record can be filled
  // in without the base record having been initialised first. CArborView::GetThisClass has this
  // signature, which lets a derived class name it here.
  const CArborRuntimeClass *(*m_pfnGetBaseClass)();
};

// An opaque iteration position over a view's modules.
typedef struct __ArborPosition *ARBOR_POSITION;

// One module of a view. Load name: "SmiFile:" and the absolute path for a
// module added by file, else the module name.
class CModule {
 public:
  // Virtual, so that deleting a derived module through a CModule pointer, as the unique_ptr in
  // m_mapModules would do, runs the whole destructor.
  virtual ~CModule() = default;
  // Sets the three strings together because the load name depends on the other two. Fill("IF-MIB",
  // "") gives the load name "IF-MIB", while Fill("IF-MIB", "/m/if.mib") gives "SmiFile:/m/if.mib".
  // The path is used as it comes, so a relative one has to be made absolute before this call.
  // m_bCounted is left alone.
  void Fill(const std::string &name, const std::string &path) {
    m_strName = name;
    m_strPath = path;
    m_strLoadName = path.empty() ? name : "SmiFile:" + path;
  }
  // The key of the module within its view.
  const std::string &Key() const { return m_strPath.empty() ? m_strName : m_strPath; }

  std::string m_strName;
  std::string m_strPath;
  // Derived by Fill; writing m_strName or m_strPath directly does not bring it up to date. As the
  // process-wide table is keyed by this text, one module added by name in one view and by file in
  // another has two separate entries there.
  std::string m_strLoadName;
  // Whether this view counted the module in the process-wide table.
  bool m_bCounted = false;
};

// How many views loaded one module.
class CLoadedModuleReferenceCount {
 public:
  std::string m_strLoadName;
  // A new record counts nobody until it is raised. With two views on "IF-MIB" the count goes 1, 2
  // as they add it and 1, 0 as they let it go; the load belongs to the step from 0 to 1 and the
  // unload to the step from 1 to 0.
  DWORD m_dwCount = 0;
};

// Draw types: the node kinds the tree shows.
inline constexpr DWORD ARBOR_DRAW_OID = 0x0001;
// Each draw type is one bit, so kinds are joined with | and tested with &. A new kind needs a bit
// of its own and has to be added to the combined masks below by hand.
inline constexpr DWORD ARBOR_DRAW_SCALAR = 0x0002;
inline constexpr DWORD ARBOR_DRAW_TABLE = 0x0004;
inline constexpr DWORD ARBOR_DRAW_ROW = 0x0008;
inline constexpr DWORD ARBOR_DRAW_COLUMN = 0x0010;
inline constexpr DWORD ARBOR_DRAW_TRAP = 0x0020;
inline constexpr DWORD ARBOR_DRAW_TYPE_ASSIGNMENT = 0x0040;
inline constexpr DWORD ARBOR_DRAW_NOTIFICATION = 0x0080;
inline constexpr DWORD ARBOR_DRAW_TEXTUAL_CONVENTION = 0x0100;
inline constexpr DWORD ARBOR_DRAW_MODULE_IDENTITY = 0x0200;
inline constexpr DWORD ARBOR_DRAW_OBJECT_IDENTITY = 0x0400;
inline constexpr DWORD ARBOR_DRAW_OBJECT_GROUP = 0x0800;
inline constexpr DWORD ARBOR_DRAW_AGENT_CAPABILITIES = 0x1000;
inline constexpr DWORD ARBOR_DRAW_MODULE_COMPLIANCE = 0x2000;
inline constexpr DWORD ARBOR_DRAW_NOTIFICATION_GROUP = 0x4000;
// The fifteen bits 0x0001 to 0x4000 together. To hide one kind, clear its bit: ARBOR_DRAW_ALL &
// ~ARBOR_DRAW_TRAP is 0x7FDF.
inline constexpr DWORD ARBOR_DRAW_ALL = 0x7FFF;
// All kinds but three: 0x7FFF less trap 0x0020, type assignment 0x0040 and textual convention
// 0x0100 (0x0160 together) is 0x7E9F. Those three have roots of their own in the view.
// Notifications, 0x0080, stay in this mask although traps do not.
inline constexpr DWORD ARBOR_DRAW_MIB_TREE = 0x7E9F;

// Print options: node details printed after each row's text.
inline constexpr DWORD ARBOR_PRINT_SYNTAX = 0x01;
// These are single bits as well, but of a separate set: 0x01 means syntax here and an OID node
// among the draw types, so the two masks must not be mixed. Syntax and OID together are 0x05.
inline constexpr DWORD ARBOR_PRINT_BASE_SYNTAX = 0x02;
inline constexpr DWORD ARBOR_PRINT_OID = 0x04;
inline constexpr DWORD ARBOR_PRINT_TYPE = 0x08;
inline constexpr DWORD ARBOR_PRINT_ACCESS = 0x10;
inline constexpr DWORD ARBOR_PRINT_STATUS = 0x20;

// Command prompts of the hosts' menus and tool bars.
inline constexpr int ID_ARBOR_EXPAND = 32771;
// The command numbers run on from 32771 to 32774. Hosts compile them into their menus, so changing
// a value here takes effect in a host only once it is rebuilt.
inline constexpr int ID_ARBOR_COLLAPSE = 32772;
inline constexpr int ID_ARBOR_FIND = 32773;
inline constexpr int ID_ARBOR_FIND_NEXT = 32774;
// The prompt of a command ("Expand\nExpand MIB Node", ...); empty for others.
ARBOR_API QString ArborCommandPrompt(int id);

// Hosts derive from this class and reach its protected fields directly, so its layout is part of
// the library's binary interface. Adding, removing or reordering a data member or a virtual method
// moves offsets or vtable slots, and hosts built against the older header then read the wrong
// place although every symbol still resolves. Rebuild them together with the library after such a
// change.
class ARBOR_API CArborView : public kx::docview::View {
 public:
  // Constructing and creating are two steps: m_pTreeCtrl is initialised to null and the tree comes
  // with Create, which can fail and says so by its result, as a constructor could not.
  explicit CArborView(QWidget *parent = nullptr);
  // Has to be defined in a source file where PrintState is complete, because destroying the
  // unique_ptr in m_print needs the full type. Defaulting it here would break every file that
  // includes this header and destroys a view.
  ~CArborView() override;

  // Run-time class.
  virtual const CArborRuntimeClass *GetRuntimeClass() const;
  // Static, so the record can be had without an object, for instance through m_pfnGetBaseClass of
  // a derived class. GetRuntimeClass is the virtual counterpart that asks an existing object for
  // its own class.
  static const CArborRuntimeClass *GetThisClass();
  static QWidget *CreateObject();
  static const CArborRuntimeClass classCArborView;

  // Creates the window: the tree, its image list and overlays, as a child
  // of parent with the rectangle and control id. 1 or 0.
  BOOL Create(QWidget *parent, const QRect &rect, UINT id);
  // Hands out the pointer as it stands, which is null as long as no tree was created. The caller
  // does not become its owner.
  kx::qt::TreeView *GetTreeCtrl() const { return m_pTreeCtrl; }
  // A reference to the view's own list, so it must not be kept beyond the life of the view.
  const kx::qt::ImageList &GetImageList() const { return m_imageList; }

  // The process-wide module table.
  static BOOL InitializeStatic();
  // Takes the load name, not the module's key: for a file that is the text with "SmiFile:" in
  // front. Passing a key here would address a different entry for file modules.
  static BOOL Static_AddToList(const char *loadName);
  static BOOL Static_RemoveFromList(const char *loadName);
  // The record belongs to the unique_ptr in m_StaticListOfModules. Use the pointer at once and do
  // not delete it: it dangles as soon as the entry leaves the table, which a removal by another
  // view can cause.
  static CLoadedModuleReferenceCount *Static_FindInList(const char *loadName);
  static int Static_GetListCount();
  static void Static_DestroyList();

  // The view's modules.
  BOOL AddModule(const char **moduleName, const char *filePath, const int &update, const int &load);
  // The flags are references to const, so literals such as 1 and 0 can be passed directly. Mind
  // their order: update comes first here and second in the Remove methods.
  BOOL AddModule(const char *moduleName, const int &update, const int &load);
  // The QString is taken by non-const reference, so the call can write to it; it needs a named
  // variable, and a temporary does not compile.
  BOOL AddModule(QString &module, const char *filePath, const int &update, const int &load);
  // Three flags of one type stand side by side, so the compiler cannot notice a swap. The order is
  // unload, update, isFile; RemoveModule(name, 1, 0, 0) asks for an unload without a tree update,
  // for a name that is not a file.
  BOOL RemoveModule(const char *nameOrPath, const int &unload, const int &update, const int &isFile);
  BOOL RemoveRegisteredModule(const char *moduleName, const int &unload, const int &update);
  BOOL RemoveModuleFromFile(const char *filePath, const int &unload, const int &update);
  void UnloadAllModules();
  BOOL IsModuleLoaded(const char *key);
  DWORD GetModuleCount();
  ARBOR_POSITION GetFirstLoadedModulePosition();
  // The position is passed by reference so that the call can move it on. Begin with the value from
  // GetFirstLoadedModulePosition and hand the same variable to each following call.
  QString GetNextLoadedModule(ARBOR_POSITION &position);

  // Building and display.
  BOOL Init();
  // Virtual, so a derived view can replace or extend the rebuild. An override that adds items of
  // its own should know that the base version works inside one model reset, with m_bBuilding set,
  // and that the view learns of the new items only at its end.
  virtual BOOL UpdateTv();
  virtual hVltNode SelectionChanged();
  int DisplayCompleteTree(const int &complete);
  DWORD SetDrawTypes(const DWORD &drawTypes);
  void SetCreateNewTab(const int &createNewTab);
  int GetCreateNewTab();
  void DisplayMultiNode(const int &multiNode, const int &rebuild);
  int IsMultiNodeDisplayed();
  DWORD GetNodeCount();
  DWORD GetTrapCount();
  DWORD GetTextualConventionCount();
  DWORD GetTypeAssignmentCount();
  void ApplyDpiScalingStyle();
  void DisplayModern(const int &modern);

  // Items and nodes.
  DWORD GetNodeType(kx::qt::TreeItem item);
  DWORD GetNodeLastSubOID(kx::qt::TreeItem item);
  // Two results: the return value tells success, and the text arrives in oid. Look at the first
  // before using the second.
  BOOL GetNodeOID(kx::qt::TreeItem item, QString &oid);
  hVltNode MapTreeItemToVltNode(kx::qt::TreeItem item, const char *moduleName, const int &flag);
  void ExpandLeaf(kx::qt::TreeItem item);
  void CollapseLeaf(kx::qt::TreeItem item);
  BOOL Find();
  BOOL FindNext();

  // Takes a combination of ARBOR_PRINT_ bits, not of draw types. The starting value in
  // m_dwPrintOptions is 0, which selects no details.
  DWORD SetPrintOptions(const DWORD &options);

 protected:
  // Handlers.
  int OnCreate();
  void OnRButtonDown(UINT flags, const QPoint &point);
  void OnSelchanged();

  // Printing.
  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  // The only printing handler that gets its info as a pointer. The type therefore allows a null,
  // so check it before reading print details.
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnDraw(QPainter &painter) override;

  kx::qt::TreeItem GetNextTreeItem(kx::qt::TreeItem item, const int &beyond);

  // Building.
  void OnNotLoaded();
  void OnNotLoadedComplete();
  void OnNotLoadedModule();
  BOOL UpdateCompleteTree();
  BOOL UpdateModuleTree(CModule *module);
  BOOL UpdateTvArborComplete();
  BOOL UpdateTvMibTrapComplete();
  BOOL UpdateTvMibTextualConventionComplete();
  BOOL UpdateTvMibTypeAssignmentsComplete();
  BOOL InsertModuleInTv(CModule *module, const int &replace);
  kx::qt::TreeItem InsertVltNodeIntoTV(kx::qt::TreeView *tree, hVltNode node, kx::qt::TreeItem parent,
                                       kx::qt::TreeItem insertAfter, const char *text);
  hVltNode GetFirstVltNode();
  // This overload is bound to one module by its load name, the one above to none. A walk should
  // stay with the same form for its first and next calls, or it changes its set of nodes midway.
  hVltNode GetFirstVltNode(const char *loadName);
  // The depth lives in the caller's variable and is passed by reference, so one variable has to
  // serve the whole walk; a fresh one for each step would lose the depth reached.
  hVltNode GetNextVltNode(hVltNode node, int &level);
  hVltNode GetNextVltNode(hVltNode node, int &level, const char *loadName);
  // The node is a non-const reference, so the call is free to change the caller's handle, and the
  // result of GetFirstVltNode cannot be passed in directly. Keep a copy if the original node is
  // still needed afterwards.
  BOOL IsNodeInModule(hVltNode &node, const char *loadName, const int &allModules);
  BOOL IsNodeInModule(const char *nodeName, const char *moduleName);
  BOOL IsTypeInModule(const char *entry);
  BOOL IsTypeInModule(const char *entry, CModule *module);
  BOOL IsMultipleNode(hVltNode node, const char *name);
  BOOL CompareTextTvAndVltNode(kx::qt::TreeView *tree, kx::qt::TreeItem item, hVltNode node);
  kx::qt::TreeItem GetFirstTVMibNode(kx::qt::TreeView *tree);
  // The stack and both levels belong to the caller, which lets the walk keep its place between
  // calls without state in the view. No length comes with stack, so the caller has to provide an
  // array deep enough for the tree.
  kx::qt::TreeItem GetNextTVMibNode(kx::qt::TreeView *tree, kx::qt::TreeItem item, kx::qt::TreeItem stop,
                                    kx::qt::TreeItem *stack, int &level, int &previousLevel);

  // The module list.
  BOOL LoadModule(CModule *module);
  BOOL UnloadModule(CModule *module);
  // The returned module stays the property of the view, through m_mapModules. It must not be
  // deleted by the caller, nor used after it has been taken off the list.
  CModule *InsertModuleInList(const char *moduleName, const char *filePath);
  BOOL RemoveModuleFromList(const char *key);
  void RemoveAllModulesFromList();
  CModule *FindModuleInList(const char *key);
  CModule *GetLastModuleInList();
  int GetListCount();
  BOOL RebuildLoadedModulesArray(CModule *module);
  // Works in place: the caller's string is the input and the output, so keep a copy if the path as
  // given is still needed. File modules need the absolute form because their key and load name are
  // built from it.
  void ExpandToFullPath(QString &path);

  // Printing details.
  BOOL GetNodeTypeString(LONG type, QString &text);
  BOOL GetNodeStatusString(LONG status, QString &text);
  BOOL GetNodeAccessString(LONG access, QString &text);

  bool eventFilter(QObject *watched, QEvent *event) override;

  // State derived views read and set directly.
  kx::qt::TreeView *m_pTreeCtrl = nullptr;
  kx::qt::TreeItem m_hCurrentItem = kx::qt::kTreeNone;
  hVltNode m_pSelectedNode = nullptr;
  QString m_strFind;
  BOOL m_bShowNotFound = TRUE;

 public:
  // The process-wide table: load name -> users.
  static std::map<std::string, std::unique_ptr<CLoadedModuleReferenceCount>> m_StaticListOfModules;

 private:
  // Lets the find dialog reach the protected search settings and the private RunFind without
  // making them public to hosts.
  friend class CFindDlg;
  struct PrintState;

  BOOL AddNewStringToLoadedModules(const char *loadName);
  BOOL CheckBufferSize();
  void FreeBuffer();
  kx::qt::TreeModel &Model() const;
  kx::qt::TreeItem AddPlaceholder(kx::qt::TreeItem parent, const QString &text, int image, int selectedImage);
  // Takes the root handle by reference, as DeleteRoot does, so that the caller's field, m_hTraps
  // for example, can be set or cleared in the same step that changes the tree.
  kx::qt::TreeItem MakeRoot(kx::qt::TreeItem &root, const char *text, bool first);
  void DeleteRoot(kx::qt::TreeItem &root);
  BOOL FillOidTree(kx::qt::TreeItem mibTree, hVltNode first, CModule *module);
  CModule *ModuleOfEntry(const char *entry);
  DWORD FillTypeList(kx::qt::TreeItem root, int kind, CModule *module);
  // Const, so it can look up m_shownNodes but not add to it. An item that later nodes are to be
  // placed under has to be entered there by the code that inserts it.
  kx::qt::TreeItem ParentItemOf(hVltNode treeNode, kx::qt::TreeItem mibTree) const;
  void RememberOid(kx::qt::TreeItem item, hVltNode node);
  bool RememberedOid(kx::qt::TreeItem item, QString &oid) const;
  // Item handles are plain numbers, so an old one cannot be told from a live one by looking at it.
  // What is remembered under them has to go when the items go, or a new item with the same number
  // would take over a stranger's OID.
  void ForgetItems();
  void SortChildren(kx::qt::TreeItem parent);
  kx::qt::TreeItem FirstRootItem() const;
  void RunFind(bool continueAfterCurrent, bool showDialog);
  void DrawSyntaxAndOid(QPainter &painter, kx::qt::TreeItem item, const QRect &textRect);

  // Modules of the view.
  std::map<std::string, std::unique_ptr<CModule>> m_mapModules;
  // Gives the order of the modules, which the map, sorted by its string keys, cannot. The pointers
  // are not owned: they lead to the objects in m_mapModules, so an entry has to be removed here
  // before or together with its owner there.
  std::list<CModule *> m_listModules;
  // The vector frees only its own array, not the texts. Whoever enters a name has to see to its
  // lifetime, and clearing the vector alone releases no text.
  std::vector<const char *> m_loadedNames;

  // Tree state.
  std::unique_ptr<kx::qt::TreeModel> m_model;
  kx::qt::ImageList m_imageList;
  BOOL m_bCompleteTree = FALSE;
  BOOL m_bCreateNewTab = FALSE;
  // On from the start, unlike the two settings above.
  BOOL m_bMultiNode = TRUE;
  DWORD m_dwDrawTypes = ARBOR_DRAW_ALL;
  DWORD m_dwPrintOptions = 0;
  kx::qt::TreeItem m_hMibTree = kx::qt::kTreeNone;
  // kTreeNone stands for a root that does not exist at the moment, so compare with it before using
  // one of these handles. The same goes for the other root handles here.
  kx::qt::TreeItem m_hTraps = kx::qt::kTreeNone;
  kx::qt::TreeItem m_hTextualConventions = kx::qt::kTreeNone;
  kx::qt::TreeItem m_hTypeAssignments = kx::qt::kTreeNone;
  kx::qt::TreeItem m_hModuleItem = kx::qt::kTreeNone;
  DWORD m_dwNodeCount = 0;
  // Kept apart from the node count, one counter for each of the three kinds that have their own
  // root.
  DWORD m_dwTrapCount = 0;
  DWORD m_dwTextualConventionCount = 0;
  DWORD m_dwTypeAssignmentCount = 0;
  // The OID of every item that shows a node of the OID tree, so that an
  // item names its own node also below nodes the draw types hide.
  std::unordered_map<kx::qt::TreeItem, std::vector<UINT>> m_itemOids;
  // While a build fills the OID tree: tree node -> its item.
  std::unordered_map<hVltNode, kx::qt::TreeItem> m_shownNodes;
  // The view's modules by module name, in list order, while the tree is filled.
  std::unordered_map<std::string, std::vector<CModule *>> m_viewModulesByName;
  // While UpdateTv rebuilds inside one model reset: the view is told at the end.
  bool m_bBuilding = false;

 protected:
  // Find settings (a derived view searching for an item of its own sets
  // them for that search and puts them back).
  BOOL m_bMatchCase = FALSE;
  BOOL m_bWholeWord = FALSE;
  int m_nSearchMode = 1;
  // As initialised, a search looks at names only, without regard to case or word limits;
  // descriptions and references have to be switched on.
  BOOL m_bSearchName = TRUE;
  BOOL m_bSearchDescription = FALSE;
  BOOL m_bSearchReference = FALSE;

 private:
  // Exported as a type whose constructor takes the view by reference, so it must not outlive the
  // view. As the last member it is destroyed first, while the model and the image list still
  // exist.
  std::unique_ptr<PrintState> m_print;
};

// Adds no data of its own, only another way of being created: a dialog host calls CreateFromStatic
// where a document host calls Create.
class ARBOR_API CArborCtrl : public CArborView {
 public:
  // Takes no parent, since that is not known until CreateFromStatic is told which dialog to use.
  CArborCtrl();
  ~CArborCtrl() override;

  // Places the tree where the static control with the id stands on the
  // parent (a dialog), destroying the static control. 0 when the parent
  // has no such control; nothing is created then.
  BOOL CreateFromStatic(UINT id, QWidget *parent);

 protected:
  void OnDestroy();
  int OnMouseActivate();
};

// The exported members, by mangled name (ELF has no ordinals): what the
// host programs bind, resolved by the library's tests with dlsym.
struct ArborExport {
  // The readable form, with the parameter types the aliases stand for: DWORD appears as unsigned
  // int and LONG as int.
  const char *member;
  // The exact text for dlsym. It encodes name, constness and parameter types but not the return
  // type of an ordinary method, so changing only the latter keeps the symbol and yet breaks hosts
  // already built.
  const char *symbol;
};

// Reading an entry: in _ZN10CArborView8FindNextEv, 10 and 8 are the lengths of the two names and v
// means no parameters. Constructors appear as C1 (complete object) and C2 (base part), destructors
// as D0 (deleting), D1 and D2. TreeItem shows up as y, an unsigned 64-bit number, so changing such
// an alias renames every symbol using it. The inline GetTreeCtrl and GetImageList are not listed,
// as hosts compile them in. Change a signature above and its row here together.
inline constexpr ArborExport kArborExports[] = {
    {"ArborCommandPrompt(int)", "_Z18ArborCommandPrompti"},
    {"CArborCtrl::CArborCtrl()", "_ZN10CArborCtrlC1Ev"},
    {"CArborCtrl::CArborCtrl()", "_ZN10CArborCtrlC2Ev"},
    {"CArborCtrl::CreateFromStatic(unsigned int, QWidget*)", "_ZN10CArborCtrl16CreateFromStaticEjP7QWidget"},
    {"CArborCtrl::OnDestroy()", "_ZN10CArborCtrl9OnDestroyEv"},
    {"CArborCtrl::OnMouseActivate()", "_ZN10CArborCtrl15OnMouseActivateEv"},
    {"CArborCtrl::~CArborCtrl()", "_ZN10CArborCtrlD0Ev"},
    {"CArborCtrl::~CArborCtrl()", "_ZN10CArborCtrlD1Ev"},
    {"CArborCtrl::~CArborCtrl()", "_ZN10CArborCtrlD2Ev"},
    {"CArborView::AddModule(QString&, char const*, int const&, int const&)",
     "_ZN10CArborView9AddModuleER7QStringPKcRKiS5_"},
    {"CArborView::AddModule(char const**, char const*, int const&, int const&)",
     "_ZN10CArborView9AddModuleEPPKcS1_RKiS4_"},
    {"CArborView::AddModule(char const*, int const&, int const&)", "_ZN10CArborView9AddModuleEPKcRKiS3_"},
    {"CArborView::AddNewStringToLoadedModules(char const*)",
     "_ZN10CArborView27AddNewStringToLoadedModulesEPKc"},
    {"CArborView::AddPlaceholder(kx::qt::TreeItem, QString const&, int, int)",
     "_ZN10CArborView14AddPlaceholderEyRK7QStringii"},
    {"CArborView::ApplyDpiScalingStyle()", "_ZN10CArborView20ApplyDpiScalingStyleEv"},
    {"CArborView::CArborView(QWidget*)", "_ZN10CArborViewC1EP7QWidget"},
    {"CArborView::CArborView(QWidget*)", "_ZN10CArborViewC2EP7QWidget"},
    {"CArborView::CheckBufferSize()", "_ZN10CArborView15CheckBufferSizeEv"},
    {"CArborView::CollapseLeaf(kx::qt::TreeItem)", "_ZN10CArborView12CollapseLeafEy"},
    {"CArborView::CompareTextTvAndVltNode(kx::qt::TreeView*, kx::qt::TreeItem, hVltNode)",
     "_ZN10CArborView23CompareTextTvAndVltNodeEPN2kx2qt8TreeViewEyP8VltNode_"},
    {"CArborView::Create(QWidget*, QRect const&, unsigned int)", "_ZN10CArborView6CreateEP7QWidgetRK5QRectj"},
    {"CArborView::CreateObject()", "_ZN10CArborView12CreateObjectEv"},
    {"CArborView::DeleteRoot(kx::qt::TreeItem&)", "_ZN10CArborView10DeleteRootERy"},
    {"CArborView::DisplayCompleteTree(int const&)", "_ZN10CArborView19DisplayCompleteTreeERKi"},
    {"CArborView::DisplayModern(int const&)", "_ZN10CArborView13DisplayModernERKi"},
    {"CArborView::DisplayMultiNode(int const&, int const&)", "_ZN10CArborView16DisplayMultiNodeERKiS1_"},
    {"CArborView::DrawSyntaxAndOid(QPainter&, kx::qt::TreeItem, QRect const&)",
     "_ZN10CArborView16DrawSyntaxAndOidER8QPainteryRK5QRect"},
    {"CArborView::ExpandLeaf(kx::qt::TreeItem)", "_ZN10CArborView10ExpandLeafEy"},
    {"CArborView::ExpandToFullPath(QString&)", "_ZN10CArborView16ExpandToFullPathER7QString"},
    {"CArborView::FillOidTree(kx::qt::TreeItem, hVltNode, CModule*)",
     "_ZN10CArborView11FillOidTreeEyP8VltNode_P7CModule"},
    {"CArborView::FillTypeList(kx::qt::TreeItem, int, CModule*)",
     "_ZN10CArborView12FillTypeListEyiP7CModule"},
    {"CArborView::Find()", "_ZN10CArborView4FindEv"},
    {"CArborView::FindModuleInList(char const*)", "_ZN10CArborView16FindModuleInListEPKc"},
    {"CArborView::FindNext()", "_ZN10CArborView8FindNextEv"},
    {"CArborView::FirstRootItem() const", "_ZNK10CArborView13FirstRootItemEv"},
    {"CArborView::ForgetItems()", "_ZN10CArborView11ForgetItemsEv"},
    {"CArborView::FreeBuffer()", "_ZN10CArborView10FreeBufferEv"},
    {"CArborView::GetCreateNewTab()", "_ZN10CArborView15GetCreateNewTabEv"},
    {"CArborView::GetFirstLoadedModulePosition()", "_ZN10CArborView28GetFirstLoadedModulePositionEv"},
    {"CArborView::GetFirstTVMibNode(kx::qt::TreeView*)",
     "_ZN10CArborView17GetFirstTVMibNodeEPN2kx2qt8TreeViewE"},
    {"CArborView::GetFirstVltNode()", "_ZN10CArborView15GetFirstVltNodeEv"},
    {"CArborView::GetFirstVltNode(char const*)", "_ZN10CArborView15GetFirstVltNodeEPKc"},
    {"CArborView::GetLastModuleInList()", "_ZN10CArborView19GetLastModuleInListEv"},
    {"CArborView::GetListCount()", "_ZN10CArborView12GetListCountEv"},
    {"CArborView::GetModuleCount()", "_ZN10CArborView14GetModuleCountEv"},
    {"CArborView::GetNextLoadedModule(ARBOR_POSITION&)",
     "_ZN10CArborView19GetNextLoadedModuleERP15__ArborPosition"},
    {"CArborView::GetNextTVMibNode(kx::qt::TreeView*, kx::qt::TreeItem, kx::qt::TreeItem, kx::qt::TreeItem*, "
     "int&, int&)",
     "_ZN10CArborView16GetNextTVMibNodeEPN2kx2qt8TreeViewEyyPyRiS5_"},
    {"CArborView::GetNextTreeItem(kx::qt::TreeItem, int const&)", "_ZN10CArborView15GetNextTreeItemEyRKi"},
    {"CArborView::GetNextVltNode(hVltNode, int&)", "_ZN10CArborView14GetNextVltNodeEP8VltNode_Ri"},
    {"CArborView::GetNextVltNode(hVltNode, int&, char const*)",
     "_ZN10CArborView14GetNextVltNodeEP8VltNode_RiPKc"},
    {"CArborView::GetNodeAccessString(int, QString&)", "_ZN10CArborView19GetNodeAccessStringEiR7QString"},
    {"CArborView::GetNodeCount()", "_ZN10CArborView12GetNodeCountEv"},
    {"CArborView::GetNodeLastSubOID(kx::qt::TreeItem)", "_ZN10CArborView17GetNodeLastSubOIDEy"},
    {"CArborView::GetNodeOID(kx::qt::TreeItem, QString&)", "_ZN10CArborView10GetNodeOIDEyR7QString"},
    {"CArborView::GetNodeStatusString(int, QString&)", "_ZN10CArborView19GetNodeStatusStringEiR7QString"},
    {"CArborView::GetNodeType(kx::qt::TreeItem)", "_ZN10CArborView11GetNodeTypeEy"},
    {"CArborView::GetNodeTypeString(int, QString&)", "_ZN10CArborView17GetNodeTypeStringEiR7QString"},
    {"CArborView::GetRuntimeClass() const", "_ZNK10CArborView15GetRuntimeClassEv"},
    {"CArborView::GetTextualConventionCount()", "_ZN10CArborView25GetTextualConventionCountEv"},
    {"CArborView::GetThisClass()", "_ZN10CArborView12GetThisClassEv"},
    {"CArborView::GetTrapCount()", "_ZN10CArborView12GetTrapCountEv"},
    {"CArborView::GetTypeAssignmentCount()", "_ZN10CArborView22GetTypeAssignmentCountEv"},
    {"CArborView::Init()", "_ZN10CArborView4InitEv"},
    {"CArborView::InitializeStatic()", "_ZN10CArborView16InitializeStaticEv"},
    {"CArborView::InsertModuleInList(char const*, char const*)",
     "_ZN10CArborView18InsertModuleInListEPKcS1_"},
    {"CArborView::InsertModuleInTv(CModule*, int const&)", "_ZN10CArborView16InsertModuleInTvEP7CModuleRKi"},
    {"CArborView::InsertVltNodeIntoTV(kx::qt::TreeView*, hVltNode, kx::qt::TreeItem, kx::qt::TreeItem, char "
     "const*)",
     "_ZN10CArborView19InsertVltNodeIntoTVEPN2kx2qt8TreeViewEP8VltNode_yyPKc"},
    {"CArborView::IsModuleLoaded(char const*)", "_ZN10CArborView14IsModuleLoadedEPKc"},
    {"CArborView::IsMultiNodeDisplayed()", "_ZN10CArborView20IsMultiNodeDisplayedEv"},
    {"CArborView::IsMultipleNode(hVltNode, char const*)", "_ZN10CArborView14IsMultipleNodeEP8VltNode_PKc"},
    {"CArborView::IsNodeInModule(hVltNode&, char const*, int const&)",
     "_ZN10CArborView14IsNodeInModuleERP8VltNode_PKcRKi"},
    {"CArborView::IsNodeInModule(char const*, char const*)", "_ZN10CArborView14IsNodeInModuleEPKcS1_"},
    {"CArborView::IsTypeInModule(char const*)", "_ZN10CArborView14IsTypeInModuleEPKc"},
    {"CArborView::IsTypeInModule(char const*, CModule*)", "_ZN10CArborView14IsTypeInModuleEPKcP7CModule"},
    {"CArborView::LoadModule(CModule*)", "_ZN10CArborView10LoadModuleEP7CModule"},
    {"CArborView::MakeRoot(kx::qt::TreeItem&, char const*, bool)", "_ZN10CArborView8MakeRootERyPKcb"},
    {"CArborView::MapTreeItemToVltNode(kx::qt::TreeItem, char const*, int const&)",
     "_ZN10CArborView20MapTreeItemToVltNodeEyPKcRKi"},
    {"CArborView::Model() const", "_ZNK10CArborView5ModelEv"},
    {"CArborView::ModuleOfEntry(char const*)", "_ZN10CArborView13ModuleOfEntryEPKc"},
    {"CArborView::OnBeginPrinting(QPainter&, kx::qt::PrintInfo&)",
     "_ZN10CArborView15OnBeginPrintingER8QPainterRN2kx2qt9PrintInfoE"},
    {"CArborView::OnCreate()", "_ZN10CArborView8OnCreateEv"},
    {"CArborView::OnDraw(QPainter&)", "_ZN10CArborView6OnDrawER8QPainter"},
    {"CArborView::OnEndPrinting(QPainter&, kx::qt::PrintInfo&)",
     "_ZN10CArborView13OnEndPrintingER8QPainterRN2kx2qt9PrintInfoE"},
    {"CArborView::OnNotLoaded()", "_ZN10CArborView11OnNotLoadedEv"},
    {"CArborView::OnNotLoadedComplete()", "_ZN10CArborView19OnNotLoadedCompleteEv"},
    {"CArborView::OnNotLoadedModule()", "_ZN10CArborView17OnNotLoadedModuleEv"},
    {"CArborView::OnPrepareDC(QPainter&, kx::qt::PrintInfo*)",
     "_ZN10CArborView11OnPrepareDCER8QPainterPN2kx2qt9PrintInfoE"},
    {"CArborView::OnPreparePrinting(kx::qt::PrintJob&)",
     "_ZN10CArborView17OnPreparePrintingERN2kx2qt8PrintJobE"},
    {"CArborView::OnPrint(QPainter&, kx::qt::PrintInfo&)",
     "_ZN10CArborView7OnPrintER8QPainterRN2kx2qt9PrintInfoE"},
    {"CArborView::OnRButtonDown(unsigned int, QPoint const&)", "_ZN10CArborView13OnRButtonDownEjRK6QPoint"},
    {"CArborView::OnSelchanged()", "_ZN10CArborView12OnSelchangedEv"},
    {"CArborView::ParentItemOf(hVltNode, kx::qt::TreeItem) const",
     "_ZNK10CArborView12ParentItemOfEP8VltNode_y"},
    {"CArborView::PrintState::DrawDetails(QPainter&, kx::qt::TreeItem, QRect const&)",
     "_ZN10CArborView10PrintState11DrawDetailsER8QPainteryRK5QRect"},
    {"CArborView::PrintState::PrintState(CArborView&)", "_ZN10CArborView10PrintStateC1ERS_"},
    {"CArborView::PrintState::PrintState(CArborView&)", "_ZN10CArborView10PrintStateC2ERS_"},
    {"CArborView::RebuildLoadedModulesArray(CModule*)",
     "_ZN10CArborView25RebuildLoadedModulesArrayEP7CModule"},
    {"CArborView::RememberOid(kx::qt::TreeItem, hVltNode)", "_ZN10CArborView11RememberOidEyP8VltNode_"},
    {"CArborView::RememberedOid(kx::qt::TreeItem, QString&) const",
     "_ZNK10CArborView13RememberedOidEyR7QString"},
    {"CArborView::RemoveAllModulesFromList()", "_ZN10CArborView24RemoveAllModulesFromListEv"},
    {"CArborView::RemoveModule(char const*, int const&, int const&, int const&)",
     "_ZN10CArborView12RemoveModuleEPKcRKiS3_S3_"},
    {"CArborView::RemoveModuleFromFile(char const*, int const&, int const&)",
     "_ZN10CArborView20RemoveModuleFromFileEPKcRKiS3_"},
    {"CArborView::RemoveModuleFromList(char const*)", "_ZN10CArborView20RemoveModuleFromListEPKc"},
    {"CArborView::RemoveRegisteredModule(char const*, int const&, int const&)",
     "_ZN10CArborView22RemoveRegisteredModuleEPKcRKiS3_"},
    {"CArborView::SelectionChanged()", "_ZN10CArborView16SelectionChangedEv"},
    {"CArborView::SetCreateNewTab(int const&)", "_ZN10CArborView15SetCreateNewTabERKi"},
    {"CArborView::SetDrawTypes(unsigned int const&)", "_ZN10CArborView12SetDrawTypesERKj"},
    {"CArborView::SetPrintOptions(unsigned int const&)", "_ZN10CArborView15SetPrintOptionsERKj"},
    {"CArborView::Static_AddToList(char const*)", "_ZN10CArborView16Static_AddToListEPKc"},
    {"CArborView::Static_DestroyList()", "_ZN10CArborView18Static_DestroyListEv"},
    {"CArborView::Static_FindInList(char const*)", "_ZN10CArborView17Static_FindInListEPKc"},
    {"CArborView::Static_GetListCount()", "_ZN10CArborView19Static_GetListCountEv"},
    {"CArborView::Static_RemoveFromList(char const*)", "_ZN10CArborView21Static_RemoveFromListEPKc"},
    {"CArborView::UnloadAllModules()", "_ZN10CArborView16UnloadAllModulesEv"},
    {"CArborView::UnloadModule(CModule*)", "_ZN10CArborView12UnloadModuleEP7CModule"},
    {"CArborView::UpdateCompleteTree()", "_ZN10CArborView18UpdateCompleteTreeEv"},
    {"CArborView::UpdateModuleTree(CModule*)", "_ZN10CArborView16UpdateModuleTreeEP7CModule"},
    {"CArborView::UpdateTv()", "_ZN10CArborView8UpdateTvEv"},
    {"CArborView::UpdateTvArborComplete()", "_ZN10CArborView21UpdateTvArborCompleteEv"},
    {"CArborView::UpdateTvMibTextualConventionComplete()",
     "_ZN10CArborView36UpdateTvMibTextualConventionCompleteEv"},
    {"CArborView::UpdateTvMibTrapComplete()", "_ZN10CArborView23UpdateTvMibTrapCompleteEv"},
    {"CArborView::UpdateTvMibTypeAssignmentsComplete()",
     "_ZN10CArborView34UpdateTvMibTypeAssignmentsCompleteEv"},
    {"CArborView::classCArborView", "_ZN10CArborView15classCArborViewE"},
    {"CArborView::eventFilter(QObject*, QEvent*)", "_ZN10CArborView11eventFilterEP7QObjectP6QEvent"},
    {"CArborView::m_StaticListOfModules[abi:cxx11]", "_ZN10CArborView21m_StaticListOfModulesB5cxx11E"},
    {"CArborView::~CArborView()", "_ZN10CArborViewD0Ev"},
    {"CArborView::~CArborView()", "_ZN10CArborViewD1Ev"},
    {"CArborView::~CArborView()", "_ZN10CArborViewD2Ev"},
    {"typeinfo for CArborCtrl", "_ZTI10CArborCtrl"},
    {"typeinfo for CArborView", "_ZTI10CArborView"},
    {"typeinfo name for CArborCtrl", "_ZTS10CArborCtrl"},
    {"typeinfo name for CArborView", "_ZTS10CArborView"},
    {"vtable for CArborCtrl", "_ZTV10CArborCtrl"},
    {"vtable for CArborView", "_ZTV10CArborView"},
};
