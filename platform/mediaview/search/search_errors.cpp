/*
 * Turns a search error number into a fixed English message through a single switch that keeps no
 * state. The numbers come from the query header, and a number without a case of its own gives an
 * empty text instead of failing. A caller can therefore pass on whatever error a parse or a run
 * reported and test the result for emptiness.
 */
#include "query.h"

namespace mvsearch {

// Each message is a string literal, so the returned view stays valid for the whole run of the
// program and the caller neither frees nor copies it. The view refers to constant text: a caller
// that wants to add the offending word must build its own string.
std::string_view SearchErrorText(std::uint16_t error) {
  switch (error) {
    case kSearchWordTooLong:
      return "A word in the search query is too long. Search words can have a maximum of 255 "
             "characters.";
    case kSearchReadFailed:
      return "The search failed due to a disk read error.";
    case kSearchStopped:
      return "The search was stopped.";
    case kSearchInvalidValue:
      return "An invalid value was passed to a search function.";
    case kSearchNoPositions:
      return "Cannot use quotes or NEAR to search this title.";
    case kSearchTooManyMatches:
      return "Too many matches. Type a word or phrase that is more specific.";
    case kSearchEmpty:
      return "The query is empty or has no searchable words. You cannot search for words marked "
             "as stop words (for example, \"the\", \"that\", or \"a\").";
    case kSearchOperatorAtEdge:
      return "The query or a subexpression within parentheses begins or ends with an operator.";
    case kSearchMissingQuote:
      return "The query is missing a quotation mark.";
    case kSearchMissingLeftParenthesis:
      return "The query is missing a left parenthesis.";
    case kSearchMissingRightParenthesis:
      return "The query is missing a right parenthesis.";
    case kSearchTooDeep:
      return "The query is too complex. Do not nest parentheses more than five levels deep.";
    case kSearchTooManyTerms:
      return "The query has too many terms.";
    case kSearchBadTypedFormat:
      return "The query contains an improperly formatted data-type value.";
    case kSearchBadTypedValue:
      return "The query contains an improper data value (for example, an invalid date or "
             "out-of-range number).";
    case kSearchThruTypesDiffer:
      return "The operands to the THRU operator are of different data-types.";
    case kSearchNoDataType:
      return "Word breaker function table not specified.";
    case kSearchThruSubexpression:
      return "A subexpression was used as an operand to the THRU operator. The THRU operator "
             "supports only simple terms as operands.";
    case kSearchOnlyWildcards:
      return "The query contains a word consisting only of combination of wildcard characters "
             "(* and ?).";
    case kSearchWildcardNotText:
      return "The query uses a wildcard (*) within a term marked as non-text data. The wildcard "
             "can only be used within text.";
    // Success has no case above, so kSearchOk ends here along with unknown numbers. A new error
    // number without a case would also give an empty text, with nothing failing at run time.
    default:
      return {};
  }
}

}  // namespace mvsearch
