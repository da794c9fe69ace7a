// Turns resource-script text into tokens: comments dropped, #include read through the caller's
// reader, #define names replaced, #if/#ifdef/#ifndef/#elif/#else/#endif blocks decided.
// Every limit (total size, include depth, macro depth, token count, expression depth) is
// checked, so a hostile script ends in an error, never in a hang or unbounded growth.
#include <algorithm>
#include <map>

#include "resource_script_tokens.h"

namespace desktop::rc {

namespace {

// Names that may be open at once while one token is being replaced; a chain of 32 nested names
// passes, the 33rd is an error.
constexpr int kMaxMacroDepth = 32;
constexpr std::size_t kMaxTokens = 1u << 20;  // after #define names are replaced
constexpr int kMaxExpressionDepth = 64;
// Largest value a number token may have, the top of the unsigned 32-bit range.
constexpr std::int64_t kMaxNumber = 0xFFFFFFFFll;

// A newline is left out on purpose: it ends a directive and is counted for line numbers, so the
// scanning loops must see it themselves.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsWordStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsWordStart(c) || IsDigit(c); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Used in messages, so bytes outside printable ASCII are shown in hexadecimal: the byte 233
// becomes "byte 0xE9". The cast to unsigned char matters because a plain char may be negative and
// would then index before the digits table.
std::string Printable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  static const char digits[] = "0123456789ABCDEF";
  return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0xF];
}

// Reads one token at pos (which is at no blank and no comment). On failure message is set.
bool LexToken(std::string_view text, std::size_t& pos, int line, Token* token,
              std::string* message) {
  token->line = line;
  const char c = text[pos];
  // An L directly before a quote belongs to the string and is dropped, so L"a" and "a" give the
  // same token. This test has to come before the word branch, which would otherwise return L as a
  // word of its own.
  const bool wide = c == 'L' && pos + 1 < text.size() && text[pos + 1] == '"';
  if (c == '"' || wide) {
    if (wide) ++pos;
    ++pos;
    token->kind = Token::Kind::String;
    token->text.clear();
    while (true) {
      // A string must close on the line it began on. Because no token crosses a line end, the
      // caller's line counter stays right without looking inside tokens.
      if (pos >= text.size() || text[pos] == '\n') {
        *message = "unterminated string";
        return false;
      }
      const char s = text[pos++];
      if (s == '"') {
        if (pos < text.size() && text[pos] == '"') {  // "" stands for one quote
          token->text += '"';
          ++pos;
          continue;
        }
        return true;
      }
      if (s == '\\' && pos < text.size() && text[pos] != '\n') {
        const char e = text[pos++];
        switch (e) {
          case 'n':
            token->text += '\n';
            break;
          case 't':
            token->text += '\t';
            break;
          case 'r':
            token->text += '\r';
            break;
          case '\\':
            token->text += '\\';
            break;
          case '"':
            token->text += '"';
            break;
          default:
            token->text += '\\';
            token->text += e;
            break;
        }
        continue;
      }
      token->text += s;
    }
  }
  if (IsWordStart(c)) {
    const std::size_t start = pos;
    while (pos < text.size() && IsWordChar(text[pos])) ++pos;
    token->kind = Token::Kind::Word;
    token->text = std::string(text.substr(start, pos - start));
    return true;
  }
  if (IsDigit(c)) {
    const std::size_t start = pos;
    std::int64_t value = 0;
    const bool hex =
        c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X');
    if (hex) {
      pos += 2;
      if (pos >= text.size() || HexValue(text[pos]) < 0) {
        *message = "hexadecimal number without digits";
        return false;
      }
      while (pos < text.size() && HexValue(text[pos]) >= 0) {
        value = value * 16 + HexValue(text[pos++]);
        // Checked after every digit, so value never grows past about sixteen times the limit
        // before the loop stops. A long run of digits therefore cannot overflow the 64-bit value.
        if (value > kMaxNumber) {
          *message = "number too large";
          return false;
        }
      }
    } else {
      // Digits are read as decimal even after a leading zero, so 010 gives ten.
      while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + (text[pos++] - '0');
        if (value > kMaxNumber) {
          *message = "number too large";
          return false;
        }
      }
    }
    // Any run of L and U suffixes is accepted and has no effect on the value: 10L and 10 both give
    // 10. The suffix does stay in the token's text.
    while (pos < text.size() &&
           (text[pos] == 'L' || text[pos] == 'l' || text[pos] == 'U' || text[pos] == 'u')) {
      ++pos;
    }
    // A word character glued to a number is an error, not the start of a new token. For 12abc the
    // message quotes 12a, the text up to and including the first bad character.
    if (pos < text.size() && IsWordChar(text[pos])) {
      *message = "bad number " + std::string(text.substr(start, pos + 1 - start));
      return false;
    }
    token->kind = Token::Kind::Number;
    token->number = value;
    token->text = std::string(text.substr(start, pos - start));
    return true;
  }
  // Pairs are tried before single characters, because "<=" would otherwise split into "<" and a
  // lone "=", which is no valid token. At the end of the text substr just returns a shorter piece,
  // which matches no pair.
  static constexpr std::string_view kPairs[] = {"&&", "||", "==", "!=", "<=", ">="};
  for (std::string_view pair : kPairs) {
    if (text.substr(pos, 2) == pair) {
      token->kind = Token::Kind::Punct;
      token->text = std::string(pair);
      pos += 2;
      return true;
    }
  }
  static constexpr std::string_view kSingles = ",|()+-~&*/%!<>{}^";
  if (kSingles.find(c) != std::string_view::npos) {
    token->kind = Token::Kind::Punct;
    token->text = std::string(1, c);
    ++pos;
    return true;
  }
  *message = "unexpected character " + Printable(c);
  return false;
}

