// Topic layout against QTextDocument on the same text: a short topic (about 5 KB) and a long one
// (about 500 KB), laid out at one width. Measured: realizing a screenful and painting it (the
// peer lays out the whole document, which is what it needs before it can paint or scroll),
// scrolling a page, hit-testing a point and selecting a word. Runs the table in rounds (--rounds=N,
// 3 by default) and prints each pair's ratio in every round at the end.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mediaview/layout/topic_layout.h"

namespace {

constexpr QSize kView(800, 600);

const char* kWords[] = {"layout", "of", "the",       "topic",   "scrolls", "by",   "lines", "and",
                        "paints", "a",  "screenful", "quickly", "while",   "text", "wraps"};

// Paragraphs of about 400 characters: plain text with one bold phrase each.
struct Topic {
  std::shared_ptr<titlefile::Region> region;
  std::shared_ptr<const topiclayout::StyleTable> styles;
  QString html;
};

Topic MakeTopic(std::size_t bytes) {
  Topic topic;
  titlefile::CharStyle plain;
  plain.fontName = "DejaVu Sans";
  plain.size = 20;
  titlefile::CharStyle bold = plain;
  bold.bold = true;
  topic.styles =
      std::make_shared<const topiclayout::StyleTable>(topiclayout::StyleTable{plain, bold});
  topic.region = std::make_shared<titlefile::Region>();
  std::size_t total = 0;
  unsigned word = 0;
  topic.html = "<html><body style=\"font-family:'DejaVu Sans'; font-size:10pt\">";
  while (total < bytes) {
    std::string before, strong, after;
    while (before.size() < 150) before += std::string(kWords[word++ % 15]) + " ";
    while (strong.size() < 30) strong += std::string(kWords[word++ % 15]) + " ";
    while (after.size() < 220) after += std::string(kWords[word++ % 15]) + " ";
    titlefile::TopicParagraph paragraph;
    paragraph.pieces.emplace_back(titlefile::StyledText{before, 0});
    paragraph.pieces.emplace_back(titlefile::StyledText{strong, 1});
    paragraph.pieces.emplace_back(titlefile::StyledText{after, 0});
    topic.region->blocks.emplace_back(std::move(paragraph));
    topic.html += QString::fromStdString("<p>" + before + "<b>" + strong + "</b>" + after + "</p>");
    total += before.size() + strong.size() + after.size();
  }
  topic.html += "</body></html>";
  return topic;
}

const Topic& TopicOfSize(std::int64_t kilobytes) {
  static std::map<std::int64_t, Topic> topics;
  auto it = topics.find(kilobytes);
  if (it == topics.end()) it = topics.emplace(kilobytes, MakeTopic(kilobytes * 1024)).first;
  return it->second;
}

std::unique_ptr<topiclayout::TopicLayout> Realized(const Topic& topic) {
  auto layout = std::make_unique<topiclayout::TopicLayout>(topic.region, topic.styles,
                                                           topiclayout::LayoutSettings{});
  layout->SetViewSize(kView);
  layout->Realize();
  return layout;
}

std::unique_ptr<QTextDocument> LaidOutDocument(const Topic& topic) {
  auto document = std::make_unique<QTextDocument>();
  document->setHtml(topic.html);
  document->setTextWidth(kView.width());
  benchmark::DoNotOptimize(document->documentLayout()->documentSize());
  return document;
}

QImage& Canvas() {
  static QImage image(kView, QImage::Format_RGB32);
  return image;
}

void RealizeAndPaint_TopicLayout(benchmark::State& state) {
  const Topic& topic = TopicOfSize(state.range(0));
  for (auto _ : state) {
    auto layout = Realized(topic);
    QPainter painter(&Canvas());
    layout->Paint(painter, QRect(QPoint(), kView));
  }
}

// The peer's text is set once; laying it out at the width and painting a screenful is measured.
void RealizeAndPaint_QTextDocument(benchmark::State& state) {
  const Topic& topic = TopicOfSize(state.range(0));
  QTextDocument document;
  document.setHtml(topic.html);
  int width = kView.width();
  for (auto _ : state) {
    document.setTextWidth(width ^= 1);  // a new width each time, so the layout is redone
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    QPainter painter(&Canvas());
    document.drawContents(&painter, QRectF(QPointF(), kView));
  }
}

// Both sides are laid out whole first, so this measures moving a page and painting it; laying
// out as one scrolls is part of the realize figures.
void ScrollPage_TopicLayout(benchmark::State& state) {
  auto layout = Realized(TopicOfSize(state.range(0)));
  layout->LayOutAll();
  for (auto _ : state) {
    if (layout->ScrollY(topiclayout::kPageDown, 0).dy == 0) layout->ScrollY(topiclayout::kTop, 0);
    QPainter painter(&Canvas());
    layout->Paint(painter, QRect(QPoint(), kView));
  }
}

void ScrollPage_QTextDocument(benchmark::State& state) {
  auto document = LaidOutDocument(TopicOfSize(state.range(0)));
  const double height = document->documentLayout()->documentSize().height();
  double top = 0;
  for (auto _ : state) {
    top = top + kView.height() < height ? top + kView.height() : 0;
    QPainter painter(&Canvas());
    painter.translate(0, -top);
    document->drawContents(&painter, QRectF(0, top, kView.width(), kView.height()));
  }
}

void HitTest_TopicLayout(benchmark::State& state) {
  auto layout = Realized(TopicOfSize(state.range(0)));
  layout->ScrollY(topiclayout::kPageDown, 0);
  for (auto _ : state) benchmark::DoNotOptimize(layout->HitTest(QPoint(333, 277)));
}

void HitTest_QTextDocument(benchmark::State& state) {
  auto document = LaidOutDocument(TopicOfSize(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(document->documentLayout()->hitTest(QPointF(333, 877), Qt::FuzzyHit));
  }
}

void SelectWord_TopicLayout(benchmark::State& state) {
  auto layout = Realized(TopicOfSize(state.range(0)));
  layout->ScrollY(topiclayout::kPageDown, 0);
  for (auto _ : state) {
    layout->Select(topiclayout::SelectUnit::Word, QPoint(333, 277), false);
    benchmark::DoNotOptimize(layout->selectionEnd());
  }
}

void SelectWord_QTextDocument(benchmark::State& state) {
  auto document = LaidOutDocument(TopicOfSize(state.range(0)));
  for (auto _ : state) {
    QTextCursor cursor(document.get());
    cursor.setPosition(document->documentLayout()->hitTest(QPointF(333, 877), Qt::FuzzyHit));
    cursor.select(QTextCursor::WordUnderCursor);
    benchmark::DoNotOptimize(cursor.selectionEnd());
  }
}

// Each side warms up before it is timed: the first side run would otherwise pay alone for the
// font and glyph caches both share.
#define PAIR(name)                     \
  BENCHMARK(name##_TopicLayout)        \
      ->Arg(5)                         \
      ->Arg(500)                       \
      ->MinWarmUpTime(0.2)             \
      ->Unit(benchmark::kMicrosecond); \
  BENCHMARK(name##_QTextDocument)      \
      ->Arg(5)                         \
      ->Arg(500)                       \
      ->MinWarmUpTime(0.2)             \
      ->Unit(benchmark::kMicrosecond)
PAIR(RealizeAndPaint);
PAIR(ScrollPage);
PAIR(HitTest);
PAIR(SelectWord);

// Keeps every run's time per round, so each round's pairs can be compared after the table: a
// ratio of two medians hides a round in which one side was slow.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void BeginRound() { rounds_.emplace_back(); }
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || rounds_.empty()) continue;
      // With --benchmark_repetitions each repetition is a sample of its own.
      auto& samples = rounds_.back();
      const auto repetition = static_cast<std::size_t>(run.repetition_index);
      if (samples.size() <= repetition) samples.resize(repetition + 1);
      samples[repetition][run.run_name.function_name + "/" + run.run_name.args] =
          run.GetAdjustedRealTime();
    }
  }
  // Returns false when some pair is above 1 in some sample.
  bool PrintRatios() const {
    std::vector<const std::map<std::string, double>*> samples;
    for (const auto& round : rounds_) {
      for (const auto& sample : round) samples.push_back(&sample);
    }
    if (samples.empty()) return true;
    std::printf("\nTopicLayout time / QTextDocument time per sample (below 1 is faster):\n");
    std::printf("  %-24s", "");
    for (std::size_t i = 0; i < samples.size(); ++i) std::printf(" %6zu", i + 1);
    std::printf(" %7s\n", "worst");
    bool allBelow = true;
    for (const auto& [name, time] : *samples.front()) {
      const auto split = name.find("_TopicLayout");
      if (split == std::string::npos) continue;
      std::string peer = name;
      peer.replace(split, 12, "_QTextDocument");
      std::printf("  %-24s", (name.substr(0, split) + name.substr(split + 12)).c_str());
      double worst = 0;
      for (const auto* sample : samples) {
        const auto ours = sample->find(name);
        const auto theirs = sample->find(peer);
        if (ours == sample->end() || theirs == sample->end() || theirs->second <= 0) {
          std::printf(" %6s", "-");
          continue;
        }
        const double ratio = ours->second / theirs->second;
        worst = std::max(worst, ratio);
        std::printf(" %6.3f", ratio);
      }
      allBelow = allBelow && worst <= 1;
      std::printf(" %7.3f%s\n", worst, worst <= 1 ? "" : "  above 1");
    }
    return allBelow;
  }

 private:
  // round -> repetition -> benchmark name -> time
  std::vector<std::vector<std::map<std::string, double>>> rounds_;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // --rounds N runs the whole table N times, each pair side by side in every round.
  int rounds = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rounds=", 9) != 0) continue;
    rounds = std::max(1, std::atoi(argv[i] + 9));
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    break;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  for (int round = 0; round < rounds; ++round) {
    reporter.BeginRound();
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  const bool allBelow = reporter.PrintRatios();
  std::printf("\n%s\n", allBelow ? "every ratio at or below 1" : "some ratio above 1");
  benchmark::Shutdown();
  return 0;
}
