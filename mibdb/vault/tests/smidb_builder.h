// Builds small compiled module databases for tests, with the compiler's
// record layouts: module header, string table, the records a test adds and
// the end record.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "smidb/smidb_format.h"

namespace vaulttest {

// Collects records and strings in memory and lays them out as a module file only when Bytes or
// Write is called. The methods that add a record store names either as text in the record or as an
// index from String, and append to one list whose order is kept in the file. Since Element takes
// no owner, list elements must be added right after the record they describe. The records are held
// by unique_ptr, so a builder can be moved but not copied.
class DbBuilder {
 public:
  explicit DbBuilder(std::string module, std::string rootOid = "None")
      : module_(std::move(module)), rootOid_(std::move(rootOid)) {
    // Gives the module name index 0. It reads the member because the parameter has been moved
    // from.
    String(module_);
  }

  // Index of a string-table entry (added on first use).
  uint32_t String(const std::string &text) {
    auto it = index_.find(text);
    if (it != index_.end()) return it->second;
    // The size before the push is the new entry's position: in TestMib "TEST-MIB" gets 0,
    // "SNMPv2-SMI" 1 and "SNMPv2-MIB" 2, and repeats return the same numbers.
    uint32_t index = static_cast<uint32_t>(strings_.size());
    strings_.push_back(text);
    index_[text] = index;
    return index;
  }

  // A record of KIND appended after those added before; fill it through the builder.
  smidb::RecordBuilder &Add(uint32_t kind) {
    records_.push_back(std::make_unique<smidb::RecordBuilder>(kind));
    // The record lives on the heap, so the reference stays valid when later records make the
    // vector grow.
    return *records_.back();
  }

  smidb::RecordBuilder &OidValue(const std::string &name, const std::vector<uint32_t> &oid,
                                 const std::string &definedBy = "") {
    auto &r = Add(smidb::kOidValue);
    r.SetText(smidb::oid_value::kName, std::string_view(name));
    r.SetOid(oid);
    // An empty definedBy means this module; naming another marks the node as imported.
    r.SetU32(smidb::oid_value::kModule, String(definedBy.empty() ? module_ : definedBy));
    r.SetU32(smidb::oid_value::kLine, 7);
    return r;
  }

  smidb::RecordBuilder &ObjectType(const std::string &name, const std::vector<uint32_t> &oid, uint32_t syntax,
                                   const std::string &syntaxName, uint32_t access = smidb::kAccessReadOnly,
                                   uint32_t marker = 0, const std::string &definedBy = "") {
    namespace o = smidb::object;
    auto &r = Add(smidb::kObjectType);
    r.SetText(o::kName, std::string_view(name));
    r.SetOid(oid);
    r.SetText(o::kDescription, std::string_view("The " + name + " object."));
    r.SetU32(o::kSyntax, syntax);
    r.SetU32(o::kAccess, access);
    r.SetU32(o::kStatus, smidb::kStatusCurrent);
    r.SetU32(o::kModule, String(definedBy.empty() ? module_ : definedBy));
    // Base and syntax name share one entry here, so a DisplayString column does not name OCTET
    // STRING; only its syntax code says so.
    r.SetU32(o::kBaseName, String(syntaxName));
    r.SetU32(o::kSyntaxName, String(syntaxName));
    r.SetU32(o::kTableMarker, marker);
    r.SetU32(o::kLine, 42);
    return r;
  }

  // The meaning of first, second and string depends on the kind: a range passes its bounds 1 and
  // 100, a sequence member its syntax code, the index of its type name and the index of its own
  // name.
  smidb::RecordBuilder &Element(uint32_t listCode, uint32_t kind, uint32_t first, uint32_t second,
                                uint32_t string, uint32_t flag = 0) {
    namespace le = smidb::list_element;
    auto &r = Add(smidb::kListElement);
    r.SetU32(le::kListCode, listCode);
    r.SetU32(le::kElementKind, kind);
    r.SetU32(le::kFirst, first);
    r.SetU32(le::kSecond, second);
    r.SetU32(le::kString, string);
    r.SetU32(le::kFlag, flag);
    r.SetU32(le::kLine, 42);
    return r;
  }

