/*
 * Reads a line-based description into plain records without touching a project. A line is split
 * into words, the words are checked against what the line's kind takes, and the parser then
 * appends the result to the description. Some lines belong to the template or page opened above
 * them, so the order of lines matters and the parser remembers what was opened last. References to
 * templates, topics and media are checked after the last line, so these may be declared further
 * down than the pages that use them. The first problem ends the reading.
 */
#include "description_parser.h"

#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/base/whole_file.h"
#include "platform/desktop/paths.h"

namespace seed {
namespace {

// A problem of the line being read; the line number is added where it is caught.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A plain word has just a value; name=value sets option and fills both. A word that begins with a
// quote is plain even if it holds an equals sign, which is how a title such as "a=b" is written.
struct Word {
  std::string name;  // of an option
  std::string value;
  bool option = false;
};

// A topic text larger than this is refused rather than read: no real topic comes near it.
constexpr std::uintmax_t kMaxTopicTextBytes = 16u << 20;

// A carriage return is not a blank here; ParseDescription strips the one at a line's end
// beforehand.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// On entry i stands on the opening quote; on return it is just past the closing one, at a blank or
// the end of the line. Text between the quotes is kept as it is, blanks included.
std::string ReadQuoted(std::string_view line, std::size_t& i) {
  std::string value;
  for (++i;; ++i) {
    if (i >= line.size()) throw LineError("a quoted word has no closing quote");
    if (line[i] != '"') {
      value.push_back(line[i]);
      continue;
    }
    // A doubled quote stands for one quote in the value: "say ""hi""" gives say "hi". This must be
    // tested before the quote is taken as the closing one.
    if (i + 1 < line.size() && line[i + 1] == '"') {
      value.push_back('"');
      ++i;
      continue;
    }
    ++i;
    if (i < line.size() && !IsBlank(line[i])) throw LineError("a quoted word runs into the next");
    return value;
  }
}

// Stops at a blank, at the end of the line or, when asked, at an equals sign, and leaves i there.
// The result may be empty, which SplitWords relies on to notice a missing option name.
std::string ReadBare(std::string_view line, std::size_t& i, bool stopAtEquals) {
  const std::size_t start = i;
  while (i < line.size() && !IsBlank(line[i]) && !(stopAtEquals && line[i] == '=')) {
    if (line[i] == '"') throw LineError("a quote stands inside a word");
    ++i;
  }
  return std::string(line.substr(start, i - start));
}

// Returns no words for a line of blanks.
std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) return words;
    Word word;
    if (line[i] == '"') {
      word.value = ReadQuoted(line, i);
    } else {
      word.value = ReadBare(line, i, /*stopAtEquals=*/true);
      if (i < line.size() && line[i] == '=') {
        // Catches a word such as =5.
        if (word.value.empty()) throw LineError("an option has no name");
        word.option = true;
        word.name = std::move(word.value);
        ++i;
        // Further equals signs belong to the value, so text=a=b has the name text and the value
        // a=b. With nothing after the sign the option is present with an empty value, which is not
        // the same as being absent: the default is not used then.
        word.value = i < line.size() && line[i] == '"' ? ReadQuoted(line, i)
                                                       : ReadBare(line, i, /*stopAtEquals=*/false);
      }
    }
    words.push_back(std::move(word));
  }
}

// Reads into a long long first, so the range is tested before the narrowing cast; lowest and
// highest must therefore fit Number. The whole text has to be used up: 12x, an empty text, a
// leading blank and a leading plus sign are refused. With the range 0 to 255, 255 passes and 256
// does not.
template <typename Number>
Number ParseWhole(const std::string& text, const std::string& what, long long lowest,
                  long long highest) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < lowest ||
      value > highest) {
    throw LineError(what + " \"" + text + "\" is not a whole number from " +
                    std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return static_cast<Number>(value);
}

std::int32_t ParseLong(const std::string& text, const std::string& what) {
  return ParseWhole<std::int32_t>(text, what, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
}

// std::from_chars ignores the locale, so the decimal sign is a point. It also accepts nan, which
// the comparison of value with itself catches, as NaN is unequal to itself.
double ParseNumber(const std::string& text, const std::string& what) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value != value) {
    throw LineError(what + " \"" + text + "\" is not a number");
  }
  return value;
}

// One line's words checked against what its kind takes.
class Record {
 public:
  // Needs at least one word, since Kind() reads the first; ParseDescription ensures this.
  explicit Record(std::vector<Word> words) : words_(std::move(words)) {}

