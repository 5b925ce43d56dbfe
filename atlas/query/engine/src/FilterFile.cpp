// The ".aqx" filter file: a 128-byte header, then the query in the
// framework archive's encoding (little-endian integers, length-prefixed
// strings, class tags before element objects).
#include <cstring>
#include <fstream>
#include <iterator>

#include "atlasquery/QueryFilter.h"
#include "platform/text.h"

namespace atlas {

namespace {

constexpr char kHeader[] = "Atlas Filter File";
constexpr size_t kHeaderText = 17;
constexpr size_t kHeaderSize = 128;
constexpr uint8_t kFileVersion = 2;
constexpr char kClassName[] = "CMibQueryFilterData";
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassReference = 0x8001;
// The fewest bytes an element object takes: its tag, five int32 fields, an
// empty text and a value count.
constexpr size_t kMinElementBytes = 2 + 5 * 4 + 1 + 4;

const char *const kReadError = "Error reading from file.";

}  // namespace

class CArchiveWriter {
 public:
  void Bytes(const void *data, size_t size) { out_.append(static_cast<const char *>(data), size); }
  void U8(uint8_t v) { Bytes(&v, 1); }
  void U16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Bytes(b, 2);
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void String(const std::string &text) {
    size_t n = text.size();
    if (n < 0xFF) {
      U8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
      U8(0xFF);
      U16(static_cast<uint16_t>(n));
    } else {
      U8(0xFF);
      U16(0xFFFF);
      U32(static_cast<uint32_t>(n));
    }
    Bytes(text.data(), n);
  }
  void Count(uint64_t n) {
    if (n < 0xFFFF) {
      U16(static_cast<uint16_t>(n));
    } else {
      U16(0xFFFF);
      U32(static_cast<uint32_t>(n));
    }
  }
  // The class tag before an element object: the class in full the first time.
  void ElementTag() {
    if (classWritten_) {
      U16(kClassReference);
      return;
    }
    U16(kNewClassTag);
    U16(1);
    U16(static_cast<uint16_t>(std::strlen(kClassName)));
    Bytes(kClassName, std::strlen(kClassName));
    classWritten_ = true;
  }
  std::string &Out() { return out_; }

