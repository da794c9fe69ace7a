// The wizards' side of the authoring utility library: each routine of bramblet.h is bound by name
// at its first call and cached. A missing library or routine makes that call throw BindingError,
// whose message names what is missing, so the wizard can end with a message that says why.
// Uses QtCore (QLibrary) and platform/desktop for the program directories.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace bramblet {

class BindingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The library's file name on this host ("libBramblet.so", "Bramblet.dll").
std::string LibraryFileName();

// Where the library is looked for, in order: the running program's own directory, the suite's
// program directory, then the system's default library search (the bare name "Bramblet").
std::vector<std::string> DefaultLibraryCandidates();

class Binding {
 public:
  // The library is loaded from the first candidate that loads, at the first call.
  explicit Binding(std::vector<std::string> candidates);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // One wrapper per routine; texts are passed as zero-terminated copies of the strings.
  std::int32_t LarkspurDLL();
  std::int32_t GetAppPath(const std::string& programName, const char** textAddress,
                          std::int32_t* length);
  std::int32_t FormOpen(const std::string& formPath);
  std::int32_t FormSetProperty(std::int32_t form, const std::string& controlClass,
                               const std::string& controlName, const std::string& property,
                               const std::string& value);
  std::int32_t FormGetProperty(std::int32_t form, const std::string& controlClass,
                               const std::string& controlName, const std::string& property,
                               const char** textAddress, std::int32_t* length);
  std::int32_t FormClose(std::int32_t form);
  // The twelve further out integers of the routine are filled into a scratch area and dropped.
  // NUL bytes in a topic text (which a zero-terminated text cannot carry and the RTF reader
  // ignores) are left out of it here and in TopicEmitRtfFile, so the routine sees the whole text
  // rather than the part before the first NUL.
  std::int32_t TopicImportString(const std::string& rtfText, const char** textAddress,
                                 std::int32_t* length, std::int32_t* nsrPosition);
  std::int32_t TopicImportStringClose(std::int32_t import);
  std::int32_t TopicEmitRtfFile(const std::string& topicText, const std::string& contextString,
                                const std::string& title, const std::string& entryString,
                                const std::string& keywordString, const std::string& browseString,
                                const std::string& rtfPath, std::int32_t nsrPosition);
  std::int32_t TopicOpenDummyFile(const std::string& path);
  std::int32_t TopicDummy(std::int32_t dummyFile, const std::string& contextString,
                          const std::string& title, const std::string& entryString,
                          const std::string& keywordString, const std::string& browseString,
                          const std::string& embeddedWindowText, std::int32_t nonScrolling);
  std::int32_t TopicCloseDummyFile(std::int32_t dummyFile);

  // The file the library was loaded from; empty until a call has loaded it.
  std::string LoadedPath() const;

 private:
  struct State;
  using Routine = void (*)();
  Routine Resolve(const char* routineName);
  template <typename Proc>
  Proc Bound(const char* routineName) {
    return reinterpret_cast<Proc>(Resolve(routineName));
  }
  std::unique_ptr<State> state_;
};

// The process's binding over DefaultLibraryCandidates(), created at its first use.
Binding& Call();

}  // namespace bramblet