  // The reference points into this record and must not outlive it.
  const std::string& Kind() const { return words_.front().value; }

  // The first `positional` plain words are values (`variadic`: all of them, at least that many);
  // the other plain words must be among the flags, the options among the options.
  void Check(std::size_t positional, std::set<std::string> flags, std::set<std::string> options,
             bool variadic = false) {
    std::set<std::string> seen;
    // Starts after the kind. With two positional values, the line topic Intro ctx searchable
    // text=Hi gives the values Intro and ctx, the flag searchable and the option text. Options may
    // stand anywhere after the kind, but a flag placed before the values is taken as a value. A
    // repeated flag changes nothing, while a repeated option is refused.
    for (std::size_t i = 1; i < words_.size(); ++i) {
      const Word& word = words_[i];
      if (word.option) {
        if (!options.count(word.name)) throw LineError("unknown option " + word.name);
        if (!seen.insert(word.name).second) throw LineError("option " + word.name + " repeated");
        options_[word.name] = word.value;
      } else if (values_.size() < positional || variadic) {
        values_.push_back(word.value);
      } else if (flags.count(word.value)) {
        flags_.insert(word.value);
      } else {
        throw LineError("unknown word " + word.value);
      }
    }
    if (values_.size() < positional) {
      throw LineError(Kind() + " needs " + std::to_string(positional) + " values");
    }
  }