// Evaluates a #if expression over tokens whose names are already replaced (unknown names are 0).
class ConditionEvaluator {
 public:
  // Keeps a reference, so the token vector must outlive the evaluator. An evaluator serves one
  // Evaluate call, since index_ is not reset.
  explicit ConditionEvaluator(const std::vector<Token>& tokens) : tokens_(tokens) {}

  std::optional<std::int64_t> Evaluate() {
    const auto value = Binary(0, 0);
    // Tokens left over after a complete expression, as in "1 2", make the whole expression
    // invalid.
    if (!value || index_ != tokens_.size()) return std::nullopt;
    return value;
  }

 private:
  // Higher numbers bind tighter. 0 means the text is no binary operator, which is how Binary stops
  // at a closing parenthesis.
  static int Precedence(const std::string& op) {
    static const std::map<std::string, int> kLevels{
        {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"<", 7},
        {">", 7},  {"<=", 7}, {">=", 7}, {"+", 8}, {"-", 8}, {"*", 9},  {"/", 9},  {"%", 9}};
    const auto found = kLevels.find(op);
    return found == kLevels.end() ? 0 : found->second;
  }

  static std::optional<std::int64_t> Apply(const std::string& op, std::int64_t a, std::int64_t b) {
    if (op == "||") return (a || b) ? 1 : 0;
    if (op == "&&") return (a && b) ? 1 : 0;
    if (op == "|") return a | b;
    if (op == "^") return a ^ b;
    if (op == "&") return a & b;
    if (op == "==") return a == b ? 1 : 0;
    if (op == "!=") return a != b ? 1 : 0;
    if (op == "<") return a < b ? 1 : 0;
    if (op == ">") return a > b ? 1 : 0;
    if (op == "<=") return a <= b ? 1 : 0;
    if (op == ">=") return a >= b ? 1 : 0;
    if (op == "+") return Wrap(a + b);
    if (op == "-") return Wrap(a - b);
    if (op == "*") return Wrap(a * b);
    // Only / and % get this far, so a single test covers division by zero for both; the directive
    // then fails as a bad expression.
    if (b == 0) return std::nullopt;
    if (op == "/") return a / b;
    return a % b;
  }

