// The title runtime: the routines the players call to open compiled titles, find topics, and lay
// out, paint, scroll, select, hit-test and copy topics in their windows. This is the only header
// a player includes. Built on the title file reader (platform/mediaview/format), the topic
// layout (platform/mediaview/layout), Qt Gui for painting and Qt Widgets for the window a
// display object shows in.
//
// Conventions, as the players rely on them:
//  - Handles are opaque; 0 (nullptr) means failure. A handle that was closed or deleted, or was
//    never returned, is refused like 0: every routine then returns its failure value.
//  - Routines named f... return nonzero on success; h... and lp... return a handle or an owning
//    value (absent on failure); va.../addr... return an address, -1 for none.
//  - A trailing MVError* (may be null) receives the error number (0 = none) and a text.
//  - Addresses name a topic (see platform/mediaview/format/address.h); a region is an MVRegion;
//    a position is a character offset in a region.
//  - The codes routines take are named below ("the numbers players pass").
//  - Colours are Windows RGB values (red in the low byte).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QPainter;
class QPaintDevice;
class QRect;
class QWidget;

struct MVTitle;  // an open title
struct MV;       // a display object: one region of one topic in one window

using HTITLE = MVTitle*;
using LPMV = MV*;
using VA = std::int32_t;    // topic address; -1 none
using ADDR = std::int32_t;  // browse address; -1 none
inline constexpr VA vaNil = -1;

// ---- errors

enum MVErrorNumber : std::uint16_t {
  kMVErrorNone = 0,
  kMVErrorCannotAccess = 1021,   // a driver-addressed name names nothing the driver finds
  kMVErrorCannotUse = 1022,      // no window and no rectangle to lay out in
  kMVErrorCannotDisplay = 1023,  // the topic has no such region, or no topic is set
  kMVErrorWrongType = 2007,      // not a compiled title, or another version
  kMVErrorReadFailed = 2013,     // the title file is damaged
  kMVErrorStopped = 2014,        // the yield callback stopped the operation
  kMVErrorInvalidValue = 2015,   // a bad handle, address, record size or argument
  kMVErrorFileNotFound = 2023,
  kMVErrorCannotOpen = 2031,
};

struct MVError {
  std::uint16_t number = kMVErrorNone;  // first field: the error number
  std::string text;
};

// ---- the numbers players pass

// Regions of a topic.
enum MVRegion : std::int32_t { kMVRegionNonScrolling = 0, kMVRegionScrolling = 1 };

// Items of lMVTitleGetInfo.
enum MVTitleInfo : std::int32_t {
  kMVInfoTitleName = 1,
  kMVInfoTopicCount = 11,
  kMVInfoGroup = 13,
  kMVInfoKeywordIndex = 14,
  kMVInfoTopicTitle = 102
};
// lMVTitleGetInfo's param for the n-th entry of an item, written to a buffer of the given size.
constexpr std::int32_t MVInfoEntry(std::int32_t n, std::int32_t bufferSize) {
  return n * 65536 + bufferSize;
}

// Scroll codes of yMVScrollY and xMVScrollX, those of a window's scroll bars.
enum MVScrollCode : std::int32_t {
  kMVScrollLineUp = 0,  // or left
  kMVScrollLineDown = 1,  // or right
  kMVScrollPageUp = 2,
  kMVScrollPageDown = 3,
  kMVScrollThumbPosition = 4,  // to the thumb where it was let go
  kMVScrollThumbTrack = 5,     // the thumb is moving
  kMVScrollTop = 6,
  kMVScrollBottom = 7
};

// Units and phases of MVSelectPoint.
enum MVSelectUnit : std::int32_t {
  kMVSelectCharacter = 1,
  kMVSelectWord = 2,
  kMVSelectAll = 5
};
enum MVSelectPhase : std::int32_t { kMVSelectStart = 0, kMVSelectExtend = 1 };

// Key codes of MVSelectKey.
enum MVSelectKeyCode : std::int32_t {
  kMVKeyUp = 2,
  kMVKeyDown = 3,
  kMVKeyLeft = 4,
  kMVKeyRight = 5,
  kMVKeyLineStart = 6,
  kMVKeyLineEnd = 7
};

// What hMVCopyAdvanced copies.
enum MVCopyWhat : std::int32_t { kMVCopySelection = 1 };

// The background players give non-scrolling regions and popups (pale yellow: red 255, green 255,
// blue 196), so a renderer of topics shows them as a player does.
inline constexpr std::uint32_t kMVNonScrollingBackColor = 0xC4FFFF;

// ---- small records

