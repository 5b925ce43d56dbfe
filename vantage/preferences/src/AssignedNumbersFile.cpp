// Reading a table file's list through the streaming reader.
#include "AssignedNumbersFile.h"

#include <sys/stat.h>

#include <vector>

#include "platform/text.h"
#include "quill/QuillStream.h"
#include "quill/quill.h"

namespace assigned_numbers {
namespace {

// Follows the depth of the document: the root at 1, its children (the
// "general" and list elements) at 2, the list's items at 3 and whatever
// they hold below.
class TTableFileReader : public quill::CQuillStreamReader {
 public:
  TTableFileReader(const TTableFileShape &shape, const std::function<void(const TTableFileItem &)> &item)
      : shape_(shape),
        item_(item),
        rootName_(kx::Utf16ToUtf8(XmlRootName(shape.kind))),
        values_(shape.attributes.size()) {}

  // True when the root was the kind's and held "general" and a list with
  // at least one element.
  [[nodiscard]] bool Complete() const { return rootOk_ && generalSeen_ && listed_; }

  void StartElement(std::string_view name, const quill::CQuillStreamAttributes &attributes) override {
    ++depth_;
    if (depth_ == 1) {
      std::string version;
      rootOk_ = name == rootName_ && attributes.Get(u"version", &version) && version == shape_.version;
    } else if (!rootOk_) {
      return;
    } else if (depth_ == 2) {
      if (name == "general") {
        generalSeen_ = true;
      } else if (!listSeen_ && name == shape_.list) {
        listSeen_ = inList_ = true;
      }
    } else if (depth_ == 3 && inList_) {
      listed_ = inItem_ = true;
      itemName_ = name;
      for (size_t i = 0; i < values_.size(); ++i) {
        values_[i].clear();
        (void)attributes.Get(shape_.attributes[i], &values_[i]);
      }
      text_.clear();
    }
  }
  void EndElement() override {
    if (depth_ == 3 && inItem_) {
      inItem_ = false;
      item_(TTableFileItem{itemName_, values_, text_});
    } else if (depth_ == 2) {
      inList_ = false;
    }
    --depth_;
  }
  void Text(std::string_view text) override {
    if (inItem_ && shape_.withText) text_ += text;
  }

 private:
  const TTableFileShape &shape_;
  const std::function<void(const TTableFileItem &)> &item_;
  const std::string rootName_;
  int depth_ = 0;
  bool rootOk_ = false, generalSeen_ = false, listSeen_ = false, inList_ = false, listed_ = false,
       inItem_ = false;
  std::string itemName_, text_;
  std::vector<std::string> values_;
};

}  // namespace

bool ReadTableFile(const std::string &path, const TTableFileShape &shape,
                   const std::function<void(const TTableFileItem &)> &item) {
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<uintmax_t>(info.st_size) > QUILL_MAX_FILE_BYTES)
    return false;
  TTableFileReader reader(shape, item);
  return quill::QuillStreamFile(path, reader) && reader.Complete();
}

}  // namespace assigned_numbers
