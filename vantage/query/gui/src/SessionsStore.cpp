// Reading the agent profiles folder into the tree, the user-arranged order,
// the folder data files and the naming rules.
#include "querygui/SessionsStore.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/text.h"
#include "query/AgentProfile.h"
#include "query/SessionsCache.h"
#include "snmpvalues/XmlAccess.h"

namespace {

using kx::qt::TreeItem;

// lstat looks at the link itself, so a symbolic link whose target is gone still counts as a taken
// name.
bool Exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The first free name: base + ext, else base + " (n)" + ext.
std::string FirstFree(const std::string &folder, const std::string &base, const std::string &ext, int limit) {
  if (!Exists(folder + "/" + base + ext)) return base + ext;
  // A limit of zero or less sets no upper bound. With a limit of 1000 the last try is "base
  // (1000)", and if that is taken too the caller gets an empty string.
  for (int n = 1; limit <= 0 || n <= limit; ++n) {
    const std::string name = base + " (" + std::to_string(n) + ")" + ext;
    if (!Exists(folder + "/" + name)) return name;
  }
  return {};
}

}  // namespace

TSessionsStore::TSessionsStore(kx::qt::TreeModel &model, TSessionsCache &cache, std::string rootFolder)
    : model_(model), cache_(cache), rootFolder_(std::move(rootFolder)) {}

TSessionsStore::~TSessionsStore() = default;

// The pointer stays owned by descriptors_ and is dead after ClearTree. Adding more items does not
// move a descriptor, because the map holds each one through a unique_ptr. An unknown item gives
// null.
TSessionDescriptor *TSessionsStore::Descriptor(TreeItem item) const {
  auto it = descriptors_.find(item);
  return it == descriptors_.end() ? nullptr : it->second.get();
}

TreeItem TSessionsStore::AddItem(TreeItem parent, const std::string &text, TSessionDescriptor descriptor) {
  kx::qt::TreeItemData data;
  data.text = QString::fromStdString(text);
  if (descriptor.nNodeType == sntProfile) {
    data.image = data.selectedImage = kProfileImage;
  } else {
    data.image = kFolderImage;
    data.selectedImage = kFolderSelectedImage;
  }
  // A descriptor is stored only for an item the model accepted, so kTreeNone never becomes a key
  // and callers can test the returned item for it.
  const TreeItem item = model_.AppendItem(parent, data);
  if (item != kx::qt::kTreeNone)
    descriptors_[item] = std::make_unique<TSessionDescriptor>(std::move(descriptor));
  return item;
}

void TSessionsStore::FillTree() {
  {
    // Items are appended without removing earlier ones, so a reload has to go through ClearTree
    // first. The root goes in before FillFolder, which needs a parent item to hang the entries on.
    kx::qt::TreeModel::BulkUpdate bulk(model_);
    root_ = AddItem(kx::qt::kTreeRoot, kSessionsRootText, {rootFolder_, {}, sntRoot, 0});
    FillFolder(rootFolder_, root_);
  }
  // The views know the items once the bulk update ends.
  RestoreFolderExpansion();
}

bool TSessionsStore::ReadEntry(const std::string &folder, const std::string &name, bool isFolder, Entry &e) {
  e.name = name;
  e.path = folder + "/" + name;
  e.type = isFolder ? sntFolder : sntProfile;
  // The start value puts an entry with no cached place behind the cached ones: with two neighbours
  // cached at 0 and 1, a new file at 1000 sorts third. RecordNodePositions later turns that into
  // its real index, 2.
  e.position = 1000;
  e.text = WithoutExtension(name);
  if (isFolder) {
    // The lookup fills this in, but it is not used for the tree here; RestoreFolderExpansion asks
    // the cache again once the items exist.
    bool expanded = true;
    // A folder new to the cache is recorded at the place it takes now, after
    // the others, so that the next read of the tree leaves it there.
    if (!cache_.FindFolderFromAgentProfilesCacheEntry(e.path, expanded, e.position))
      cache_.AddAgentProfilesFolderCacheEntry(e.path, true, e.position, 0, true);
    return true;
  }
  // An unchanged cached profile shows the name stored in its file, as the
  // cache recorded it when the file was last read: the same text as a fresh
  // read gives, without opening the file.
  std::string cachedName;
  if (cache_.FindAgentProfileNameFromAgentProfilesCacheEntry(e.path, cachedName, true, e.position)) {
    if (!cachedName.empty()) e.text = cachedName;
    return true;
  }
  std::string stored;
  TAgentProfile reader;
  // FillFolder hands over regular files whatever their extension, so for a file not yet in the
  // cache this read decides: no profile name, no tree item.
  if (!reader.ReadAgentProfileNameXml3(e.path, stored)) return false;
  e.text = stored;
  // The entry keeps the place the item takes now (its cached position, or
  // the one after every other for a file new to the cache): recorded as 0,
  // the next read of the tree would move it to the top of its folder.
  cache_.AddAgentProfilesCacheEntry(e.path, stored, e.position, 0, true);
  return true;
}