struct MVPoint {  // sizes and scroll amounts are (x, y) pairs
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// A device context: where painting goes. With only a device, the runtime opens a painter on it
// for the call.
struct DC {
  QPainter* painter = nullptr;
  QPaintDevice* device = nullptr;
};

// What is under a point. size: the caller sets kMVPointInfoSize.
inline constexpr std::int32_t kMVPointInfoSize = 28;
enum MVPointKind : std::int32_t {
  kMVPointText = 0,
  kMVPointHotspot = 1,
  kMVPointPicture = 2,
  kMVPointEmbeddedWindow = 3,
  kMVPointNothing = 4
};
struct MVPointInfo {
  std::int32_t size = kMVPointInfoSize;
  VA address = vaNil;                   // the topic shown
  std::int32_t kind = kMVPointNothing;  // third field: 0 when text is under the point
  std::int32_t offset = -1;             // nearest character boundary in the region
  std::int32_t region = 0;
  std::int32_t line = -1;     // scroll line under the point
  std::int32_t hotspot = -1;  // index of the hotspot in the region, -1 none
};

// A hotspot. size: the caller sets kMVHotspotRecordSize. For the text, the caller gives a buffer
// and its size; the runtime writes the zero-terminated text (the command for kind 0, the target
// context string otherwise), cut to fit, and always reports the size it needs.
inline constexpr std::int32_t kMVHotspotRecordSize = 40;
enum MVHotspotKind : std::int32_t {
  kMVHotspotCommand = 0,
  kMVHotspotJump = 1,
  kMVHotspotPopup = 2
};
struct HotspotRecord {
  std::int32_t size = kMVHotspotRecordSize;
  std::int32_t left = 0;  // the hotspot's rectangle on the line under the point, window
  std::int32_t top = 0;   // coordinates; right and bottom are exclusive
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::uint32_t hash = 0;  // target context string's hash (jumps and popups)
  std::int32_t bufferSize = 0;
  std::int32_t neededSize = 0;
  char* buffer = nullptr;
  std::int32_t kind = kMVHotspotJump;
};

// The selection: where it starts (address and offset) and ends.
struct MVSelection {
  VA address = vaNil;
  std::int32_t offset = 0;
  std::int32_t endOffset = 0;
  std::int32_t region = 0;
};

// The place a display object shows, as fMVSetAddress takes it back.
struct MVAddress {
  VA address = vaNil;
  std::int32_t region = 0;
  std::int32_t position = 0;
};

// A copy: clipboard items in order (format as a MIME type, data as bytes).
struct MVClipboardItem {
  std::string format;  // "text/plain" (UTF-8), "text/html", "text/rtf"
  std::string data;
};
struct MVCopyBlock {
  std::vector<MVClipboardItem> items;
};

// Called during long operations (opening a title, searching); nonzero stops the operation.
using MVYieldCallback = std::function<std::int32_t(std::int32_t phase)>;
// Called with the registered data and three values by what sits in a topic (embedded windows).
using MVHotspotCallback =
    std::function<void(void* data, std::int32_t a, std::int32_t b, std::int32_t c)>;

// ---- runtime
void MVSetInstance(void* instance);
// Closes every title and display object still open.
void MVTerminate(void* instance);

// ---- titles
// name: a title file path, or a driver-addressed name ":N[NAME0" (see nMVTitleAddDriver).
HTITLE hMVTitleOpenEx(const char* name, MVYieldCallback yield, MVError* error = nullptr);
void MVTitleClose(HTITLE title);
// Items (MVTitleInfo): the title name (-1 when it has none, else its length), the topic count,
// the n-th group entry ("id.GRP \"Name\" "; -1 past the end), the n-th keyword index (its
// character, the name in the buffer; 0 past the end), the title of topic number param (-1 when
// none). param: MVInfoEntry(n, buffer size) (the topic title: the topic number). The buffer span
// bounds every write.
std::int32_t lMVTitleGetInfo(HTITLE title, std::int32_t item, std::int32_t param,
                             std::span<char> buffer = {});
// (title, 0, 1) starts and (title, 0, 0) ends a bracket of layout work; title may be 0.
void MVTitleNotifyLayout(HTITLE title, std::int32_t reserved, std::int32_t starting);
// Registers a title driver by name; returns its number (0 = unknown driver). The one driver,
// "MVTTL14C.DLL", resolves ":N[NAME0" to the title file NAME.M14 found (letter case ignored) in
// the current directory or else in the running program's directory; NAME may not hold a path.
std::int32_t nMVTitleAddDriver(const char* driverName);

// ---- word wheels and key indexes
// A title's keyword index is read through its word wheel: the index's keywords sorted without
// regard to case (position 0 first), each with the topic addresses it leads to. A word wheel
// keeps its title's file open, so it stays usable after MVTitleClose; close it with
// MVWordWheelClose.
struct MVWordWheel;
using HWORDWHEEL = MVWordWheel*;

// name: "|" and the keyword index's identifying character ("|K"). Absent index: 2023.
HWORDWHEEL hMVWordWheelOpenTitle(HTITLE title, const char* name, MVError* error = nullptr);
void MVWordWheelClose(HWORDWHEEL wheel);
// The number of keywords; -1 for a bad handle.
std::int32_t lMVWordWheelLength(HWORDWHEEL wheel);
// Writes keyword i, zero-terminated, into the buffer, cut to size bytes with its zero (and never
// inside a UTF-8 character); size 0 writes nothing. Returns 0, or the error number (2015 for a
// bad handle or a position outside the word wheel, 2013 when the title is damaged).
std::int32_t nMVWordWheelLookup(HWORDWHEEL wheel, std::int32_t i, std::span<char> buffer,
                                std::int32_t size, MVError* error = nullptr);
// The position of the first keyword that begins with text, case ignored. When none does, the
// position of the first keyword that sorts after text, or the last keyword when text sorts after
// every keyword; so an empty text gives 0. -1 for a bad handle, no text or an empty word wheel.
std::int32_t lMVWordWheelPrefix(HWORDWHEEL wheel, const char* text);
// The number of addresses of the keyword (matched as a whole, case ignored); 0 when the word
// wheel has no such keyword; -1 for a bad handle or no keyword (2015) or a damaged title (2013).
std::int32_t nMVKeyIndexGetCount(HWORDWHEEL wheel, const char* keyword, MVError* error = nullptr);
// Copies the keyword's addresses first, first + 1, ... into the array, at most count of them and
// no more than the array holds, in the order the title lists them (topic order); they are taken
// by vaMVConvertAddr. Returns how many were copied: 0 for an unknown keyword or a first at or
// past the end; -1 for a bad handle, no keyword or a negative first or count (2015), or a
// damaged title (2013).
std::int32_t lMVKeyIndexGetAddrs(HWORDWHEEL wheel, const char* keyword, std::int32_t first,
                                 std::int32_t count, std::span<ADDR> array,
                                 MVError* error = nullptr);

// ---- addresses
VA vaMVGetContents(HTITLE title);
VA vaMVConvertHash(HTITLE title, std::uint32_t hash);
VA vaMVConvertContextString(HTITLE title, const char* context);
VA vaMVConvertTopicNumber(HTITLE title, std::int32_t topicNumber);
VA vaMVConvertAddr(HTITLE title, ADDR address);
ADDR addrMVGetNext(LPMV object);  // browse neighbours of the topic shown
ADDR addrMVGetPrev(LPMV object);

// ---- display objects
LPMV lpMVNew(HTITLE title, MVError* error = nullptr);
// A new object with the same title, topic, place and appearance (no window).
LPMV lpMVDuplicate(LPMV object, MVError* error = nullptr);
bool fMVSetWindow(LPMV object, QWidget* window, MVError* error = nullptr);
QWidget* hwndMVGetWindow(LPMV object);
void MVDelete(LPMV object);
bool fMVSetTitle(LPMV object, HTITLE title, std::int32_t reserved = 0, MVError* error = nullptr);
// Shows the topic's region at a position. Fails (kMVErrorCannotDisplay) when the topic lacks
// that region; the topic is then still the object's (names, neighbours, fMVHasSR/NSR).
bool fMVSetAddress(LPMV object, VA address, std::int32_t region, std::int32_t position,
                   MVError* error = nullptr);
MVAddress MVGetAddress(LPMV object);
bool fMVHasSR(LPMV object);
bool fMVHasNSR(LPMV object);
HTITLE hMVGetTitle(LPMV object, std::int32_t reserved = 0);
std::int32_t lMVTopicNumber(LPMV object);            // -1 when no topic is set
std::optional<std::string> hMVGetName(LPMV object);  // the topic's title; absent when none
std::optional<std::string> hMVGetData(LPMV object);  // its page-entry string; absent when none
void MVActivate(LPMV object, std::int32_t activate);

// ---- layout and painting
// Lays the region out at the rectangle's size, or at the window's size when rect is null.
bool fMVRealize(LPMV object, const QRect* rect, MVError* error = nullptr);
void MVUnrealize(LPMV object);
bool fMVApplyToDC(LPMV object, const DC& dc, const QRect* update, MVError* error = nullptr);
MVPoint ptMVGetSize(LPMV object);         // laid-out size
MVPoint ptMVGetScrollSizes(LPMV object);  // (largest x offset in pixels, largest top line)
MVPoint ptMVEstimateSize(LPMV object);    // whole size, the part not laid out estimated
// code: an MVScrollCode but kMVScrollThumbTrack. Returns the new position; amount is how far the picture moved, the bands
// what then needs painting at the top and the bottom of the window.
std::int32_t yMVScrollY(LPMV object, MVPoint* amount, std::int32_t* topBand,
                        std::int32_t* bottomBand, std::int32_t code, std::int32_t thumb,
                        MVError* error = nullptr);
std::int32_t xMVScrollX(LPMV object, MVPoint* amount, std::int32_t code, std::int32_t thumb,
                        MVError* error = nullptr);
std::int32_t yMVGetYScrollPos(LPMV object);
std::int32_t xMVGetXScrollPos(LPMV object);
void MVHidePartialLines(LPMV object, std::int32_t hide);
void MVSetBkColor(LPMV object, std::uint32_t color);
void MVSetTextColor(LPMV object, std::uint32_t color);
void MVSetSelectionColor(LPMV object, std::int32_t flags, std::uint32_t textColor,
                         std::uint32_t backgroundColor);
// Text whose magnified size is above the boundary (tenths of a point) is kerned.
void MVSetKerningBoundary(LPMV object, std::int32_t boundary);
std::int32_t iMVGetKerningBoundary(LPMV object);
bool fMVSetMagnifier(LPMV object, std::int32_t percent, MVError* error = nullptr);  // 1..1000
std::int32_t iMVGetMagnifier(LPMV object);
bool fMVHighlightHotspots(LPMV object, std::int32_t on, MVError* error = nullptr);
bool fMVAllowEWSelection(LPMV object, std::int32_t allow);

// ---- input (points in window coordinates)
// Fills the point record (when given) and returns true when a hotspot is under the point, then
// also filling the hotspot record (when given).
bool fMVGetPointInfo(LPMV object, std::int32_t x, std::int32_t y, MVPointInfo* point,
                     HotspotRecord* hotspot, MVError* error = nullptr);
// unit: an MVSelectUnit; phase: an MVSelectPhase.
void MVSelectPoint(LPMV object, std::int32_t unit, std::int32_t x, std::int32_t y,
                   std::int32_t phase, MVError* error = nullptr);
// code: an MVSelectKeyCode; with shift the selection grows.
void MVSelectKey(LPMV object, std::int32_t code, std::int32_t shift, MVError* error = nullptr);
bool fMVClearSelection(LPMV object, MVError* error = nullptr);
bool fMVIsSelected(LPMV object);
bool fMVGetSelection(LPMV object, MVSelection* selection, MVError* error = nullptr);
// Moves the hotspot focus to the next (forward nonzero) or previous hotspot, wrapping around.
bool fMVMoveFocus(LPMV object, std::int32_t forward, MVError* error = nullptr);
bool fMVFocusInfo(LPMV object, HotspotRecord* hotspot, MVError* error = nullptr);
bool fMVSetHotspotCallback(LPMV object, MVHotspotCallback callback, void* data,
                           MVError* error = nullptr);

// ---- copy
// kMVCopySelection: the selection in every format (plain text, HTML, RTF); absent when nothing is
// selected.
std::optional<MVCopyBlock> hMVCopyAdvanced(LPMV object, std::int32_t what,
                                           std::int32_t reserved = 0, MVError* error = nullptr);
// The plain text of the whole region shown.
std::optional<std::string> hMVCopyMedia(LPMV object, MVError* error = nullptr);

// ---- full-text search, topic lists and highlights
// The query language is described in docs/query-language.md. Query errors carry their numbers
// (2200-2215, 2006, 2018, 2019; kMVErrorStopped when the yield callback stops the search).

inline constexpr std::int32_t kMVDefaultNearDistance = 8;

// A list of topic numbers: a search result (best first) or a scope (a group, one topic).
struct MVTopicList {
  std::vector<std::int32_t> topics;
};

// hMVTopicListCombine's operations.
enum MVTopicListOperation : std::int32_t {
  kMVTopicListUnion = 1,
  kMVTopicListIntersection = 2,
  kMVTopicListDifference = 3  // the first list without the topics of the second
};

struct MVHighlightQuery;  // the parsed query and the title it ran on
// What a query matched: each topic's highlights are made from it on demand.
struct MVHighlightSet {
  std::shared_ptr<const MVHighlightQuery> query;
};

// One hit: characters [start, end) of a topic's text. For kMVHighlightTitle the characters are
// bytes of the topic's title (UTF-8); for the regions they are region positions, as
// MVGetAddress and the selection count them.
inline constexpr std::int32_t kMVHighlightTitle = 2;
struct MVHighlight {
  std::int32_t region = kMVRegionScrolling;  // an MVRegion, or kMVHighlightTitle
  std::int32_t start = 0;
  std::int32_t end = 0;
  bool operator==(const MVHighlight&) const = default;
};

// The hits of one topic: first the non-scrolling region's, then the scrolling region's, each in
// text order; then the title's. Hit n of fMVScrollToHighlight counts the regions' hits only.
struct MVTopicHighlights {
  std::int32_t topic = -1;
  std::vector<MVHighlight> hits;       // regions
  std::vector<MVHighlight> titleHits;  // the title
};

// How hits are drawn: a brush colour (Windows RGB) behind the text, or a frame around it.
enum MVHighlightMode : std::int32_t { kMVHighlightFill = 0, kMVHighlightFrame = 1 };
struct MVHighlightLook {
  std::uint32_t color = 0x00FFFF;  // yellow
  std::int32_t mode = kMVHighlightFill;
};

// Runs a query over all topics, or over the scope list's topics. anyWord: several terms without
// an operator match when any occurs (else all must). The result is ranked best first; an empty
// list when nothing matched; absent on error. highlights (may be null) receives the query's
// highlight set. nearDistance: NEAR's distance in words.
std::optional<MVTopicList> hMVTopicListFromQuery(HTITLE title, std::int32_t anyWord,
                                                 const char* query,
                                                 const std::optional<MVTopicList>& scope,
                                                 std::int32_t reserved,
                                                 std::optional<MVHighlightSet>* highlights,
                                                 MVError* error = nullptr,
                                                 std::int32_t nearDistance =
                                                     kMVDefaultNearDistance);
std::optional<MVTopicList> hMVTopicListFromTopicNo(HTITLE title, std::int32_t topicNumber,
                                                   MVError* error = nullptr);
// The topics of a search group by its key (id), ascending; absent when there is no such group.
std::optional<MVTopicList> hMVTopicListLoad(HTITLE title, const char* groupKey,
                                            MVError* error = nullptr);
// operation: an MVTopicListOperation. The result keeps the first list's order (a union adds
// the second list's new topics after it).
std::optional<MVTopicList> hMVTopicListCombine(std::int32_t operation,
                                               const std::optional<MVTopicList>& first,
                                               const std::optional<MVTopicList>& second,
                                               MVError* error = nullptr);
std::int32_t lMVTopicListLength(const std::optional<MVTopicList>& list);  // 0 for none
// The topic number at a position; -1 outside the list.
std::int32_t lMVTopicListLookup(const std::optional<MVTopicList>& list, std::int32_t position);
void MVTopicListDestroy(std::optional<MVTopicList>& list);

// The hits of one topic (none when the topic does not match); absent for no set.
std::optional<MVTopicHighlights> hMVHighlightsInTopic(const std::optional<MVHighlightSet>& set,
                                                      std::int32_t topicNumber,
                                                      MVError* error = nullptr);
std::int32_t lMVTopicHighlightCount(const std::optional<MVTopicHighlights>& highlights);
// Shows the hits that lie in the object's region (none: absent); kept across relayout,
// magnification and scrolling, dropped when another topic is shown. repaint nonzero repaints
// now. Returns the highlights the object had.
std::optional<MVTopicHighlights> hMVSetHighlights(LPMV object,
                                                  std::optional<MVTopicHighlights> highlights,
                                                  std::int32_t repaint, MVError* error = nullptr);
std::optional<MVTopicHighlights> hMVGetHighlights(LPMV object);
// Scrolls the object so hit n (counting both regions' hits) is in view; a hit of the other
// region needs no scrolling. Fails for n outside the hits.
bool fMVScrollToHighlight(LPMV object, std::int32_t n, MVError* error = nullptr);
// Sets how the object draws hits; returns the look it had.
MVHighlightLook hMVSetHighlightLook(LPMV object, std::uint32_t color, std::int32_t mode);
// The NEAR distance a display object's searches use (the magazine player's panes set it).
bool fMVSetNearDistance(LPMV object, std::int32_t words);
std::int32_t lMVGetNearDistance(LPMV object);