  // Keeps every intermediate value inside 32 bits so nothing can overflow.
  static std::int64_t Wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
  }

  // Precedence climbing: reads one operand, then takes operators that bind tighter than minimum.
  // For 1 + 2 * 3 the right side of + is read with minimum 8; * has level 9, so that call returns
  // 6 and the sum is 7.
  std::optional<std::int64_t> Binary(int minimum, int depth) {
    auto left = Unary(depth);
    if (!left) return std::nullopt;
    while (index_ < tokens_.size() && tokens_[index_].kind == Token::Kind::Punct) {
      const std::string op = tokens_[index_].text;
      const int level = Precedence(op);
      // Stopping at an equal level makes operators group to the left. In 8 - 3 - 2 the right side
      // of the first minus ends at the second one and returns 3, so the result is (8 - 3) - 2 = 3.
      if (level == 0 || level <= minimum) break;
      ++index_;
      const auto right = Binary(level, depth + 1);
      if (!right) return std::nullopt;
      left = Apply(op, *left, *right);
      if (!left) return std::nullopt;
    }
    return left;
  }

  std::optional<std::int64_t> Unary(int depth) {
    // Parentheses, unary operators and right-hand operands each add one to depth, so this one
    // check limits the recursion of both Unary and Binary. It also catches a missing operand, as
    // in "1 +".
    if (depth > kMaxExpressionDepth || index_ >= tokens_.size()) return std::nullopt;
    const Token& token = tokens_[index_++];
    if (token.kind == Token::Kind::Number) return token.number;
    // Words still present here had no #define, or are names that came up again inside their own
    // replacement.
    if (token.kind == Token::Kind::Word) return 0;
    if (token.kind != Token::Kind::Punct) return std::nullopt;
    if (token.text == "(") {
      const auto inner = Binary(0, depth + 1);
      if (!inner || index_ >= tokens_.size() || tokens_[index_].text != ")") return std::nullopt;
      ++index_;
      return inner;
    }
    // The operand comes from Unary, not Binary, so a prefix operator binds tighter than any binary
    // one: -1 + 2 is (-1) + 2.
    const auto operand = Unary(depth + 1);
    if (!operand) return std::nullopt;
    if (token.text == "!") return *operand ? 0 : 1;
    if (token.text == "-") return Wrap(-*operand);
    if (token.text == "~") return Wrap(~*operand);
    if (token.text == "+") return operand;
    return std::nullopt;
  }

  const std::vector<Token>& tokens_;
  std::size_t index_ = 0;
};

class Preprocessor {
 public:
  explicit Preprocessor(const ResourceIncludeReader& readInclude) : readInclude_(readInclude) {}

  bool Run(std::string_view text, const std::string& name, int depth);
  Preprocessed TakeResult() { return std::move(result_); }

 private:
  struct Condition {
    // State of the enclosing block when this #if was met. Without it, the #else of a block nested
    // in skipped text would switch that text back on.
    bool parentActive = true;
    bool active = true;
    bool taken = false;  // some branch of this #if was active
    bool seenElse = false;
    int line = 0;
  };

  // Keeps only the first error, the one nearest the cause, and returns false so that callers can
  // write "return Fail(...)". The file argument is an index into result_.files, so the name must
  // already have been added there.
  bool Fail(int file, int line, std::string message) {
    if (!result_.error) {
      result_.error = ResourceScriptError{result_.files[file], line, std::move(message)};
    }
    return false;
  }

  // Looking at the innermost block is enough: a block becomes active only when its parent was, so
  // one inactive level makes all levels inside it inactive.
  static bool Active(const std::vector<Condition>& conditions) {
    return conditions.empty() || conditions.back().active;
  }

  bool Expand(const Token& token, std::vector<Token>& out, std::vector<std::string>& expanding);
  bool Directive(std::string_view line, int file, int lineNumber,
                 std::vector<Condition>& conditions, int depth);
  bool LexLine(std::string_view line, int file, int lineNumber, std::vector<Token>* tokens);
  bool Include(std::string_view rest, int file, int lineNumber, int depth);
  bool Define(const std::vector<Token>& tokens, std::string_view line, int file, int lineNumber);
  std::optional<bool> EvaluateCondition(const std::vector<Token>& tokens);

  // Held by reference, so the caller's reader must live as long as this object.
  const ResourceIncludeReader& readInclude_;
  Preprocessed result_;
  // Shared by the main script and its includes, so a name defined in an included file is known
  // after the #include. Replacement lists are stored unexpanded.
  std::map<std::string, std::vector<Token>> macros_;
  // Sum of the sizes of all files read so far; a file included twice counts twice.
  std::size_t totalBytes_ = 0;
  std::size_t tokenCount_ = 0;  // every token made, also for #if lines
};

