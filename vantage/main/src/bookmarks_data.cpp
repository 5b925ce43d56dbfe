// The bookmarks of MIB tree nodes: the list, its file, and locating,
// marking, toggling and stepping through them on the main window's tree.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/MibNodeHelpers.h"
#include "main/BookmarksData.h"
#include "main/MibArbor.h"
#include "platform/text.h"
#include "snmpvalues/XmlAccess.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

std::u16string Wide(const std::string &text) {
  return kx::Utf8ToUtf16(text);
}
std::string Narrow(const std::u16string &text) {
  return kx::Utf16ToUtf8(text);
}

// OID order of two OID texts; false when either does not parse.
bool CompareOids(const std::string &a, const std::string &b, int *result) {
  return CompareRelativeOidTexts(a, b, 0, result);
}

int Sign(int value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// One column's order with its tie-break and direction. OID texts that do not
// parse sort before all others and among themselves by the tie-break, so the
// order stays a strict one whatever the file holds.
int CompareColumn(const TBookmark &a, const TBookmark &b, TBookmarkColumn column, bool ascending,
                  bool tieBreak) {
  int primary = 0;
  TBookmarkColumn tie = bcName;
  switch (column) {
    case bcName:
      primary = Sign(a.name.compare(b.name));
      tie = bcModule;
      break;
    case bcModule:
      primary = Sign(a.module.compare(b.module));
      tie = bcName;
      break;
    case bcOid: {
      int r = 0;
      TEngineOid x, y;
      const bool okA = x.Parse(a.oid), okB = y.Parse(b.oid);
      if (okA && okB) (void)CompareOids(a.oid, b.oid, &r);
      primary = okA == okB ? Sign(r) : okA ? 1 : -1;
      tie = bcName;
      break;
    }
  }
  // The tie-break applies the direction too, so under a descending sort
  // the secondary key ends up ascending.
  if (primary == 0 && tieBreak) primary = CompareColumn(a, b, tie, ascending, false);
  return ascending ? primary : -primary;
}

}  // namespace

TBookmarksData::TBookmarksData(std::string fileName) : FFileName(std::move(fileName)) {}

bool TBookmarksData::DeleteListView() {
  FList.clear();
  return true;
}

bool TBookmarksData::AddBookmarkItem(const TBookmark &bookmark) {
  FList.push_back(bookmark);
  return true;
}

bool TBookmarksData::GetBookmark(int index, TBookmark *bookmark) const {
  *bookmark = TBookmark();
  if (index < 0 || index >= Count()) return false;
  *bookmark = FList[static_cast<size_t>(index)];
  return true;
}

bool TBookmarksData::RenameBookmark(int index, const std::string &name) {
  // The file's reader drops a bookmark without a name: it would be gone at
  // the next start.
  if (index < 0 || index >= Count() || name.empty()) return false;
  // Nor can the file carry a control character other than tab and line
  // ends: with one in a name no later change could be written at all.
  if (std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
      }))
    return false;
  FList[static_cast<size_t>(index)].name = name;
  SaveChange();
  return true;
}

void TBookmarksData::SetOverlay(TreeItem item, int overlay) const {
  if (tree_ && item != kTreeNone) (void)tree_->Model().SetOverlay(item, overlay < 0 ? 0 : overlay);
}

bool TBookmarksData::DeleteBookmark(int index) {
  if (index < 0 || index >= Count()) return false;
  TreeItem item = kTreeNone;
  if (tree_ && VisualLocateBookmark(tree_->Root(), index, &item)) SetOverlay(item, -1);
  FList.erase(FList.begin() + index);
  SaveChange();
  return true;
}

bool TBookmarksData::DeleteAllBookmarks() {
  for (int i = 0; i < Count(); ++i) {
    TreeItem item = kTreeNone;
    if (tree_ && VisualLocateBookmark(tree_->Root(), i, &item)) SetOverlay(item, -1);
  }
  FList.clear();
  SaveChange();
  return true;
}

