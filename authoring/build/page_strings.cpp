/*
 * Builds the strings that go with a page's topic out of the project's tables. PageTopicStrings
 * gathers them; its entry string comes from PageEntryString, which has ExpandPaneSubstitution
 * rewrite the template's Tag and then appends the entry commands. The expansion loop owns the text
 * and the scan position, while MarkerExpander only looks at one marker and returns its
 * replacement. The functions share the project's table cursors, so several reads depend on an
 * earlier seek or MoveFirst having placed the cursor.
 */
#include "page_strings.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "authoring/store/groups_keywords.h"
#include "authoring/store/lookups.h"
#include "authoring/store/pages_panes_templates.h"

namespace titlebuild {
namespace {

using store::IdOf;
using store::OpenProjectState;
using store::SeekPrimaryKey;
using store::Table;

// A stored Tag is outside input: a replacement that brings its own marker back (a context
// string "%1", say) would otherwise be expanded for ever.
constexpr int kMostReplacements = 4096;
// A second limit, 1,048,576 characters: a replacement that brings in several markers or long text
// can swell the string well before the count of replacements runs out.
constexpr std::size_t kLongestExpansion = 1 << 20;

void ShowSubstitutionError(OpenProjectState& project, const std::string& what) {
  project.feedback->Ask({"Pane Substitution string error - " + what, ""});
}

std::string DummyTopicContextString(std::int64_t paneId, std::int64_t mediaElementId) {
  return "__" + std::to_string(paneId) + "_" + std::to_string(mediaElementId);
}

// What the marker at the start of the text stands for; nothing when it is to stay as it is.
class MarkerExpander {
 public:
  MarkerExpander(OpenProjectState& project, std::int32_t pageId)
      : project_(project), pageId_(pageId) {}

  // The replacement and how many characters of the text it replaces.
  struct Replacement {
    std::string text;
    std::size_t length = 0;
  };

  // Gets at most three characters, beginning with the '%'. Digit markers need two, so they are
  // settled before the length check that the letter markers must pass; that check is why a Tag
  // ending in "%D" keeps it.
  std::optional<Replacement> Expand(std::string_view marker) {
    if (marker.size() < 2) return std::nullopt;
    const char kind = marker[1];
    if (kind >= '1' && kind <= '9') {
      auto pane = PaneWithIndex(kind, /*last=*/false);
      if (!pane) return std::nullopt;
      return Replacement{PaneTopicContextString(*pane), 2};
    }
    if (marker.size() < 3) return std::nullopt;
    if (kind == 'D') return Replacement{HexColour(PopupBackColor()), 3};
    if (kind != 'A' && kind != 'B' && kind != 'C') return std::nullopt;
    auto pane = PaneWithIndex(marker[2], /*last=*/true);
    if (!pane) return std::nullopt;
    return Replacement{TemplatePaneValue(kind, *pane), 3};
  }

 private:
  struct PaneRow {
    std::int64_t paneId = 0;
    std::int32_t paneInfoId = 0;
    std::int64_t paneType = 0;
    std::int32_t topicId = 0;
    std::int64_t mediaElementId = 0;
  };

  // The page's pane whose Page Index the character names (several: the first or the last).
  std::optional<PaneRow> PaneWithIndex(char index, bool last) {
    // Reached with a non-digit by letter markers such as "%Bx". '0' is accepted here, so "%A0"
    // looks for Page Index 0, although "%0" is no marker at all.
    if (index < '0' || index > '9') {
      ShowSubstitutionError(project_, "no matches");
      return std::nullopt;
    }
    const jet::Condition where =
        jet::Condition::Equals("Page ID", std::int64_t{pageId_})
            .And(jet::Condition::Equals("Page Index", std::int64_t{index - '0'}));
    jet::Selection panes = project_.database.Select(store::TableName(Table::Panes), where);
    const std::int32_t count = panes.Count();
    if (count == 0) {
      ShowSubstitutionError(project_, "no matches");
      return std::nullopt;
    }
    // Several matches are reported but still give a value; only a missing pane stops the
    // replacement.
    if (count > 1) ShowSubstitutionError(project_, "too many matches");
    if (last) panes.MoveLast();
    return PaneRow{jet::AsInteger(panes.Get("Pane ID")), IdOf(panes, "Pane Info ID"),
                   jet::AsInteger(panes.Get("Pane Type")), IdOf(panes, "Topic ID"),
                   jet::AsInteger(panes.Get("Media Element ID"))};
  }

  std::string PaneTopicContextString(const PaneRow& pane) {
    if (pane.paneType == store::kDummyTopicPane) {
      return DummyTopicContextString(pane.paneId, pane.mediaElementId);
    }
    // A pane that shows no topic (yet) stands for no context string.
    if (!SeekPrimaryKey(project_, Table::Topics, pane.topicId)) return {};
    // Reads the record the seek above has just found, which moves the shared Topics cursor;
    // ExpandPaneSubstitution puts it back.
    return jet::AsText(project_.Cursor(Table::Topics).Get("Context String"));
  }

  // If the template pane is not found, the cursor is not read and the column counts as an empty
  // value, so the marker is still replaced.
  std::string TemplatePaneValue(char kind, const PaneRow& pane) {
    jet::TableCursor& templatePanes = project_.Cursor(Table::TemplatePanes);
    const bool found = SeekPrimaryKey(project_, Table::TemplatePanes, pane.paneInfoId);
    const auto value = [&](const char* column) {
      return found ? templatePanes.Get(column) : jet::Value();
    };
    if (kind == 'A') return HexColour(jet::AsInteger(value("NSRColor")));
    if (kind == 'B') return HexColour(jet::AsInteger(value("SRColor")));
    return jet::AsText(value("Background Bitmap"));
  }