 private:
  std::string out_;
  bool classWritten_ = false;
};

class CArchiveReader {
 public:
  CArchiveReader(const std::string &bytes, size_t position) : bytes_(bytes), position_(position) {}
  size_t Left() const { return bytes_.size() - position_; }
  void Need(uint64_t size) const {
    if (size > Left()) throw FilterFileError(kReadError);
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(bytes_[position_++]);
  }
  uint16_t U16() {
    uint16_t low = U8();
    return static_cast<uint16_t>(low | (U8() << 8));
  }
  uint32_t U32() {
    uint32_t low = U16();
    return low | (static_cast<uint32_t>(U16()) << 16);
  }
  uint64_t U64() {
    uint64_t low = U32();
    return low | (static_cast<uint64_t>(U32()) << 32);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  std::string Take(uint64_t size) {
    Need(size);
    std::string text = bytes_.substr(position_, static_cast<size_t>(size));
    position_ += static_cast<size_t>(size);
    return text;
  }
  uint64_t Length() {
    uint8_t first = U8();
    if (first < 0xFF) return first;
    uint16_t second = U16();
    if (second < 0xFFFE) return second;
    if (second == 0xFFFE) return kWide;
    return U32();
  }
  std::string String() {
    uint64_t length = Length();
    if (length != kWide) return Take(length);
    // A UTF-16 string: the length again, in units, then the units.
    uint64_t units = Length();
    if (units == kWide) throw FilterFileError(kReadError);
    Need(units * 2);
    std::u16string text;
    text.reserve(units);
    for (uint64_t i = 0; i < units; ++i) text += static_cast<char16_t>(U16());
    return kx::Utf16ToUtf8(text);
  }
  uint64_t Count() {
    uint64_t n = U16();
    if (n != 0xFFFF) return n;
    n = U32();
    if (n != 0xFFFFFFFFu) return n;
    return U64();
  }
  // A count read from the file, checked against the bytes left when each
  // item takes at least MINBYTES.
  uint64_t Checked(uint64_t n, size_t minBytes) const {
    if (n > Left() / minBytes) throw FilterFileError(kReadError);
    return n;
  }
  void ElementTag() {
    uint16_t tag = U16();
    if (tag == kNewClassTag && !classRead_) {
      U16();  // schema
      uint16_t length = U16();
      if (Take(length) != kClassName) throw FilterFileError(kReadError);
      classRead_ = true;
      return;
    }
    if (tag == kClassReference && classRead_) return;
    throw FilterFileError(kReadError);
  }

 private:
  static constexpr uint64_t kWide = ~0ull;
  const std::string &bytes_;
  size_t position_;
  bool classRead_ = false;
};

void CMibQueryFilterData::Write(CArchiveWriter &archive) const {
  archive.ElementTag();
  archive.U32(attribute);
  archive.I32(valueKind);
  archive.I32(itemType);
  archive.I32(matchCase);
  archive.I32(wholeWord);
  archive.String(text);
  archive.I32(static_cast<int32_t>(values.size()));
  for (uint32_t value : values) archive.U32(value);
  archive.I32(op);
}

void CMibQueryFilterData::Read(CArchiveReader &archive, int fileVersion) {
  archive.ElementTag();
  attribute = archive.U32();
  valueKind = archive.I32();
  itemType = archive.I32();
  matchCase = archive.I32();
  wholeWord = archive.I32();
  text = archive.String();
  uint64_t count = archive.Checked(archive.U32(), 4);
  values.clear();
  values.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) values.push_back(archive.U32());
  op = fileVersion >= 2 ? archive.I32() : kOpEqual;
}

std::string CMibQueryFilterContainer::SaveToBytes() const {
  auto *self = const_cast<CMibQueryFilterContainer *>(this);
  CArchiveWriter archive;
  std::string header(kHeaderSize, '\0');
  std::memcpy(header.data(), kHeader, kHeaderText);
  header[kHeaderText] = static_cast<char>(kFileVersion);
  archive.Out() = header;
  archive.String(expression);
  archive.I32(scope);
  archive.Count(modules.size());
  for (const std::string &module : modules) archive.String(module);
  std::vector<CMibQueryFilter *> filters = self->Filters();
  archive.I32(static_cast<int32_t>(filters.size()));
  for (CMibQueryFilter *filter : filters) {
    archive.String(filter->GetName() ? filter->GetName() : "");
    archive.I32(filter->ElementCount());
    for (int i = 0; i < filter->ElementCount(); ++i) filter->Element(i)->Write(archive);
  }
  return archive.Out();
}

int CMibQueryFilterContainer::LoadFromBytes(const std::string &bytes, int *version) {
  if (bytes.size() <= kHeaderSize || bytes.compare(0, kHeaderText, kHeader) != 0) return 0;
  int fileVersion = static_cast<uint8_t>(bytes[kHeaderText]);
  if (version) *version = fileVersion;
  CArchiveReader archive(bytes, kHeaderSize);
  expression = archive.String();
  scope = archive.I32();
  uint64_t moduleCount = archive.Checked(archive.Count(), 1);
  modules.clear();
  for (uint64_t i = 0; i < moduleCount; ++i) modules.push_back(archive.String());
  int32_t filterCount = archive.I32();
  if (filterCount < 0) throw FilterFileError(kReadError);
  archive.Checked(static_cast<uint64_t>(filterCount), 1 + 4);
  for (int32_t f = 0; f < filterCount; ++f) {
    std::string name = archive.String();
    int32_t count = archive.I32();
    if (count < 0) throw FilterFileError(kReadError);
    archive.Checked(static_cast<uint64_t>(count), kMinElementBytes);
    std::vector<std::unique_ptr<CMibQueryFilterData>> elements;
    for (int32_t i = 0; i < count; ++i) {
      auto element = std::make_unique<CMibQueryFilterData>();
      element->Read(archive, fileVersion);
      elements.push_back(std::move(element));
    }
    auto *filter = new CMibQueryFilter(std::move(elements));
    filter->SetName(name.c_str());
    // A name the container refuses drops the filter.
    if (!AddFilter(filter)) delete filter;
  }
  return 1;
}

std::unique_ptr<CMibQueryFilterContainer> LoadFilterFile(const std::string &path, std::string &message) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    message = "Error opening file for reading.";
    return nullptr;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    message = kReadError;
    return nullptr;
  }
  auto query = std::make_unique<CMibQueryFilterContainer>();
  try {
    if (!query->LoadFromBytes(bytes)) {
      message = "Invalid file type.";
      return nullptr;
    }
  } catch (const FilterFileError &error) {
    message = error.what();
    return nullptr;
  }
  return query;
}

bool SaveFilterFile(const CMibQueryFilterContainer &query, const std::string &path, std::string &message) {
  std::string bytes = query.SaveToBytes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    message = "Error opening file for writing.";
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    message = "Error writing to the file.";
    return false;
  }
  return true;
}

}  // namespace atlas