bool TBookmarksData::VisualLocateBookmark(TreeItem root, int index, TreeItem *item) const {
  *item = kTreeNone;
  if (!tree_ || index < 0 || index >= Count() || root == kTreeNone) return false;
  TEngineOid oid;
  // A text that does not parse is never located.
  if (!oid.Parse(FList[static_cast<size_t>(index)].oid) || oid.oid.len == 0) return false;
  const kx::qt::TreeModel &model = tree_->Model();
  TreeItem level = model.FirstChild(root);
  for (smiUINT32 i = 0; i < oid.oid.len; ++i) {
    TreeItem found = kTreeNone;
    for (TreeItem s = level; s != kTreeNone; s = model.NextSibling(s))
      if (model.Item(s)->data == oid.oid.ptr[i]) {
        found = s;
        break;
      }
    if (found == kTreeNone) return false;
    if (i + 1 == oid.oid.len) {
      *item = found;
      return true;
    }
    level = model.FirstChild(found);
    if (level == kTreeNone) return false;
  }
  return false;
}

void TBookmarksData::VisualMarkAllBookmarks(TreeItem root, int overlay) {
  FMarkOverlay = overlay;
  for (int i = 0; i < Count(); ++i) {
    TreeItem item = kTreeNone;
    if (VisualLocateBookmark(root, i, &item)) SetOverlay(item, overlay);
  }
}

bool TBookmarksData::SortBookmarksList(std::vector<int> *indexes) const {
  if (!indexes) return false;
  indexes->clear();
  for (int i = 0; i < Count(); ++i) indexes->push_back(i);
  std::stable_sort(indexes->begin(), indexes->end(), [this](int a, int b) {
    return CompareColumn(FList[static_cast<size_t>(a)], FList[static_cast<size_t>(b)], bcOid, true, false) <
           0;
  });
  return true;
}

bool TBookmarksData::SortBookmarkColumn(int column, bool ascending) {
  if (column >= bcName && column <= bcOid)
    std::stable_sort(FList.begin(), FList.end(), [&](const TBookmark &a, const TBookmark &b) {
      return CompareColumn(a, b, static_cast<TBookmarkColumn>(column), ascending, true) < 0;
    });
  SaveChange();
  return true;
}

bool TBookmarksData::Goto(TreeItem root, TreeItem current, bool next, TreeItem *located, int *index) {
  *index = -1;
  *located = kTreeNone;
  if (FList.empty()) return false;
  std::vector<int> order;
  (void)SortBookmarksList(&order);
  if (!next) std::reverse(order.begin(), order.end());
  const std::string currentOid = current != kTreeNone && tree_ ? tree_->OidText(current) : std::string();
  size_t start = 0;
  if (!currentOid.empty()) {
    start = order.size();
    for (size_t i = 0; i < order.size(); ++i) {
      int r = 0;
      if (!CompareOids(FList[static_cast<size_t>(order[i])].oid, currentOid, &r)) continue;
      if (next ? r > 0 : r < 0) {
        start = i;
        break;
      }
    }
  }
  // From the starting place on, the first bookmark that is in the tree.
  for (size_t i = start; i < order.size(); ++i) {
    *index = order[i];
    if (VisualLocateBookmark(root, order[i], located)) return true;
  }
  *index = -1;
  return false;
}

bool TBookmarksData::GotoNextBookmark(TreeItem root, TreeItem current, TreeItem *located, int *index) {
  return Goto(root, current, true, located, index);
}

bool TBookmarksData::GotoPrevBookmark(TreeItem root, TreeItem current, TreeItem *located, int *index) {
  return Goto(root, current, false, located, index);
}

