// Double-byte code pages through the C library's converters. The table of a page is built once,
// on first use, so reading is a lookup and any number of readers can share it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "codepages.h"

#if defined(RTF_HAVE_ICONV)
#include <iconv.h>
#endif

namespace rtf::detail {

class DoubleByteTable {
 public:
  std::array<bool, 256> lead{};
  std::array<char32_t, 256> single{};   // bytes that stand alone
  std::array<std::int16_t, 256> row{};  // per lead byte, its row of `pairs`
  std::vector<std::array<char32_t, 256>> pairs;
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InLeadRange(int codePage, unsigned byte) {
  if (codePage == 932) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return byte >= 0x81 && byte <= 0xFE;
}

#if defined(RTF_HAVE_ICONV)

// The converter names the C library may know a page by, most exact first.
std::vector<const char*> ConverterNames(int codePage) {
  switch (codePage) {
    case 932:
      return {"CP932", "WINDOWS-31J", "SHIFT_JIS"};
    case 936:
      return {"CP936", "GBK"};
    case 949:
      return {"CP949", "UHC"};
    case 950:
      return {"CP950", "BIG5"};
    default:
      return {};
  }
}

class Converter {
 public:
  explicit Converter(int codePage) {
    for (const char* name : ConverterNames(codePage)) {
      handle_ = iconv_open("UTF-32LE", name);
      if (handle_ != reinterpret_cast<iconv_t>(-1)) return;
    }
  }
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The one character `bytes` stand for, or U+FFFD.
  char32_t Convert(const unsigned char* bytes, std::size_t count) {
    char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
    unsigned char out[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = count;
    std::size_t outLeft = sizeof(out);
    const std::size_t result = iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof(out) - outLeft != 4) {
      return kReplacement;
    }
    return static_cast<char32_t>(out[0]) | static_cast<char32_t>(out[1]) << 8 |
           static_cast<char32_t>(out[2]) << 16 | static_cast<char32_t>(out[3]) << 24;
  }

 private:
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

std::unique_ptr<DoubleByteTable> BuildTable(int codePage) {
  Converter converter(codePage);
  if (!converter.ok()) return nullptr;
  auto table = std::make_unique<DoubleByteTable>();
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    table->row[byte] = -1;
    if (byte < 0x80) {
      table->single[byte] = byte;
    } else if (InLeadRange(codePage, byte)) {
      table->lead[byte] = true;
      table->single[byte] = kReplacement;
      table->row[byte] = static_cast<std::int16_t>(table->pairs.size());
      auto& pairs = table->pairs.emplace_back();
      for (unsigned trail = 0; trail < 256; ++trail) {
        const unsigned char pair[2] = {b, static_cast<unsigned char>(trail)};
        pairs[trail] = trail < 0x40 ? kReplacement : converter.Convert(pair, 2);
      }
    } else {
      table->single[byte] = converter.Convert(&b, 1);
    }
  }
  return table;
}

#else

std::unique_ptr<DoubleByteTable> BuildTable(int) { return nullptr; }

#endif

// Each page's table is built the first time it is asked for, once for all threads.
template <int CodePage>
const DoubleByteTable* TableOf() {
  static const std::unique_ptr<DoubleByteTable> table = BuildTable(CodePage);
  return table.get();
}

}  // namespace

const DoubleByteTable* DoubleByteTableOf(int codePage) {
  switch (codePage) {
    case 932:
      return TableOf<932>();
    case 936:
      return TableOf<936>();
    case 949:
      return TableOf<949>();
    case 950:
      return TableOf<950>();
    default:
      return nullptr;
  }
}

bool IsLeadByte(const DoubleByteTable& table, unsigned char byte) { return table.lead[byte]; }

char32_t DecodeDoubleByte(const DoubleByteTable& table, std::string_view bytes, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(bytes[pos++]);
  if (!table.lead[lead]) return table.single[lead];
  if (pos >= bytes.size()) return kReplacement;
  const auto trail = static_cast<unsigned char>(bytes[pos]);
  const char32_t c = table.pairs[static_cast<std::size_t>(table.row[lead])][trail];
  // An unassigned pair keeps an ASCII trail byte: it is more likely text than part of the pair.
  if (c != kReplacement || trail >= 0x80) ++pos;
  return c;
}

}  // namespace rtf::detail
