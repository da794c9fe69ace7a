/*
 * Forwards calls to a library that is loaded at run time. A wrapper names its routine and function
 * type to Bound, which asks Resolve for the address: from the cache if it is known, otherwise from
 * the library, which the first such call tries to load. The wrapper then passes its strings as C
 * pointers and returns the routine's result unchanged, so negative results reach the caller as
 * numbers, while a library or routine that cannot be found is thrown as BindingError.
 */
#include "binding.h"

#include <QFunctionPointer>
#include <QLibrary>
#include <QString>
#include <algorithm>
#include <array>
#include <map>

#include "bramblet.h"
#include "platform/desktop/paths.h"
#include "platform/desktop/process.h"

namespace bramblet {

struct Binding::State {
  std::vector<std::string> candidates;
  // Set once and never reset, so a Binding whose load failed stays failed.
  bool loadTried = false;
  std::string loadFailure;  // the message of a failed load, repeated by every later call
  std::unique_ptr<QLibrary> library;
  std::string loadedPath;
  // The transparent comparison lets Resolve search by a C string without building a std::string
  // for each call.
  std::map<std::string, Routine, std::less<>> routines;
};

namespace {

// Works on a copy, since callers hold const references. The five bytes "ab", zero, "cd" come out
// as the four bytes "abcd".
std::string WithoutNulBytes(const std::string& text) {
  std::string whole = text;
  std::erase(whole, '\0');
  return whole;
}

}  // namespace

std::string LibraryFileName() {
#if defined(_WIN32)
  return "Bramblet.dll";
#else
  return "libBramblet.so";
#endif
}

// The order decides which copy of the library wins, because Resolve stops at the first candidate
// that loads.
std::vector<std::string> DefaultLibraryCandidates() {
  std::vector<std::string> candidates;
  const std::string ownDirectory = desktop::OwnExecutableDirectory();
  if (!ownDirectory.empty()) {
    candidates.push_back(desktop::JoinPath(ownDirectory, LibraryFileName()));
  }
  // The search may lead back to the program's own directory; the same path is not listed twice, so
  // it is neither tried nor reported twice.
  const std::string found = desktop::FindProgram(LibraryFileName());
  if (!found.empty() &&
      std::find(candidates.begin(), candidates.end(), found) == candidates.end()) {
    candidates.push_back(found);
  }
  // QLibrary tries the platform's prefix and suffix around a bare name, so this one carries
  // neither.
  candidates.push_back("Bramblet");
  return candidates;
}

Binding::Binding(std::vector<std::string> candidates) : state_(std::make_unique<State>()) {
  state_->candidates = std::move(candidates);
}

// Defined here because State is complete only in this file, and unique_ptr needs the complete type
// to delete it.
Binding::~Binding() = default;

std::string Binding::LoadedPath() const { return state_->loadedPath; }

namespace {

// The fallback words keep the failure message readable when a Binding was given an empty list.
std::string JoinTried(const std::vector<std::string>& candidates) {
  std::string tried;
  for (const std::string& candidate : candidates) {
    if (!tried.empty()) tried += ", ";
    tried += candidate;
  }
  return tried.empty() ? std::string("no place") : tried;
}

}  // namespace

// Looks in the cache, then makes the single load attempt if none was made, then looks the routine
// up. Both failures throw, so a returned address is never null.
Binding::Routine Binding::Resolve(const char* routineName) {
  if (auto known = state_->routines.find(routineName); known != state_->routines.end()) {
    return known->second;
  }
  if (!state_->loadTried) {
    state_->loadTried = true;
    std::string lastError;
    for (const std::string& candidate : state_->candidates) {
      auto library = std::make_unique<QLibrary>(QString::fromStdString(candidate));
      if (library->load()) {
        state_->library = std::move(library);
        state_->loadedPath = state_->library->fileName().toStdString();
        break;
      }
      // Overwritten by each failing candidate: the final message lists all the places tried but
      // gives only the last one's reason.
      lastError = library->errorString().toStdString();
    }
    if (!state_->library) {
      state_->loadFailure = "The authoring utility library " + LibraryFileName() +
                            " could not be loaded (tried " + JoinTried(state_->candidates) +
                            "): " + lastError;
    }
  }
  // The routine's name is added here and not stored with loadFailure, because later calls repeat
  // the stored text for other routines.
  if (!state_->library) {
    throw BindingError(state_->loadFailure + " (while calling " + routineName + ")");
  }
  QFunctionPointer address = state_->library->resolve(routineName);
  // A missing routine is not cached: asking again looks it up again and throws again, while the
  // library's other routines stay usable.
  if (address == nullptr) {
    throw BindingError("The authoring utility library " + state_->loadedPath + " has no routine " +
                       routineName + ".");
  }
  // Stored under one common function type so a single map can hold them all; Bound casts back to
  // the real type before the call.
  auto routine = reinterpret_cast<Routine>(address);
  state_->routines.emplace(routineName, routine);
  return routine;
}

// Here and in the wrappers below, the name string and the Proc type must change together: the cast
// in Bound is unchecked, and a wrong type would call the routine with the wrong signature.
std::int32_t Binding::LarkspurDLL() { return Bound<LarkspurDLLProc>("LarkspurDLL")(); }

// The out-parameters go straight through, so the length still counts the final zero byte that the
// caller has to drop.
std::int32_t Binding::GetAppPath(const std::string& programName, const char** textAddress,
                                 std::int32_t* length) {
  return Bound<GetAppPathProc>("GetAppPath")(programName.c_str(), textAddress, length);
}

std::int32_t Binding::FormOpen(const std::string& formPath) {
  return Bound<FormOpenProc>("FormOpen")(formPath.c_str());
}

std::int32_t Binding::FormSetProperty(std::int32_t form, const std::string& controlClass,
                                      const std::string& controlName, const std::string& property,
                                      const std::string& value) {
  return Bound<FormSetPropertyProc>("FormSetProperty")(
      form, controlClass.c_str(), controlName.c_str(), property.c_str(), value.c_str());
}

// The text handed back belongs to the library and may be gone after the next call, so copy it
// before using another wrapper.
std::int32_t Binding::FormGetProperty(std::int32_t form, const std::string& controlClass,
                                      const std::string& controlName, const std::string& property,
                                      const char** textAddress, std::int32_t* length) {
  return Bound<FormGetPropertyProc>("FormGetProperty")(
      form, controlClass.c_str(), controlName.c_str(), property.c_str(), textAddress, length);
}

std::int32_t Binding::FormClose(std::int32_t form) {
  return Bound<FormCloseProc>("FormClose")(form);
}

std::int32_t Binding::TopicImportString(const std::string& rtfText, const char** textAddress,
                                        std::int32_t* length, std::int32_t* nsrPosition) {
  auto routine = Bound<TopicImportStringProc>("TopicImportString");
  std::array<std::int32_t, 12> unused{};
  // The cleaned copy is a temporary that lives until this full statement ends, long enough for the
  // call. Keeping its c_str() in a variable first would leave a dangling pointer.
  return routine(WithoutNulBytes(rtfText).c_str(), textAddress, length, nsrPosition, &unused[0], &unused[1],
                 &unused[2], &unused[3], &unused[4], &unused[5], &unused[6], &unused[7], &unused[8],
                 &unused[9], &unused[10], &unused[11]);
}

std::int32_t Binding::TopicImportStringClose(std::int32_t import) {
  return Bound<TopicImportStringCloseProc>("TopicImportStringClose")(import);
}

// Only the topic text goes through WithoutNulBytes; the other strings are passed as they stand. A
// result of 1 still means the topic was written, so test for a negative value, not for nonzero.
std::int32_t Binding::TopicEmitRtfFile(const std::string& topicText,
                                       const std::string& contextString, const std::string& title,
                                       const std::string& entryString,
                                       const std::string& keywordString,
                                       const std::string& browseString, const std::string& rtfPath,
                                       std::int32_t nsrPosition) {
  return Bound<TopicEmitRtfFileProc>("TopicEmitRtfFile")(
      WithoutNulBytes(topicText).c_str(), contextString.c_str(), title.c_str(), entryString.c_str(),
      keywordString.c_str(), browseString.c_str(), rtfPath.c_str(), nsrPosition);
}

std::int32_t Binding::TopicOpenDummyFile(const std::string& path) {
  return Bound<TopicOpenDummyFileProc>("TopicOpenDummyFile")(path.c_str());
}

// Takes the handle from TopicOpenDummyFile, once per topic, before TopicCloseDummyFile puts the
// topics on disk.
std::int32_t Binding::TopicDummy(std::int32_t dummyFile, const std::string& contextString,
                                 const std::string& title, const std::string& entryString,
                                 const std::string& keywordString, const std::string& browseString,
                                 const std::string& embeddedWindowText, std::int32_t nonScrolling) {
  return Bound<TopicDummyProc>("TopicDummy")(
      dummyFile, contextString.c_str(), title.c_str(), entryString.c_str(), keywordString.c_str(),
      browseString.c_str(), embeddedWindowText.c_str(), nonScrolling);
}

std::int32_t Binding::TopicCloseDummyFile(std::int32_t dummyFile) {
  return Bound<TopicCloseDummyFileProc>("TopicCloseDummyFile")(dummyFile);
}

// Creating the binding works out the candidate list once but loads nothing; loading waits for the
// first wrapper call. Callers share this one object, and so its cache and any load failure.
Binding& Call() {
  static Binding binding(DefaultLibraryCandidates());
  return binding;
}

}  // namespace bramblet
