// The MIB query's conditions: a chain of up to five elements naming a
// construct, an attribute (reaching through lists such as a table's
// indexes) and the value it must have; the query's filter container with
// its expression and module scope; and the ".aqx" filter file that keeps
// a whole query.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "atlasfilter/Filter.h"
#include "vault/vault.h"

namespace kx::docview {
class ArchiveReader;
class ArchiveWriter;
}  // namespace kx::docview

namespace atlas {

// Value kinds of attribute codes.
enum QueryValueKind { kValueNone = -1, kValueText = 0, kValueNumber = 1, kValueList = 2, kValueSet = 3 };

// The computed attribute "Type (scalar, columnar, ...)" and its values.
constexpr uint32_t AttrStructure = 0x80000004u;
constexpr uint32_t StructColumnar = 0x80000000u;
constexpr uint32_t StructScalar = 0x80000001u;
constexpr uint32_t StructTable = 0x80000002u;
constexpr uint32_t StructRow = 0x80000003u;

// Number operators.
enum QueryOperator { kOpEqual = 0, kOpLess = 1, kOpGreater = 2 };

int ValueKindOf(uint32_t code);
// Whether CODE is a value-set code; TEXT gets VALUE's name when it has one
// (and is emptied when it has none).
bool QueryValueName(uint32_t code, uint32_t value, std::string &text);
// The candidate values of a value-set code, in the dialog's order.
std::vector<uint32_t> QueryValueSet(uint32_t code);

// Text TEXT holds SEARCHED: exact substring with MATCHCASE, else both
// lowered; with WHOLEWORD only the first occurrence counts and must not
// touch letters or digits on either side.
bool TextMatches(const std::string &text, const std::string &searched, bool matchCase, bool wholeWord);

// A text item of ELEMENT (when given) or NODE, read whole.
int ReadElementText(hVltNode node, hVltList element, uint32_t code, std::string &text);
// The first element of list CODE of ELEMENT (when given) or NODE.
int ReadElementList(hVltNode node, hVltList element, uint32_t code, hVltList &first);
// False for no names; else whether one of NAMES defines NODE's position.
bool IsNodeInModules(hVltNode node, const char *const *names, size_t count);
// The structure of NODE: StructColumnar, StructRow, StructTable or StructScalar.
uint32_t NodeStructure(hVltNode node);
// The results list's icon of NODE.
int NodeImageIndex(hVltNode node);

// EXPRESSION with every reference $OLDNAME that is not followed by a letter,
// digit or "_" written $NEWNAME: renaming Filter_1 to Size leaves
// $Filter_10 alone.
std::string RenameReferences(const std::string &expression, const std::string &oldName,
                             const std::string &newName);

// The number a Number condition compares, read from the typed TEXT as
// leading digits with an optional sign (0 when there are none). A negative
// number stands for 2^32 plus it; a number beyond the 32-bit range is held
// at its end rather than wrapped, so "> 5000000000" finds nothing.
uint32_t QueryNumberValue(const std::string &text);

// One element of a condition's chain.
class CMibQueryFilterData {
 public:
  uint32_t attribute = 2;  // item code or AttrStructure
  int32_t valueKind = kValueText;
  int32_t itemType = 0;  // element 0 only: required construct, -1 any
  std::vector<uint32_t> values;
  int32_t op = kOpEqual;
  std::string text;
  int32_t matchCase = 0;
  int32_t wholeWord = 0;

  // Copies every field into TARGET (made first when CREATE); answers 1.
  int CopyTo(std::unique_ptr<CMibQueryFilterData> &target, bool create) const;
  void Write(kx::docview::ArchiveWriter &archive) const;
  void Read(kx::docview::ArchiveReader &archive, int fileVersion);
  bool operator==(const CMibQueryFilterData &) const = default;
};

class CMibQueryFilter : public CKXFilter {
 public:
  static constexpr int kElements = 5;
  // A new filter: five new elements.
  CMibQueryFilter();
  // A filter of the elements given (a file may give another count).
  explicit CMibQueryFilter(std::vector<std::unique_ptr<CMibQueryFilterData>> elements);

  int Evaluate(void *item, intptr_t valueA, intptr_t valueB) override;
  std::unique_ptr<CMibQueryFilter> Clone() const;

  int ElementCount() const { return static_cast<int>(elements_.size()); }
  // Null past the elements present.
  CMibQueryFilterData *Element(int index) const;

 private:
  int TestElement(int index, hVltNode node, hVltList element) const;
  int TestText(const CMibQueryFilterData &data, hVltNode node, hVltList element) const;
  int TestNumber(const CMibQueryFilterData &data, hVltNode node, hVltList element) const;
  int TestStructure(const CMibQueryFilterData &data, hVltNode node) const;
  int TestList(int index, hVltNode node, hVltList element) const;

  std::vector<std::unique_ptr<CMibQueryFilterData>> elements_;
};

// A filter file could not be read: "Error reading from file.".
class FilterFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CMibQueryFilterContainer : public CKXFilterContainer {
 public:
  enum Scope { kRegistered = 0, kCustom = 1 };
  ~CMibQueryFilterContainer() override = default;

  std::string expression;
  int32_t scope = kRegistered;
  std::vector<std::string> modules;  // registered names or "SmiFile:" + path

  // The whole query as a filter file.
  std::string SaveToBytes() const;
  // Reads a filter file's bytes into this (new) container: 1 after a valid
  // header and a complete read; 0 when the bytes are not a filter file
  // (128 bytes or fewer, another header); throws FilterFileError when the
  // file is damaged. VERSION gets the file's version byte.
  int LoadFromBytes(const std::string &bytes, int *version = nullptr);

  // The filters in adding order.
  std::vector<CMibQueryFilter *> Filters();
};

// Loads the filter file at PATH into a new container. On failure MESSAGE
// is "Invalid file type.", "Error reading from file." or the open failure,
// and nothing is answered; the caller keeps its query.
std::unique_ptr<CMibQueryFilterContainer> LoadFilterFile(const std::string &path, std::string &message);
// Writes the query to PATH; false and MESSAGE on failure.
bool SaveFilterFile(const CMibQueryFilterContainer &query, const std::string &path, std::string &message);

}  // namespace atlas
