/*
 * Parses the text of a project file into an MvpProject in one pass over its lines. A bracketed
 * header sets the current section, and that section decides which handler reads the lines after
 * it, so the order of lines matters. Nothing here aborts the parse: a line that cannot be used
 * becomes a numbered warning in the project and parsing goes on. The helpers work on views into
 * the caller's text, and what is kept is copied into strings.
 */
#include "mvp_project.h"

#include <charconv>
#include <optional>

#include "problem_numbers.h"
#include "platform/base/ascii_case.h"

namespace compiler {
namespace {

// Longest line accepted, measured before trimming, so surrounding blanks and a trailing carriage
// return count too.
constexpr std::size_t kMaxLineBytes = 65536;

enum class Section {
  None,
  Options,
  Files,
  KeyIndex,
  FtIndex,
  Groups,
  DllMaps,
  Baggage,
  WarnIgnore,
  Unknown
};

// A carriage return is stripped only at the end, where files with CRLF line ends leave one after
// the split at the newline. The result is a view into the same text.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// The name must already be trimmed. Case does not matter, so "files" finds FILES; a name outside
// the table gives Unknown.
Section SectionNamed(std::string_view name) {
  struct Entry {
    std::string_view name;
    Section section;
  };
  static constexpr Entry kSections[] = {
      {"OPTIONS", Section::Options},   {"FILES", Section::Files},
      {"KEYINDEX", Section::KeyIndex}, {"FTINDEX", Section::FtIndex},
      {"GROUPS", Section::Groups},     {"DLLMAPS", Section::DllMaps},
      {"BAGGAGE", Section::Baggage},   {"WARNIGNORE", Section::WarnIgnore}};
  for (const Entry& entry : kSections) {
    if (base::EqualsIgnoringCase(entry.name, name)) return entry.section;
  }
  return Section::Unknown;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The second test demands that the whole text was used: "12x" stops at the x and is refused.
  // Empty text, a leading blank or plus sign and a value too large for int fail in from_chars
  // itself.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Both views point into the line that was split and are valid only as long as its text.
struct KeyValue {
  std::string_view key;
  std::string_view value;
};

// Splits at the first equals sign, so a value may hold more of them: "A = b=c" gives key "A" and
// value "b=c". Either side may be empty.
std::optional<KeyValue> SplitKeyValue(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyValue{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// `ID, "Name"`: the id before the first comma, the name between the quotes after it, where a
// doubled quote stands for one quotation mark in the name (the title build writes them so).
struct IdAndName {
  std::string id;
  std::string name;
};

// Expects trimmed text that starts with a quote. A doubled quote adds one mark and skips its
// partner, so "Say ""Hi""" yields Say "Hi". The first single quote ends the name, and only blanks
// may follow it.
std::optional<std::string> QuotedName(std::string_view text) {
  if (text.size() < 2 || text.front() != '"') return std::nullopt;
  std::string name;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      name += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      name += '"';
      ++i;
    } else {
      if (!Trim(text.substr(i + 1)).empty()) return std::nullopt;
      return name;
    }
  }
  return std::nullopt;  // no closing quote
}

std::optional<IdAndName> SplitIdAndName(std::string_view value) {
  // The first comma ends the id, so an id cannot contain one, while a quoted name can. The name
  // may be empty, the id may not.
  const std::size_t comma = value.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view id = Trim(value.substr(0, comma));
  if (id.empty()) return std::nullopt;
  std::optional<std::string> name = QuotedName(Trim(value.substr(comma + 1)));
  if (!name) return std::nullopt;
  return IdAndName{std::string(id), std::move(*name)};
}

// Holds the state carried from line to line: the current section and the project being filled.
// Parse moves the project out at the end, so an instance serves for one text only.
class Parser {
 public:
  MvpProject Parse(std::string_view text) {
    int line = 0;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      const std::string_view raw = text.substr(0, end);
      // The last line may lack a newline; the rest is then set empty, which ends the loop.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++line;
      if (raw.size() > kMaxLineBytes) {
        Note(line, problem::kMalformedLine, "line is too long; ignored");
        // The line number has already been advanced, so later warnings still point to the right
        // lines.
        continue;
      }
      Line(line, Trim(raw));
    }
    return std::move(project_);
  }

 private:
  void Note(int line, int number, std::string message) {
    project_.warnings.push_back({line, number, std::move(message)});
  }

  // Takes a trimmed line. Comments and headers are recognized before the section is consulted, so
  // in every section a line starting with ";" or "[" is never data.
  void Line(int line, std::string_view text) {
    if (text.empty() || text.front() == ';') return;
    if (text.front() == '[') {
      const std::size_t close = text.find(']');
      // For "[FILES]" the bracket is at 6, so 5 characters are taken. Without a closing bracket
      // the rest of the line is the name; text after a closing bracket is ignored.
      const std::string_view name =
          text.substr(1, close == std::string_view::npos ? text.npos : close - 1);
      section_ = SectionNamed(Trim(name));
      if (section_ == Section::Unknown) {
        Note(line, problem::kUnknownSection,
             "unknown section [" + std::string(name) + "]; its lines are ignored");
      }
      return;
    }
    switch (section_) {
      case Section::None:
        return Note(line, problem::kMalformedLine, "line outside any section; ignored");
      case Section::Unknown:
        // The header has already been warned about, so its lines are skipped without a warning
        // each.
        return;
      case Section::Options:
        return Option(line, text);
      case Section::Files:
        // The whole trimmed line is the entry, kept with its line number.
        project_.files.push_back({std::string(text), line});
        return;
      case Section::Baggage:
        project_.baggage.push_back({std::string(text), line});
        return;
      case Section::KeyIndex:
        return KeyIndex(line, text);
      case Section::FtIndex:
        return DataType(line, text);
      case Section::Groups:
        return Group(line, text);
      case Section::DllMaps:
        return DllMap(line, text);
      case Section::WarnIgnore:
        return WarnIgnore(line, text);
    }
  }

  // When a key is repeated, the later line replaces the earlier value.
  void Option(int line, std::string_view text) {
    const auto kv = SplitKeyValue(text);
    if (!kv) return Note(line, problem::kMalformedLine, "expected KEY=value in [OPTIONS]");
    const std::string value(kv->value);
    if (base::EqualsIgnoringCase(kv->key, "ROOT")) {
      project_.root = value.empty() ? "." : value;
    } else if (base::EqualsIgnoringCase(kv->key, "Title")) {
      project_.title = value;
    } else if (base::EqualsIgnoringCase(kv->key, "CONTENTS")) {
      project_.contents = value;
    } else if (base::EqualsIgnoringCase(kv->key, "WARNING")) {
      const auto level = ParseInt(kv->value);
      if (!level || *level < 0 || *level > 4) {
        // A refused level leaves the previous one in force.
        return Note(line, problem::kMalformedLine, "WARNING takes a level from 0 to 4");
      }
      project_.warningLevel = *level;
    } else if (base::EqualsIgnoringCase(kv->key, "MAKE")) {
      project_.make = value;
    } else if (base::EqualsIgnoringCase(kv->key, "BATCH")) {
      // Any value other than TRUE, in any case, or 1 turns this off without a warning.
      project_.batch = base::EqualsIgnoringCase(kv->value, "TRUE") || kv->value == "1";
    } else {
      Note(line, problem::kUnknownKey,
           "unknown key " + std::string(kv->key) + " in [OPTIONS]; ignored");
    }
  }

  void KeyIndex(int line, std::string_view text) {
    const auto kv = SplitKeyValue(text);
    // A wrong key and a bad value get different warning numbers: the first is an unknown key, the
    // second a malformed line.
    if (!kv || !base::EqualsIgnoringCase(kv->key, "keyword")) {
      return Note(line, problem::kUnknownKey, "expected keyword=TAG, \"Name\" in [KEYINDEX]");
    }
    const auto entry = SplitIdAndName(kv->value);
    if (!entry)
      return Note(line, problem::kMalformedLine, "expected keyword=TAG, \"Name\" in [KEYINDEX]");
    project_.keyIndexes.push_back({entry->id, entry->name, line});
  }

  void Group(int line, std::string_view text) {
    const auto kv = SplitKeyValue(text);
    if (!kv || !base::EqualsIgnoringCase(kv->key, "group")) {
      return Note(line, problem::kUnknownKey, "expected group=ID, \"Name\" in [GROUPS]");
    }
    const auto entry = SplitIdAndName(kv->value);
    if (!entry)
      return Note(line, problem::kMalformedLine, "expected group=ID, \"Name\" in [GROUPS]");
    project_.groups.push_back({entry->id, entry->name, line});
  }

  void DataType(int line, std::string_view text) {
    const auto kv = SplitKeyValue(text);
    const std::string_view key = kv ? kv->key : std::string_view();
    // Six characters are the five of "dtype" and at least one for the number.
    if (!kv || key.size() < 6 || !base::EqualsIgnoringCase(key.substr(0, 5), "dtype")) {
      return Note(line, problem::kUnknownKey, "expected dtypeN=MODULE!Function in [FTINDEX]");
    }
    const auto dtype = ParseInt(key.substr(5));
    if (!dtype || *dtype < 0 || *dtype > 255) {
      return Note(line, problem::kMalformedLine, "data type numbers run from 0 to 255");
    }
    // Text from the first semicolon on is a comment: "MVBRKR!FBreakWords ; words" keeps
    // "MVBRKR!FBreakWords". Without a semicolon the whole value is taken.
    const std::string_view function = Trim(kv->value.substr(0, kv->value.find(';')));
    project_.dataTypes.push_back({static_cast<std::uint32_t>(*dtype), std::string(function), line});
  }

  void DllMap(int line, std::string_view text) {
    const auto kv = SplitKeyValue(text);
    if (!kv || kv->key.empty())
      return Note(line, problem::kMalformedLine, "expected NAME = values in [DLLMAPS]");
    project_.dllMaps.push_back({std::string(kv->key), std::string(kv->value)});
  }

  void WarnIgnore(int line, std::string_view text) {
    // One number per line: "12 13" is refused as a whole.
    const auto number = ParseInt(text);
    if (!number)
      return Note(line, problem::kMalformedLine, "expected a warning number in [WARNIGNORE]");
    project_.ignoredWarnings.push_back(*number);
  }

  MvpProject project_;
  Section section_ = Section::None;
};

}  // namespace

// A fresh parser for each call, so no section or project state carries over between texts.
MvpProject ParseMvp(std::string_view text) { return Parser().Parse(text); }

}  // namespace compiler
