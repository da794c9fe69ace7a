// The exported C routines of bramblet.h over the C++ routines: argument checks, the handle
// tables and the texts handed back by address. No exception leaves a routine; an unexpected one
// becomes Code::Internal.
//
// Lifetimes of the texts handed back:
//   TopicImportString -> until TopicImportStringClose of its handle
//   FormGetProperty   -> until the next FormGetProperty, or FormClose
//   GetAppPath        -> until the next GetAppPath
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/bramblet/bramblet.h"
#include "routines.h"

namespace bramblet_library {
namespace {

// Everything the exported routines keep between calls. One mutex covers all of it, so the members
// are touched only inside a body run by Guarded. The maps own their entries by handle, while
// formValue and appPath are here because callers receive bare addresses into them, which a local
// string could not keep alive.
struct RoutinesState {
  std::mutex mutex;
  std::int32_t lastHandle = 0;
  std::map<std::int32_t, ImportedTopic> imports;
  std::map<std::int32_t, DummyTopicsFile> dummyFiles;
  std::int32_t formHandle = 0;  // 0 while no form is open
  std::optional<FormSession> form;
  std::string formValue;
  std::string appPath;
};

// Built on the first call. As Guarded makes that call inside its try block, a failure during
// construction also ends as a return code.
RoutinesState& Routines() {
  static RoutinesState state;
  return state;
}

// Handles are positive and counted up, so that a closed handle is not taken for a later one.
std::int32_t NewHandle(RoutinesState& state) {
  // After 2147483647 the next handle is 1, which avoids signed overflow and keeps zero and the
  // negative numbers free for codes. Forms, imports and dummy files draw from this one counter, so
  // until it wraps a handle of one kind does not match an open one of another.
  state.lastHandle =
      state.lastHandle == std::numeric_limits<std::int32_t>::max() ? 1 : state.lastHandle + 1;
  return state.lastHandle;
}

std::int32_t Number(Code code) { return static_cast<std::int32_t>(code); }

// Runs a routine's body with the shared state locked and returns the body's number. The mutex is
// not recursive, so a body must not call another exported routine. Each body has to yield a 32-bit
// integer, either a Code through Number or a handle.
template <class Body>
std::int32_t Guarded(Body body) noexcept {
  try {
    RoutinesState& state = Routines();
    std::lock_guard lock(state.mutex);
    return body(state);
  } catch (...) {
    return Number(Code::Internal);
  }
}

// Called before the argument checks, so that every later failure already shows a null address and
// length 0. That order is why it has to accept null outputs itself.
void ClearText(const char** textAddress, std::int32_t* length) {
  if (textAddress != nullptr) *textAddress = nullptr;
  if (length != nullptr) *length = 0;
}

// Hands back a text the library keeps; refuses one whose length a 32-bit count cannot hold.
std::int32_t HandBack(const std::string& text, const char** textAddress, std::int32_t* length) {
  // Both output addresses must have passed AnyNull, as they are written unchecked below. The text
  // must be one held in RoutinesState, because only its address goes out. A refusal leaves the
  // outputs as ClearText set them.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return Number(Code::Refused);
  }
  *textAddress = text.c_str();
  *length = static_cast<std::int32_t>(text.size());
  return Number(Code::Ok);
}

// Taking const void* lets texts and output addresses of different types share one list.
bool AnyNull(std::initializer_list<const void*> pointers) {
  for (const void* pointer : pointers) {
    if (pointer == nullptr) return true;
  }
  return false;
}

// Each pointer becomes a std::string, which must not be built from null, so callers run AnyNull
// first. Empty texts are fine.
TopicStrings StringsOf(const char* contextString, const char* title, const char* entryString,
                       const char* keywordString, const char* browseString) {
  return TopicStrings{contextString, title, entryString, keywordString, browseString};
}

bool ParentDirectoryExists(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  std::error_code error;
  // A bare name such as "Pages.RTF" has an empty parent and means the current directory, so it
  // passes. The overload with an error code answers false instead of throwing when the directory
  // cannot be examined.
  return parent.empty() || std::filesystem::is_directory(parent, error);
}

}  // namespace
}  // namespace bramblet_library

using bramblet_library::Code;
using bramblet_library::Number;
using bramblet_library::RoutinesState;

