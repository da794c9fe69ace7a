// Import, then emission: for RTF written by the common writers of this host and by hand, the
// topic file the build gets holds every text, format, table, hotspot and picture the reader
// found in the seed. Only what belongs to the build changes: footnotes (the seed's go, the
// build's properties come), topic breaks, and \keepn (carried by the NSR position instead).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/rtf/rtf.h"
#include "routines.h"
#include "test_files.h"

namespace {

// Compares a seed document with the topic file made from it, after taking out of both what the
// build is free to change. ContentBuilder strips footnote references, page breaks and \keepn,
// joins the text runs this leaves side by side, and renumbers fields, so that two documents with
// the same content compare equal. The non-scrolling region is lost in that step and is therefore
// counted separately on the unstripped documents. The test imports and emits each fixture in turn,
// then checks that the set as a whole contained pictures and hotspots.
bool IsBuildsPiece(const rtf::Inline& piece) {
  return std::holds_alternative<rtf::FootnoteRef>(piece) ||
         std::holds_alternative<rtf::PageBreak>(piece);
}

// True for an empty list as well; a picture or a field makes it false.
bool BlankOnly(const std::vector<rtf::Inline>& inlines) {
  return std::all_of(inlines.begin(), inlines.end(), [](const rtf::Inline& piece) {
    const auto* run = std::get_if<rtf::TextRun>(&piece);
    return run != nullptr && run->text.find_first_not_of(' ') == std::string::npos;
  });
}

// A document's content without what belongs to the build: field references become indexes in
// order of appearance, so that fields that only footnotes held do not shift the numbering.
struct Content {
  std::vector<rtf::Block> blocks;
  // Indexed by the new field numbers, so a field that only a footnote used is absent.
  std::vector<std::string> fieldInstructions;
  std::vector<rtf::Font> fonts;
  std::vector<rtf::Color> colors;
  std::vector<rtf::Style> styles;
  bool operator==(const Content&) const = default;
};

class ContentBuilder {
 public:
  // Keeps a reference, so the document must outlive the builder.
  explicit ContentBuilder(const rtf::Document& document) : document_(document) {}

  // Meant for one call per builder: the instructions are moved out at the end while the numbering
  // stays, so a second call would return none.
  Content Build() {
    Content content{{}, {}, document_.fonts, document_.colors, document_.styles};
    for (const rtf::Block& block : document_.blocks) {
      if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
        rtf::Paragraph kept = *paragraph;
        if (Strip(kept)) content.blocks.push_back(std::move(kept));
      } else if (const auto* table = std::get_if<rtf::Table>(&block)) {
        rtf::Table kept = *table;
        for (auto& row : kept.rows) {
          for (auto& cell : row.cells) {
            // The result is ignored, because removing a paragraph from a cell, or a blank cell
            // from a row, would change the table's shape.
            for (auto& cellParagraph : cell.paragraphs) Strip(cellParagraph);
          }
        }
        content.blocks.push_back(std::move(kept));
      }
    }
    content.fieldInstructions = std::move(instructions_);
    return content;
  }

 private:
  // False when the paragraph held only the build's pieces and blanks.
  bool Strip(rtf::Paragraph& paragraph) {
    // Must be worked out before the pieces are removed, since the return value depends on it.
    const bool hadBuildsPieces =
        std::any_of(paragraph.inlines.begin(), paragraph.inlines.end(), IsBuildsPiece);
    std::vector<rtf::Inline> kept;
    for (const rtf::Inline& piece : paragraph.inlines) {
      if (IsBuildsPiece(piece)) continue;
      if (const auto* start = std::get_if<rtf::FieldStart>(&piece)) {
        kept.emplace_back(std::in_place_type<rtf::FieldStart>, Renumbered(start->field));
        continue;
      }
      auto* run = std::get_if<rtf::TextRun>(&piece);
      auto* last = kept.empty() ? nullptr : std::get_if<rtf::TextRun>(&kept.back());
      // Taking out a footnote can leave "Hel" and "lo" as two runs of one format, where the
      // emitted file has a single "Hello". Joining equal neighbours on both sides makes them
      // match.
      if (run != nullptr && last != nullptr && last->format == run->format) {
        last->text += run->text;
        continue;
      }
      kept.push_back(piece);
    }
    paragraph.inlines = std::move(kept);
    // Cleared on both sides because the region is carried by the NSR position;
    // NonScrollingParagraphs checks it instead.
    paragraph.format.keepWithNext = false;
    // A blank paragraph that never held a build's piece is the seed's own spacing and is kept, so
    // losing one shows up as a difference.
    return !(hadBuildsPieces && BlankOnly(paragraph.inlines));
  }

  // Gives fields new numbers by first appearance: references to 4, 7, 4 become 0, 1, 0. The size
  // is taken before the insertion, so it equals the index at which the instruction is then added.
  std::int32_t Renumbered(std::int32_t field) {
    auto [it, added] = numbers_.try_emplace(field, static_cast<std::int32_t>(numbers_.size()));
    if (added)
      instructions_.push_back(document_.fields[static_cast<std::size_t>(field)].instruction);
    return it->second;
  }

