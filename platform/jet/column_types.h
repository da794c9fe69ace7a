// Inside the engine: the project file's type words and how a value is made to fit a column of
// each type before it is written (numbers range-checked, yes/no made -1/0, texts kept as given).
#pragma once

#include <string>

#include "jet.h"

namespace jet::internal {

enum class ColumnType {
  Counter,  // INTEGER PRIMARY KEY AUTOINCREMENT: the 32-bit identity the engine assigns
  Long,     // LONG: 32-bit signed
  Integer,  // INTEGER: 16-bit signed
  Byte,     // BYTE: 8-bit unsigned
  YesNo,    // YESNO: -1 for true, 0 for false
  Number,   // NUMBER: whole or real
  Text,     // TEXT, LONGTEXT
  Date,     // DATETIME: text "YYYY-MM-DD HH:MM:SS"
  Any,      // any other declared type: stored as given
};

// The type of a column from its declared type; `aliasesRowId` for an INTEGER PRIMARY KEY.
ColumnType ColumnTypeFromDeclared(const std::string& declared, bool aliasesRowId);

// The value as it is to be stored in a column of the type; throws Error naming the column when
// it does not fit (a text that is no number, a number out of range, a counter being set).
Value FitToColumn(ColumnType type, const Value& value, const std::string& column);

}  // namespace jet::internal
