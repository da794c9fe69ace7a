/*
 * Cuts a corpus into paragraphs, groups them into topics, and writes each topic as an RTF file and
 * as a record of one plain-text file. WriteCorpusTitle joins lines, endParagraph filters the
 * result, and full groups go to TitleWriter::AddTopic. The writer updates the counts of a
 * CorpusTitle it shares with the read loop, which stops once they reach both minimums. Finish must
 * come after the last AddTopic, because the MVP file lists the RTF files gathered by then.
 */
#include "corpus_title.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <unordered_set>
#include <vector>

namespace bench {
namespace fs = std::filesystem;

namespace {

// A floor, not a cap: the paragraph that reaches this size is still part of the topic.
constexpr std::size_t kTopicTextBytes = 8000;
constexpr std::size_t kMaxParagraphBytes = 1500;  // longer runs of text are cut into paragraphs

// RTF text: specials escaped, bytes above 0x7F as \'xx (the corpus is read as Latin-1-ish
// bytes; UTF-8 sequences become several escapes, which real RTF files also carry).
void AppendEscaped(std::string& out, std::string_view text) {
  static const char* kHex = "0123456789abcdef";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (byte >= 0x80) {
      out += "\\'";
      // The high four bits pick the first digit and the low four the second, so byte 0xE9 becomes
      // \'e9.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else if (byte >= 0x20) {
      out += c;
    }
  }
}

// Joins up to count words with single spaces, however many separated them; only the space
// character divides words.
std::string FirstWords(std::string_view text, std::size_t count) {
  std::string words;
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (!words.empty()) words += ' ';
    words.append(text.substr(start, i - start));
  }
  return words;
}

// Picks the longest run of ASCII letters that a non-letter ends. The strict comparison keeps the
// earlier of two equal runs, and a best run of three letters or fewer gives "general".
std::string Keyword(std::string_view text) {
  std::string best;
  std::string word;
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      word += c;
      continue;
    }
    if (word.size() > best.size()) best = word;
    word.clear();
  }
  return best.size() > 3 ? best : "general";
}

class TitleWriter {
 public:
  TitleWriter(const fs::path& dir, CorpusTitle& title) : dir_(dir), title_(title) {
    plain_.open(title.plainText, std::ios::binary | std::ios::trunc);
  }

  // The list must not be empty, since the heading and keyword come from its first paragraph.
  // Numbering starts at 0, which gives the topic0 that the MVP file names as its contents.
  void AddTopic(const std::vector<std::string>& paragraphs) {
    const std::uint64_t n = title_.topics++;
    const std::string context = "topic" + std::to_string(n);
    const std::string heading = FirstWords(paragraphs.front(), 8);
    std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
        "Roman;}}{\\colortbl;\\red0\\green0\\blue128;}\n\\pard\\keepn\\f0\\fs28\\b #{\\footnote # ";
    rtf += context + "}${\\footnote $ ";
    AppendEscaped(rtf, heading);
    rtf += "}K{\\footnote K ";
    AppendEscaped(rtf, Keyword(paragraphs.front()));
    // The offset keeps the number at six digits up to topic 899,999, so text order equals number
    // order: topic 7 gets 100007.
    rtf += ";}+{\\footnote + _1:" + std::to_string(100000 + n) + "}^{\\footnote ^ 2;}";
    AppendEscaped(rtf, heading);
    rtf += "\\par\n";
    std::string body;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
      rtf += "\\pard\\plain\\f1\\fs20 ";
      const std::string& text = paragraphs[p];
      // Some formatting and, once per topic, a jump to the next topic, as authored topics have.
      const std::size_t cut = text.find(' ', text.size() / 3);
      // Paragraphs 1, 4, 7 and so on get a bold stretch after the first space found from a third
      // of the way in. With that space at byte 100, bytes 0 to 99 stay plain, 101 to 120 turn bold
      // and the rest follows from 121.
      if (cut != std::string::npos && p % 3 == 1) {
        AppendEscaped(rtf, std::string_view(text).substr(0, cut));
        rtf += " {\\b ";
        AppendEscaped(rtf, std::string_view(text).substr(cut + 1, 20));
        rtf += "}";
        // substr throws when its start lies past the end, so the start is capped for a bold
        // stretch that reaches the end of the text.
        AppendEscaped(rtf, std::string_view(text).substr(std::min(text.size(), cut + 21)));
      } else {
        AppendEscaped(rtf, text);
      }
      if (p == 0) rtf += " {\\uldb next}{\\v topic" + std::to_string(n + 1) + "}";
      rtf += "\\par\n";
      body += text;
      body += '\n';
    }
    rtf += "}\n";
    const std::string file = context + ".RTF";
    std::ofstream(dir_ / file, std::ios::binary) << rtf;
    files_ += file + "\r\n";
    title_.rtfBytes += rtf.size();
    title_.textBytes += heading.size() + body.size();
    // The heading fills both the title and the heading field, so readers find the three fields
    // they expect.
    plain_ << heading << '\x1F' << heading << '\x1F' << body << '\x1E';
  }

  void Finish() {
    // The last topic's "next" jump names a topic that does not exist: one logged problem.
    std::ofstream mvp(title_.mvp, std::ios::binary);
    mvp << "\r\n[WARNIGNORE]\r\n4686\r\n\r\n[OPTIONS]\r\nROOT=.\r\nBATCH=TRUE\r\nTitle=Corpus\r\n"
           "WARNING=3\r\nMAKE=FULL\r\nCONTENTS=topic0\r\n\r\n[FILES]\r\n"
        << files_
        << "\r\n[KEYINDEX]\r\nkeyword=K, \"Keywords\"\r\n\r\n[FTINDEX]\r\n"
           "dtype0=MVBRKR!FBreakWords;Change DLL Routine to FBreakAndStemWords to use word "
           "stemming\r\n"
           "dtype1 = MVBRKR!FBreakNumber\r\ndtype2 = MVBRKR!FBreakDate\r\n"
           "dtype3 = MVBRKR!FBreakTime\r\ndtype4 = MVBRKR!FBreakEpoch\r\n\r\n[GROUPS]\r\n"
           "group=_1, \"All\"\r\ngroup=2, \"Everything\"\r\n\r\n[DLLMAPS]\r\n"
           "MVBRKR = MVBK14W, MVBK14W, MVBK14N, MVBK14N\r\n\r\n[BAGGAGE]";
  }

 private:
  fs::path dir_;
  // Borrowed from WriteCorpusTitle, so the counts are visible there after each topic.
  CorpusTitle& title_;
  std::ofstream plain_;
  std::string files_;
};

}  // namespace

