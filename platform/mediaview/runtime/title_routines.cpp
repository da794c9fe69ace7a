// Runtime start and end, titles, title information, drivers and address conversions.
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cctype>

#include "platform/base/ascii_case.h"
#include "platform/mediaview/format/address.h"
#include "platform/mediaview/format/context_hash.h"
#include "runtime_state.h"

namespace {

// nMVTitleAddDriver accepts this one name, in whatever case, and refuses others.
constexpr const char* kTitleDriver = "MVTTL14C.DLL";

// A name the driver may look up: a plain file name, never a path.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The colon is refused along with the slashes, so a drive prefix cannot turn the name into a
  // path.
  return name.find_first_of("/\\:") == std::string::npos;
}

// Tries the exact name first, then compares the directory's files without regard to case, so
// WELCOME.M14 also finds welcome.m14 on a file system that tells case apart. The path returned
// carries the spelling found on disk.
std::optional<std::string> FindInDirectory(const QString& directory, const std::string& file) {
  QDir dir(directory);
  if (!dir.exists()) return std::nullopt;
  const QString exact = QString::fromStdString(file);
  if (dir.exists(exact)) return dir.filePath(exact).toStdString();
  for (const QString& entry : dir.entryList(QDir::Files)) {
    if (base::EqualsIgnoringCase(entry.toStdString(), file)) return dir.filePath(entry).toStdString();
  }
  return std::nullopt;
}

// ":N[NAME0" names NAME.M14 through driver N.
std::optional<std::string> ResolveDriverName(const std::string& name, MVError* error) {
  // Starts after the colon and ends up as the index of the first character behind the number.
  std::size_t digits = 1;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  // Wants at least one digit, then "[", at least one name character and a closing "0". In ":1[0"
  // digits is 2 and the size is 4, so 2 + 2 >= 4 refuses the empty name.
  if (digits == 1 || digits + 2 >= name.size() || name[digits] != '[' || name.back() != '0') {
    Fail(error, kMVErrorCannotAccess, "not a driver-addressed title name: " + name);
    return std::nullopt;
  }
  // Driver numbers start at 1, as nMVTitleAddDriver hands them out, so a name that uses 1 fails
  // until a driver has been added.
  const int driver = std::atoi(name.substr(1, digits - 1).c_str());
  const auto& drivers = State().drivers;
  if (driver < 1 || driver > static_cast<int>(drivers.size())) {
    Fail(error, kMVErrorCannotAccess, "no title driver " + std::to_string(driver));
    return std::nullopt;
  }
  // Drops the "[" in front and the "0" at the end: for ":1[WELCOME0", digits is 2 and the size 11,
  // so this is substr(3, 7), "WELCOME".
  const std::string title = name.substr(digits + 1, name.size() - digits - 2);
  if (!IsPlainName(title)) {
    Fail(error, kMVErrorCannotAccess, "the title driver takes names, not paths: " + title);
    return std::nullopt;
  }
  // The current directory wins over the application's. The latter is asked for only when a Qt
  // application object exists, because applicationDirPath depends on one.
  std::vector<QString> directories{QDir::currentPath()};
  if (QCoreApplication::instance()) directories.push_back(QCoreApplication::applicationDirPath());
  for (const QString& directory : directories) {
    if (auto path = FindInDirectory(directory, title + ".M14")) return path;
  }
  Fail(error, kMVErrorCannotAccess, "the title driver finds no title " + title + ".M14");
  return std::nullopt;
}

VA AddressOf(std::uint32_t topic) { return static_cast<VA>(titlefile::AddressOfTopic(topic)); }

// The pointer is borrowed from the title's data and is null for a handle that is not open. Callers
// use it within one call and do not store it.
const titlefile::TitleReader* ReaderOf(HTITLE handle) {
  MVTitle* title = FindTitle(handle);
  return title ? title->data->reader.get() : nullptr;
}

}  // namespace

void MVSetInstance(void* instance) { State().instance = instance; }

// Empties the handle tables, so handles given out earlier are no longer found by later calls. The
// driver list goes too: drivers must be added again before a ":N[" name resolves.
void MVTerminate(void* instance) {
  RuntimeState& state = State();
  state.objects.clear();
  state.wordWheels.clear();
  state.titles.clear();
  state.drivers.clear();
  state.layoutBrackets = 0;
  state.instance = nullptr;
  (void)instance;
}

HTITLE hMVTitleOpenEx(const char* name, MVYieldCallback yield, MVError* error) {
  if (!name || !*name) {
    Fail(error, kMVErrorInvalidValue, "no title name");
    return nullptr;
  }
  std::string path = name;
  if (path.front() == ':') {
    auto resolved = ResolveDriverName(path, error);
    if (!resolved) return nullptr;
    path = *resolved;
  }
  // A nonzero answer from yield cancels. It is asked with 0 before the file is opened and with 1
  // after.
  if (yield && yield(0) != 0) {
    Fail(error, kMVErrorStopped, "opening the title was stopped");
    return nullptr;
  }
  auto opened = titlefile::TitleReader::Open(path);
  if (!opened.ok()) {
    Fail(error, ErrorNumberOf(opened.error()), opened.error().message);
    return nullptr;
  }
  // Nothing is registered yet, so returning here drops the opened reader and leaves no handle
  // behind.
  if (yield && yield(1) != 0) {
    Fail(error, kMVErrorStopped, "opening the title was stopped");
    return nullptr;
  }
  auto data = std::make_shared<TitleData>();
  data->reader = std::move(*opened);
  // The reader has already been moved out of opened, so the styles are read through data.
  data->styles = std::make_shared<const topiclayout::StyleTable>(data->reader->CharStyles());
  // Moved only now, after the last call to yield in this function.
  data->yield = std::move(yield);
  auto title = std::make_unique<MVTitle>();
  title->data = std::move(data);
  // The handle is the address of the title object. It is taken before the move, which passes
  // ownership to the table but does not move the object itself.
  HTITLE handle = title.get();
  State().titles.emplace(handle, std::move(title));
  Succeed(error);
  return handle;
}