void TBookmarksData::ToggleBookmark(TreeItem item, int overlay) {
  if (!tree_ || item == kTreeNone) return;
  const kx::qt::TreeItemData *data = tree_->Model().Item(item);
  if (!data || data->data == 0xFFFFFFFFu) return;
  const std::string oid = tree_->OidText(item);
  TEngineOid mine;
  if (!mine.Parse(oid)) return;
  for (int i = 0; i < Count(); ++i) {
    TEngineOid theirs;
    if (!theirs.Parse(FList[static_cast<size_t>(i)].oid)) continue;
    smiINT r = 0;
    if (SnmpOidCompare(&mine.oid, &theirs.oid, 0, &r) == SNMPAPI_SUCCESS && r == 0 &&
        mine.oid.len == theirs.oid.len) {
      (void)DeleteBookmark(i);
      return;
    }
  }
  const hVltNode node = tree_->MibNode(item);
  TBookmark bookmark;
  bookmark.name = MibNodeName(node);
  bookmark.module = MibNodeModuleName(node);
  if (hVltNode parent = node ? VltFindNodeParent(node) : nullptr)
    bookmark.name = MibNodeName(parent) + "." + bookmark.name;
  bookmark.oid = oid;
  (void)AddBookmarkItem(bookmark);
  FMarkOverlay = overlay;
  SetOverlay(item, overlay);
  SaveChange();
}

// ---- files ---------------------------------------------------------------------

bool TBookmarksData::SaveToFileXml(const std::string &fileName) const {
  TXmlDocument document = XmlCreateVantageDocument(vantage_xml::Bookmarks);
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE section = XmlAddSection(doc, document.Root(), u"Bookmarks", u"bookmarks");
  for (size_t i = 0; section && i < FList.size(); ++i) {
    const TBookmark &b = FList[i];
    // A comment may not hold "--" nor end in "-": such runs are spaced out.
    std::u16string comment = u" Bookmark: " + Wide(std::to_string(i + 1)) + u" - " + Wide(b.name) + u" ";
    for (size_t at = comment.find(u"--"); at != std::u16string::npos; at = comment.find(u"--", at))
      comment.insert(at + 1, u" ");
    (void)XmlAddComment(doc, section, comment);
    HQUILLNODE item = XmlAddNode(doc, section, u"bookmark", u"");
    if (!item) break;
    const std::pair<const char16_t *, const std::string *> children[] = {
        {u"name", &b.name},   {u"module", &b.module},         {u"oid", &b.oid},
        {u"color", &b.color}, {u"add_time_unix", &b.addTime}, {u"modified_time_unix", &b.modifiedTime}};
    for (const auto &[name, text] : children) (void)XmlAddNode(doc, item, name, Wide(*text));
  }
  const bool own = fileName.empty() || fileName == FFileName;
  if (!XmlSaveDocument(document, own ? FFileName : fileName)) return false;
  if (own) FOnDisk = FList;
  return true;
}

namespace {

// The bookmarks a file holds; false when it is not a bookmarks file (or
// missing). *any: the section has children at all.
bool ReadBookmarksFile(const std::string &path, std::vector<TBookmark> *list, bool *any) {
  list->clear();
  *any = false;
  TXmlDocument document = XmlLoadVantageDocument(path, vantage_xml::Bookmarks, u"1.0");
  if (!document) return false;
  HQUILLDOC doc = document.Doc();
  HQUILLNODE section = QuillFindChildW(doc, document.Root(), u"bookmarks");
  if (!section) return false;
  XmlForEachElement(doc, section, [&](HQUILLNODE item) {
    TBookmark b;
    b.name = Narrow(XmlFindChild(doc, item, u"name", u""));
    b.module = Narrow(XmlFindChild(doc, item, u"module", u""));
    b.oid = Narrow(XmlFindChild(doc, item, u"oid", u""));
    b.color = Narrow(XmlFindChild(doc, item, u"color", u""));
    b.addTime = Narrow(XmlFindChild(doc, item, u"add_time_unix", u""));
    b.modifiedTime = Narrow(XmlFindChild(doc, item, u"modified_time_unix", u""));
    if (!b.name.empty() && !b.oid.empty()) list->push_back(std::move(b));
  });
  *any = QuillGetFirstChild(doc, section) != nullptr;
  return true;
}

}  // namespace

