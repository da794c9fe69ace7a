// Documents written by the word processors and converters of this host, and the round trip of
// every fixture through the writer.
#include <gtest/gtest.h>

#include <filesystem>

#include "read_helpers.h"

namespace rtf::testing {
namespace {

// The formatting of the first run whose text is exactly `text`, anywhere in the main text.
const TextRun* FindRun(const Document& document, std::string_view text) {
  // Only paragraphs that are blocks of their own are searched, so a run inside a table cell is not
  // found. The first match wins, and the pointer is good only while the document lives.
  for (const Block& block : document.blocks) {
    const auto* paragraph = std::get_if<Paragraph>(&block);
    if (paragraph == nullptr) continue;
    for (const Inline& piece : paragraph->inlines) {
      const auto* run = std::get_if<TextRun>(&piece);
      // The match is on the whole run: a word that shares its run with its neighbours gives null,
      // so finding "bold" also shows that its formatting set it apart.
      if (run != nullptr && run->text == text) return run;
    }
  }
  return nullptr;
}

const Picture* FindPicture(const Document& document) {
  for (const Block& block : document.blocks) {
    if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
      for (const Inline& piece : paragraph->inlines) {
        // get_if yields a pointer to the box. The first star reaches the box, the second the
        // picture within, and the address is then that of the picture itself.
        if (const auto* picture = std::get_if<Boxed<Picture>>(&piece)) return &**picture;
      }
    }
  }
  return nullptr;
}

class WriterFixtures : public ::testing::TestWithParam<const char*> {};

TEST_P(WriterFixtures, KeepTextAndFormatting) {
  const ReadResult result = Read(ReadFixture(GetParam()));
  ASSERT_TRUE(result.ok()) << result.error->message;
  const Document& document = *result.document;
  const std::string text = PlainText(document);

  // Each expected text ends in a line end, so it must run to the end of its paragraph. Cells are
  // parted by tabs and rows by line ends, and a list item carries its bullet and tab as text.
  for (const char* line :
       {"Garden Notes\n",
        "The bold word, the italic word and the struck word. Prices: 5 € and café crème.\n",
        "Привет, мир. Zażółć gęślą jaźń.\n", "A link to the archive and a note.\n",
        "Plant\tHeight\nFern\t30 cm\nYarrow\t60 cm\n", "•\tfirst item\n", "•\tsecond item\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\nin:\n" << text;
  }

  const TextRun* heading = FindRun(document, "Garden Notes");
  ASSERT_NE(heading, nullptr);
  EXPECT_TRUE(heading->format.bold);
  // A lower bound, as one set of checks serves files from three different writers.
  EXPECT_GE(heading->format.size, 32);
  ASSERT_NE(FindRun(document, "bold"), nullptr);
  EXPECT_TRUE(FindRun(document, "bold")->format.bold);
  ASSERT_NE(FindRun(document, "italic"), nullptr);
  EXPECT_TRUE(FindRun(document, "italic")->format.italic);
  ASSERT_NE(FindRun(document, "struck"), nullptr);
  EXPECT_EQ(FindRun(document, "struck")->format.strike, Strike::Single);

  // The count is asserted first because the next line indexes the list.
  ASSERT_EQ(document.fields.size(), 1u);
  EXPECT_EQ(ParseHyperlink(document.fields[0].instruction)->address, "http://example.org/archive");
  ASSERT_EQ(document.footnotes.size(), 1u);
  EXPECT_EQ(FootnoteText(document.footnotes[0]), "The note’s own text.");

  // The checks in the loop run only when a table turns up; the count afterwards is what fails a
  // document without one.
  std::size_t tables = 0;
  for (const Block& block : document.blocks) {
    if (const auto* table = std::get_if<Table>(&block)) {
      ++tables;
      ASSERT_EQ(table->rows.size(), 3u);
      for (const TableRow& row : table->rows) {
        ASSERT_EQ(row.cells.size(), 2u);
        EXPECT_EQ(row.cells[0].paragraphs.size(), 1u);
        // Right edges must grow from cell to cell, or the second cell would have no width.
        EXPECT_LT(row.cells[0].format.rightEdge, row.cells[1].format.rightEdge);
      }
    }
  }
  EXPECT_EQ(tables, 1u);

  const Picture* picture = FindPicture(document);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->type, PictureType::Png);
  // Comparing with the image file byte for byte shows that decoding the picture data lost and
  // added nothing.
  const std::string png = ReadFixture("dot.png");
  EXPECT_EQ(picture->data, std::vector<std::uint8_t>(png.begin(), png.end()));
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->height, 3);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterFixtures,
                         ::testing::Values("pandoc_sample.rtf", "libreoffice_sample.rtf",
                                           "abiword_sample.rtf"));

// Called while the parameterized tests are registered, so each file becomes a test of its own and
// a new fixture needs no change here.
std::vector<std::string> AllFixtures() {
  std::vector<std::string> names;
  const std::filesystem::path data(SUITE_TEST_DATA_DIR);
  for (const char* folder : {"", "fuzz_regressions"}) {
    const std::filesystem::path dir = data / folder;
    // directory_iterator throws when the folder is absent, so a missing one is passed over.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string extension = entry.path().extension().string();
      // The data folder itself holds other files too, such as dot.png, so only .rtf counts there;
      // in the named subfolder every regular file is taken, whatever its extension.
      if (extension == ".rtf" || (folder[0] != '\0' && entry.is_regular_file())) {
        names.push_back(std::filesystem::relative(entry.path(), data).string());
      }
    }
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, ReadingWhatTheWriterWroteGivesTheSameDocument) {
  const ReadResult first = Read(ReadFixture(GetParam()));
  if (!first.ok()) {
    EXPECT_TRUE(GetParam().starts_with("fuzz_regressions")) << first.error->message;
    return;  // a damaged input may be refused; it must only not crash
  }
  const std::string written = Write(*first.document);
  // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison without
  // the cast.
  for (char c : written) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "not 7-bit ASCII";
  const ReadResult second = Read(written);
  ASSERT_TRUE(second.ok()) << second.error->message;
  EXPECT_TRUE(second.warnings.empty()) << second.warnings.front().message;
  // The two documents are compared, not the two RTF texts, since the writer is free to spell the
  // same content differently from the source file.
  EXPECT_EQ(*second.document, *first.document);
}

// Test names may hold only letters, digits and underscores, so "fuzz_regressions/a-1.rtf" becomes
// "fuzz_regressions_a_1_rtf". Names must also be unique: two files that differ only in punctuation
// would clash.
std::string FixtureTestName(const ::testing::TestParamInfo<std::string>& fixture) {
  std::string name = fixture.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip, ::testing::ValuesIn(AllFixtures()), FixtureTestName);

}  // namespace
}  // namespace rtf::testing
