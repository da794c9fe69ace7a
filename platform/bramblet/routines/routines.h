// The routines behind the authoring utility library's C functions (bramblet.h), as plain C++:
// topic import and emission over platform/rtf (formats: docs/topic-text.md and
// docs/topic-source-rtf.md), form editing over platform/forms, the program lookup over
// platform/desktop. The C layer (c_api.cpp) checks arguments, keeps handles and turns these
// results into numbers. Nothing here throws for bad input; failures are result values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/result.h"
#include "platform/forms/form_file.h"
#include "platform/rtf/document.h"

namespace bramblet_library {

// The numbers the C routines return; bramblet.h lists them for callers.
enum class Code : std::int32_t {
  Ok = 0,
  KeywordsSkipped = 1,  // written, but pieces of the keyword string could not be used
  BadArgument = -1,     // a null pointer, an unknown handle, a malformed argument
  NotFound = -2,        // no such control, property or program
  Unreadable = -3,      // a file that cannot be read, RTF or form text that cannot be parsed
  WriteFailed = -4,     // the file could not be written; what was on disk is unchanged
  Refused = -5,         // an edit the form text cannot hold, or a second form while one is open
  Internal = -6,        // an unexpected failure (out of memory, a fault inside the library)
};

struct Failure {
  Code code = Code::Internal;
  std::string message;
};

template <class T>
using Result = base::Result<T, Failure>;

struct Done {};
using Status = Result<Done>;

// ---------------------------------------------------------------------------------------------
// Topic text (the form Topics.Text stores; docs/topic-text.md)

struct ImportedTopic {
  std::string text;              // Topics.Text
  std::int32_t nsrPosition = 0;  // leading paragraphs in the non-scrolling region
};

// A seed RTF file's text as topic text and its non-scrolling-region position. A seed that is
// neither RTF nor text, or whose RTF header is cut short, is Unreadable.
Result<ImportedTopic> ImportTopic(std::string_view seedRtf);

// Stored topic text back as a body: RTF as the reader gives it, or plain text (a text in which
// rtf::FindRtfStart finds no "{\rtf") as one paragraph per line. The body is normalised as
// import leaves it.
Result<rtf::Document> ReadTopicText(std::string_view topicText);

// ---------------------------------------------------------------------------------------------
// Title source topics (docs/topic-source-rtf.md)

struct TopicStrings {
  std::string contextString;
  std::string title;
  std::string entryString;
  std::string keywordString;  // "K:red;blue;|A:cars;"
  std::string browseString;   // "_3:00035;2;5;"
};

// What an emission could not use: pieces of the keyword string without a usable tag.
struct EmitReport {
  std::vector<std::string> skippedKeywordPieces;
  Code code() const { return skippedKeywordPieces.empty() ? Code::Ok : Code::KeywordsSkipped; }
};

struct TopicSource {
  std::string rtf;
  EmitReport report;
};

// The RTF of one topic file: the stored body with its properties as footnotes and \keepn on the
// paragraphs before the NSR position.
Result<TopicSource> TopicSourceRtf(std::string_view topicText, const TopicStrings& strings,
                                   std::int32_t nsrPosition);

// TopicSourceRtf written to the path through a temporary file, so that a failure leaves the file
// on disk as it was.
Result<EmitReport> WriteTopicFile(const std::filesystem::path& path, std::string_view topicText,
                                  const TopicStrings& strings, std::int32_t nsrPosition);

// The dummy topics file: topics collect in memory and reach the disk whole at Close.
class DummyTopicsFile {
 public:
  explicit DummyTopicsFile(std::filesystem::path path);

  // One generated topic: its properties, the embedded-window text as its single paragraph, in
  // the non-scrolling region when nonScrolling is set; ended by \page.
  EmitReport Add(const TopicStrings& strings, std::string_view embeddedWindowText,
                 bool nonScrolling);

  // The whole file, as Close writes it.
  std::string Rtf() const;

  // Writes the file through a temporary one.
  Status Close() const;

  std::size_t TopicCount() const { return topicCount_; }

 private:
  std::filesystem::path path_;
  rtf::Document document_;
  std::size_t topicCount_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Form editing

// One open form file: edits stay in memory until Save.
class FormSession {
 public:
  static Result<FormSession> Open(const std::filesystem::path& path);

  // The control must exist with that class and name; an absent property is added.
  Status SetProperty(std::string_view controlClass, std::string_view controlName,
                     std::string_view property, std::string_view value);

  // The value text as the form has it (or the property's default when its line is absent).
  Result<std::string> GetProperty(std::string_view controlClass, std::string_view controlName,
                                  std::string_view property) const;

  // Writes the form when something was set; the file is replaced whole or not at all.
  Status Save() const;

 private:
  explicit FormSession(forms::FormFile file) : file_(std::move(file)) {}

  forms::FormFile file_;
  bool edited_ = false;
};

// ---------------------------------------------------------------------------------------------
// Program lookup

// The full path of a program named without a directory (the running program's directory, the
// suite's program directory, then PATH); nothing when it is nowhere.
std::optional<std::string> FindAppPath(std::string_view programName);

// ---------------------------------------------------------------------------------------------
// Helpers shared by the routines

// A path given as UTF-8 text, as the host's path type.
std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace bramblet_library