void TSessionsStore::AddEntry(const Entry &e, TreeItem parent) {
  const TreeItem item = AddItem(parent, e.text, {e.path, {}, e.type, e.position});
  if (item == kx::qt::kTreeNone) return;
  if (e.type == sntFolder) {
    // FillFolder and AddEntry call each other, so a folder's whole content is in the tree before
    // its next sibling is added.
    FillFolder(e.path, item);
    return;
  }
  // The lookup is optional, and a status of zero or below leaves the item without a state image.
  int status = -1;
  if (LookupAgentStatus && LookupAgentStatus(e.path, &status) && status > 0)
    model_.SetStateImage(item, status);
}

void TSessionsStore::FillFolder(const std::string &path, TreeItem parent) {
  const std::string dataFile = path + "/" + kFolderDataFileName;
  // A data file that is already there is left as it is; one is written at the end only for a
  // folder that had none.
  const bool hadDataFile = Exists(dataFile);
  std::vector<Entry> entries;
  if (DIR *dir = opendir(path.c_str())) {
    while (dirent *d = readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      struct stat link, target;
      const std::string full = path + "/" + name;
      // No symbolic links to folders: the walk stays inside the tree.
      if (lstat(full.c_str(), &link) != 0 || stat(full.c_str(), &target) != 0) continue;
      const bool isFolder = S_ISDIR(target.st_mode);
      if (isFolder && S_ISLNK(link.st_mode)) continue;
      if (!isFolder && !S_ISREG(target.st_mode)) continue;
      Entry e;
      if (ReadEntry(path, name, isFolder, e)) entries.push_back(std::move(e));
    }
    closedir(dir);
  }
  // The sort is stable, so entries sharing a position, such as several new ones at 1000, keep the
  // order readdir gave them. Without user arrangement that order is used for the whole folder.
  if (bUserArrangedTree)
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.position < b.position; });
  for (const Entry &e : entries) AddEntry(e, parent);
  if (!hadDataFile) {
    // The names come from the tree rather than from entries, so they are the shown texts of the
    // items really added. A failed write is ignored and the folder still shows.
    std::vector<std::string> names;
    for (TreeItem c = model_.FirstChild(parent); c != kx::qt::kTreeNone; c = model_.NextSibling(c))
      names.push_back(model_.Item(c)->text.toStdString());
    (void)WriteFolderDataFile(dataFile, true, names);
  }
}

bool TSessionsStore::ClearTree(bool bSave) {
  // Saving has to come before the clearing below, since paths, expansion and sibling indexes are
  // all read from the live tree. The root matches neither branch, so nothing is recorded for it.
  if (bSave) {
    for (TreeItem item : TreeOrder()) {
      const TSessionDescriptor *d = Descriptor(item);
      if (!d) continue;
      if (d->nNodeType == sntFolder)
        cache_.AddAgentProfilesFolderCacheEntry(d->sFileOrDirPath, IsExpanded(item), IndexAmongSiblings(item),
                                                0, true);
      else if (d->nNodeType == sntProfile)
        cache_.UpdateAgentProfilesCacheEntryPosition(d->sFileOrDirPath, IndexAmongSiblings(item));
    }
  }
  kx::qt::TreeModel::BulkUpdate bulk(model_);
  descriptors_.clear();
  expanded_.clear();
  model_.DeleteAllItems();
  root_ = kx::qt::kTreeNone;
  return true;
}

bool TSessionsStore::RestoreFolderExpansion() {
  for (TreeItem item : TreeOrder()) {
    const TSessionDescriptor *d = Descriptor(item);
    // The root is included here, as only profiles are left out.
    if (d && d->nNodeType != sntProfile) SetExpanded(item, cache_.IsFolderExpanded(d->sFileOrDirPath));
  }
  return true;
}

bool TSessionsStore::RecordNodePositions(bool bCompact) {
  for (TreeItem item : TreeOrder()) {
    TSessionDescriptor *d = Descriptor(item);
    if (!d) continue;
    // Each item is renumbered, not just a moved one: when the third of three siblings goes to the
    // top, it gets 0 and the others 1 and 2. Descriptor and cache receive the same number.
    d->nNodePosition = IndexAmongSiblings(item);
    if (d->nNodeType == sntFolder)
      cache_.UpdateAgentProfilesFolderCacheEntryPosition(d->sFileOrDirPath, IsExpanded(item),
                                                         d->nNodePosition);
    else if (d->nNodeType == sntProfile)
      cache_.UpdateAgentProfilesCacheEntryPosition(d->sFileOrDirPath, d->nNodePosition);
  }
  if (bCompact) cache_.Compact();
  return true;
}