void TBookmarksData::SaveChange() {
  // A file that cannot be read tells nothing: the list is written as it is.
  std::vector<TBookmark> inFile;
  bool any = false;
  if (ReadBookmarksFile(FFileName, &inFile, &any)) {
    const auto count = [](const std::vector<TBookmark> &list, const TBookmark &b) {
      return static_cast<int>(std::count(list.begin(), list.end(), b));
    };
    // Each bookmark is merged by its number of copies, so that a second,
    // equal copy that one program added or removed counts as well.
    std::vector<TBookmark> seen;
    for (const std::vector<TBookmark> *from : {&FOnDisk, &inFile})
      for (const TBookmark &b : *from) {
        if (count(seen, b)) continue;
        seen.push_back(b);
        const int base = count(FOnDisk, b), theirs = count(inFile, b), mine = count(FList, b);
        // Gone from the file since the last look: another program removed
        // it (as many copies as this one did not remove itself).
        for (int n = (base - theirs) - std::max(0, base - mine); n > 0; --n)
          for (int i = Count() - 1; i >= 0; --i) {
            if (!(FList[static_cast<size_t>(i)] == b)) continue;
            TreeItem item = kTreeNone;
            if (tree_ && VisualLocateBookmark(tree_->Root(), i, &item)) SetOverlay(item, -1);
            FList.erase(FList.begin() + i);
            break;
          }
        // New in the file since the last look: another program added it
        // (as many copies as this one did not add itself). Its node is
        // marked here as well, so that the tree shows every bookmark of the
        // list (and a toggle there removes it rather than adding a second).
        for (int n = (theirs - base) - std::max(0, mine - base); n > 0; --n) {
          FList.push_back(b);
          TreeItem item = kTreeNone;
          if (tree_ && VisualLocateBookmark(tree_->Root(), Count() - 1, &item))
            SetOverlay(item, FMarkOverlay);
        }
      }
  }
  if (!SaveToFileXml() && saveFailed) saveFailed("Error saving file " + FFileName + ".");
}

bool TBookmarksData::LoadFromFileXml(const std::string &fileName) {
  (void)DeleteListView();
  const bool own = fileName.empty() || fileName == FFileName;
  bool any = false;
  const std::string path = own ? FFileName : fileName;
  const bool read = ReadBookmarksFile(path, &FList, &any);
  if (own) {
    FOnDisk = FList;
    // A file that is there but cannot be read (a write cut short, an edit
    // gone wrong) is moved aside: the first change of this run would write
    // the empty list over the bookmarks it may still hold.
    FDamagedFileMessage.clear();
    std::error_code ec;
    if (!read && !path.empty() && std::filesystem::is_regular_file(path, ec)) {
      const std::string kept = path + ".bad";
      std::filesystem::rename(path, kept, ec);
      FDamagedFileMessage = "The bookmarks file " + path + " could not be read" +
                            (ec ? std::string(".") : "; it is kept as " + kept + ".");
    }
  }
  return read && any;
}

bool ReadOldBookmarkValue(const std::string &line, const std::string &key, size_t *from, std::string *value) {
  value->clear();
  const size_t at = line.find(key, *from);
  if (at == std::string::npos) return false;
  const size_t equals = line.find('=', at + key.size());
  if (equals == std::string::npos) return false;
  const size_t open = line.find('"', equals + 1);
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  *value = line.substr(open + 1, close - open - 1);
  *from = close + 1;
  return true;
}

bool TBookmarksData::LoadFromFile_OldV12(const std::string &fileName) {
  std::ifstream in(fileName.empty() ? FFileName : fileName, std::ios::binary);
  if (!in) return false;
  for (std::string raw; std::getline(in, raw);) {
    // The older version wrote its names in the 8-bit code page of a Windows
    // machine: bytes that are not UTF-8 are read as Windows-1252, so that a
    // name such as "Syst\xe8me" keeps its letters in the new file.
    const std::string line = kx::TextForUtf8Page(raw);
    size_t from = 0;
    TBookmark b;
    if (ReadOldBookmarkValue(line, "BK_NAME", &from, &b.name) &&
        ReadOldBookmarkValue(line, "BK_MODULE", &from, &b.module) &&
        ReadOldBookmarkValue(line, "BK_OID", &from, &b.oid))
      FList.push_back(std::move(b));
  }
  return true;
}
