// Topics: adding them under the uniqueness rules (context strings unique over topics and pages,
// letter case ignored; topic names unique among topics) and the placement questions of the title
// build. Placement is derived from the Panes rows that name a topic, never stored.
#pragma once

#include <cstdint>
#include <string>

#include "project.h"

namespace store {

// AddTopic's refusals.
inline constexpr std::int32_t kContextStringInUse = -1;
inline constexpr std::int32_t kTopicNameInUse = -2;

// Adds a topic (Type 1) and returns its Topic ID, the Topics cursor left on it. Returns
// kContextStringInUse or kTopicNameInUse, writing nothing, when a rule refuses it; the context
// string is checked first.
std::int32_t AddTopic(OpenProjectState& project, const std::string& topicName,
                      const std::string& contextString, bool searchable, const std::string& text,
                      std::int32_t nsrPosition);

// True when no topic and no page has this Context String, letter case ignored.
bool ContextStringIsFree(OpenProjectState& project, const std::string& contextString);
// True when no topic has this Topic Name; the Topics cursor has PrimaryKey selected afterwards.
bool TopicNameIsFree(OpenProjectState& project, const std::string& topicName);
// The topic's Searchable flag; for a missing topic "Topic Association Error" is shown and the
// result is false.
bool TopicIsSearchable(OpenProjectState& project, std::int32_t topicId);
// (page Title, Page ID) per pane that shows the topic, in the order the selection returns them.
NameIdList PagesShowingTopic(OpenProjectState& project, std::int32_t topicId);
bool TopicIsUnplaced(OpenProjectState& project, std::int32_t topicId);
// The page of the first pane that shows the topic; 0 when none does.
std::int32_t PageOfTopic(OpenProjectState& project, std::int32_t topicId);
// Whether the first pane that shows the topic is its page's master pane; false when none does.
bool TopicInMasterPane(OpenProjectState& project, std::int32_t topicId);

}  // namespace store
