// The document file's XML text, written without the XML library.
#include "XmlOut.h"

#include <algorithm>

namespace forge::xmlout {

namespace {

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

// The names the document file uses: letters, digits and "_.-:", starting
// with a letter, "_" or ":".
bool IsName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin() + 1, name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
  });
}

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr char32_t kKeptByteBase = 0xE000;

// The code point of the well-formed UTF-8 sequence at text[i] and its
// length; 0 for none (a stray byte, an overlong form, a surrogate).
size_t Utf8Sequence(std::string_view text, size_t i, char32_t *point) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = b(i);
  size_t length = 0;
  char32_t c = 0, least = 0;
  if (lead < 0x80) {
    *point = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *point = c;
  return length;
}

void AppendUtf8(std::string &out, char32_t c) {
  // Only the kept-byte range is written here: three bytes each.
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

bool IsKeptByte(char32_t c) {
  return c >= kKeptByteBase && c <= kKeptByteBase + 0xFF;
}

}  // namespace

std::string KeepBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = Utf8Sequence(text, i, &c);
    const bool carried = length > 0 && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') && c != 0xFFFE &&
                         c != 0xFFFF && !IsKeptByte(c);
    if (carried) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    const size_t bytes = length > 0 ? length : 1;
    for (size_t k = 0; k < bytes; ++k)
      AppendUtf8(out, kKeptByteBase + static_cast<unsigned char>(text[i + k]));
    i += bytes;
  }
  return out;
}

std::string RestoreBytes(std::string_view text) {
  if (text.find('\xEE') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const size_t length = Utf8Sequence(text, i, &c);
    if (length == 3 && IsKeptByte(c)) {
      out += static_cast<char>(c - kKeptByteBase);
      i += 3;
      continue;
    }
    const size_t bytes = length > 0 ? length : 1;
    out.append(text, i, bytes);
    i += bytes;
  }
  return out;
}

Document::Document(std::string_view rootName) {
  if (!IsName(rootName)) return;
  root_ = &elements_.emplace_back();
  root_->name_ = rootName;
}

Element *Document::AddElement(Element *parent, std::string_view name) {
  if (parent == nullptr || !IsName(name)) return nullptr;
  Element *child = &elements_.emplace_back();
  child->name_ = name;
  parent->children_.push_back(child);
  return child;
}

bool Document::SetAttribute(Element *element, std::string_view name, std::string_view value) {
  if (element == nullptr || !IsName(name)) return false;
  for (auto &attribute : element->attributes_) {
    if (attribute.first == name) {
      attribute.second = value;
      return true;
    }
  }
  element->attributes_.emplace_back(name, value);
  return true;
}

bool Document::SetText(Element *element, std::string_view text) {
  if (element == nullptr) return false;
  element->children_.clear();
  element->hasText_ = true;
  element->text_ = text;
  return true;
}

// Writes one document. Pretty printing follows the XML library's rules:
//  - every start tag below the document element goes on a new line,
//    indented two spaces a level, with a blank line before each child of
//    the document element;
//  - an end tag goes on a new line, indented, only when a new line was
//    started since its start tag (the document element's with a blank
//    line before it), so an element holding only text stays on one line;
//  - a text that is only white space and holds a line break stands for the
//    next such new line: that line is not started again, and the spaces
//    after its last break count towards the next indent.
class Printer {
 public:
  Printer(bool pretty, std::string *out) : pretty_(pretty), out_(*out) {}

  void Write(const Element &root) {
    out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>";
    if (pretty_) out_ += '\n';
    WriteElement(root, 0);
    if (pretty_) out_ += '\n';
  }

 private:
  void NewLines(int count) {
    out_.append(static_cast<size_t>(count), '\n');
    lines_ += static_cast<size_t>(count);
  }

  void Indent(int level) {
    const size_t written = std::min(spacesWritten_ / 2, static_cast<size_t>(level));
    spacesWritten_ = 0;
    out_.append(2 * (static_cast<size_t>(level) - written), ' ');
  }

  // Appends text escaped for element content or an attribute value.
  void Escaped(std::string_view given, bool attribute) {
    const std::string kept = KeepBytes(given);
    std::string_view text = kept;
    // The kept text is well-formed UTF-8 of characters XML carries.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const char *escape = nullptr;
      switch (c) {
        case '&':
          escape = "&amp;";
          break;
        case '<':
          escape = "&lt;";
          break;
        case '>':
          escape = attribute ? nullptr : "&gt;";
          break;
        case '"':
          escape = attribute ? "&quot;" : nullptr;
          break;
        case '\r':
          escape = "&#xD;";
          break;
        case '\t':
          escape = attribute ? "&#x9;" : nullptr;
          break;
        case '\n':
          escape = attribute ? "&#xA;" : nullptr;
          break;
        default:
          break;
      }
      if (escape == nullptr) continue;
      out_.append(text, plain, i - plain);
      out_ += escape;
      plain = i + 1;
    }
    out_.append(text, plain, std::string_view::npos);
  }

  void WriteText(const std::string &text) {
    if (pretty_) {
      breakWritten_ = false;
      spacesWritten_ = 0;
      if (std::all_of(text.begin(), text.end(), IsXmlSpace)) {
        size_t at = text.rfind('\n');
        if (at == std::string::npos) at = text.rfind('\r');
        if (at != std::string::npos) {
          breakWritten_ = true;
          spacesWritten_ = text.size() - at;
        }
      }
    }
    Escaped(text, false);
  }

  void WriteElement(const Element &e, int level) {
    if (pretty_ && level > 0) {
      if (breakWritten_)
        breakWritten_ = false;
      else
        NewLines(level == 1 ? 2 : 1);
      Indent(level);
    }
    out_ += '<';
    out_ += e.name_;
    std::vector<const std::pair<std::string, std::string> *> attributes;
    attributes.reserve(e.attributes_.size());
    for (const auto &attribute : e.attributes_) attributes.push_back(&attribute);
    // Names are ASCII, whose byte order is the order of their UTF-16 units.
    std::sort(attributes.begin(), attributes.end(),
              [](const auto *a, const auto *b) { return a->first < b->first; });
    for (const auto *attribute : attributes) {
      out_ += ' ';
      out_ += attribute->first;
      out_ += "=\"";
      Escaped(attribute->second, true);
      out_ += '"';
    }
    if (!e.hasText_ && e.children_.empty()) {
      out_ += "/>";
      return;
    }
    out_ += '>';
    const size_t linesBefore = lines_;
    if (e.hasText_) WriteText(e.text_);
    for (const Element *child : e.children_) WriteElement(*child, level + 1);
    if (pretty_ && lines_ != linesBefore) {
      if (level == 0) NewLines(1);
      if (breakWritten_)
        breakWritten_ = false;
      else
        NewLines(1);
      Indent(level);
    }
    out_ += "</";
    out_ += e.name_;
    out_ += '>';
  }

  const bool pretty_;
  std::string &out_;
  size_t lines_ = 0;
  bool breakWritten_ = false;
  size_t spacesWritten_ = 0;
};

bool Document::Write(bool pretty, std::string *out) const {
  if (root_ == nullptr) return false;
  std::string text;
  Printer(pretty, &text).Write(*root_);
  *out = std::move(text);
  return true;
}

}  // namespace forge::xmlout
