/*
 * Reads a size-limited file, and replaces a file by way of a complete sibling that is renamed over
 * it. The target stays untouched until the sibling has been written and closed without error.
 */
#include "file_io.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/base/whole_file.h"
#include "text_lines.h"

namespace forms::detail {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

Result<std::string> ReadTextFile(const fs::path& path) {
  base::Result<std::string> read = base::ReadWholeFile(path, kMaxTextBytes);
  if (!read) return Error{read.error().message};
  return std::move(*read);
}

Status ReplaceFile(const fs::path& path, std::string_view bytes) {
  fs::path temporary = path;
  // Appending keeps the whole name, so "a.frm" gives "a.frm.saving" in the same directory, where a
  // rename needs no copying.
  temporary += ".saving";
  std::error_code error;
  fs::remove(temporary, error);  // a leftover of an interrupted earlier save

  {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temporary.string().c_str(), "wb"));
    if (!out) return Error{"cannot create " + Quoted(temporary)};
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size() &&
                   std::fflush(out.get()) == 0;
    // Released first so that the deleter does not close it again; the result counts because a
    // write error may surface only at the close.
    std::FILE* raw = out.release();
    bool closed = std::fclose(raw) == 0;
    if (!written || !closed) {
      fs::remove(temporary, error);
      return Error{"cannot write " + Quoted(temporary)};
    }
  }

  // Done before the rename, so the new file never appears under its name with other permissions
  // than the old one had.
  fs::file_status old = fs::status(path, error);
  if (!error && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
  fs::rename(temporary, path, error);
  if (error) {
    // A separate code, so the clean-up does not overwrite the rename's error reported below.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Error{"cannot replace " + Quoted(path) + ": " + error.message()};
  }
  return {};
}

}  // namespace forms::detail