  const rtf::Document& document_;
  std::map<std::int32_t, std::int32_t> numbers_;
  std::vector<std::string> instructions_;
};

// Leading \keepn paragraphs, footnote-only ones skipped, as the compiler counts them.
int NonScrollingParagraphs(const rtf::Document& document) {
  int count = 0;
  for (const rtf::Block& block : document.blocks) {
    const auto* paragraph = std::get_if<rtf::Paragraph>(&block);
    if (paragraph == nullptr) break;
    std::vector<rtf::Inline> rest;
    std::copy_if(paragraph->inlines.begin(), paragraph->inlines.end(), std::back_inserter(rest),
                 [](const rtf::Inline& piece) { return !IsBuildsPiece(piece); });
    // Needs at least one removed piece, so a plain blank paragraph still counts or ends the region
    // like others.
    const bool onlyBuilds = rest.size() < paragraph->inlines.size() && BlankOnly(rest);
    // Tested before \keepn, so a paragraph of properties neither counts nor ends the region.
    if (onlyBuilds) continue;
    if (!paragraph->format.keepWithNext) break;
    ++count;
  }
  return count;
}

// Counts pictures in top-level paragraphs only, not those in table cells.
int CountPictures(const Content& content) {
  int count = 0;
  for (const rtf::Block& block : content.blocks) {
    if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
      count += static_cast<int>(std::count_if(
          paragraph->inlines.begin(), paragraph->inlines.end(),
          [](const rtf::Inline& piece) { return std::holds_alternative<rtf::Boxed<rtf::Picture>>(piece);
          }));
    }
  }
  return count;
}

std::vector<std::filesystem::path> Fixtures() {
  std::vector<std::filesystem::path> fixtures;
  const std::filesystem::path writers = SUITE_SOURCE_ROOT "/platform/rtf/tests/data";
  std::error_code error;
  // With the error code, a missing directory gives an empty loop instead of an exception, and the
  // test's minimum of five fixtures then reports it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(writers, error)) {
    const std::string name = entry.path().filename().string();
    // The reader's damaged-input fixtures are not seeds anyone imports.
    if (entry.path().extension() == ".rtf" && name.find("damaged") == std::string::npos &&
        name.find("crash") == std::string::npos) {
      fixtures.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting keeps runs comparable.
  std::sort(fixtures.begin(), fixtures.end());
  fixtures.push_back(bramblet_test::DataPath("hand_written_topic.rtf"));
  return fixtures;
}

class TopicRoundTrip : public bramblet_test::TempDirTest {};

TEST_F(TopicRoundTrip, ImportThenEmitLosesNothingTheModelHolds) {
  const std::vector<std::filesystem::path> fixtures = Fixtures();
  ASSERT_GE(fixtures.size(), 5u) << "the RTF writers' fixtures are missing";
  int pictures = 0;
  int hotspots = 0;
  for (const std::filesystem::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.string());
    const std::string seed = bramblet_test::ReadBytes(fixture);
    rtf::ReadResult original = rtf::Read(seed);
    ASSERT_TRUE(original.ok());

    auto imported = bramblet_library::ImportTopic(seed);
    ASSERT_TRUE(imported.ok()) << imported.error().message;
    const std::string path = PathText("Topic.RTF");
    // Every fixture writes to the same path, so the file must be read back before the next turn.
    // The properties passed here become footnotes, which the comparison strips again.
    auto written = bramblet_library::WriteTopicFile(
        path, imported.value().text,
        {"round_trip", "Round Trip", "1;round_trip", "K:one;two;", "_1:00005;2;"},
        imported.value().nsrPosition);
    ASSERT_TRUE(written.ok()) << written.error().message;
    rtf::ReadResult emitted = rtf::Read(bramblet_test::ReadBytes(path));
    ASSERT_TRUE(emitted.ok());

    const Content before = ContentBuilder(*original.document).Build();
    const Content after = ContentBuilder(*emitted.document).Build();
    // Checked apart from the full comparison, which can only say that something differs.
    EXPECT_EQ(after.blocks.size(), before.blocks.size());
    EXPECT_TRUE(after == before) << "the emitted topic differs from the seed";
    EXPECT_EQ(NonScrollingParagraphs(*emitted.document),
              NonScrollingParagraphs(*original.document));
    // Ties the number the import reports to the seed itself, not just to the emitted file.
    EXPECT_EQ(imported.value().nsrPosition, NonScrollingParagraphs(*original.document));

    pictures += CountPictures(after);
    for (const rtf::Block& block : emitted.document->blocks) {
      if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
        hotspots += static_cast<int>(rtf::FindHotspots(*paragraph, *emitted.document).size());
      }
    }
  }
  // The fixtures exercise what the comparison is about.
  EXPECT_GT(pictures, 0);
  // Without these two checks the test could pass on fixtures that hold no picture or hotspot at
  // all.
  EXPECT_GT(hotspots, 0);
}

}  // namespace
