/*
 * Splits a project text into physical lines, builds an index of the key lines beside them, answers
 * lookups through that index and edits by rewriting or inserting single lines. Writing joins the
 * lines alone, so what the index leaves out, such as blank lines and later sections, still comes
 * back. Both kinds of edit check key and value first and share one insertion step, which keeps the
 * index and the end of the main section in step with the lines.
 */
#include "vbp_project.h"

#include <algorithm>

#include "file_io.h"
#include "text_util.h"
#include "platform/base/ascii_case.h"

namespace forms {


namespace {

// Cut from the line at each lookup, so the index holds no copy that could go stale. The first "="
// separates: "A=b=c" gives "b=c". The view is valid only while the line is unchanged.
std::string_view ValueOfLine(const Line& line) {
  std::string_view text = line.text;
  return text.substr(text.find('=') + 1);
}

bool IsSectionLine(std::string_view trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

}  // namespace

Result<VbpProject> VbpProject::Parse(std::string_view bytes) {
  Result<std::vector<Line>> lines = SplitLines(bytes);
  if (!lines) return lines.error();
  VbpProject project;
  project.lines_ = std::move(lines.value());
  project.mainSectionEnd_ = project.lines_.size();
  for (std::size_t i = 0; i < project.lines_.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    std::string_view text = project.lines_[i].text;
    // SplitLines leaves a CR without LF in the text, so such a line is refused here too.
    if (detail::HasControlCharacter(text)) return Error{"unexpected control character", number};
    std::string_view trimmed = detail::Trim(text);
    if (trimmed.empty()) continue;
    if (IsSectionLine(trimmed)) {
      // Leaving the loop here keeps later lines out of both the checks and the index.
      project.mainSectionEnd_ = i;
      break;
    }
    std::size_t equals = text.find('=');
    // Blanks around the key are dropped from the index only; the line keeps them.
    std::string_view key =
        detail::Trim(text.substr(0, equals == std::string_view::npos ? text.size() : equals));
    if (equals == std::string_view::npos || !detail::IsIdentifier(key)) {
      return Error{"expected Key=Value", number};
    }
    // Entries are added in rising line order, which the binary search in InsertLine relies on.
    project.entries_.push_back({i, std::string(key)});
  }
  return project;
}

Result<VbpProject> VbpProject::Load(const std::filesystem::path& path) {
  Result<std::string> bytes = detail::ReadTextFile(path);
  if (!bytes) return bytes.error();
  Result<VbpProject> project = Parse(bytes.value());
  // Parse does not know the path, so it is added to the error here.
  if (!project) return Error{project.error().message, project.error().line, path.string()};
  return project;
}

std::string VbpProject::Write() const { return JoinLines(lines_); }

Status VbpProject::Save(const std::filesystem::path& path) const {
  return detail::ReplaceFile(path, Write());
}

std::optional<std::string> VbpProject::Value(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (base::EqualsIgnoringCase(entry.key, key)) return std::string(ValueOfLine(lines_[entry.line]));
  }
  return std::nullopt;
}

std::vector<std::string> VbpProject::Values(std::string_view key) const {
  std::vector<std::string> values;
  for (const Entry& entry : entries_) {
    if (base::EqualsIgnoringCase(entry.key, key)) values.emplace_back(ValueOfLine(lines_[entry.line]));
  }
  return values;
}

Status VbpProject::CheckKeyAndValue(std::string_view key, std::string_view value) const {
  if (!detail::IsIdentifier(key)) return Error{"\"" + std::string(key) + "\" is not a key"};
  if (detail::HasControlCharacter(value)) {
    return Error{"the value for " + std::string(key) +
                 " holds a line break or another control character"};
  }
  // The 1 is for the "=". The limit is the one SplitLines applies, so the new line is not too long
  // to be read back.
  if (key.size() + value.size() + 1 > kMaxLineBytes) {
    return Error{"the value for " + std::string(key) + " is too long for one line"};
  }
  return {};
}

Status VbpProject::SetValue(std::string_view key, std::string_view value) {
  Status valid = CheckKeyAndValue(key, value);
  if (!valid) return valid;
  for (const Entry& entry : entries_) {
    if (!base::EqualsIgnoringCase(entry.key, key)) continue;
    // The index keeps the old spelling of the key, which still matches because lookups ignore
    // case.
    lines_[entry.line].text = std::string(key) + "=" + std::string(value);
    return {};
  }
  // Going right after the last key line leaves blank lines before a "[Section]" line below the new
  // one.
  InsertLine(entries_.empty() ? mainSectionEnd_ : entries_.back().line + 1, key, value);
  return {};
}

Status VbpProject::AddValue(std::string_view key, std::string_view value) {
  Status valid = CheckKeyAndValue(key, value);
  if (!valid) return valid;
  std::size_t at = entries_.empty() ? mainSectionEnd_ : entries_.back().line + 1;
  for (const Entry& entry : entries_) {
    // No early exit, so the last line with this key decides.
    if (base::EqualsIgnoringCase(entry.key, key)) at = entry.line + 1;
  }
  InsertLine(at, key, value);
  return {};
}

void VbpProject::InsertLine(std::size_t at, std::string_view key, std::string_view value) {
  Line line{std::string(key) + "=" + std::string(value), DominantLineEnd(lines_)};
  if (at > 0 && lines_[at - 1].end.empty()) {
    // The text had no final line end: the line before gets one, the new last line none.
    lines_[at - 1].end = line.end;
    line.end.clear();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  for (Entry& entry : entries_) {
    if (entry.line >= at) ++entry.line;
  }
  // Equality counts: a line put exactly where the section line stood pushes that line down and
  // belongs to the main section.
  if (at <= mainSectionEnd_) ++mainSectionEnd_;
  auto position =
      std::lower_bound(entries_.begin(), entries_.end(), at,
                       [](const Entry& entry, std::size_t l) { return entry.line < l; });
  entries_.insert(position, Entry{at, std::string(key)});
}

std::string VbpProject::Unquoted(std::string_view value) {
  // The size test keeps a value of one single quote from counting as both opening and closing
  // quote.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return std::string(value.substr(1, value.size() - 2));
  }
  return std::string(value);
}

std::string VbpProject::FileOfEntry(std::string_view value) {
  std::size_t separator = value.rfind(';');
  if (separator == std::string_view::npos) return std::string(detail::Trim(value));
  return std::string(detail::Trim(value.substr(separator + 1)));
}

}  // namespace forms
