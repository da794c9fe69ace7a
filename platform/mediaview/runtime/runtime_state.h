// What the runtime keeps between calls: the open titles, the display objects, the registered
// drivers. One state object, created on first use; handles are checked against it so a stale or
// foreign handle is refused instead of followed.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mediaview.h"
#include "platform/mediaview/format/title_reader.h"
#include "platform/mediaview/layout/topic_layout.h"

// What an open title holds; display objects share it, so closing the handle never pulls a
// title out from under an object that still shows it.
struct TitleData {
  std::unique_ptr<titlefile::TitleReader> reader;
  std::shared_ptr<const topiclayout::StyleTable> styles;
  MVYieldCallback yield;
};

struct MVTitle {
  std::shared_ptr<TitleData> data;
};

struct MV {
  HTITLE handle = nullptr;
  std::shared_ptr<TitleData> title;
  QPointer<QWidget> window;

  // The topic shown; absent before the first fMVSetAddress.
  std::optional<titlefile::TopicSummary> topic;
  std::int32_t region = 1;
  std::optional<std::int32_t> pendingPosition;  // taken at the next realize
  std::shared_ptr<const titlefile::Region> content;
  std::unique_ptr<topiclayout::TopicLayout> layout;
  bool realized = false;

  topiclayout::LayoutSettings settings;
  topiclayout::PaintSettings paint;
  bool active = false;
  bool allowEmbeddedSelection = false;
  std::optional<MVTopicHighlights> highlights;  // search hits shown, of the topic they name
  MVHighlightLook highlightLook;
  std::int32_t nearDistance = kMVDefaultNearDistance;
  MVHotspotCallback hotspotCallback;
  void* hotspotData = nullptr;
};

// An open word wheel: one keyword index of a title, which it keeps open.
struct MVWordWheel {
  std::shared_ptr<TitleData> title;
  titlefile::WordWheel wheel;
};

struct RuntimeState {
  void* instance = nullptr;
  std::map<MVTitle*, std::unique_ptr<MVTitle>> titles;
  std::map<MV*, std::unique_ptr<MV>> objects;
  std::map<MVWordWheel*, std::unique_ptr<MVWordWheel>> wordWheels;
  std::vector<std::string> drivers;  // driver number n is drivers[n - 1]
  int layoutBrackets = 0;
};

RuntimeState& State();

// The live title or object behind a handle, or null.
MVTitle* FindTitle(HTITLE handle);
MV* FindObject(LPMV handle);

// Records an error (when the caller gave a record) and returns false for chaining.
bool Fail(MVError* error, std::uint16_t number, std::string text);
void Succeed(MVError* error);
std::uint16_t ErrorNumberOf(const titlefile::TitleStatus& status);

// Copies text into a caller's buffer, cut to limit bytes including the terminating zero.
void CopyToBuffer(const std::string& text, std::span<char> buffer, std::size_t limit);
