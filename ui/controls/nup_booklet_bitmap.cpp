// The layout preview, whose picture follows a key built from the layout
// settings rather than one setting's bitmap.
#include "ui/controls/nup_booklet_bitmap.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "framework/description/data_mgr.h"
#include "ui/controls/nup_booklet_keys.h"
#include "ui/host/data_mgr.h"

namespace Qvpf {

namespace {

// The setting's option keyword; empty when it cannot be read, which
// compares unequal to every keyword a letter tests.
std::string LayoutSetting(IDataMgr& data, const char* feature) {
  std::string option;
  if (data.GetCurrentOptionA(feature, option) != S_OK) return {};
  return option;
}

bool LayoutSettingIs(IDataMgr& data, const char* feature, std::string_view option) {
  std::string value;
  return data.GetCurrentOptionA(feature, value) == S_OK && value == option;
}

// R when the orientation and the image rotation read the same (both
// unreadable included) or the rotation is "All".
char RotationLetter(IDataMgr& data) {
  const std::string rotation = LayoutSetting(data, "ImageRotation");
  return rotation == LayoutSetting(data, "Orientation") || rotation == "All" ? 'R' : 'N';
}

// Any value other than "Auto", an unreadable one included, gives M.
char ColourLetter(IDataMgr& data) { return LayoutSettingIs(data, "OutputColor", "Auto") ? 'C' : 'M'; }

char OrientationLetter(IDataMgr& data) { return LayoutSettingIs(data, "Orientation", "Portrait") ? 'P' : 'L'; }

struct LayoutWord {
  std::string_view option;
  const char* letters;
};
// Each listed count takes exactly one letter, with A for 16 and C for 32, so the letters after it
// keep their place in the key.
constexpr LayoutWord kNupPageLetters[] = {{"None", "1"}, {"2Up", "2"}, {"4Up", "4"},  {"6Up", "6"},
                                          {"8Up", "8"},  {"9Up", "9"}, {"16Up", "A"}, {"32Up", "C"}};
// "Regular_Horz" is left out because it takes the caller's fallback letter, N.
constexpr LayoutWord kNupOrderLetters[] = {{"Regular_Vert", "C"}, {"Converse_Horz", "R"}, {"Converse_Vert", "Q"}};
constexpr LayoutWord kPosterTileLetters[] = {{"1x2", "12"}, {"1x3", "13"}, {"1x4", "14"}, {"2x2", "2"}, {"3x3", "3"}};

// The letters of the option in the table; `otherwise` for any other value.
template <size_t N>
std::string_view LettersOf(const LayoutWord (&table)[N], const std::string& option, std::string_view otherwise) {
  // The returned view points at a string literal of the table or at the caller's fallback, so it
  // stays valid after the local iterator is gone.
  const auto* found =
      std::find_if(std::begin(table), std::end(table), [&](const LayoutWord& word) { return word.option == option; });
  return found == std::end(table) ? otherwise : std::string_view(found->letters);
}

// The index of the option in the list; -1 when it is not listed.
int IndexOf(std::initializer_list<std::string_view> options, const std::string& option) {
  const auto* found = std::find(options.begin(), options.end(), option);
  return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

// An unlisted key gives 0, the same value GetBookletNupPictureId returns for no picture.
int32_t Lookup(const LayoutPictureMap& map, const std::string& key) {
  const auto found = map.find(key);
  return found == map.end() ? 0 : found->second;
}

// emplace keeps the first entry of a repeated key, so an earlier list wins over a later one.
LayoutPictureMap MapOf(std::initializer_list<std::vector<LayoutPictureKey>> lists) {
  LayoutPictureMap map;
  for (const auto& list : lists)
    for (const LayoutPictureKey& entry : list) map.emplace(entry.key, entry.id);
  return map;
}

}  // namespace

// The letters stand for colour, page count, orientation, order, outlines and rotation. Auto
// colour, 2Up, Portrait, Converse_Horz, outlines on and a matching rotation give "C2PRBR". The
// order of the appends must match the keys in the picture list, since the key is looked up as a
// whole.
std::string BuildNupPreviewKey(IDataMgr& data) {
  std::string key(1, ColourLetter(data));
  const std::string pages = LayoutSetting(data, "MultipleUp");
  key += LettersOf(kNupPageLetters, pages, "");
  key += OrientationLetter(data);
  if (pages == "None") {
    // A single page has no order and no outlines; the two Ns fill their places, as in "C1PNNR".
    key += "NN";
  } else {
    const std::string order = LayoutSetting(data, "ImageOrder");
    // For 2Up only Converse_Horz is told apart, so both vertical orders share N with the regular
    // one. Other counts have a letter for each of the three orders in the table.
    key += pages == "2Up" ? (order == "Converse_Horz" ? "R" : "N") : LettersOf(kNupOrderLetters, order, "N");
    key += LayoutSettingIs(data, "DrawOutlines", "On") ? 'B' : 'N';
  }
  return key + RotationLetter(data);
}

// Auto colour, FoldAndStaple, Portrait, LeftTop, NoSubsets and a matching rotation give "CHPLCHR".
// The finishing counts twice: the second letter separates Off from everything else, an unreadable
// value included, and the sixth marks stapling.
std::string BuildBookletPreviewKey(IDataMgr& data) {
  const std::string finishing = LayoutSetting(data, "BookletFinishing");
  std::string key{ColourLetter(data),
                  finishing == "Off" ? 'B' : 'H',
                  OrientationLetter(data),
                  LayoutSettingIs(data, "BindEdge", "LeftTop") ? 'L' : 'R',
                  LayoutSettingIs(data, "Divide", "NoSubsets") ? 'C' : 'S',
                  finishing == "FoldAndStaple" ? 'H' : 'N',
                  RotationLetter(data)};
  // Outlines add an eighth letter at the end instead of filling a place, so a key without them has
  // seven.
  if (LayoutSettingIs(data, "DrawOutlines", "On")) key += 'B';
  return key;
}

// Colour takes two letters here, and so do the 1xN tilings, so the key length varies: Auto,
// Portrait, 1x2, no crop marks and a differing rotation give "CPP12NN". A tiling that is not
// listed counts as "4".
std::string BuildPosterPreviewKey(IDataMgr& data) {
  std::string key = LayoutSettingIs(data, "OutputColor", "Auto") ? "CP" : "MB";
  key += OrientationLetter(data);
  key += LettersOf(kPosterTileLetters, LayoutSetting(data, "PosterMode"), "4");
  key += LayoutSettingIs(data, "PosterCropMarks", "On") ? 'C' : 'N';
  return key + RotationLetter(data);
}

// Turns five settings into the coordinates of one table cell. Each coordinate is the word's
// position in its list, so 4Up gives 1 and Fold gives 2; reordering a list would select other
// cells unless the table changed with it.
int32_t GetBookletNupPictureId(IDataMgr& data) {
  BookletNupCell cell;
  cell.pages = IndexOf({"2Up", "4Up", "6Up", "8Up"}, LayoutSetting(data, "MultipleUp"));
  cell.order =
      IndexOf({"Regular_Horz", "Regular_Vert", "Converse_Horz", "Converse_Vert"}, LayoutSetting(data, "ImageOrder"));
  cell.landscape = IndexOf({"Portrait", "Landscape"}, LayoutSetting(data, "Orientation"));
  cell.finishing = IndexOf({"Off", "FoldAndStaple", "Fold"}, LayoutSetting(data, "BookletFinishing"));
  cell.outlines = IndexOf({"Off", "On"}, LayoutSetting(data, "DrawOutlines"));
  // A value the table does not list has no cell: no picture, never a cell
  // of another layout.
  if (std::min({cell.pages, cell.order, cell.landscape, cell.finishing, cell.outlines}) < 0) return 0;
  return BookletNupPictureTable()[cell.Index()];
}

// PageLayout decides the route. "None" leads to the n-up key, "Booklet" to the cell table when
// MultipleUp is 2Up to 8Up and to the booklet key otherwise. Every other value, an unreadable one
// included, is looked up as a poster.
int32_t SelectLayoutPicture(IDataMgr& data, const LayoutPictureMap& layoutMap, const LayoutPictureMap& posterMap) {
  const std::string layout = LayoutSetting(data, "PageLayout");
  if (layout == "None") {
    // While the booklet dialog is open with its layout still off, the two folding finishes have
    // pictures of their own. Any other finishing falls through to the n-up key.
    if (LayoutSettingIs(data, "IsOpenBookletCreationDialog", "True") && LayoutSettingIs(data, "BookletLayout", "Off")) {
      const std::string finishing = LayoutSetting(data, "BookletFinishing");
      if (finishing == "Fold") return kBookletFoldPicture;
      if (finishing == "FoldAndStaple") return kBookletFoldAndStaplePicture;
    }
    return Lookup(layoutMap, BuildNupPreviewKey(data));
  }
  if (layout != "Booklet") return Lookup(posterMap, BuildPosterPreviewKey(data));
  if (IndexOf({"2Up", "4Up", "6Up", "8Up"}, LayoutSetting(data, "MultipleUp")) >= 0)
    return GetBookletNupPictureId(data);
  return Lookup(layoutMap, BuildBookletPreviewKey(data));
}

// The maps are built once for each control and only read afterwards. Booklet and n-up keys share
// one map, with the booklet list first, while poster keys stay apart and cannot clash with them.
CBitmapCtrl_NupBooklet::CBitmapCtrl_NupBooklet(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name)
    : CBitmapCtrl(info, dataMgr, dialog, std::move(name)),
      m_layoutMap(MapOf({BookletPictureKeys(), NupPictureKeys()})),
      m_posterMap(MapOf({PosterPictureKeys()})) {}

CBitmapCtrl_NupBooklet::~CBitmapCtrl_NupBooklet() = default;

// Works the picture out from the current settings at each call and keeps nothing, so a changed
// setting shows at the next call. An id of 0 passes through the cast unchanged.
DWORD CBitmapCtrl_NupBooklet::SelectBitmap() {
  return static_cast<DWORD>(SelectLayoutPicture(*GetDataMgr(), m_layoutMap, m_posterMap));
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_NupBooklet::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_NupBooklet>(args.info, args.dataMgr, args.dialog, args.name);
}

}  // namespace Qvpf
