// mvrender: renders a topic of a compiled title to a PNG image, both regions as a player shows
// them (the non-scrolling region on its pale background above the scrolling region, which is
// drawn at its whole height). For tests, for authors and for reviewing layout by eye.
//
//   mvrender TITLE.M14 [--topic CONTEXT | --number N] [--width PIXELS] [--zoom PERCENT]
//            [--query "QUERY"] -o OUT.png
//
// --query searches the title (all words must occur) and shows the topic's hits highlighted.
// Exit codes: 0 written, 1 bad arguments, 2 the title does not open, 3 no such topic,
// 4 the image cannot be written, 5 the topic cannot be read (the title is damaged), 6 the query
// is malformed (its error number and meaning are printed).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/mediaview/runtime/mediaview.h"

namespace {

constexpr int kMaxHeight = 30000;

struct Options {
  std::string title;
  std::string topic;
  std::optional<int> number;
  int width = 600;
  int zoom = 100;
  std::optional<std::string> query;
  std::string output;
};

int Usage(const char* message) {
  std::fprintf(stderr, "mvrender: %s\n", message);
  std::fprintf(stderr,
               "usage: mvrender TITLE.M14 [--topic CONTEXT|--number N] [--width PIXELS] "
               "[--zoom PERCENT] [--query \"QUERY\"] -o OUT.png\n");
  return 1;
}

std::optional<int> NumberArgument(const std::string& text, int low, int high) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used != text.size() || value < low || value > high) return std::nullopt;
    return value;
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<Options> Parse(const std::vector<std::string>& args, const char** problem) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--topic" && hasValue) {
      options.topic = args[++i];
    } else if (arg == "--number" && hasValue) {
      options.number = NumberArgument(args[++i], 0, 1 << 23);
      if (!options.number) return *problem = "--number takes a topic number", std::nullopt;
    } else if (arg == "--width" && hasValue) {
      auto width = NumberArgument(args[++i], 16, 8000);
      if (!width) return *problem = "--width takes 16 to 8000 pixels", std::nullopt;
      options.width = *width;
    } else if (arg == "--zoom" && hasValue) {
      auto zoom = NumberArgument(args[++i], 1, 1000);
      if (!zoom) return *problem = "--zoom takes 1 to 1000 percent", std::nullopt;
      options.zoom = *zoom;
    } else if (arg == "--query" && hasValue) {
      options.query = args[++i];
    } else if (arg == "-o" && hasValue) {
      options.output = args[++i];
    } else if (!arg.empty() && arg[0] != '-' && options.title.empty()) {
      options.title = arg;
    } else {
      return *problem = "unexpected argument", std::nullopt;
    }
  }
  if (options.title.empty()) return *problem = "no title given", std::nullopt;
  if (options.output.empty()) return *problem = "no output given (-o OUT.png)", std::nullopt;
  if (options.number && !options.topic.empty()) {
    return *problem = "give --topic or --number, not both", std::nullopt;
  }
  return options;
}

// One region laid out at the width and its whole height; nullptr when the topic lacks it or
// it cannot be read (then *error says why; a region the topic lacks leaves it at 1023).
LPMV LayOutRegion(HTITLE title, VA address, int region, const Options& options,
                  const std::optional<MVTopicHighlights>& highlights, int* height,
                  MVError* error) {
  LPMV object = lpMVNew(title, error);
  if (!object) return nullptr;
  if (region == kMVRegionNonScrolling) MVSetBkColor(object, kMVNonScrollingBackColor);
  fMVSetMagnifier(object, options.zoom);
  if (!fMVSetAddress(object, address, region, 0, error)) {
    MVDelete(object);
    return nullptr;
  }
  hMVSetHighlights(object, highlights, 0);
  QRect rect(0, 0, options.width, 1);
  for (int pass = 0; pass < 4; ++pass) {
    fMVRealize(object, &rect);
    const int whole = std::min(kMaxHeight, std::max(1, ptMVEstimateSize(object).y));
    if (whole == rect.height() && ptMVGetScrollSizes(object).y == 0) break;
    rect.setHeight(whole);
  }
  *height = rect.height();
  return object;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const char* problem = "";
  const auto options = Parse(std::vector<std::string>(argv + 1, argv + argc), &problem);
  if (!options) return Usage(problem);

  MVSetInstance(nullptr);
  MVError error;
  HTITLE title = hMVTitleOpenEx(options->title.c_str(), nullptr, &error);
  if (!title) {
    std::fprintf(stderr, "mvrender: %s: %s (error %u)\n", options->title.c_str(),
                 error.text.c_str(), error.number);
    return 2;
  }
  VA address = vaMVGetContents(title);
  if (options->number) address = vaMVConvertTopicNumber(title, *options->number);
  if (!options->topic.empty()) address = vaMVConvertContextString(title, options->topic.c_str());
  if (address == vaNil) {
    std::fprintf(stderr, "mvrender: no such topic in %s\n", options->title.c_str());
    MVTerminate(nullptr);
    return 3;
  }

  std::optional<MVTopicHighlights> highlights;
  if (options->query) {
    std::optional<MVHighlightSet> set;
    const auto found =
        hMVTopicListFromQuery(title, 0, options->query->c_str(), std::nullopt, 0, &set, &error);
    if (!found) {
      std::fprintf(stderr, "mvrender: query error %u: %s\n", error.number, error.text.c_str());
      MVTerminate(nullptr);
      return 6;
    }
    LPMV probe = lpMVNew(title);
    fMVSetAddress(probe, address, kMVRegionScrolling, 0);
    highlights = hMVHighlightsInTopic(set, lMVTopicNumber(probe));
    MVDelete(probe);
  }

  int nsrHeight = 0;
  int srHeight = 0;
  MVError nsrError;
  MVError srError;
  LPMV nsr = LayOutRegion(title, address, kMVRegionNonScrolling, *options, highlights, &nsrHeight,
                          &nsrError);
  LPMV sr = LayOutRegion(title, address, kMVRegionScrolling, *options, highlights, &srHeight,
                         &srError);
  // A topic is drawn whole or not at all: a region that cannot be read is never left out quietly.
  for (const MVError* failed : {&nsrError, &srError}) {
    if (failed->number == 0 || failed->number == kMVErrorCannotDisplay) continue;
    std::fprintf(stderr, "mvrender: %s: the topic cannot be shown: %s (error %u)\n",
                 options->title.c_str(), failed->text.c_str(), failed->number);
    MVTerminate(nullptr);
    return 5;
  }
  if (!nsr) nsrHeight = 0;
  if (!sr) srHeight = 0;
  QImage image(options->width, std::max(1, nsrHeight + srHeight), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  if (nsr) {
    const QRect area(0, 0, options->width, nsrHeight);
    fMVApplyToDC(nsr, DC{&painter, &image}, &area);
    if (sr) {  // the line a player draws between the two panes
      painter.setPen(Qt::black);
      painter.drawLine(0, nsrHeight - 1, options->width - 1, nsrHeight - 1);
    }
  }
  if (sr) {
    painter.translate(0, nsrHeight);
    const QRect area(0, 0, options->width, srHeight);
    fMVApplyToDC(sr, DC{&painter, &image}, &area);
  }
  painter.end();
  MVTerminate(nullptr);
  if (!image.save(QString::fromStdString(options->output), "PNG")) {
    std::fprintf(stderr, "mvrender: cannot write %s\n", options->output.c_str());
    return 4;
  }
  return 0;
}
