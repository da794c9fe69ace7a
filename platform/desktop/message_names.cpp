// The text forms of answers, buttons and icons, and the message log's line format.
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "messages.h"
#include "platform/base/ascii_case.h"

namespace desktop {

namespace {

constexpr std::array<std::pair<Answer, const char*>, 7> kAnswerNames{{
    {Answer::Ok, "Ok"},
    {Answer::Cancel, "Cancel"},
    {Answer::Yes, "Yes"},
    {Answer::No, "No"},
    {Answer::Retry, "Retry"},
    {Answer::Abort, "Abort"},
    {Answer::Ignore, "Ignore"},
}};

constexpr std::array<std::pair<Buttons, const char*>, 6> kButtonsNames{{
    {Buttons::Ok, "Ok"},
    {Buttons::OkCancel, "OkCancel"},
    {Buttons::YesNo, "YesNo"},
    {Buttons::YesNoCancel, "YesNoCancel"},
    {Buttons::RetryCancel, "RetryCancel"},
    {Buttons::AbortRetryIgnore, "AbortRetryIgnore"},
}};

constexpr std::array<std::pair<Icon, const char*>, 5> kIconNames{{
    {Icon::None, "None"},
    {Icon::Information, "Information"},
    {Icon::Warning, "Warning"},
    {Icon::Critical, "Critical"},
    {Icon::Question, "Question"},
}};

// Searches the table from the front. A value without an entry gives "?", which is no name in these
// tables, so ParseIn would refuse it.
template <typename Table, typename T>
std::string NameIn(const Table& table, T value) {
  for (const auto& [entry, name] : table) {
    if (entry == value) return name;
  }
  return "?";
}

// Moves both ends inwards past whitespace; for blank text they meet and the result is empty. The
// casts matter because std::isspace is undefined for negative values, which a plain char can hold.
std::string Trimmed(const std::string& text) {
  std::size_t start = 0;
  std::size_t end = text.size();
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

// Compares the trimmed name without regard to letter case, so " yes " finds Yes. On a miss *value
// keeps what it held, so callers must test the result before using it.
template <typename Table, typename T>
bool ParseIn(const Table& table, const std::string& name, T* value) {
  const std::string wanted = Trimmed(name);
  for (const auto& [entry, entryName] : table) {
    if (base::EqualsIgnoringCase(wanted, entryName)) {
      *value = entry;
      return true;
    }
  }
  return false;
}

// Raw characters of caption and text that the log writes as a backslash and a letter.
constexpr std::array<std::pair<char, char>, 4> kEscapes{{
    {'\\', '\\'},
    {'\n', 'n'},
    {'\r', 'r'},
    {'\t', 't'},
}};

// A character listed in kEscapes becomes two, so a tab turns into a backslash and "t". Escaping
// the backslash as well keeps a literal backslash followed by "t" distinct from a tab when the
// line is read back.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                     [c](const auto& entry) { return entry.first == c; });
    if (escape == kEscapes.end()) {
      out.push_back(c);
    } else {
      out.push_back('\\');
      out.push_back(escape->second);
    }
  }
  return out;
}

// Undoes Escaped in one pass from left to right, so an escaped backslash is consumed as a pair and
// cannot begin another escape. Any pair Escaped would not write makes the whole field invalid.
std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Steps onto the letter after the backslash; a backslash that ends the text has none.
    if (++i == text.size()) return std::nullopt;
    const char letter = text[i];
    const auto escape = std::find_if(kEscapes.begin(), kEscapes.end(), [letter](const auto& entry) {
      return entry.second == letter;
    });
    if (escape == kEscapes.end()) return std::nullopt;
    out.push_back(escape->first);
  }
  return out;
}

// Keeps empty fields, so an empty caption still holds its place: two tabs in a row yield an empty
// string between them. A line without tabs comes back as a single field.
std::vector<std::string> SplitAtTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::string AnswerName(Answer answer) { return NameIn(kAnswerNames, answer); }
bool ParseAnswer(const std::string& name, Answer* answer) {
  return ParseIn(kAnswerNames, name, answer);
}
std::string ButtonsName(Buttons buttons) { return NameIn(kButtonsNames, buttons); }
std::string IconName(Icon icon) { return NameIn(kIconNames, icon); }

// The order carries meaning: callers take front() as the default answer, so no list may be empty,
// and FileAnswers accepts a scripted answer only when it is in the list.
std::vector<Answer> AnswersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return {Answer::Ok};
    case Buttons::OkCancel:
      return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo:
      return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
      return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
      return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
      return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  // Reached only by a value outside the enumeration; returning one answer keeps front() valid.
  return {Answer::Ok};
}

// The five tabs added here are the only raw ones in the line, because Escaped rewrites those of
// caption and text. ParseMessageLogLine relies on this when it expects six fields.
std::string MessageLogLine(const Message& message, Answer answer) {
  return "message\t" + Escaped(message.caption) + '\t' + Escaped(message.text) + '\t' +
         ButtonsName(message.buttons) + '\t' + IconName(message.icon) + '\t' + AnswerName(answer);
}

std::string BeepLogLine() { return "beep"; }

std::optional<LoggedEvent> ParseMessageLogLine(const std::string& line) {
  LoggedEvent event;
  if (line == BeepLogLine()) {
    event.beep = true;
    return event;
  }
  const std::vector<std::string> fields = SplitAtTabs(line);
  // Splitting has to come before unescaping, which would bring back tabs inside caption or text
  // and shift the fields after them.
  if (fields.size() != 6 || fields[0] != "message") return std::nullopt;
  std::optional<std::string> caption = Unescaped(fields[1]);
  std::optional<std::string> text = Unescaped(fields[2]);
  if (!caption || !text) return std::nullopt;
  event.message.caption = std::move(*caption);
  event.message.text = std::move(*text);
  if (!ParseIn(kButtonsNames, fields[3], &event.message.buttons) ||
      !ParseIn(kIconNames, fields[4], &event.message.icon) ||
      !ParseAnswer(fields[5], &event.answer)) {
    return std::nullopt;
  }
  return event;
}

}  // namespace desktop
