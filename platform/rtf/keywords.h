// The control words the reader acts on, and their lookup. Private to the RTF folder.
#pragma once

#include <cstdint>
#include <string_view>

namespace rtf::detail {

// One list drives the enumeration, the lookup table and each word's group. XN names the few
// words that are also C++ keywords; G starts the words of a group, which says which handler of
// the reader acts on them (Reader::OnControlWord).
// clang-format off
#define RTF_KEYWORDS(X, XN, G)                                                                    \
  G(Document)                                                                                   \
  X(rtf) X(ansi) X(mac) X(pc) X(pca) X(ansicpg) X(deff) X(paperw) X(paperh) X(margl) X(margr)   \
  X(margt) X(margb) X(uc) X(u)                                                                  \
  G(Destination) /* destinations that are read */                                               \
  X(fonttbl) X(colortbl) X(stylesheet) X(footnote) X(field) X(fldinst) X(fldrslt) X(pict)       \
  X(shppict) X(bkmkstart) X(listtext) X(pntext) X(upr) X(ud)                                    \
  G(Skipped) /* destinations that are skipped even without \* */                                \
  X(info) X(header) X(headerl) X(headerr) X(headerf) X(footer) X(footerl) X(footerr)            \
  X(footerf) X(nonshppict) X(objdata) X(objclass) X(objname) X(xe) X(tc) X(tcn) X(txe) X(rxe)   \
  X(annotation) X(atnid) X(atnauthor) X(atndate) X(atnref) XN(private_, "private") X(revtbl)    \
  X(listtable) X(listoverridetable) X(pn) X(pntxta) X(pntxtb) X(ftnsep) X(ftnsepc) X(ftncn)     \
  X(aftnsep) X(aftnsepc) X(aftncn) X(filetbl) X(comment) X(falt) X(panose) X(nonesttables)      \
  X(nesttableprops) X(shpinst) X(bkmkend) X(fldtype) X(datafield) XN(template_, "template")     \
  X(docvar) X(generator) X(rsidtbl)                                                             \
  G(FontsColorsStyles) /* font and colour tables, styles */                                     \
  X(f) X(fnil) X(froman) X(fswiss) X(fmodern) X(fscript) X(fdecor) X(ftech) X(fbidi)            \
  X(fcharset) X(fprq) X(cpg) X(red) X(green) X(blue) X(s) X(cs) X(ds) X(ts) X(sbasedon)         \
  X(snext)                                                                                      \
  G(Character) /* character formatting */                                                       \
  X(plain) X(b) X(i) X(ul) X(ulw) X(uldb) X(uld) X(uldash) X(uldashd) X(uldashdd) X(ulldash)    \
  X(ulth) X(ulthd) X(ulthdash) X(ulthdashd) X(ulthdashdd) X(ulthldash) X(ulwave) X(ululdbwave)  \
  X(ulhwave) X(ulnone) X(strike) X(striked) X(v) X(caps) X(scaps) X(super) X(sub)               \
  X(nosupersub) X(up) X(dn) X(fs) X(cf) X(cb) X(highlight) X(chcbpat)                           \
  G(Paragraph) /* paragraph formatting */                                                       \
  X(pard) X(ql) X(qc) X(qr) X(qj) X(qd) X(qt) X(rtlpar) X(ltrpar) X(li) X(ri) X(fi) X(lin)      \
  X(rin) X(sb) X(sa) X(sl)                                                                      \
  X(slmult) X(keep) X(keepn) X(pagebb) X(intbl) X(itap) X(tx) X(tb) X(tqr) X(tqc) X(tqdec)      \
  X(tldot) X(tlhyph) X(tlul) X(tlth) X(tleq) X(shading) X(cbpat) X(cfpat)                       \
  G(Border) /* paragraph and cell borders */                                                    \
  X(brdrt) X(brdrb) X(brdrl) X(brdrr) X(brdrbtw) X(box) X(brdrs) X(brdrth) X(brdrdb)            \
  X(brdrdot) X(brdrdash) X(brdrhair) X(brdrnone) X(brdrtriple) X(brdrdashsm) X(brdrdashd)       \
  X(brdrdashdd) X(brdrdashdotstr) X(brdrwavy) X(brdrinset) X(brdroutset) X(brdremboss)          \
  X(brdrengrave) X(brdrsh) X(brdrw) X(brdrcf) X(brsp) X(clbrdrt) X(clbrdrb) X(clbrdrl)          \
  X(clbrdrr)                                                                                    \
  G(Table) /* table rows and cells, sections */                                                 \
  X(trowd) X(trleft) X(trgaph) X(trrh) X(trql) X(trqc) X(trqr) X(trhdr) X(trkeep) X(cellx)      \
  X(clcbpat) X(clcfpat) X(clshdng) X(clvertalt) X(clvertalc) X(clvertalb) X(clvmgf) X(clvmrg)   \
  X(clmgf) X(clmrg) X(cell) X(row) X(nestcell) X(nestrow)                                       \
  X(sect) X(sectd) X(sbknone) X(sbkcol) X(sbkpage) X(sbkeven) X(sbkodd)                         \
  G(Break) /* breaks and special characters */                                                  \
  X(par) X(line) X(tab) X(page) X(lquote) X(rquote) X(ldblquote) X(rdblquote) X(bullet)         \
  X(endash) X(emdash) X(enspace) X(emspace) X(qmspace) X(zwj) X(zwnj) X(zwbo) X(zwnbo)          \
  X(ltrmark) X(rtlmark) X(chftn) X(ftnalt)                                                      \
  G(Picture) /* pictures; \bin is read by the tokenizer itself */                               \
  X(picw) X(pich) X(picwgoal) X(pichgoal) X(picscalex) X(picscaley) X(piccropl) X(piccropt)     \
  X(piccropr) X(piccropb) X(pngblip) X(jpegblip) X(dibitmap) X(wbitmap) X(wmetafile)            \
  X(emfblip) X(macpict) X(wbmbitspixel) X(bin)
// clang-format on

#define RTF_KEYWORD_NO_GROUP(group)
#define RTF_KEYWORD_NO_WORD(name)
#define RTF_KEYWORD_NO_NAMED_WORD(id, text)

enum class Keyword : std::uint16_t {
  Unknown,
#define RTF_KEYWORD_ENUM(name) name,
#define RTF_KEYWORD_ENUM_NAMED(id, text) id,
  RTF_KEYWORDS(RTF_KEYWORD_ENUM, RTF_KEYWORD_ENUM_NAMED, RTF_KEYWORD_NO_GROUP)
#undef RTF_KEYWORD_ENUM_NAMED
#undef RTF_KEYWORD_ENUM
};

enum class WordGroup : std::uint8_t {
  None,  // Keyword::Unknown
#define RTF_KEYWORD_GROUP_ENUM(group) group,
  RTF_KEYWORDS(RTF_KEYWORD_NO_WORD, RTF_KEYWORD_NO_NAMED_WORD, RTF_KEYWORD_GROUP_ENUM)
#undef RTF_KEYWORD_GROUP_ENUM
};

// Keyword::Unknown for words the reader does not act on.
Keyword LookupKeyword(std::string_view word);

WordGroup GroupOf(Keyword word);

}  // namespace rtf::detail
