// Conversions between the engine's values and the forms callers read them in.
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include "jet.h"

namespace jet {
namespace {

// Rounds by the current rounding mode, by default to the nearest whole number with halves to even:
// 2.5 gives 2 and -3.5 gives -4. NaN goes first, since it would pass both range checks and casting
// it is undefined.
std::int64_t RoundedToWhole(double real) {
  if (std::isnan(real)) return 0;
  constexpr double kLow = static_cast<double>(std::numeric_limits<std::int64_t>::min());
  // The highest int64 has no exact double, so this becomes 2^63, one too many. Hence the test with
  // >= below: 2^63 itself must not reach the cast.
  constexpr double kHigh = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  if (real <= kLow) return std::numeric_limits<std::int64_t>::min();
  if (real >= kHigh) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::nearbyint(real));
}

// Blanks, a sign and digits at the start of the text; saturates instead of overflowing.
std::int64_t LeadingWhole(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  std::int64_t whole = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tests before multiplying, so the sum cannot overflow. The lowest int64 also ends here, as
    // its digits without the sign are one above kMax, and the saturated result is exactly right.
    if (whole > (kMax - digit) / 10)
      return negative ? std::numeric_limits<std::int64_t>::min() : kMax;
    whole = whole * 10 + digit;
  }
  return negative ? -whole : whole;
}

}  // namespace

bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

std::int64_t AsInteger(const Value& v) {
  if (const auto* whole = std::get_if<std::int64_t>(&v)) return *whole;
  if (const auto* real = std::get_if<double>(&v)) return RoundedToWhole(*real);
  if (const auto* text = std::get_if<std::string>(&v)) return LeadingWhole(*text);
  return 0;
}

std::int32_t AsLong(const Value& v) {
  const std::int64_t whole = AsInteger(v);
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    throw Error("Overflow: " + std::to_string(whole) + " is not a 32-bit number");
  }
  return static_cast<std::int32_t>(whole);
}

std::string AsText(const Value& v) {
  if (const auto* text = std::get_if<std::string>(&v)) return *text;
  if (const auto* whole = std::get_if<std::int64_t>(&v)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&v)) {
    // The shortest text that reads back as the same double takes at most 24 characters, so it
    // fits.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, *real);
    return std::string(buffer, result.ptr);
  }
  return {};
}

// Doubles are tested unrounded: 0.25 is true here although AsInteger makes it 0.
bool AsBool(const Value& v) {
  if (const auto* real = std::get_if<double>(&v)) return *real != 0 && !std::isnan(*real);
  return AsInteger(v) != 0;
}

Value Bool(bool b) { return Value(std::int64_t{b ? -1 : 0}); }

std::string NowAsDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace jet