extern "C" int32_t GetAppPath(const char* programName, const char** textAddress, int32_t* length) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    bramblet_library::ClearText(textAddress, length);
    // The check must precede FindAppPath, since making a string_view from a null name is
    // undefined.
    if (bramblet_library::AnyNull({programName, textAddress, length})) {
      return Number(Code::BadArgument);
    }
    std::optional<std::string> found = bramblet_library::FindAppPath(programName);
    if (!found) return Number(Code::NotFound);
    state.appPath = std::move(*found);
    // The added byte is counted in the length: a path of 8 bytes is handed back with length 9.
    state.appPath.push_back('\0');  // the final byte the caller drops
    return bramblet_library::HandBack(state.appPath, textAddress, length);
  });
}

extern "C" int32_t FormOpen(const char* formPath) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    if (formPath == nullptr || *formPath == '\0') return Number(Code::BadArgument);
    // There is a single form slot, so a second open is turned away before its file is even loaded.
    if (state.form) return Number(Code::Refused);
    auto opened = bramblet_library::FormSession::Open(bramblet_library::PathFromUtf8(formPath));
    if (!opened.ok()) return Number(opened.error().code);
    state.form.emplace(std::move(opened.value()));
    state.formHandle = bramblet_library::NewHandle(state);
    // Handles are positive and failures negative, so one return value carries either.
    return state.formHandle;
  });
}

extern "C" int32_t FormSetProperty(int32_t form, const char* controlClass, const char* controlName,
                                   const char* property, const char* value) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    // Testing state.form as well keeps a handle of 0 from matching the 0 that formHandle holds
    // while nothing is open. The handle of a form closed earlier fails the comparison.
    if (!state.form || form != state.formHandle) return Number(Code::BadArgument);
    if (bramblet_library::AnyNull({controlClass, controlName, property, value})) {
      return Number(Code::BadArgument);
    }
    auto set = state.form->SetProperty(controlClass, controlName, property, value);
    // Only the code crosses the C boundary; the failure's message is dropped here.
    return set.ok() ? Number(Code::Ok) : Number(set.error().code);
  });
}

extern "C" int32_t FormGetProperty(int32_t form, const char* controlClass, const char* controlName,
                                   const char* property, const char** textAddress,
                                   int32_t* length) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    bramblet_library::ClearText(textAddress, length);
    if (!state.form || form != state.formHandle) return Number(Code::BadArgument);
    if (bramblet_library::AnyNull({controlClass, controlName, property, textAddress, length})) {
      return Number(Code::BadArgument);
    }
    auto value = state.form->GetProperty(controlClass, controlName, property);
    if (!value.ok()) return Number(value.error().code);
    // Replaces the text of the previous FormGetProperty, whose address must not be used after
    // this.
    state.formValue = std::move(value.value());
    return bramblet_library::HandBack(state.formValue, textAddress, length);
  });
}

extern "C" int32_t FormClose(int32_t form) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    if (!state.form || form != state.formHandle) return Number(Code::BadArgument);
    // The form is closed even when saving fails: no caller retries, and a form left open would
    // refuse every later FormOpen.
    auto saved = state.form->Save();
    // Save needs the form, so its result is taken first and turned into a number only after the
    // form is gone.
    state.form.reset();
    state.formHandle = 0;
    state.formValue.clear();
    return saved.ok() ? Number(Code::Ok) : Number(saved.error().code);
  });
}

extern "C" int32_t TopicImportString(const char* rtfText, const char** textAddress, int32_t* length,
                                     int32_t* nsrPosition, int32_t* reserved1, int32_t* reserved2,
                                     int32_t* reserved3, int32_t* reserved4, int32_t* reserved5,
                                     int32_t* reserved6, int32_t* reserved7, int32_t* reserved8,
                                     int32_t* reserved9, int32_t* reserved10, int32_t* reserved11,
                                     int32_t* reserved12) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    // Each reserved output may be null. Those given are set to 0 even when the call goes on to
    // fail.
    for (int32_t* reserved :
         {reserved1, reserved2, reserved3, reserved4, reserved5, reserved6, reserved7, reserved8,
          reserved9, reserved10, reserved11, reserved12}) {
      if (reserved != nullptr) *reserved = 0;
    }
    bramblet_library::ClearText(textAddress, length);
    if (nsrPosition != nullptr) *nsrPosition = 0;
    if (bramblet_library::AnyNull({rtfText, textAddress, length, nsrPosition})) {
      return Number(Code::BadArgument);
    }
    auto imported = bramblet_library::ImportTopic(rtfText);
    if (!imported.ok()) return Number(imported.error().code);
    const std::int32_t handle = bramblet_library::NewHandle(state);
    // The text is moved into the map before its address is taken, because a short string may keep
    // its characters inside the object and a move would change that address. Map entries stay in
    // place while others come and go, so the address holds until this entry is erased.
    const auto& kept =
        state.imports.insert_or_assign(handle, std::move(imported.value())).first->second;
    const std::int32_t handed = bramblet_library::HandBack(kept.text, textAddress, length);
    // The caller gets no handle for a refused text and could not close it, so the entry is removed
    // at once.
    if (handed != Number(Code::Ok)) {
      state.imports.erase(handle);
      return handed;
    }
    *nsrPosition = kept.nsrPosition;
    return handle;
  });
}