CorpusTitle WriteCorpusTitle(const fs::path& corpus, const fs::path& dir, std::uint64_t minTopics,
                             std::uint64_t minRtfBytes) {
  // Whatever the directory held before is deleted.
  fs::remove_all(dir);
  fs::create_directories(dir);
  CorpusTitle title;
  title.mvp = dir / "Corpus.MVP";
  title.plainText = dir / "corpus.txt";
  // The constructor opens title.plainText, so the paths must be set before this.
  TitleWriter writer(dir, title);
  std::ifstream in(corpus, std::ios::binary);
  std::unordered_set<std::size_t> seen;
  std::vector<std::string> paragraphs;
  std::size_t topicBytes = 0;
  std::string paragraph, line;
  auto endParagraph = [&]() {
    // Control bytes are not text (the RTF drops them): kept, they would also split the plain
    // form's records.
    std::erase_if(paragraph, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    // The length is tested after control bytes are gone. Only hashes are kept, not texts, so a
    // paragraph whose hash was seen before counts as a repeat.
    if (paragraph.size() < 40 || !seen.insert(std::hash<std::string>{}(paragraph)).second) {
      paragraph.clear();
      return;
    }
    topicBytes += paragraph.size();
    paragraphs.push_back(std::move(paragraph));
    // A moved-from string has an unspecified value, so it is emptied before the next line is
    // appended.
    paragraph.clear();
    if (topicBytes < kTopicTextBytes) return;
    writer.AddTopic(paragraphs);
    paragraphs.clear();
    topicBytes = 0;
  };
  // Both minimums must be met. The counts change only when a topic is written, so paragraphs still
  // waiting for a full topic are left out at the end.
  while ((title.topics < minTopics || title.rtfBytes < minRtfBytes) && std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
      endParagraph();
      continue;
    }
    if (!paragraph.empty()) paragraph += ' ';
    paragraph.append(line, start, line.find_last_not_of(" \t\r") + 1 - start);
    // Tested after a whole line is added, so a paragraph can exceed the limit by the length of
    // that line.
    if (paragraph.size() > kMaxParagraphBytes) endParagraph();
  }
  // The empty result has topics = 0, the sign of failure; no MVP file is written then, but the
  // topic files stay in the directory.
  if (title.topics < minTopics || title.rtfBytes < minRtfBytes) return CorpusTitle{};
  writer.Finish();
  return title;
}

}  // namespace bench
