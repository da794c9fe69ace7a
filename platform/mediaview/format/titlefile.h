// The compiled title file (.M14): its writer (used by the title compiler), its validating reader
// (used by the title runtime and tools), the compact encodings of topic regions, the full-text
// index's words, terms and postings, and the context-string hash. Uses the standard library,
// SQLite and the RTF model's plain enums; nothing here draws or needs Qt. docs/title-file.md
// describes the format.
#pragma once

#include "address.h"       // IWYU pragma: export
#include "context_hash.h"  // IWYU pragma: export
#include "fulltext.h"      // IWYU pragma: export
#include "postings.h"      // IWYU pragma: export
#include "region_codec.h"  // IWYU pragma: export
#include "title_reader.h"  // IWYU pragma: export
#include "title_status.h"  // IWYU pragma: export
#include "title_writer.h"  // IWYU pragma: export
#include "topic_model.h"   // IWYU pragma: export
