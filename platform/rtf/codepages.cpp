/*
 * Answers two stateless lookups for 8-bit RTF text: whether a code page can be decoded, and which
 * page a font's charset selects.
 */
#include "codepages.h"

namespace rtf::detail {

bool IsSupportedCodePage(int codePage) {
  // The double-byte lookup comes last because its first call for a page builds that page's whole
  // table; null means no converter opened.
  return codePage == kUtf8CodePage || UpperHalf(codePage) != nullptr ||
         DoubleByteTableOf(codePage) != nullptr;
}

// The result is not checked for support: 128 gives 932 even where no converter for it exists.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 77:
      return 10000;  // Mac Roman
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 254:
      return 437;
    case 255:
      return 850;  // OEM
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    default:
      return 0;  // 0 ANSI, 1 default, 2 symbol and anything else follow the document
  }
}

}  // namespace rtf::detail
