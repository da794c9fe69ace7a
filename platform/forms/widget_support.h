// What the widget builder's parts share: twips conversion, typed reading of a control's
// properties with the first bad value remembered, and the build context (internal to
// platform/forms).
#pragma once

#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "form_text.h"
#include "result.h"

namespace forms::detail {

// Pixels from twips, kept within what a widget can be (Qt's largest widget size either way).
struct Twips {
  double perPixelX = 15;
  double perPixelY = 15;
  int X(double twips) const { return Pixels(twips / perPixelX); }
  int Y(double twips) const { return Pixels(twips / perPixelY); }

 private:
  static int Pixels(double pixels) {
    constexpr double kLimit = 16777215;
    return static_cast<int>(std::lround(std::clamp(pixels, -kLimit, kLimit)));
  }
};

// Reads one control's (or property group's) values. A value that is present but does not have
// the expected form reads as absent and is remembered in the error sink, so building can go on
// flatly and report the first fault at the end.
class PropertyReader {
 public:
  PropertyReader(const Node& node, std::optional<Error>& errors) : node_(node), errors_(errors) {}

  const Node& node() const { return node_; }
  std::optional<Error>& errors() const { return errors_; }
  bool Has(std::string_view name) const { return node_.FindProperty(name) != nullptr; }
  // The value as written, whatever its form.
  std::optional<std::string> Literal(std::string_view name) const;
  // A string value; a side-file reference reads as absent without complaint.
  std::optional<std::string> String(std::string_view name) const;
  std::optional<std::int64_t> Integer(std::string_view name) const;
  std::optional<double> Number(std::string_view name) const;
  std::optional<bool> Boolean(std::string_view name) const;
  std::optional<std::uint32_t> Colour(std::string_view name) const;
  // Reports a fault on this control's line unless an earlier one is remembered.
  void Fail(const std::string& message) const;

 private:
  void Expected(std::string_view name, const char* what) const;

  const Node& node_;
  std::optional<Error>& errors_;
};

struct BuildContext {
  Twips twips;
  QPalette palette;
  std::filesystem::path pictureDirectory;
};

// The control's name as the widgets carry it: "btnHome", or "mvPane_3" for an array member.
std::string ObjectName(const Node& control);

}  // namespace forms::detail