// Appends token to out, or, if it is a defined name, the full replacement of that name, found by
// recursion. The expanding list holds the names now being replaced, outermost first.
bool Preprocessor::Expand(const Token& token, std::vector<Token>& out,
                          std::vector<std::string>& expanding) {
  const auto macro = token.kind == Token::Kind::Word ? macros_.find(token.text) : macros_.end();
  // A name met inside its own replacement is emitted as it stands, which ends self-reference.
  // After #define A A B, a use of A gives A B: the inner A is already in expanding, so it is not
  // replaced again.
  if (macro == macros_.end() ||
      std::find(expanding.begin(), expanding.end(), token.text) != expanding.end()) {
    if (++tokenCount_ > kMaxTokens) {
      return Fail(token.file, token.line, "the script expands to too many tokens");
    }
    out.push_back(token);
    return true;
  }
  if (expanding.size() >= static_cast<std::size_t>(kMaxMacroDepth)) {
    return Fail(token.file, token.line, "#define names nested too deep at " + token.text);
  }
  expanding.push_back(token.text);
  // Each token is copied because its position is overwritten; the stored definition has to stay
  // unchanged for later uses.
  for (Token replacement : macro->second) {
    replacement.file = token.file;  // errors point at the use, not at the #define
    replacement.line = token.line;
    if (!Expand(replacement, out, expanding)) return false;
  }
  // Skipped on the failure path above, which does no harm because a failure ends the whole run.
  expanding.pop_back();
  return true;
}

// Splits a directive's text into tokens without replacing names. The text starts after the #, so
// tokens[0] is the directive name itself and arguments begin at index 1.
bool Preprocessor::LexLine(std::string_view line, int file, int lineNumber,
                           std::vector<Token>* tokens) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsBlank(line[pos])) {
      ++pos;
      continue;
    }
    if (line.substr(pos, 2) == "//") break;
    if (line.substr(pos, 2) == "/*") {
      const std::size_t end = line.find("*/", pos + 2);
      if (end == std::string_view::npos) break;
      pos = end + 2;
      continue;
    }
    Token token;
    token.file = file;
    std::string message;
    if (!LexToken(line, pos, lineNumber, &token, &message)) {
      return Fail(file, lineNumber, message);
    }
    tokens->push_back(std::move(token));
  }
  return true;
}

bool Preprocessor::Include(std::string_view rest, int file, int lineNumber, int depth) {
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '<') return true;  // a system header: built in
  if (rest.empty() || rest.front() != '"') {
    return Fail(file, lineNumber, "#include needs a \"file\" or <file> name");
  }
  const std::size_t close = rest.find('"', 1);
  if (close == std::string_view::npos || close == 1) {
    return Fail(file, lineNumber, "#include has no closing quote");
  }
  const std::string name(rest.substr(1, close - 1));
  if (depth + 1 > kMaxIncludeDepth) {
    return Fail(file, lineNumber, "#include \"" + name + "\" nests includes too deep");
  }
  // An empty reader counts as a file that cannot be read, so a script without includes can be
  // processed with no reader at all.
  const std::optional<std::string> content = readInclude_ ? readInclude_(name) : std::nullopt;
  if (!content) return Fail(file, lineNumber, "cannot read the include file \"" + name + "\"");
  // The included file's tokens go straight onto result_.tokens, so they land exactly where the
  // #include stood. Tokens own their text, so content may be released once Run returns.
  return Run(*content, name, depth + 1);
}

bool Preprocessor::Define(const std::vector<Token>& tokens, std::string_view line, int file,
                          int lineNumber) {
  if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Word) {
    return Fail(file, lineNumber, "#define needs a name");
  }
  const std::string& name = tokens[1].text;
  const std::size_t after = line.find(name) + name.size();
  if (after < line.size() && line[after] == '(') {
    return Fail(file, lineNumber, "#define " + name + ": names with parameters are not supported");
  }
  // A second #define of a name silently replaces the first. Names inside the replacement are
  // looked up at each use, so #define A B works even if B is defined later. With nothing after the
  // name the list is empty: the name counts as defined but produces no tokens.
  macros_[name] = std::vector<Token>(tokens.begin() + 2, tokens.end());
  return true;
}

