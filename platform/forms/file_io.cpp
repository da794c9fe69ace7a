#include "file_io.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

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
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return Error{Quoted(path) + " does not exist"};
  if (!fs::is_regular_file(status)) return Error{Quoted(path) + " is not a file"};
  std::uintmax_t size = fs::file_size(path, error);
  if (error) return Error{"cannot read " + Quoted(path) + ": " + error.message()};
  if (size > kMaxTextBytes) {
    return Error{Quoted(path) + " is larger than " + std::to_string(kMaxTextBytes / (1024 * 1024)) +
                 " MiB"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open " + Quoted(path)};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    return Error{"cannot read " + Quoted(path) + " to its end"};
  }
  return bytes;
}

Status ReplaceFile(const fs::path& path, std::string_view bytes) {
  fs::path temporary = path;
  temporary += ".saving";
  std::error_code error;
  fs::remove(temporary, error);  // a leftover of an interrupted earlier save

  {
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(temporary.string().c_str(), "wb"));
    if (!out) return Error{"cannot create " + Quoted(temporary)};
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size() &&
                   std::fflush(out.get()) == 0;
    std::FILE* raw = out.release();
    bool closed = std::fclose(raw) == 0;
    if (!written || !closed) {
      fs::remove(temporary, error);
      return Error{"cannot write " + Quoted(temporary)};
    }
  }

  fs::file_status old = fs::status(path, error);
  if (!error && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Error{"cannot replace " + Quoted(path) + ": " + error.message()};
  }
  return {};
}

}  // namespace forms::detail
