// The small cursor and selection steps the store operations and the title build share.
#pragma once

#include <cstdint>
#include <string>

#include "project.h"

namespace store {

// Selects the cursor's PrimaryKey index and seeks the id; the cursor is left on the record found
// (or on none).
bool SeekPrimaryKey(OpenProjectState& project, Table table, std::int32_t id);

// A read-only selection of the rows whose column equals the value, in stored order.
jet::Selection SelectEqual(OpenProjectState& project, Table table, const std::string& column,
                           const jet::Value& value);

// The 32-bit id in a column of the cursor's current record (null reads as 0).
std::int32_t IdOf(const jet::TableCursor& cursor, const std::string& column);
std::int32_t IdOf(const jet::Selection& selection, const std::string& column);

}  // namespace store
