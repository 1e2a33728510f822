/*
 * Renders a jsoncpp value tree as the styled text. StyledLayoutText runs one StyledLayout, which
 * walks the tree recursively and appends to one output string, with an indent string that grows by
 * three spaces per open container. Each writer asks StartLine, which looks at the last character
 * written, whether to open a new line, so no writer adds line ends by itself.
 */
#include "profiles/json_styled.h"

#include <json/writer.h>

#include <cstdio>
#include <vector>

namespace talmi {
namespace {

constexpr const char* kIndentUnit = "   ";
constexpr size_t kIndentWidth = 3;
// Width beyond which an array of plain values is spread over lines.
constexpr size_t kRightMargin = 74;

std::string Quoted(const char* begin, const char* end) {
  std::string out;
  out.reserve(static_cast<size_t>(end - begin) + 2);
  out += '"';
  for (const char* p = begin; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\u%04x", c);
          out += hex;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string QuotedString(const Json::Value& v) {
  const char* begin = nullptr;
  const char* end = nullptr;
  // A value that holds no string is written as "".
  if (!v.getString(&begin, &end)) return "\"\"";
  return Quoted(begin, end);
}

std::string ScalarText(const Json::Value& v) {
  switch (v.type()) {
    case Json::intValue: return Json::valueToString(v.asLargestInt());
    case Json::uintValue: return Json::valueToString(v.asLargestUInt());
    case Json::realValue: return Json::valueToString(v.asDouble());
    case Json::stringValue: return QuotedString(v);
    case Json::booleanValue: return Json::valueToString(v.asBool());
    default: return "null";
  }
}

bool IsFilledContainer(const Json::Value& v) {
  return (v.isArray() || v.isObject()) && !v.empty();
}

class StyledLayout {
 public:
  std::string Write(const Json::Value& root) {
    WriteValue(root);
    out_ += '\n';
    // out_ is moved out, so a StyledLayout serves only one Write.
    return std::move(out_);
  }

 private:
  void WriteValue(const Json::Value& v) {
    if (v.isObject()) return WriteObject(v);
    if (v.isArray()) return WriteArray(v);
    out_ += ScalarText(v);
  }

  void WriteObject(const Json::Value& v) {
    const Json::Value::Members names = v.getMemberNames();
    if (names.empty()) {
      out_ += "{}";
      return;
    }
    // Through StartLine the brace stays on the line of a pending " : " or an array element's fresh
    // indent; otherwise it starts a new line at the current indent.
    WriteOnLine("{");
    indent_ += kIndentUnit;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& name = names[i];
      WriteOnLine(Quoted(name.data(), name.data() + name.size()));
      out_ += " : ";
      WriteValue(v[name]);
      if (i + 1 < names.size()) out_ += ',';
    }
    indent_.resize(indent_.size() - kIndentWidth);
    WriteOnLine("}");
  }

  void WriteArray(const Json::Value& v) {
    if (v.empty()) {
      out_ += "[]";
      return;
    }
    std::vector<std::string> items;
    if (FitsOnOneLine(v, items)) {
      out_ += "[ ";
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out_ += ", ";
        out_ += items[i];
      }
      out_ += " ]";
      return;
    }
    WriteOnLine("[");
    indent_ += kIndentUnit;
    for (Json::ArrayIndex i = 0; i < v.size(); ++i) {
      // items is empty when the check failed on size or on a filled element, and each element is
      // then written afresh; after a failure on length alone, items already holds each element's
      // text.
      if (items.empty()) {
        StartLine();
        WriteValue(v[i]);
      } else {
        WriteOnLine(items[i]);
      }
      if (i + 1 < v.size()) out_ += ',';
    }
    indent_.resize(indent_.size() - kIndentWidth);
    WriteOnLine("]");
  }

  // Plain elements whose one-line form fits the margin; items then holds
  // each element's text. With a filled container among the elements items
  // stays empty.
  static bool FitsOnOneLine(const Json::Value& v, std::vector<std::string>& items) {
    const Json::ArrayIndex size = v.size();
    // Even one-character elements need 3n + 2 columns, so at n = 25 (77 columns) no text is built.
    if (size * 3 >= kRightMargin) return false;
    for (const Json::Value& e : v) {
      if (IsFilledContainer(e)) return false;
    }
    // The brackets and their inner spaces take 4 columns and each separator takes 2, so [ 1, 2, 3
    // ] is 4 + 2 x 2 + 3 = 11 columns. Only the array's own text counts, not the indent or member
    // name before it.
    size_t length = 4 + (size - 1) * 2;
    items.reserve(size);
    for (const Json::Value& e : v) {
      items.push_back(e.isArray() ? "[]" : e.isObject() ? "{}" : ScalarText(e));
      length += items.back().size();
    }
    return length < kRightMargin;
  }

  // A new line at the current depth, unless the text already ends in the
  // space after a member name (a container then opens on that line).
  void StartLine() {
    if (!out_.empty()) {
      const char last = out_.back();
      // A trailing space is either the " : " after a member name or an element's fresh indent, so
      // the value goes on that line.
      if (last == ' ') return;
      if (last != '\n') out_ += '\n';
    }
    out_ += indent_;
  }

  void WriteOnLine(const std::string& text) {
    StartLine();
    out_ += text;
  }

  std::string out_;
  std::string indent_;
};

}  // namespace

std::string StyledLayoutText(const Json::Value& value) { return StyledLayout().Write(value); }

}  // namespace talmi