  smidb::RecordBuilder &Trap(const std::string &name, const std::string &enterprise, uint32_t number) {
    namespace t = smidb::trap_type;
    auto &r = Add(smidb::kTrapType);
    r.SetText(t::kName, std::string_view(name));
    r.SetU32(t::kEnterprise, String(enterprise));
    r.SetU32(t::kNumber, number);
    r.SetU32(t::kModule, String(module_));
    return r;
  }

  smidb::RecordBuilder &TextualConvention(const std::string &name, uint32_t syntax, const std::string &base,
                                          const std::string &hint) {
    namespace t = smidb::textual_convention;
    auto &r = Add(smidb::kTextualConvention);
    r.SetText(t::kName, std::string_view(name));
    r.SetText(t::kDisplayHint, std::string_view(hint));
    r.SetU32(t::kSyntax, syntax);
    r.SetU32(t::kStatus, smidb::kStatusCurrent);
    r.SetU32(t::kModule, String(module_));
    r.SetU32(t::kBaseName, String(base));
    r.SetU32(t::kSyntaxName, String(base));
    return r;
  }

  smidb::RecordBuilder &Sequence(const std::string &name) {
    auto &r = Add(smidb::kSequence);
    r.SetText(smidb::sequence::kName, std::string_view(name));
    return r;
  }

  void SetComments(std::string first, std::string last) {
    firstComment_ = std::move(first);
    lastComment_ = std::move(last);
  }
  void SetLastOid(std::string lastOid) { lastOid_ = std::move(lastOid); }

  std::vector<uint8_t> Bytes() {
    namespace mh = smidb::module_header;
    std::vector<std::vector<uint8_t>> parts;
    smidb::RecordBuilder header(smidb::kModuleHeader);
    header.SetU32(mh::kVersion, smidb::kFormatVersion);
    header.SetU32(mh::kCreated, 1700000000);
    header.SetText(mh::kBanner, std::string_view("SMI module database of " + module_ + "\n."));
    header.SetText(mh::kModuleName, std::string_view(module_));
    header.SetText(mh::kRootOid, std::string_view(rootOid_));
    header.SetU32(mh::kFill55, mh::kFill55Value);
    // A constant that is not computed from the records, so it stays the same whatever a test adds.
    header.SetU32(mh::kChecksum, 0x12345678);
    // An empty text leaves its field untouched rather than setting it to an empty string.
    if (!firstComment_.empty()) header.SetText(mh::kFirstComment, std::string_view(firstComment_));
    if (!lastComment_.empty()) header.SetText(mh::kLastComment, std::string_view(lastComment_));
    header.SetU32(mh::kMinusOne, 0xFFFFFFFF);
    if (!lastOid_.empty()) header.SetText(mh::kLastOid, std::string_view(lastOid_));
    header.SetU32(mh::kFillAA, mh::kFillAAValue);

    // Only pointers are collected; header, strings and end must live until the loop below has
    // finished them.
    std::vector<smidb::RecordBuilder *> order = {&header};
    std::vector<std::unique_ptr<smidb::RecordBuilder>> strings;
    for (size_t i = 0; i < strings_.size(); ++i) {
      strings.push_back(std::make_unique<smidb::RecordBuilder>(smidb::kString));
      strings.back()->SetU32(smidb::string_rec::kIndex, static_cast<uint32_t>(i));
      strings.back()->SetText(smidb::string_rec::kText, std::string_view(strings_[i]));
      order.push_back(strings.back().get());
    }
    for (auto &r : records_) order.push_back(r.get());
    smidb::RecordBuilder end(smidb::kEnd);
    order.push_back(&end);

    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < order.size(); ++i) {
      // Each record stores the file offset of the next one: with 100 bytes written and a record of
      // 40, next is 140. The end record gets 0. Size must therefore equal the length Finish
      // returns.
      uint64_t next = i + 1 < order.size() ? bytes.size() + order[i]->Size() : 0;
      const auto &b = order[i]->Finish(next);
      bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
  }

  std::string Write(const std::string &path) {
    std::vector<uint8_t> bytes = Bytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return path;
  }

 private:
  std::string module_;
  std::string rootOid_;
  std::string firstComment_, lastComment_, lastOid_;
  // An entry's position is its index in the file, so entries must not be removed or reordered.
  std::vector<std::string> strings_;
  std::map<std::string, uint32_t> index_;
  std::vector<std::unique_ptr<smidb::RecordBuilder>> records_;
};

}  // namespace vaulttest
