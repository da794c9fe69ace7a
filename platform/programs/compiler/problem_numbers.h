// Numbers of the problems the title compiler reports in its log. Errors below 4000 leave the
// title written but incomplete where they stand; fatal ones (below 2000) mean no title at all.
// Warnings are 4000 and up and can be silenced by number in [WARNIGNORE].
#pragma once

namespace compiler::problem {

inline constexpr int kCannotReadProject = 1001;
inline constexpr int kNoTopics = 1002;
inline constexpr int kCannotWriteTitle = 1003;

inline constexpr int kMissingFile = 2001;
inline constexpr int kRtfError = 2002;
inline constexpr int kDuplicateContext = 2003;
inline constexpr int kUnknownTarget = 2004;
inline constexpr int kUndeclaredKeywordIndex = 2005;
inline constexpr int kUndeclaredBrowseGroup = 2006;
inline constexpr int kUndeclaredSearchGroup = 2007;
inline constexpr int kMissingBaggage = 2008;
inline constexpr int kHashCollision = 2009;
inline constexpr int kUnknownContents = 2010;
inline constexpr int kBadEmbeddedWindow = 2011;

inline constexpr int kUnknownKey = 4001;
inline constexpr int kUnknownSection = 4002;
inline constexpr int kRtfWarning = 4003;
inline constexpr int kMalformedLine = 4004;
inline constexpr int kUnknownBreaker = 4005;
inline constexpr int kRepeatedProperty = 4006;
inline constexpr int kNoContextString = 4007;
inline constexpr int kDuplicateDeclaration = 4008;
inline constexpr int kUnsupportedOption = 4009;
inline constexpr int kUnmarkedFootnote = 4010;
// Topics the build writes for unsearchable topics and panes carry no title; its MVP files ignore
// this one.
inline constexpr int kNoTitle = 4686;

}  // namespace compiler::problem