bool TSessionsStore::WriteFolderDataFile(const std::string &path, bool bExpanded,
                                         const std::vector<std::string> &names) {
  // The document is built in memory and saved as the last step, so a failure while building
  // returns false without touching the file.
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::AgentProfilesFolderData);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE root = document.Root();
  XmlAddComment(doc, root, kx::Utf8ToUtf16(" Folder [" + path + "]"));
  HQUILLNODE preferences = XmlAddNode(doc, root, u"folder_preferences", u"");
  if (!preferences || !XmlAddNodeBool(doc, preferences, u"expanded", bExpanded)) return false;
  HQUILLNODE positions = XmlAddNode(doc, root, u"positions", u"");
  if (!positions) return false;
  int index = 0;
  for (const std::string &name : names) {
    HQUILLNODE position = XmlAddNode(doc, positions, u"position", kx::Utf8ToUtf16(name));
    // The written idx starts at 1, unlike nNodePosition, which starts at 0: names "b", "a" are
    // stored as 1 and 2.
    if (!position || !XmlAddAttributeInteger(doc, position, u"idx", ++index)) return false;
  }
  return XmlSaveDocument(document, path);
}

// Parents come before their children and siblings in shown order, using a stack instead of
// recursion. For a root holding A (with child A1) and B, the result is root, A, A1, B.
std::vector<TreeItem> TSessionsStore::TreeOrder() const {
  std::vector<TreeItem> out;
  std::vector<TreeItem> stack;
  for (TreeItem top = model_.FirstChild(kx::qt::kTreeRoot); top != kx::qt::kTreeNone;
       top = model_.NextSibling(top))
    stack.insert(stack.begin(), top);
  while (!stack.empty()) {
    const TreeItem item = stack.back();
    stack.pop_back();
    out.push_back(item);
    std::vector<TreeItem> children;
    for (TreeItem c = model_.FirstChild(item); c != kx::qt::kTreeNone; c = model_.NextSibling(c))
      children.push_back(c);
    // Children are pushed in reverse so that the first one is on top of the stack and is taken
    // next.
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

// Paths are compared as plain text, so the caller must spell the path as ReadEntry joins it:
// folder, one slash, name.
TreeItem TSessionsStore::FindByPath(const std::string &path) const {
  for (TreeItem item : TreeOrder()) {
    const TSessionDescriptor *d = Descriptor(item);
    if (d && d->sFileOrDirPath == path) return item;
  }
  return kx::qt::kTreeNone;
}

int TSessionsStore::IndexAmongSiblings(TreeItem item) const {
  int index = 0;
  for (TreeItem s = model_.PrevSibling(item); s != kx::qt::kTreeNone; s = model_.PrevSibling(s)) ++index;
  return index;
}

int TSessionsStore::Depth(TreeItem item) const {
  int depth = 0;
  for (TreeItem p = model_.Parent(item); p != kx::qt::kTreeNone; p = model_.Parent(p)) ++depth;
  return depth;
}

// An item whose state was never set counts as collapsed.
bool TSessionsStore::IsExpanded(TreeItem item) const {
  auto it = expanded_.find(item);
  return it != expanded_.end() && it->second;
}

void TSessionsStore::SetExpanded(TreeItem item, bool expanded) {
  // The state is stored before the callback runs, so a handler that asks IsExpanded sees the new
  // value. The callback also runs when the value is unchanged.
  expanded_[item] = expanded;
  if (OnExpansionChanged) OnExpansionChanged(item, expanded);
}

// The name is free only at the moment of the check; nothing is created or reserved.
std::string TSessionsStore::NewFolderName(const std::string &folder) {
  return FirstFree(folder, "New folder", "", 0);
}

std::string TSessionsStore::NewProfileName(const std::string &folder) {
  return FirstFree(folder, "New agent profile", kAgentProfileExtension, 0);
}

std::string TSessionsStore::ImportFolderName(const std::string &folder) {
  // After "Imported" and "Imported (1)" to "Imported (1000)" are all taken the result is empty,
  // which callers must handle.
  return FirstFree(folder, "Imported", "", 1000);
}

bool TSessionsStore::IsForbiddenChar(char16_t c) {
  // These are the nine printable characters Windows refuses in file names.
  switch (c) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
      return true;
    default:
      return false;
  }
}

bool TSessionsStore::HasForbiddenChar(const std::string &name) {
  // All the forbidden characters are ASCII, so half of a surrogate pair can never match one. An
  // empty name passes, so emptiness needs its own check.
  for (char16_t c : kx::Utf8ToUtf16(name))
    if (IsForbiddenChar(c)) return true;
  return false;
}

std::string TSessionsStore::WithoutExtension(const std::string &name) {
  // A leading dot starts the name, not an extension: ".old" stays ".old"
  // rather than showing (and exporting) as an empty name.
  const size_t dot = name.find_last_of('.');
  // Only the last dot counts: "a.b.xml" gives "a.b". Pass a bare name, because in "/a.b/c" the cut
  // would fall inside the folder part.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string TSessionsStore::BaseName(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  // A path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TSessionsStore::ParentFolder(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  // Both "name" and "/name" give an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool TSessionsStore::IsSameOrBelow(const std::string &path, const std::string &base) {
  // A path shorter than base fails here, which keeps the index in the next line within range.
  if (path.compare(0, base.size(), base) != 0) return false;
  // The slash test keeps "/p/ab" from counting as below "/p/a". It relies on base having no slash
  // at its end.
  return path.size() == base.size() || path[base.size()] == '/';
}