// An unknown handle is ignored. Erasing drops the title's share of its data; word wheels opened
// from it hold their own share and go on working.
void MVTitleClose(HTITLE title) {
  if (FindTitle(title)) State().titles.erase(title);
}

std::int32_t lMVTitleGetInfo(HTITLE title, std::int32_t item, std::int32_t param,
                             std::span<char> buffer) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  if (!reader) return -1;
  // For most items param packs an entry number above a buffer size: 0x00020104 means entry 2 and
  // 260 bytes. The cast to unsigned keeps the shift from spreading a sign bit into n.
  const std::size_t n = static_cast<std::uint32_t>(param) >> 16;
  const std::size_t size = static_cast<std::uint32_t>(param) & 0xFFFF;
  switch (item) {
    case kMVInfoTitleName:
      if (reader->Name().empty()) return -1;
      CopyToBuffer(reader->Name(), buffer, size);
      // The full length is returned even when the copy was cut to size, so a caller can compare
      // the two.
      return static_cast<std::int32_t>(reader->Name().size());
    case kMVInfoTopicCount:
      return static_cast<std::int32_t>(reader->TopicCount());
    case kMVInfoGroup: {
      const auto entry = reader->GroupInfoEntry(n);
      if (!entry) return -1;
      CopyToBuffer(*entry, buffer, size);
      return static_cast<std::int32_t>(entry->size());
    }
    case kMVInfoKeywordIndex: {
      const auto& indexes = reader->KeywordIndexes();
      // Past the last index the answer is 0 and not -1, so a caller can count n upward until it
      // gets 0.
      if (n >= indexes.size()) return 0;
      CopyToBuffer(indexes[n].name, buffer, size);
      return indexes[n].character;
    }
    case kMVInfoTopicTitle: {
      // Here the whole of param is the topic number, which leaves no room for a size; the span
      // alone limits the copy.
      if (param < 0) return -1;
      const auto text = reader->TopicTitle(static_cast<std::uint32_t>(param));
      if (!text.ok()) return -1;
      CopyToBuffer(*text, buffer, buffer.size());
      return static_cast<std::int32_t>(text->size());
    }
    default:
      return -1;
  }
}

void MVTitleNotifyLayout(HTITLE title, std::int32_t reserved, std::int32_t starting) {
  RuntimeState& state = State();
  if (starting) {
    ++state.layoutBrackets;
    return;
  }
  // The count belongs to the whole runtime, not to one title. An end without a start leaves it at
  // 0 instead of taking it below.
  state.layoutBrackets = std::max(0, state.layoutBrackets - 1);
  (void)title;
  (void)reserved;
}

// Returns the driver's number, counted from 1, or 0 when the name is refused. Adding the same
// driver again gives its existing number and no second entry.
std::int32_t nMVTitleAddDriver(const char* driverName) {
  if (!driverName || !base::EqualsIgnoringCase(driverName, kTitleDriver)) return 0;
  auto& drivers = State().drivers;
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    if (base::EqualsIgnoringCase(drivers[i], driverName)) return static_cast<std::int32_t>(i + 1);
  }
  drivers.emplace_back(driverName);
  return static_cast<std::int32_t>(drivers.size());
}

VA vaMVGetContents(HTITLE title) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  // A contents topic outside the title, which includes any in a title without topics, gives vaNil
  // and not an address that leads nowhere.
  if (!reader || reader->ContentsTopic() >= reader->TopicCount()) return vaNil;
  return AddressOf(reader->ContentsTopic());
}

VA vaMVConvertHash(HTITLE title, std::uint32_t hash) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  if (!reader) return vaNil;
  const auto topic = reader->TopicByHash(hash);
  return topic ? AddressOf(*topic) : vaNil;
}

VA vaMVConvertContextString(HTITLE title, const char* context) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  if (!reader || !context) return vaNil;
  const auto topic = reader->TopicByContext(context);
  return topic ? AddressOf(*topic) : vaNil;
}

VA vaMVConvertTopicNumber(HTITLE title, std::int32_t topicNumber) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  // The sign is tested before the cast, which would turn -1 into a huge topic number.
  if (!reader || topicNumber < 0 ||
      static_cast<std::uint32_t>(topicNumber) >= reader->TopicCount()) {
    return vaNil;
  }
  return AddressOf(static_cast<std::uint32_t>(topicNumber));
}

VA vaMVConvertAddr(HTITLE title, ADDR address) {
  const titlefile::TitleReader* reader = ReaderOf(title);
  if (!reader) return vaNil;
  // The address is reduced to its topic and rebuilt from the topic number, so the result is the
  // topic's own address.
  const auto topic = titlefile::TopicOfAddress(static_cast<std::uint32_t>(address));
  if (!topic || *topic >= reader->TopicCount()) return vaNil;
  return AddressOf(*topic);
}