// Returns nothing both for a malformed expression and when Expand has already recorded an error,
// so callers check result_.error to tell the two apart.
std::optional<bool> Preprocessor::EvaluateCondition(const std::vector<Token>& tokens) {
  std::vector<Token> expanded;
  std::vector<std::string> expanding;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    // Handled before Expand, because the name after "defined" must not be replaced. With #define X
    // 5, "defined(X)" has to ask about X; after replacement it would read "defined(5)" and be
    // rejected.
    if (token.kind == Token::Kind::Word && token.text == "defined") {
      const bool parenthesised = i + 1 < tokens.size() && tokens[i + 1].text == "(";
      const std::size_t nameAt = i + (parenthesised ? 2 : 1);
      if (nameAt >= tokens.size() || tokens[nameAt].kind != Token::Kind::Word) return std::nullopt;
      if (parenthesised && (nameAt + 1 >= tokens.size() || tokens[nameAt + 1].text != ")")) {
        return std::nullopt;
      }
      Token value = token;
      value.kind = Token::Kind::Number;
      value.number = macros_.count(tokens[nameAt].text) ? 1 : 0;
      expanded.push_back(value);
      // Moves i to the last token consumed, the name or its closing parenthesis; the loop's own
      // increment then steps past it.
      i = nameAt + (parenthesised ? 1 : 0);
      continue;
    }
    if (!Expand(token, expanded, expanding)) return std::nullopt;
  }
  const auto value = ConditionEvaluator(expanded).Evaluate();
  if (!value) return std::nullopt;
  return *value != 0;
}

bool Preprocessor::Directive(std::string_view line, int file, int lineNumber,
                             std::vector<Condition>& conditions, int depth) {
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  const std::string name(line.substr(start, end - start));
  const bool active = Active(conditions);

  if (name == "ifdef" || name == "ifndef" || name == "if") {
    Preprocessor::Condition condition;
    condition.parentActive = active;
    condition.line = lineNumber;
    bool holds = false;
    // Inside skipped text the condition is not even tokenized, so a malformed one there is no
    // error. The block is still pushed, so that its #endif closes it and not an outer block.
    if (active) {
      std::vector<Token> tokens;
      if (!LexLine(line, file, lineNumber, &tokens)) return false;
      if (name == "if") {
        const auto value = EvaluateCondition(tokens);
        if (!value) {
          if (result_.error) return false;
          return Fail(file, lineNumber, "bad #if expression");
        }
        holds = *value;
      } else {
        if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Word) {
          return Fail(file, lineNumber, "#" + name + " needs a name");
        }
        // Compares "is defined" with "should be defined": for #ifndef the right side is false, so
        // the test holds exactly when the name is unknown.
        holds = (macros_.count(tokens[1].text) != 0) == (name == "ifdef");
      }
    }
    condition.active = active && holds;
    condition.taken = condition.active;
    conditions.push_back(condition);
    return true;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions.empty()) return Fail(file, lineNumber, "#" + name + " without #if");
    Preprocessor::Condition& top = conditions.back();
    if (name == "endif") {
      conditions.pop_back();
      return true;
    }
    if (top.seenElse) return Fail(file, lineNumber, "#" + name + " after #else");
    if (name == "else") {
      top.seenElse = true;
      // Runs only if no earlier branch did and the surrounding text is active.
      top.active = top.parentActive && !top.taken;
      top.taken = top.taken || top.active;
      return true;
    }
    // Once a branch has been taken, later #elif expressions are not evaluated, so after a true #if
    // even "#elif 1 / 0" passes.
    if (!top.parentActive || top.taken) {
      top.active = false;
      return true;
    }
    std::vector<Token> tokens;
    if (!LexLine(line, file, lineNumber, &tokens)) return false;
    const auto value = EvaluateCondition(tokens);
    if (!value) {
      if (result_.error) return false;
      return Fail(file, lineNumber, "bad #elif expression");
    }
    top.active = *value;
    top.taken = *value;
    return true;
  }
  // The conditional directives above must run even in skipped text to keep nesting right;
  // everything below has an effect only in active text. An #error or an unknown directive in a
  // skipped block is therefore ignored.
  if (!active) return true;
  if (name == "include") return Include(line.substr(end), file, lineNumber, depth);
  if (name == "pragma" || name == "line" || name.empty()) return true;
  std::vector<Token> tokens;
  if (!LexLine(line, file, lineNumber, &tokens)) return false;
  if (name == "define") return Define(tokens, line, file, lineNumber);
  if (name == "undef") {
    if (tokens.size() < 2 || tokens[1].kind != Token::Kind::Word) {
      return Fail(file, lineNumber, "#undef needs a name");
    }
    // Erasing a name that was never defined does nothing and is not an error.
    macros_.erase(tokens[1].text);
    return true;
  }
  if (name == "error") {
    return Fail(file, lineNumber, "#error" + std::string(line.substr(end)));
  }
  return Fail(file, lineNumber, "unknown directive #" + name);
}

