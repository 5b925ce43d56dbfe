// The ".aqx" filter file: a 128-byte header, then the query in the
// framework archive's encoding (little-endian integers, length-prefixed
// strings, class tags before element objects).
#include <cstring>
#include <fstream>
#include <iterator>

#include "atlasquery/QueryFilter.h"
#include "atlasquery/QueryRun.h"
#include "kxdocview/Archive.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"

namespace atlas {

namespace {

constexpr char kHeader[] = "Atlas Filter File";
constexpr size_t kHeaderText = 17;
constexpr size_t kHeaderSize = 128;
constexpr uint8_t kFileVersion = 2;
constexpr char kClassName[] = "CMibQueryFilterData";
// The largest filter file read: far above the many thousands of filters a
// query holds.
constexpr size_t kMaxFilterFileBytes = size_t{64} << 20;
// The fewest bytes an element object takes: its tag, five int32 fields, an
// empty text and a value count.
constexpr size_t kMinElementBytes = 2 + 5 * 4 + 1 + 4;

const char *const kReadError = "Error reading from file.";
constexpr uint16_t kClassSchema = 1;

}  // namespace

void CMibQueryFilterData::Write(kx::docview::ArchiveWriter &archive) const {
  archive.ClassTag(kClassName, kClassSchema);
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

void CMibQueryFilterData::Read(kx::docview::ArchiveReader &archive, int fileVersion) {
  if (archive.ClassTag() != kClassName) throw FilterFileError(kReadError);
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
  std::string header(kHeaderSize, '\0');
  std::memcpy(header.data(), kHeader, kHeaderText);
  header[kHeaderText] = static_cast<char>(kFileVersion);
  kx::docview::ArchiveWriter archive(std::move(header));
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
  return archive.Take();
}

int CMibQueryFilterContainer::LoadFromBytes(const std::string &bytes, int *version) {
  if (bytes.size() <= kHeaderSize || bytes.compare(0, kHeaderText, kHeader) != 0) return 0;
  int fileVersion = static_cast<uint8_t>(bytes[kHeaderText]);
  if (version) *version = fileVersion;
  try {
    kx::docview::ArchiveReader archive(bytes, kHeaderSize);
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
  } catch (const kx::docview::ArchiveError &) {
    throw FilterFileError(kReadError);
  }
  return 1;
}

std::unique_ptr<CMibQueryFilterContainer> LoadFilterFile(const std::string &path, std::string &message) {
  // Only a regular file is read, and at most kMaxFilterFileBytes of it: a
  // named pipe would hold the open until someone writes to it, and a device
  // such as /dev/zero would never end.
  std::string bytes;
  if (!kx::ReadRegularFile(path, kMaxFilterFileBytes, bytes)) {
    const DWORD error = GetLastError();
    message = error == ERROR_FILE_TOO_LARGE || error == ERROR_READ_FAULT ? kReadError
                                                                         : "Error opening file for reading.";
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
  return WriteQueryFile(path, query.SaveToBytes(), message);
}

}  // namespace atlas