  // Relies on ExpandPaneSubstitution having moved the Project Info cursor to its first record.
  // Without a record the colour is 0, which becomes "&H0".
  std::int64_t PopupBackColor() {
    const jet::TableCursor& info = project_.Cursor(Table::ProjectInfo);
    return info.Eof() ? 0 : jet::AsInteger(info.Get("Popup BackColor"));
  }

  OpenProjectState& project_;
  std::int32_t pageId_;
};

// Position 2 gives "00010", 7.0 gives "00035" and 30000 gives "150000": five digits are a minimum,
// not a limit. An infinite or NaN product counts as 0, since llround has no defined result for it.
std::string FiveTimesPosition(const jet::Value& position) {
  const double times5 = 5.0 * (std::holds_alternative<double>(position)
                                   ? std::get<double>(position)
                                   : static_cast<double>(jet::AsInteger(position)));
  const long long rounded = std::llround(std::isfinite(times5) ? times5 : 0.0);
  char digits[32];
  // The sign is written apart and the magnitude taken in unsigned arithmetic, so even the lowest
  // long long can be negated without overflow.
  std::snprintf(digits, sizeof digits, "%s%05llu", rounded < 0 ? "-" : "",
                rounded < 0 ? 0ULL - static_cast<unsigned long long>(rounded)
                            : static_cast<unsigned long long>(rounded));
  return digits;
}

}  // namespace

std::string HexColour(std::int64_t colour) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(colour & 0xFFFFFFFF));
  return std::string("&H") + digits;
}

std::string ExpandPaneSubstitution(OpenProjectState& project, std::int32_t pageId,
                                   std::int32_t templateId) {
  // The build walks the Topics cursor while it expands, and a digit marker seeks other topics.
  jet::TableCursor& topics = project.Cursor(Table::Topics);
  // Taken before SetIndex and the seeks can move the cursor. If it has no current record there is
  // nothing to go back to.
  const std::optional<jet::Bookmark> walkedTopic =
      topics.HasCurrent() ? std::optional(topics.GetBookmark()) : std::nullopt;
  project.Cursor(Table::TemplatePanes).SetIndex("PrimaryKey");
  topics.SetIndex("PrimaryKey");
  project.Cursor(Table::MediaElements).SetIndex("PrimaryKey");
  // PopupBackColor reads this cursor without moving it.
  project.Cursor(Table::ProjectInfo).MoveFirst();
  std::string text = store::TemplateTag(project, templateId);

  MarkerExpander expander(project, pageId);
  std::size_t from = 0;
  int replacements = 0;
  for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', from)) {
    // The view points into text, which is changed further down; that works because the replacement
    // owns its string and the view is not used again.
    const auto replacement = expander.Expand(std::string_view(text).substr(at, 3));
    if (!replacement) {
      from = at + 1;  // left as it stands; the scan goes on after it
      continue;
    }
    // With a Tag "%1" and a topic whose Context String is "%A1", the text becomes "%A1" and the
    // next round turns that into the colour.
    text.replace(at, replacement->length, replacement->text);
    // Everything before `at` has been scanned already; what was inserted is scanned next.
    from = at;
    // Stops with the text as it is at that moment, markers included, and the caller still gets it.
    if (++replacements >= kMostReplacements || text.size() > kLongestExpansion) {
      ShowSubstitutionError(project, "the substitutions do not end");
      break;
    }
  }
  if (walkedTopic) topics.SetBookmark(*walkedTopic);
  return text;
}

std::string PageEntryString(OpenProjectState& project, std::int32_t pageId) {
  if (!SeekPrimaryKey(project, Table::PageInstances, pageId)) return {};
  const std::int32_t templateId = IdOf(project.Cursor(Table::PageInstances), "Template ID");
  std::string entry = ExpandPaneSubstitution(project, pageId, templateId);
  for (const std::string& command : store::EntryCommands(project, pageId).names) {
    entry += ";" + command;
  }
  return entry;
}

std::string BrowseString(OpenProjectState& project, std::int32_t pageId, bool withPosition) {
  std::string browse;
  // Group 0 means that the page is in no browse group; the string may then be empty or begin with
  // ";".
  if (const std::int32_t group = store::PageBrowseGroup(project, pageId); group != 0) {
    browse = "_" + std::to_string(group);
    if (withPosition) {
      // There is no seek here, so the Page Instances cursor must stand on this page after
      // PageBrowseGroup.
      browse += ":" + FiveTimesPosition(
                          project.Cursor(Table::PageInstances).Get("Browse Group Position"));
    }
  }
  const std::string searchGroups = store::SearchGroupIdList(project, pageId);
  if (!searchGroups.empty()) browse += ";" + searchGroups;
  return browse;
}

TopicStrings PageTopicStrings(OpenProjectState& project, std::int32_t pageId, bool withTitle,
                              bool browsePosition) {
  TopicStrings strings;
  // For an unknown page the context string and title stay empty, but the other three strings are
  // still asked for.
  if (SeekPrimaryKey(project, Table::PageInstances, pageId)) {
    const jet::TableCursor& page = project.Cursor(Table::PageInstances);
    strings.contextString = jet::AsText(page.Get("Context String"));
    if (withTitle) strings.title = jet::AsText(page.Get("Title"));
  }
  strings.keywordString = store::KeywordString(project, pageId);
  strings.entryString = PageEntryString(project, pageId);
  strings.browseString = BrowseString(project, pageId, browsePosition);
  return strings;
}

}  // namespace titlebuild