// Processes one file from start to end and calls itself through Directive and Include for nested
// files. Returns false as soon as an error is recorded, and each caller passes that on.
bool Preprocessor::Run(std::string_view text, const std::string& name, int depth) {
  // The index is taken before the name is added, so the main script is always file 0 and every
  // #include gets an entry of its own, even for a repeated name.
  const int file = static_cast<int>(result_.files.size());
  result_.files.push_back(name);
  totalBytes_ += text.size();
  if (totalBytes_ > kMaxScriptBytes)
    return Fail(file, 1, "the script and its includes are too large");

  // Local to this call, so each file must close its own #if blocks; an #endif in an included file
  // cannot end a block opened by its includer.
  std::vector<Condition> conditions;
  std::size_t pos = 0;
  int line = 1;
  bool lineStart = true;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '\n') {
      ++line;
      ++pos;
      lineStart = true;
      continue;
    }
    if (IsBlank(c)) {
      ++pos;
      continue;
    }
    if (text.substr(pos, 2) == "//") {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }
    if (text.substr(pos, 2) == "/*") {
      const std::size_t end = text.find("*/", pos + 2);
      if (end == std::string_view::npos) return Fail(file, line, "unterminated comment");
      // The comment's line ends are skipped over by the jump below, so they are counted here.
      // lineStart is left alone, so a # that follows a comment at the start of a line still begins
      // a directive.
      line += static_cast<int>(std::count(text.begin() + pos, text.begin() + end, '\n'));
      pos = end + 2;
      continue;
    }
    // A # anywhere else in active text goes on to LexToken, which rejects it as an unexpected
    // character.
    if (lineStart && c == '#') {
      // The directive runs to the end of the line; a backslash before the line end continues it.
      const int directiveLine = line;
      std::string directive;
      ++pos;
      while (pos < text.size() && text[pos] != '\n') {
        if (text[pos] == '\\' && pos + 1 < text.size() &&
            (text[pos + 1] == '\n' || text.substr(pos + 1, 2) == "\r\n")) {
          // Steps over the backslash and the line end, two characters for \n and three for \r\n.
          // The space added below keeps the words on either side from running together.
          pos += text[pos + 1] == '\n' ? 2 : 3;
          ++line;
          directive += ' ';
          continue;
        }
        directive += text[pos++];
      }
      if (!Directive(directive, file, directiveLine, conditions, depth)) return false;
      // The newline that ended the directive has not been consumed; the top of the loop counts it
      // and sets lineStart again.
      continue;
    }
    // Set before the skip test, so that a # further along the same line is not taken for a
    // directive.
    lineStart = false;
    if (!Active(conditions)) {  // skipped text is not read, only its line ends counted
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }
    Token token;
    token.file = file;
    std::string message;
    if (!LexToken(text, pos, line, &token, &message)) return Fail(file, line, message);
    // Starts empty for every source token, since no replacement is in progress between tokens.
    std::vector<std::string> expanding;
    if (!Expand(token, result_.tokens, expanding)) return false;
  }
  // Reports the innermost open block, at the line of its #if, not at the end of the file.
  if (!conditions.empty()) {
    return Fail(file, conditions.back().line, "#if without #endif");
  }
  return true;
}

}  // namespace

// Failure is reported through result.error, not the return type. Tokens produced before the error
// are kept, and an End token is added in either case, so a reader of the list can rely on finding
// one.
Preprocessed Preprocess(std::string_view text, const std::string& fileName,
                        const ResourceIncludeReader& readInclude) {
  Preprocessor preprocessor(readInclude);
  const bool ok = preprocessor.Run(text, fileName, 0);
  Preprocessed result = preprocessor.TakeResult();
  Token end;
  end.kind = Token::Kind::End;
  end.file = 0;
  end.line = result.tokens.empty() ? 1 : result.tokens.back().line;
  if (!result.tokens.empty()) end.file = result.tokens.back().file;
  result.tokens.push_back(end);
  (void)ok;
  return result;
}

}  // namespace desktop::rc