extern "C" int32_t TopicImportStringClose(int32_t import) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    // erase reports how many entries it removed: 1 for an open import, 0 for an unknown or already
    // closed handle.
    return state.imports.erase(import) == 1 ? Number(Code::Ok) : Number(Code::BadArgument);
  });
}

extern "C" int32_t TopicEmitRtfFile(const char* topicText, const char* contextString,
                                    const char* title, const char* entryString,
                                    const char* keywordString, const char* browseString,
                                    const char* rtfPath, int32_t nsrPosition) {
  // The state is not used, but Guarded still holds the lock, so emissions run one at a time.
  return bramblet_library::Guarded([&](RoutinesState&) {
    // The null test comes first, so *rtfPath is read only when it points somewhere. Empty topic
    // texts pass; an empty path does not.
    if (bramblet_library::AnyNull(
            {topicText, contextString, title, entryString, keywordString, browseString, rtfPath}) ||
        *rtfPath == '\0') {
      return Number(Code::BadArgument);
    }
    auto written = bramblet_library::WriteTopicFile(
        bramblet_library::PathFromUtf8(rtfPath), topicText,
        bramblet_library::StringsOf(contextString, title, entryString, keywordString, browseString),
        nsrPosition);
    // Success can be 1 as well as 0: with KeywordsSkipped the file has been written, so callers
    // should treat only negative numbers as failure.
    return written.ok() ? Number(written.value().code()) : Number(written.error().code);
  });
}

extern "C" int32_t TopicOpenDummyFile(const char* path) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    if (path == nullptr || *path == '\0') return Number(Code::BadArgument);
    const std::filesystem::path file = bramblet_library::PathFromUtf8(path);
    // The file is written whole at close; a directory that is not there fails now already.
    if (!bramblet_library::ParentDirectoryExists(file)) return Number(Code::WriteFailed);
    const std::int32_t handle = bramblet_library::NewHandle(state);
    state.dummyFiles.insert_or_assign(handle, bramblet_library::DummyTopicsFile(file));
    return handle;
  });
}

extern "C" int32_t TopicDummy(int32_t dummyFile, const char* contextString, const char* title,
                              const char* entryString, const char* keywordString,
                              const char* browseString, const char* embeddedWindowText,
                              int32_t nonScrolling) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    // find leaves the map alone for an unknown handle, where operator[] would try to add an entry.
    auto open = state.dummyFiles.find(dummyFile);
    if (open == state.dummyFiles.end()) return Number(Code::BadArgument);
    if (bramblet_library::AnyNull(
            {contextString, title, entryString, keywordString, browseString, embeddedWindowText})) {
      return Number(Code::BadArgument);
    }
    // Any nonzero number selects the non-scrolling region, so -1 works like 1.
    const auto report = open->second.Add(
        bramblet_library::StringsOf(contextString, title, entryString, keywordString, browseString),
        embeddedWindowText, nonScrolling != 0);
    return Number(report.code());
  });
}

extern "C" int32_t TopicCloseDummyFile(int32_t dummyFile) {
  return bramblet_library::Guarded([&](RoutinesState& state) {
    auto open = state.dummyFiles.find(dummyFile);
    if (open == state.dummyFiles.end()) return Number(Code::BadArgument);
    // The entry goes whether or not writing succeeded. After a WriteFailed the collected topics
    // are lost, and a second close answers BadArgument.
    auto closed = open->second.Close();
    state.dummyFiles.erase(open);
    return closed.ok() ? Number(Code::Ok) : Number(closed.error().code);
  });
}
