/*
 * Turns configuration text into template definitions. One reader walks the text from front to
 * back: four raw header fields, a template count, then the fields of each template, its pane count
 * and its panes, so every read depends on the ones before it. A missing or out-of-range value is
 * thrown as the second half of a sentence, and the free Parse function turns it into an error with
 * an empty list. The file reader and the loader are built on that same parse.
 */
#include "template_config.h"

#include <cstdint>
#include <exception>

#include "config_fields.h"
#include "platform/desktop/files.h"

namespace wizard {

namespace {

// Thrown inside the parser only; the public functions turn it into an error text.
struct MissingValue {
  // The rest of a sentence, without subject or full stop; "ends before the Name of template 2 of
  // 3" is a typical value.
  std::string what;
};

class TemplateParser {
 public:
  TemplateParser(std::string_view text, int projectWideIdBits)
      : reader_(text), projectWideIdBits_(projectWideIdBits) {}

  std::vector<TemplateDefinition> Parse() {
    // NextField is used here because ReadConfigValue skips comments, and a header line that starts
    // with ";" must still count as a field.
    for (int header = 1; header <= 4; ++header) {
      if (!reader_.NextField()) {
        throw MissingValue{"ends within its four header fields (at field " +
                           std::to_string(header) + ")"};
      }
    }
    const std::int64_t count = Count("the number of templates");
    std::vector<TemplateDefinition> templates;
    // No space is reserved from count, which comes from the file: a count of 1000000 over two
    // records simply stops at the Name of template 3.
    for (std::int64_t t = 1; t <= count; ++t) {
      templates.push_back(Template(t, count));
    }
    return templates;
  }

 private:
  std::string Text(const std::string& what) {
    std::optional<std::string> value = ReadConfigValue(reader_);
    if (!value) throw MissingValue{"ends before " + what};
    return *value;
  }

  // Only a missing field throws. Text without a leading number, such as "abc", reads as 0, so a
  // pane count of "abc" gives a template without panes.
  std::int64_t Number(const std::string& what) { return ConfigNumber(Text(what)); }

  std::int64_t Count(const std::string& what) {
    const std::int64_t count = Number(what);
    if (count < 0) throw MissingValue{"gives a negative count for " + what};
    return count;
  }

  TemplateDefinition Template(std::int64_t t, std::int64_t count) {
    const std::string of = " of template " + std::to_string(t) + " of " + std::to_string(count);
    TemplateDefinition definition;
    // The order of the reads is the file format. Labels are not checked, so swapping two reads
    // would put values in the wrong members without an error.
    definition.Name = Text("the Name" + of);
    definition.Bitmap = Text("the Bitmap" + of);
    definition.Tag = Text("the Tag" + of);
    definition.HasMasterPane = Number("Has Master Pane" + of) != 0;
    const std::int64_t panes = Count("the number of panes" + of);
    for (std::int64_t p = 1; p <= panes; ++p) {
      definition.Panes.push_back(Pane(" of pane " + std::to_string(p) + of));
    }
    return definition;
  }

  PaneDefinition Pane(const std::string& of) {
    PaneDefinition pane;
    pane.Bitmap = Text("the Bitmap" + of);
    const std::int64_t type = Number("the Type" + of);
    // Checked before the cast, which would otherwise turn 256 into 0.
    if (type < 0 || type > 255) {
      throw MissingValue{"gives the Type " + std::to_string(type) + of + ", outside 0 to 255"};
    }
    pane.Type = static_cast<std::uint8_t>(type);
    pane.DefaultName = Text("the Default Name" + of);
    pane.IsMaster = Number("Is Master" + of) != 0;
    pane.ProjectWideId = WrappedId(Number("the Project Wide ID" + of));
    return pane;
  }

  std::int32_t WrappedId(std::int64_t value) const {
    // The unsigned cast takes the value modulo the width, then the signed one restores the sign:
    // at 16 bits 65535 becomes -1 and 70000 becomes 4464. Any width other than 16 is treated as
    // 32.
    if (projectWideIdBits_ == 16) {
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  }

  ConfigFieldReader reader_;
  int projectWideIdBits_;
};

// subject begins every error text ("The configuration file X").
TemplateConfiguration Parse(std::string_view text, int projectWideIdBits,
                            const std::string& subject) {
  try {
    return {TemplateParser(text, projectWideIdBits).Parse(), {}};
  } catch (const MissingValue& missing) {
    return {{}, subject + " " + missing.what + "."};
  }
}

}  // namespace

TemplateConfiguration ParseTemplateConfiguration(std::string_view text, int projectWideIdBits) {
  return Parse(text, projectWideIdBits, "The configuration");
}

TemplateConfiguration ReadTemplateConfiguration(const std::string& path, int projectWideIdBits) {
  std::string text;
  try {
    // Whatever the cause of the failure, the caller gets the one message with the path.
    text = desktop::ReadWholeFile(path);
  } catch (const std::exception&) {
    return {{}, "The configuration file " + path + " is missing or cannot be read."};
  }
  return Parse(text, projectWideIdBits, "The configuration file " + path);
}

std::optional<std::string> LoadTemplateConfiguration(
    const WizardState& state, const std::function<void(const TemplateDefinition&)>& addTemplate) {
  TemplateConfiguration configuration =
      ReadTemplateConfiguration(state.ConfigurationFile, state.ProjectWideIdBits);
  // Tested before the first addTemplate, so a fault in the last record still hands over nothing.
  if (!configuration.ok()) return configuration.error;
  for (const TemplateDefinition& definition : configuration.templates) addTemplate(definition);
  return std::nullopt;
}

}  // namespace wizard