  // Call Check first, as it fills the values. An index below its positional count is then present;
  // a higher one may make at() throw std::out_of_range, which ParseDescription does not catch.
  const std::string& Value(std::size_t i) const { return values_.at(i); }
  const std::vector<std::string>& Values() const { return values_; }
  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  std::optional<std::string> Option(const std::string& name) const {
    const auto found = options_.find(name);
    if (found == options_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::vector<Word> words_;
  std::vector<std::string> values_;
  std::set<std::string> flags_;
  std::map<std::string, std::string> options_;
};

// Collects the description line by line. Media, templates and pages are known by their position,
// counted from 1, so the order in which they are appended is part of the data.
class Parser {
 public:
  explicit Parser(std::string textDirectory) : textDirectory_(std::move(textDirectory)) {}

  // Each handler calls Check itself before it reads values, since what is allowed depends on the
  // kind. The number is passed on just to those whose records keep their line for later messages.
  void Line(Record& record, int number) {
    const std::string& kind = record.Kind();
    if (kind == "browse-group" || kind == "search-group") return AddGroup(record, kind);
    if (kind == "keyword-group") return AddKeywordGroup(record);
    if (kind == "media") return AddMedia(record);
    if (kind == "popup-colour") return SetPopupColour(record);
    if (kind == "wizard") return SetWizard(record);
    if (kind == "template") return AddTemplate(record);
    if (kind == "pane") return AddPane(record);
    if (kind == "topic") return AddTopic(record, number);
    if (kind == "page") return AddPage(record, number);
    if (kind == "show" || kind == "dummy") return SetPane(record, number);
    if (kind == "search" || kind == "keyword" || kind == "command" || kind == "contents") {
      return AddToPage(record);
    }
    throw LineError("unknown kind of line " + kind);
  }

  // Checks what lines refer to across the description; returns the problem with its line.
  std::optional<std::string> CheckReferences() const {
    // Call this after the last line, when the lists are complete. The writing step indexes by
    // these numbers and names without reporting a line, so a bad reference has to be found here.
    std::set<std::string> topics;
    for (const Topic& topic : description_.topics) topics.insert(topic.name);
    for (const Page& page : description_.pages) {
      if (page.templateNumber < 1 || page.templateNumber > description_.templates.size()) {
        return At(page.line, "there is no template " + std::to_string(page.templateNumber));
      }
      const std::size_t paneCount = description_.templates[page.templateNumber - 1].Panes.size();
      for (const PaneContent& pane : page.panes) {
        // Panes count from 1: a template with three panes takes 1 to 3.
        if (pane.pageIndex < 1 || static_cast<std::size_t>(pane.pageIndex) > paneCount) {
          return At(pane.line, "the page's template has no pane " + std::to_string(pane.pageIndex));
        }
        // A dummy pane has no topic name to look up.
        if (!pane.dummy && !topics.count(pane.topicName)) {
          return At(pane.line, "there is no topic " + pane.topicName);
        }
        // Zero means no media element and passes; with two elements, 1 and 2 are valid and 3 is
        // refused.
        if (pane.mediaNumber < 0 ||
            static_cast<std::size_t>(pane.mediaNumber) > description_.media.size()) {
          return At(pane.line, "there is no media element " + std::to_string(pane.mediaNumber));
        }
      }
    }
    return std::nullopt;
  }

  // Not const, so that ParseDescription can move the result out once the checks are done.
  Description& description() { return description_; }

  static std::string At(int line, const std::string& problem) {
    return "line " + std::to_string(line) + ": " + problem;
  }

 private:
  // What the dependent lines attach to. A template line allows pane lines, a page line allows the
  // lines of a page, and the other independent kinds reset this to None. Dependent lines leave it
  // alone, so several can follow one another.
  enum class Owner { None, Template, Page };

  void AddGroup(Record& record, const std::string& kind) {
    record.Check(2, {}, {});
    owner_ = Owner::None;
    auto& groups = kind == "browse-group" ? description_.browseGroups : description_.searchGroups;
    groups.push_back({ParseLong(record.Value(0), "the group id"), record.Value(1), {}});
  }

  void AddKeywordGroup(Record& record) {
    record.Check(3, {}, {});
    owner_ = Owner::None;
    // The line gives the tag before the name, while Group holds the name first: keyword-group 3 K
    // Index becomes id 3, name Index and tag K.
    description_.keywordGroups.push_back(
        {ParseLong(record.Value(0), "the group id"), record.Value(2), record.Value(1)});
  }

  void AddMedia(Record& record) {
    record.Check(2, {"baggage", "mci"}, {});
    owner_ = Owner::None;
    description_.media.push_back(
        {record.Value(0), record.Value(1), record.Flag("baggage"), record.Flag("mci")});
  }

  // A second such line replaces the first. Without one the value stays unset, and the project's
  // own colour is left as it is.
  void SetPopupColour(Record& record) {
    record.Check(1, {}, {});
    owner_ = Owner::None;
    description_.popupColour = ParseLong(record.Value(0), "the colour");
  }

  // A later wizard line replaces both the name and the flag, so leaving out toc there turns it off
  // again.
  void SetWizard(Record& record) {
    record.Check(1, {"toc"}, {});
    owner_ = Owner::None;
    description_.wizardName = record.Value(0);
    description_.hasTableOfContents = record.Flag("toc");
  }

  void AddTemplate(Record& record) {
    record.Check(2, {"master"}, {"bitmap"});
    owner_ = Owner::Template;
    description_.templates.push_back({record.Value(0),
                                      record.Option("bitmap").value_or(""),
                                      record.Value(1),
                                      record.Flag("master"),
                                      {}});
  }

  // Adds to the template opened last; the order of the pane lines gives the page index that show
  // and dummy lines use. Without options the type is 1, the id 0 and the bitmap empty.
  void AddPane(Record& record) {
    record.Check(1, {"master"}, {"type", "id", "bitmap"});
    if (owner_ != Owner::Template) throw LineError("a pane line follows no template");
    store::PaneDefinition pane;
    pane.DefaultName = record.Value(0);
    pane.IsMaster = record.Flag("master");
    pane.Type = ParseWhole<std::uint8_t>(record.Option("type").value_or("1"), "the type", 0, 255);
    pane.ProjectWideId = ParseLong(record.Option("id").value_or("0"), "the id");
    pane.Bitmap = record.Option("bitmap").value_or("");
    description_.templates.back().Panes.push_back(std::move(pane));
  }

  // A text file is read now, not when the project is written, so an unreadable one is reported
  // with the topic's line before anything is changed.
  void AddTopic(Record& record, int number) {
    record.Check(2, {"searchable"}, {"text", "text-file", "nsr"});
    owner_ = Owner::None;
    const std::optional<std::string> textFile = record.Option("text-file");
    if (textFile && record.Option("text")) {
      throw LineError("a topic takes text= or text-file=, not both");
    }
    description_.topics.push_back(
        {record.Value(0), record.Value(1), record.Flag("searchable"),
         textFile ? ReadTopicText(*textFile) : record.Option("text").value_or(""),
         ParseLong(record.Option("nsr").value_or("0"), "the NSR position"), number});
  }

  // An absolute name, or any name when there is no text directory, is used as given.
  std::string ReadTopicText(const std::string& name) const {
    const std::string path = desktop::IsAbsolutePath(name) || textDirectory_.empty()
                                 ? name
                                 : desktop::JoinPath(textDirectory_, name);
    base::Result<std::string> text = base::ReadWholeFile(path, kMaxTopicTextBytes);
    if (!text.ok()) throw LineError("the topic text file " + text.error().message);
    return std::move(*text);
  }

  void AddPage(Record& record, int number) {
    record.Check(2, {"home"}, {"template", "browse"});
    owner_ = Owner::Page;
    Page page;
    page.contextString = record.Value(0);
    page.title = record.Value(1);
    const std::optional<std::string> templateNumber = record.Option("template");
    if (!templateNumber) throw LineError("a page needs template=<n>");
    // This bound just keeps the number sensible; whether the template exists is settled in
    // CheckReferences, as it may be declared later.
    page.templateNumber = ParseWhole<std::size_t>(*templateNumber, "the template", 1, 1 << 20);
    page.home = record.Flag("home");
    if (const auto browse = record.Option("browse")) {
      // browse=2:1.5 gives group 2 and position 1.5. The split is at the first colon, so a second
      // one ends up in the position and is refused there as not a number.
      const std::size_t colon = browse->find(':');
      if (colon == std::string::npos) throw LineError("browse=<group>:<position> needs a colon");
      page.browseGroup = ParseLong(browse->substr(0, colon), "the browse group");
      page.browsePosition = ParseNumber(browse->substr(colon + 1), "the browse position");
    }
    page.line = number;
    description_.pages.push_back(std::move(page));
  }

  // The reference holds until the next page is appended, which may move the list.
  Page& CurrentPage(const std::string& kind) {
    if (owner_ != Owner::Page) throw LineError("a " + kind + " line follows no page");
    return description_.pages.back();
  }

  // The line's own words are checked before its page is looked up, so a malformed line is reported
  // as such even when no page is open.
  void SetPane(Record& record, int number) {
    PaneContent pane;
    if (record.Kind() == "show") {
      record.Check(2, {}, {});
      pane.topicName = record.Value(1);
    } else {
      record.Check(1, {"nonscrolling"}, {"media", "ew"});
      pane.dummy = true;
      pane.mediaNumber = ParseLong(record.Option("media").value_or("0"), "the media element");
      pane.embeddedWindowText = record.Option("ew").value_or("");
      pane.nonScrolling = record.Flag("nonscrolling");
    }
    pane.pageIndex = ParseWhole<int>(record.Value(0), "the page index", 1, 32767);
    pane.line = number;
    CurrentPage(record.Kind()).panes.push_back(std::move(pane));
  }

  void AddToPage(Record& record) {
    const std::string& kind = record.Kind();
    Page& page = CurrentPage(kind);
    if (kind == "search") {
      record.Check(1, {}, {}, /*variadic=*/true);
      for (const std::string& id : record.Values()) {
        page.searchGroups.push_back(ParseLong(id, "the search group"));
      }
    } else if (kind == "keyword") {
      // Two values are the least: the group and one keyword. The line keyword 1 apple pear adds
      // apple and pear, both in group 1.
      record.Check(2, {}, {}, /*variadic=*/true);
      const std::int32_t group = ParseLong(record.Value(0), "the keyword group");
      for (std::size_t i = 1; i < record.Values().size(); ++i) {
        page.keywords.push_back({group, record.Value(i)});
      }
    } else if (kind == "command") {
      record.Check(1, {}, {});
      page.commands.push_back(record.Value(0));
    } else {
      record.Check(1, {}, {"indent"});
      // Contents entries are kept for the whole description, in the order of their lines. The
      // current page is already in the list, so the list's size is that page's number counted from
      // 1.
      description_.contents.push_back(
          {description_.pages.size(), record.Value(0),
           ParseWhole<std::int32_t>(record.Option("indent").value_or("0"), "the indent", 0, 255)});
    }
  }

  std::string textDirectory_;
  Description description_;
  Owner owner_ = Owner::None;
};

}  // namespace

// Blank and comment lines are counted too, so the number in a message matches the line in a text
// editor.
ParsedDescription ParseDescription(std::string_view text, const std::string& textDirectory) {
  Parser parser(textDirectory);
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a line break this goes past the end of the text, which ends the
    // loop.
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    // A # starts a comment just as the first character after blanks; further along it is part of a
    // word.
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      std::vector<Word> words = SplitWords(line);
      // There is a first word, because lines without one were skipped above.
      if (words.front().option) throw LineError("a line starts with its kind, not an option");
      Record record(std::move(words));
      parser.Line(record, number);
    } catch (const LineError& error) {
      return {{}, Parser::At(number, error.what())};
    }
  }
  if (auto problem = parser.CheckReferences()) return {{}, *problem};
  return {std::move(parser.description()), {}};
}

}  // namespace seed
