/*
 * Turns a query text into a tree of index terms and operators. The text is first cut into tokens,
 * which a recursive descent parser then reads from left to right, with one method for each level
 * of precedence. The methods share a position in the token list, a parenthesis depth, a term count
 * and the first error found. A method that returns no node either recorded an error or met text
 * that names nothing, such as stop words only; the error field tells the two apart. Wildcard
 * matching of single words stands apart from the parser and keeps no state.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "query.h"

namespace mvsearch {

using titlefile::BreakerKind;

namespace {

enum class TokenKind { Word, Quoted, LeftParen, RightParen, And, Or, Not, Near, Thru, Dtype, Vfld };

// The text is a view into the query, so the query must outlive its tokens. For a quoted token it
// excludes the quotes.
struct Token {
  TokenKind kind = TokenKind::Word;
  std::string_view text;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Operator words count only in capitals; any other spelling is a term.
TokenKind KindOfWord(std::string_view word) {
  if (word == "AND") return TokenKind::And;
  if (word == "OR") return TokenKind::Or;
  if (word == "NOT") return TokenKind::Not;
  if (word == "NEAR") return TokenKind::Near;
  if (word == "THRU") return TokenKind::Thru;
  if (word == "DTYPE") return TokenKind::Dtype;
  if (word == "VFLD") return TokenKind::Vfld;
  return TokenKind::Word;
}

// Blanks separate tokens but are not needed around parentheses and quotes: cat(dog) gives four
// tokens. The only error found here is an unclosed quote.
std::uint16_t Tokenize(std::string_view query, std::vector<Token>& tokens) {
  std::size_t i = 0;
  while (i < query.size()) {
    const char c = query[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '(' || c == ')') {
      tokens.push_back({c == '(' ? TokenKind::LeftParen : TokenKind::RightParen, query.substr(i, 1)});
      ++i;
    } else if (c == '"') {
      // There is no escape for a quote inside quotes. Whatever lies between is one token, so
      // operators and parentheses in it are plain text.
      const std::size_t close = query.find('"', i + 1);
      if (close == std::string_view::npos) return kSearchMissingQuote;
      tokens.push_back({TokenKind::Quoted, query.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else {
      std::size_t end = i;
      while (end < query.size() && !IsBlank(query[end]) && query[end] != '(' &&
             query[end] != ')' && query[end] != '"') {
        ++end;
      }
      const std::string_view word = query.substr(i, end - i);
      tokens.push_back({KindOfWord(word), word});
      i = end;
    }
  }
  return kSearchOk;
}

bool IsWildcard(char c) { return c == '*' || c == '?'; }

using Node = std::unique_ptr<QueryNode>;

Node MakeNode(QueryNode::Kind kind) {
  auto node = std::make_unique<QueryNode>();
  node->kind = kind;
  return node;
}

// Joins two operands. A null side counts as absent here; callers learn of real errors from error_,
// not from the null.
Node MakeBinary(QueryNode::Kind kind, Node left, Node right) {
  // A side that names nothing (only stop words) drops out.
  if (!left) return kind == QueryNode::Kind::Not ? nullptr : std::move(right);
  // Reached for NOT as well: taking away nothing leaves the left side as it is.
  if (!right) return left;
  auto node = MakeNode(kind);
  node->children.push_back(std::move(left));
  node->children.push_back(std::move(right));
  return node;
}

// Does the text have the shape of a value of this kind (so a failed parse is a bad value,
// 2209, rather than a badly formatted one, 2208)?
bool LooksLike(BreakerKind kind, std::string_view text) {
  // Besides permitted characters there must be at least one digit, so for a number a lone "-"
  // counts as badly formatted, while "1-2", should it fail to parse, counts as a bad value.
  const auto all = [&](auto allowed) {
    return std::all_of(text.begin(), text.end(), allowed) &&
           std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  switch (kind) {
    case BreakerKind::Number:
      return all([&](char c) { return digit(c) || c == ',' || c == '.' || c == '-' || c == '+'; });
    case BreakerKind::Date:
      return all([&](char c) { return digit(c) || c == '-' || c == '/' || c == '.'; });
    case BreakerKind::Time:
      return all([&](char c) {
        return digit(c) || c == ':' || std::strchr("apmAPM", c) != nullptr;
      });
    case BreakerKind::Epoch:
      return all([&](char c) { return digit(c) || c == ' ' || std::strchr("abcdeABCDE", c) != nullptr; });
    default:
      return false;
  }
}

// Kinds whose terms are keyed by a parsed value. Text under another kind is split into words like
// ordinary query text.
bool IsTypedKind(BreakerKind kind) {
  return kind == BreakerKind::Number || kind == BreakerKind::Date || kind == BreakerKind::Time ||
         kind == BreakerKind::Epoch;
}

// From loosest to tightest the levels are OR, then AND and NOT, NEAR, THRU, VFLD and DTYPE, and
// last words, phrases and parentheses. So a OR b AND c becomes Or(a, And(b, c)), and operators of
// one level group from the left.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const IndexTraits& traits, const ParseOptions& options)
      : tokens_(std::move(tokens)), traits_(traits), options_(options) {}

  ParsedQuery Parse() {
    ParsedQuery parsed;
    if (tokens_.empty()) return Failed(kSearchEmpty);
    Node root = ParseOr();
    // Tokens left over without an error mean that the grammar stopped early, as at the parenthesis
    // in "a)".
    if (error_ == kSearchOk && pos_ < tokens_.size()) {
      error_ = tokens_[pos_].kind == TokenKind::RightParen ? kSearchMissingLeftParenthesis
                                                           : kSearchOperatorAtEdge;
    }
    // A query made only of stop words parses without an error but yields no tree, and is reported
    // as empty.
    if (error_ == kSearchOk && !root) error_ = kSearchEmpty;
    if (error_ != kSearchOk) return Failed(error_);
    parsed.root = std::move(root);
    return parsed;
  }

 private:
  static ParsedQuery Failed(std::uint16_t error) {
    ParsedQuery parsed;
    parsed.error = error;
    return parsed;
  }

  bool AtEnd() const { return pos_ >= tokens_.size(); }
  // Reads the current token without a bounds check, so callers test AtEnd first.
  TokenKind Peek() const { return tokens_[pos_].kind; }
  // Keeps the first error and ignores later ones, so the cause nearest the start is reported. It
  // returns false so that a check can end with "return Fail(...)".
  bool Fail(std::uint16_t error) {
    if (error_ == kSearchOk) error_ = error;
    return false;
  }
  // Tells whether an operand follows with no operator before it. ParseAnd and ParseOr use this to
  // supply the implied operator.
  bool StartsOperand() const {
    if (AtEnd()) return false;
    const TokenKind kind = Peek();
    return kind == TokenKind::Word || kind == TokenKind::Quoted || kind == TokenKind::LeftParen ||
           kind == TokenKind::Dtype || kind == TokenKind::Vfld;
  }

  // or := and (OR and | and when any word)*
  Node ParseOr() {
    // With anyWord, neighbouring terms are joined here: a b AND c becomes Or(a, And(b, c)),
    // because the right side is read by ParseAnd.
    Node left = ParseAnd();
    while (error_ == kSearchOk && !AtEnd()) {
      if (Peek() == TokenKind::Or) {
        ++pos_;
      } else if (!(options_.anyWord && StartsOperand())) {
        // The token is left in place for the caller: a closing parenthesis for ParsePrimary,
        // anything else for Parse to report.
        break;
      }
      Node right = ParseAnd();
      left = MakeBinary(QueryNode::Kind::Or, std::move(left), std::move(right));
    }
    return left;
  }

  // and := near ((AND | NOT) near | near when all words)*
  Node ParseAnd() {
    // NOT needs a left side. A query that starts with NOT, or has AND NOT, reaches ParsePrimary
    // with an operator where an operand belongs and fails there.
    Node left = ParseNear();
    while (error_ == kSearchOk && !AtEnd()) {
      // Stays And when two operands stand side by side without an operator.
      QueryNode::Kind kind = QueryNode::Kind::And;
      if (Peek() == TokenKind::And || Peek() == TokenKind::Not) {
        if (Peek() == TokenKind::Not) kind = QueryNode::Kind::Not;
        ++pos_;
      } else if (options_.anyWord || !StartsOperand()) {
        // With anyWord, a following operand is left to ParseOr, which joins it with OR.
        break;
      }
      Node right = ParseNear();
      left = MakeBinary(kind, std::move(left), std::move(right));
    }
    return left;
  }

  // near := thru (NEAR thru)*
  Node ParseNear() {
    Node left = ParseThru();
    while (error_ == kSearchOk && !AtEnd() && Peek() == TokenKind::Near) {
      ++pos_;
      Node right = ParseThru();
      // Distance can be measured only if the index stores word positions. When one side has
      // dropped out no Near node is built, so the lack does not matter.
      if (left && right && !traits_.positions) Fail(kSearchNoPositions);
      left = MakeBinary(QueryNode::Kind::Near, std::move(left), std::move(right));
    }
    return left;
  }

  // A simple operand of THRU: a word, optionally DTYPE n word.
  struct RangeEnd {
    std::string_view text;
    std::optional<std::uint32_t> dtype;
  };

  // Reads one end and moves past it. False means that error_ is set and that pos_ may already have
  // moved.
  bool ReadRangeEnd(RangeEnd& end) {
    if (AtEnd()) return Fail(kSearchOperatorAtEdge);
    if (Peek() == TokenKind::Dtype) {
      ++pos_;
      const auto number = ReadNumber();
      if (!number) return false;
      end.dtype = *number;
    }
    if (AtEnd()) return Fail(kSearchOperatorAtEdge);
    if (Peek() != TokenKind::Word) {
      // A phrase, parenthesis or field prefix is an operand, but too complex for a range end; any
      // other token means that the end is missing.
      return Fail(Peek() == TokenKind::Quoted || Peek() == TokenKind::LeftParen ||
                          Peek() == TokenKind::Vfld
                      ? kSearchThruSubexpression
                      : kSearchOperatorAtEdge);
    }
    end.text = tokens_[pos_++].text;
    return true;
  }

  // thru := unary | end THRU end
  Node ParseThru() {
    const std::size_t start = pos_;
    // Look ahead for THRU after a simple operand (word, or DTYPE n word).
    std::size_t after = pos_;
    // DTYPE and its number take two tokens. For DTYPE 3 10 THRU 20, after lands on "10" and after
    // + 1 on THRU. Nothing is consumed while looking ahead.
    if (after < tokens_.size() && tokens_[after].kind == TokenKind::Dtype) after += 2;
    const bool simple = after < tokens_.size() && tokens_[after].kind == TokenKind::Word;
    if (!simple || after + 1 >= tokens_.size() || tokens_[after + 1].kind != TokenKind::Thru) {
      Node node = ParseUnary();
      // THRU behind an operand that was not simple, such as (a) THRU b or VFLD 1 a THRU b, is
      // refused here. A null node means that nothing usable stood before it.
      if (error_ == kSearchOk && !AtEnd() && Peek() == TokenKind::Thru) {
        Fail(node ? kSearchThruSubexpression : kSearchOperatorAtEdge);
      }
      return node;
    }
    RangeEnd low, high;
    pos_ = start;
    if (!ReadRangeEnd(low)) return nullptr;
    ++pos_;  // THRU
    if (!ReadRangeEnd(high)) return nullptr;
    // Ranges do not chain: a THRU b THRU c is an error.
    if (!AtEnd() && Peek() == TokenKind::Thru) {
      Fail(kSearchThruSubexpression);
      return nullptr;
    }
    return MakeRange(low, high);
  }

  // The typed value of a range end: its data type and key; nullopt for a text end. Sets the
  // error when the end is a bad value.
  struct TypedEnd {
    std::uint32_t dtype = 0;
    std::string key;
  };
  // There are three results: a typed key, nullopt with failed unchanged for a text end, and
  // nullopt with failed set once an error is recorded.
  std::optional<TypedEnd> TypeOfEnd(const RangeEnd& end, bool& failed) {
    if (end.dtype) {
      const titlefile::FullTextType* type = TypeNumbered(*end.dtype);
      if (!type) {
        // Fail returns false, so this sets failed to true.
        failed = !Fail(kSearchNoDataType);
        return std::nullopt;
      }
      // DTYPE may also name a kind without typed values; the end is then compared as text.
      if (!IsTypedKind(type->kind)) return std::nullopt;
      auto key = TypedKey(*type, end.text);
      if (!key) failed = true;
      if (!key) return std::nullopt;
      return TypedEnd{type->dtype, *key};
    }
    // Without DTYPE, the first typed kind in the title's list that can parse the text decides, so
    // the order of the list matters.
    for (const auto& type : traits_.types) {
      if (!IsTypedKind(type.kind)) continue;
      if (const auto value = titlefile::ParseTypedValue(type.kind, end.text)) {
        return TypedEnd{type.dtype, titlefile::TypedTermKey(type.dtype, *value)};
      }
    }
    return std::nullopt;
  }

  Node MakeRange(const RangeEnd& low, const RangeEnd& high) {
    // A range uses up two of the permitted terms, one for each end.
    if (!CountTerms(2)) return nullptr;
    bool failed = false;
    const auto typedLow = TypeOfEnd(low, failed);
    const auto typedHigh = TypeOfEnd(high, failed);
    if (failed) return nullptr;
    auto node = MakeNode(QueryNode::Kind::Range);
    if (typedLow || typedHigh) {
      // Mixing a typed value with a word, or two data types, leaves no common order in which to
      // compare the ends.
      if (!typedLow || !typedHigh || typedLow->dtype != typedHigh->dtype) {
        Fail(kSearchThruTypesDiffer);
        return nullptr;
      }
      node->typed = true;
      node->key = typedLow->key;
      node->high = typedHigh->key;
    } else {
      for (const RangeEnd* end : {&low, &high}) {
        if (std::any_of(end->text.begin(), end->text.end(), IsWildcard)) {
          Fail(kSearchThruSubexpression);
          return nullptr;
        }
      }
      const auto lowWords = titlefile::WordSpans(low.text);
      const auto highWords = titlefile::WordSpans(high.text);
      // Each end must be exactly one word. An end that splits into several is reported as a
      // subexpression, one without any word as badly formatted.
      if (lowWords.size() != 1 || highWords.size() != 1) {
        Fail(lowWords.size() > 1 || highWords.size() > 1 ? kSearchThruSubexpression
                                                         : kSearchBadTypedFormat);
        return nullptr;
      }
      const auto word = [](std::string_view text, titlefile::WordSpan span) {
        return text.substr(span.begin, span.end - span.begin);
      };
      if (!CheckLength(word(low.text, lowWords[0])) || !CheckLength(word(high.text, highWords[0])))
        return nullptr;
      // Stop words are not filtered out here, so a stop word can serve as a range end.
      node->key = titlefile::WordTermKey(word(low.text, lowWords[0]), traits_.stemming);
      node->high = titlefile::WordTermKey(word(high.text, highWords[0]), traits_.stemming);
    }
    // Ends given in reverse, as in pear THRU apple, are exchanged, so key never sorts after high.
    if (node->high < node->key) std::swap(node->key, node->high);
    return node;
  }

  // Reads the number after DTYPE or VFLD and consumes it only on success.
  std::optional<std::uint32_t> ReadNumber() {
    if (AtEnd()) {
      Fail(kSearchOperatorAtEdge);
      return std::nullopt;
    }
    const std::string_view text = tokens_[pos_].text;
    // At most nine digits: 999999999 still fits in 32 bits, so neither stoul nor the cast can
    // overflow.
    if (Peek() != TokenKind::Word || text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Fail(tokens_[pos_].kind == TokenKind::Word ? kSearchBadTypedFormat : kSearchOperatorAtEdge);
      return std::nullopt;
    }
    ++pos_;
    return static_cast<std::uint32_t>(std::stoul(std::string(text)));
  }

  const titlefile::FullTextType* TypeNumbered(std::uint32_t dtype) const {
    for (const auto& type : traits_.types) {
      if (type.dtype == dtype) return &type;
    }
    return nullptr;
  }

  std::optional<std::string> TypedKey(const titlefile::FullTextType& type, std::string_view text) {
    if (std::any_of(text.begin(), text.end(), IsWildcard)) {
      Fail(kSearchWildcardNotText);
      return std::nullopt;
    }
    const auto value = titlefile::ParseTypedValue(type.kind, text);
    // A value that parses but is infinite or not a number is refused as well, before a key is made
    // from it.
    if (!value || !std::isfinite(*value)) {
      Fail(LooksLike(type.kind, text) ? kSearchBadTypedValue : kSearchBadTypedFormat);
      return std::nullopt;
    }
    return titlefile::TypedTermKey(type.dtype, *value);
  }

  // unary := VFLD n unary | DTYPE n word | primary. Of a run of VFLDs the last one counts; the
  // run is read in a loop, so no query can nest calls deeper than its parentheses.
  Node ParseUnary() {
    if (AtEnd()) {
      Fail(kSearchOperatorAtEdge);
      return nullptr;
    }
    std::optional<std::uint32_t> field;
    while (!AtEnd() && Peek() == TokenKind::Vfld) {
      ++pos_;
      field = ReadNumber();
      if (!field) return nullptr;
      // Valid fields are 0 to kFieldCount - 1. The check comes before the value is narrowed to
      // eight bits below.
      if (*field >= titlefile::kFieldCount) {
        Fail(kSearchInvalidValue);
        return nullptr;
      }
    }
    if (!field) return ParseOperand();
    if (AtEnd()) {
      Fail(kSearchOperatorAtEdge);
      return nullptr;
    }
    Node child = ParseOperand();
    // Either an error or only stop words. In the second case no Field node is built, and the
    // enclosing operator drops this side.
    if (!child) return nullptr;
    auto node = MakeNode(QueryNode::Kind::Field);
    node->field = static_cast<std::uint8_t>(*field);
    node->children.push_back(std::move(child));
    return node;
  }

  // operand := DTYPE n word | primary
  Node ParseOperand() {
    // The caller has already made sure that a token is left, as Peek requires.
    if (Peek() == TokenKind::Dtype) {
      ++pos_;
      const auto dtype = ReadNumber();
      if (!dtype) return nullptr;
      const titlefile::FullTextType* type = TypeNumbered(*dtype);
      if (!type || type->kind == BreakerKind::Unknown) {
        Fail(kSearchNoDataType);
        return nullptr;
      }
      if (AtEnd() || Peek() != TokenKind::Word) {
        // A quoted text after DTYPE n is an operand of the wrong form; the end of the query or
        // another token means that the operand is missing.
        Fail(AtEnd() || Peek() != TokenKind::Quoted ? kSearchOperatorAtEdge
                                                    : kSearchBadTypedFormat);
        return nullptr;
      }
      const std::string_view text = tokens_[pos_++].text;
      // The kind holds plain text, so DTYPE adds nothing and the text is handled like any word.
      if (!IsTypedKind(type->kind)) return WordsOf(text);
      if (!CountTerms(1)) return nullptr;
      const auto key = TypedKey(*type, text);
      if (!key) return nullptr;
      auto node = MakeNode(QueryNode::Kind::Term);
      node->key = *key;
      node->typed = true;
      return node;
    }
    return ParsePrimary();
  }

  // primary := ( or ) | "phrase" | word
  Node ParsePrimary() {
    switch (Peek()) {
      case TokenKind::LeftParen: {
        ++pos_;
        // Five open parentheses pass and the sixth fails. This also bounds the recursion, since
        // ParseOr calls itself only through here.
        if (++depth_ > kMaxNesting) {
          Fail(kSearchTooDeep);
          return nullptr;
        }
        if (AtEnd()) {
          Fail(kSearchMissingRightParenthesis);
          return nullptr;
        }
        if (Peek() == TokenKind::RightParen) {
          Fail(kSearchOperatorAtEdge);
          return nullptr;
        }
        // Starts again at the loosest level. It returns null without an error for a group of stop
        // words, which is valid and passed on as null.
        Node inner = ParseOr();
        if (error_ != kSearchOk) return nullptr;
        if (AtEnd() || Peek() != TokenKind::RightParen) {
          Fail(AtEnd() ? kSearchMissingRightParenthesis : kSearchOperatorAtEdge);
          return nullptr;
        }
        ++pos_;
        // Counts open parentheses and not all of them, so (a) (b) never goes deeper than 1. Error
        // paths skip this, as an error ends the parse.
        --depth_;
        return inner;
      }
      case TokenKind::RightParen:
        // After an operator inside parentheses the operand is missing; else the parenthesis.
        Fail(depth_ > 0 ? kSearchOperatorAtEdge : kSearchMissingLeftParenthesis);
        return nullptr;
      case TokenKind::Quoted: {
        const std::string_view text = tokens_[pos_++].text;
        Node node = WordsOf(text);
        // Only a real phrase needs positions. A quoted text that comes down to one term also works
        // in an index without them.
        if (node && node->kind == QueryNode::Kind::Phrase && !traits_.positions)
          Fail(kSearchNoPositions);
        return node;
      }
      case TokenKind::Word:
        return WordsOf(tokens_[pos_++].text);
      default:
        Fail(kSearchOperatorAtEdge);
        return nullptr;
    }
  }

  // Stops at the first term past the limit, so a long query builds no deep tree.
  bool CountTerms(std::size_t more) {
    terms_ += more;
    if (terms_ > kMaxQueryTerms) return Fail(kSearchTooManyTerms);
    return true;
  }

  bool CheckLength(std::string_view word) {
    if (word.size() > titlefile::kMaxTermBytes) return Fail(kSearchWordTooLong);
    return true;
  }

  // The binary search relies on stopWords being sorted, and the argument must be folded as the
  // list is.
  bool IsStopWord(std::string_view folded) const {
    return std::binary_search(traits_.stopWords.begin(), traits_.stopWords.end(), folded);
  }

  // The words of a text as the compiler splits it: one word is a term, several a phrase (stop
  // words hold their places); * and ? make a word a wildcard. Null when only stop words remain.
  Node WordsOf(std::string_view text) {
    // Split with the wildcards read as letters, so they stay inside their words.
    std::string masked(text);
    // Each wildcard is replaced by one byte, so the spans found in masked fit the original text,
    // from which the words are then cut.
    for (char& c : masked) {
      if (IsWildcard(c)) c = 'x';
    }
    const auto spans = titlefile::WordSpans(masked);
    std::vector<Node> words;
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < spans.size(); ++i) {
      const std::string_view word = text.substr(spans[i].begin, spans[i].end - spans[i].begin);
      // Runs before the stop word test, so stop words count towards the term limit as well.
      if (!CheckLength(word) || !CountTerms(1)) return nullptr;
      Node leaf;
      if (std::any_of(word.begin(), word.end(), IsWildcard)) {
        if (std::all_of(word.begin(), word.end(), IsWildcard)) {
          Fail(kSearchOnlyWildcards);
          return nullptr;
        }
        leaf = MakeNode(QueryNode::Kind::Wildcard);
        leaf->pattern = titlefile::FoldWord(word);
        // For "ab*c?" the key is "ab"; for "*ing" it is empty. The pattern is folded but neither
        // stemmed nor compared with the stop words.
        leaf->key = leaf->pattern.substr(0, leaf->pattern.find_first_of("*?"));
      } else {
        const std::string folded = titlefile::FoldWord(word);
        if (IsStopWord(folded)) continue;
        leaf = MakeNode(QueryNode::Kind::Term);
        leaf->key = traits_.stemming ? titlefile::StemWord(folded) : folded;
      }
      words.push_back(std::move(leaf));
      // The position counts skipped stop words too: if "of" and "the" are stop words, "state of
      // the art" stores 0 and 3.
      offsets.push_back(static_cast<std::uint32_t>(i));
    }
    if (words.empty()) return nullptr;
    // A single remaining word is returned as a plain node, so it needs no positions.
    if (words.size() == 1) return std::move(words[0]);
    auto phrase = MakeNode(QueryNode::Kind::Phrase);
    for (auto& offset : offsets) offset -= offsets[0];
    phrase->offsets = std::move(offsets);
    phrase->children = std::move(words);
    return phrase;
  }

  std::vector<Token> tokens_;
  // Held by reference, so the caller's traits must live as long as the parser.
  const IndexTraits& traits_;
  ParseOptions options_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // Terms counted so far across the whole query, including stop words and both ends of each range.
  std::size_t terms_ = 0;
  std::uint16_t error_ = kSearchOk;
};

}  // namespace

ParsedQuery ParseQuery(std::string_view query, const IndexTraits& traits,
                       const ParseOptions& options) {
  std::vector<Token> tokens;
  // An unclosed quote is reported before any parsing, so it takes precedence over grammar errors
  // earlier in the text.
  if (const std::uint16_t error = Tokenize(query, tokens); error != kSearchOk) {
    ParsedQuery parsed;
    parsed.error = error;
    return parsed;
  }
  return Parser(std::move(tokens), traits, options).Parse();
}

// The whole word must match, not just a part. Letters are compared byte by byte, so both sides
// must be folded alike beforehand.
bool MatchesWildcard(std::string_view pattern, std::string_view word) {
  // Iterative glob match with one backtrack point for the last *; ? takes one UTF-8 character.
  const auto charLength = [](std::string_view text, std::size_t i) {
    // Counts the lead byte and the continuation bytes after it, so "cr?me" matches "crème"
    // although è takes two bytes.
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    return n;
  };
  std::size_t p = 0, w = 0;
  std::size_t starP = std::string_view::npos, starW = 0;
  while (w < word.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // Notes where the star stands and lets it match nothing at first. A later star replaces an
      // earlier one, whose shortest match is already enough.
      starP = p++;
      starW = w;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      w += charLength(word, w);
    } else if (p < pattern.size() && pattern[p] == word[w]) {
      ++p;
      ++w;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star takes one more character and matching resumes behind it. For
      // "a*b" and "acab" the star takes "c", then "ca", and then b matches. Moving by whole
      // characters keeps ? from starting inside one.
      p = starP + 1;
      starW += charLength(word, starW);
      w = starW;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The word is used up. Stars left at the end of the pattern match nothing and were skipped; any
  // other remainder means no match.
  return p == pattern.size();
}

}  // namespace mvsearch
