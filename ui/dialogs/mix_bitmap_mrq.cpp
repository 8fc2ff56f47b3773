// The mixed-size preview of MRQ printers, layered from the settings.
#include "ui/dialogs/mix_bitmap_mrq.h"

#include <array>
#include <string_view>

#include "framework/constraints/option_rules.h"
#include "ui/dialogs/mix_size_partner.h"
#include "ui/dialogs/mixed_size_dialog.h"
#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Draws the mixed-size preview as a stack of pictures chosen from the current settings.
// ReadMixPreviewSettings turns option names into codes, ComputeMixFactors reduces these to small
// factors, and ComputeMixLayerIndices packs the factors into five table rows. Refresh keeps the
// result in m_mixState and asks for a redraw when it changes; BuildLayers then appends the layers
// from that state. For a folded sheet without staples or punch holes it first looks for a picture
// under a text key, and uses the table row when there is none.
constexpr UINT kMixRedrawFlags = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME;
constexpr int32_t kMixRecordFlag = 3;

// Keys whose ids ascend by one, all at one place.
struct MixKeyRun {
  std::array<const char*, 8> keys;
  int32_t firstId;
  int32_t x, y;
};
// A key is the fold side, the partner's size token, the orientation, the partner's orientation and
// an "r" if the partner is turned: "lA3lpr" is left, A3, landscape, portrait, turned. The position
// in a run gives the id, so "lB4lpr" is 26114 + 1 = 26115 and reordering keys changes their
// pictures. The eight runs together cover 26114 to 26177.
constexpr MixKeyRun kMixKeyRuns[] = {
    {{"lA3lpr", "lB4lpr", "l8Klpr", "lL11lpr", "lA3ll", "lB4ll", "l8Kll", "lL11ll"}, 26114, 96, -1},
    {{"lA4plr", "lB5plr", "l16Kplr", "lLTplr", "lA4pp", "lB5pp", "l16Kpp", "lLTpp"}, 26122, 101, 11},
    {{"lA3ppr", "lB4ppr", "l8Kppr", "lL11ppr", "lA3plr", "lB4plr", "l8Kplr", "lL11plr"}, 26130, 18, 87},
    {{"rA4lpr", "rB5lpr", "r16Klpr", "rLTlpr", "rA4llr", "rB5llr", "r16Kllr", "rLTllr"}, 26138, 31, 87},
    {{"lA3lp", "lB4lp", "l8Klp", "lL11lp", "lA3llr", "lB4llr", "l8Kllr", "lL11llr"}, 26146, 96, -1},
    {{"lA4pl", "lB5pl", "l16Kpl", "lLTpl", "lA4ppr", "lB5ppr", "l16Kppr", "lLTppr"}, 26154, 101, 11},
    {{"lA3pp", "lB4pp", "l8Kpp", "lL11pp", "lA3pl", "lB4pl", "l8Kpl", "lL11pl"}, 26162, 18, 87},
    {{"rA4lp", "rB5lp", "r16Klp", "rLTlp", "rA4ll", "rB5ll", "r16Kll", "rLTll"}, 26170, 31, 85},
};

struct MixKeyedPicture {
  const char* key;
  int32_t id, x, y;
};
constexpr MixKeyedPicture kMixFirstPictures[] = {
    {"lbp", 26113, 23, 44}, {"rbl", 26179, 68, 14}, {"lsl", 26112, 40, 44}, {"lsp", 26178, 63, 31}};
// The keys with a size token are for the current sheet: side, token, orientation, then "r" if
// turned. Turning swaps the two images of a size: "lA4p" and "lA4lr" share 24140, "lA4pr" and
// "lA4l" share 24141, and only the place differs. Not every combination is listed; a missing key
// falls back to the index tables.
constexpr MixKeyedPicture kMixLaterPictures[] = {
    {"lpu", 24036, 80, 27},   {"llu", 24037, 35, 62},   {"rll", 24036, 75, 31},    {"lpl", 24037, 40, 51},
    {"lA4p", 24140, 89, 53},  {"lB5p", 24142, 92, 53},  {"l16Kp", 24146, 89, 53},  {"lLTp", 24144, 93, 53},
    {"lA4pr", 24141, 89, 53}, {"lB5pr", 24143, 92, 53}, {"l16Kpr", 24147, 89, 53}, {"lLTpr", 24145, 93, 53},
    {"lA4l", 24141, 52, 80},  {"lB5l", 24143, 55, 80},  {"l16Kl", 24147, 52, 80},  {"lLTl", 24145, 56, 80},
    {"lA4lr", 24140, 52, 80}, {"lB5lr", 24142, 55, 80}, {"l16Klr", 24146, 52, 80}, {"lLTlr", 24144, 56, 80},
    {"rA3l", 24148, 70, 41},  {"rB4l", 24150, 70, 41},  {"r8Kl", 24154, 70, 41},   {"rL11l", 24152, 70, 41},
    {"rA3lr", 24149, 70, 41}, {"rB4lr", 24151, 70, 41}, {"r8Klr", 24155, 70, 41},  {"rL11lr", 24153, 70, 41},
    {"lA3p", 24149, 41, 51},  {"lB4p", 24151, 41, 51},  {"l8Kp", 24155, 41, 51},   {"lL11p", 24153, 41, 51},
    {"lA3pr", 24148, 41, 51}, {"lB4pr", 24150, 41, 51}, {"l8Kpr", 24154, 41, 51},  {"lL11pr", 24152, 41, 51},
    {"rl", 26180, 104, 41}};

// Lists the keyed pictures in one table, with the runs expanded to one record per key. Keys have
// to stay unique across the three sources, since the control's constructor files them by key and a
// later duplicate would replace the earlier one.
std::vector<MixSizePictureRecord> BuildMixSizePictureTable() {
  std::vector<MixSizePictureRecord> table;
  const auto add = [&table](const char* key, int32_t id, int32_t x, int32_t y) {
    table.push_back({key, MixPicture{id, x, y, kMixRecordFlag}});
  };
  for (const MixKeyedPicture& entry : kMixFirstPictures) add(entry.key, entry.id, entry.x, entry.y);
  for (const MixKeyRun& run : kMixKeyRuns)
    for (size_t i = 0; i < run.keys.size(); ++i) add(run.keys[i], run.firstId + static_cast<int32_t>(i), run.x, run.y);
  for (const MixKeyedPicture& entry : kMixLaterPictures) add(entry.key, entry.id, entry.x, entry.y);
  return table;
}

struct MixNameCode {
  std::string_view name;
  int code;
};
// Names of every setting the preview reads; the papers without a pair
// picture count as unlisted sizes.
constexpr MixNameCode kMixNameCodes[] = {{"Portrait", 1},
                                         {"Landscape", 2},
                                         {"On", 1},
                                         {"Off", 0},
                                         {"Staple1", 1},
                                         {"Staple2", 2},
                                         {"Staple4", 2},
                                         {"None", 0},
                                         {"2Hole", 0},
                                         {"3Hole", 2},
                                         {"4Hole", 1},
                                         {"Letter", 1},
                                         {"Tabloid", 3},
                                         {"A3", 8},
                                         {"A4", 9},
                                         {"B4", 12},
                                         {"B5", 13},
                                         {"8KAI", 257},
                                         {"16KAI", 258},
                                         {"8KAI_GCO", 282},
                                         {"16KAI_GCO", 283},
                                         {"Kanban_S", 400},
                                         {"Kanban", 401},
                                         {"Kanban_L", 402},
                                         {"Tag", 403},
                                         {"Tag_L", 404},
                                         {"A1", 405},
                                         {"A2", 406},
                                         {"A5", 11},
                                         {"A6", 70},
                                         {"B6", 88},
                                         {"DT_S_A3", 407},
                                         {"SRA3", 408},
                                         {"S_A4", 409},
                                         {"A4_Cover", 410},
                                         {"4x6", 411},
                                         {"5x7", 412},
                                         {"Statement", 6},
                                         {"Executive", 7},
                                         {"8x10", 413},
                                         {"846x124", 414},
                                         {"Folio", 14},
                                         {"Legal", 5},
                                         {"Letter_Cover", 415},
                                         {"10x11", 416},
                                         {"11x15", 417},
                                         {"12x18", 418},
                                         {"12x19", 419},
                                         {"126x192", 420},
                                         {"13x18", 421},
                                         {"13x19", 422},
                                         {"Postcard", 43},
                                         {"Postcard_Double", 69},
                                         {"JEnv_Kaku2", 423},
                                         {"JEnv_Chou3", 424},
                                         {"JEnv_Chou3_YOU", 425},
                                         {"Env_YOU2", 426},
                                         {"Env_YOU3", 427},
                                         {"Env_YOU4", 428},
                                         {"Env_C4", 30},
                                         {"Env_C5", 28},
                                         {"Env_COM10", 20},
                                         {"Env_DL", 27},
                                         {"Env_MONARCH", 37},
                                         {"LONG", 429},
                                         {"LONG_A", 430},
                                         {"LONG_Ax3", 431},
                                         {"LONG_Ax4", 432},
                                         {"LONG_B", 433},
                                         {"LONG_Bx3", 434},
                                         {"LONG_Bx4", 435},
                                         {"SpecifySize", 256}};
// Rotation needs its own table because the same words have other codes here: "Portrait" is 1 as an
// orientation but 2 as a rotation, and "Landscape" the reverse.
constexpr MixNameCode kMixRotationCodes[] = {{"Off", 0}, {"Landscape", 1}, {"Portrait", 2}, {"All", 3}};

struct MixSizeToken {
  std::string_view paper;
  const char* token;
};
// The tokens are the size part of the picture keys. The "_GCO" papers share the token, and so the
// pictures, of the plain ones.
constexpr MixSizeToken kMixSizeTokens[] = {{"A3", "A3"},       {"A4", "A4"},        {"B4", "B4"},   {"B5", "B5"},
                                           {"Tabloid", "L11"}, {"Letter", "LT"},    {"8KAI", "8K"}, {"8KAI_GCO", "8K"},
                                           {"16KAI", "16K"},   {"16KAI_GCO", "16K"}};

// Leaves the code untouched when the name is not in the table, so a caller's default survives an
// unlisted value.
template <size_t N>
bool MixCodeOf(const MixNameCode (&table)[N], const std::string& name, int& code) {
  for (const MixNameCode& entry : table)
    if (entry.name == name) {
      code = entry.code;
      return true;
    }
  return false;
}

// A paper without a token yields an empty string, which simply drops out of the key.
std::string MixTokenOf(const std::string& paper) {
  for (const MixSizeToken& entry : kMixSizeTokens)
    if (entry.paper == paper) return entry.token;
  return {};
}

// The layer tables; the rows the pictures leave open follow one rule per
// table.
constexpr MixPicture kMixDisabled[2] = {{56568, 0, 0, kMixRecordFlag}, {56569, 0, 0, kMixRecordFlag}};
// Row = 4 * zfold + 2 * big + f6. A folded small landscape sheet gives 4 + 0 + 1 = 5, picture
// 24039 at 40, 19.
constexpr MixPicture kMixLayer0[8] = {{24034, 32, 31, 3}, {24035, 40, 19, 3}, {24036, 32, 31, 3}, {24037, 40, 19, 3},
                                      {24038, 32, 31, 3}, {24039, 40, 19, 3}, {24036, 32, 31, 3}, {24037, 40, 19, 3}};
// Chosen by the same row number as kMixLayer0, so the two tables must keep the same row order.
constexpr MixPicture kMixLayer2[8] = {{24036, 27, 26, 3}, {24037, 35, 14, 3}, {24120, 27, 26, 3}, {24121, 35, 14, 3},
                                      {24036, 27, 26, 3}, {24037, 35, 14, 3}, {24122, 27, 14, 3}, {24123, 23, 14, 3}};
// One row only: its index is either 0 or kMixNoPicture.
constexpr MixPicture kMixLayer5[1] = {{24156, 52, 39, 3}};
// Row = 6 * big + 3 * f6 + staple, in groups of three that start with an empty entry for no
// staple. A big portrait sheet with two staples gives 6 + 3 + 2 = 11, picture 23807 at 51, 19.
constexpr MixPicture kMixStaples[12] = {
    {}, {23806, 29, 28, 3}, {23805, 29, 42, 3}, {}, {23806, 37, 16, 3}, {23807, 51, 16, 3},
    {}, {23806, 30, 29, 3}, {23805, 32, 42, 3}, {}, {23806, 38, 17, 3}, {23807, 51, 19, 3}};
// Row = 8 * big + 4 * f6 + punch, in groups of four that start with an empty entry for no holes. A
// small portrait sheet with punch 2 gives row 2, picture 23827.
constexpr MixPicture kMixPunches[16] = {{}, {23823, 30, 53, 3}, {23827, 30, 36, 3}, {23825, 30, 36, 3},
                                        {}, {23828, 62, 17, 3}, {23832, 45, 17, 3}, {23830, 45, 17, 3},
                                        {}, {23823, 34, 53, 3}, {23827, 34, 36, 3}, {23825, 34, 36, 3},
                                        {}, {23828, 62, 21, 3}, {23832, 45, 21, 3}, {23830, 45, 21, 3}};

// Index 1: 128 zfold + 32 size class + 16 big + 8 f8 + 4 f10 + rotation.
// Table 1 is the partner sheet of a small paper, table 3 that of a big
// one, table 4 the current sheet's image.
using MixIndexTable = std::array<MixPicture, 256>;
// Fills one table by taking each row number apart into its bits. Rows that do not belong to the
// table stay empty, so a big paper finds an empty entry in table 1 and a small one in table 3.
MixIndexTable BuildMixIndexTable(int which) {
  MixIndexTable table{};
  for (int row = 0; row < 256; ++row) {
    const bool big = (row >> 4) & 1, f10 = (row >> 2) & 1;
    const int turned = (row & 3) != 0 ? 1 : 0;
    // Bits 2 and 3 pick one of four picture pairs, and any rotation picks the second of the pair.
    // Row 13 (f8, f10, rotation 1) gives 24040 + 2 * 3 + 1 = 24047 at 75, 57.
    if (which == 1 && !big)
      table[row] = f10 ? MixPicture{24040 + 2 * ((row >> 2) & 3) + turned, 75, 57, 3}
                       : MixPicture{24040 + 2 * ((row >> 2) & 3) + turned, 80, 44, 3};
    // Only the low four bits count, so all size classes, folded or not, share sixteen pictures:
    // row 26 gives 24124 + 10 = 24134.
    if (which == 3 && big) table[row] = MixPicture{24124 + (row & 0xF), 68, 26, 3};
    if (which == 4) table[row] = MixPicture{24140 + (row & 0xF), 35, 53, 3};
  }
  return table;
}

// The tables are built once, on the first call, and live on, so the data pointers BuildLayers
// takes from them stay valid.
const MixIndexTable& MixIndexTableOf(int which) {
  static const MixIndexTable tables[3] = {BuildMixIndexTable(1), BuildMixIndexTable(3), BuildMixIndexTable(4)};
  return tables[which == 1 ? 0 : which == 3 ? 1 : 2];
}

// Anything other than "Portrait" counts as landscape.
char MixOrientationLetter(IDataMgr& data, const char* feature) {
  return IsOptionSelected(data, feature, "Portrait") ? 'p' : 'l';
}

}  // namespace

const std::vector<MixSizePictureRecord>& MixSizePictureTable() {
  static const std::vector<MixSizePictureRecord> table = BuildMixSizePictureTable();
  return table;
}

// A setting that cannot be read, or whose name is not listed, keeps the default of
// MixPreviewSettings, so the preview always gets a full set of values.
MixPreviewSettings ReadMixPreviewSettings(IDataMgr& data) {
  MixPreviewSettings settings;
  std::string value;
  const auto read = [&](const char* feature, int& field) {
    if (data.GetCurrentOptionA(feature, value) == S_OK) MixCodeOf(kMixNameCodes, value, field);
  };
  read("Orientation", settings.orientation);
  read("MixPageOrientation", settings.partnerOrientation);
  read("PaperSize", settings.paper);
  read("StapleInMenu", settings.staple);
  if (data.GetCurrentOptionA("ImageRotation", value) == S_OK) MixCodeOf(kMixRotationCodes, value, settings.rotation);
  read("ZFoldHalfSheet", settings.zFold);
  // Code 0 stands for both "None" and "2Hole", so the code alone cannot tell whether there are
  // holes; punchOn carries that separately. Both fields change only when the name was recognised.
  int punch = 0;
  if (data.GetCurrentOptionA("PunchHoleInMenu", value) == S_OK && MixCodeOf(kMixNameCodes, value, punch)) {
    settings.punchOn = value != "None";
    settings.punch = punch;
  }
  return settings;
}

MixPreviewFactors ComputeMixFactors(const MixPreviewSettings& settings) {
  struct PaperClass {
    int code, sizeClass, big;
  };
  static constexpr PaperClass kClasses[] = {{1, 2, 0},  {3, 2, 1},   {8, 0, 1},   {9, 0, 0},   {12, 1, 1},
                                            {13, 1, 0}, {257, 3, 1}, {282, 3, 1}, {258, 3, 0}, {283, 3, 0}};
  MixPreviewFactors f;
  // A paper missing from kClasses has no size class, which leaves out the pictures of index 1, and
  // counts as big for the other rows.
  f.sizeClass = kMixNoPicture;
  f.big = 1;
  for (const PaperClass& entry : kClasses)
    if (entry.code == settings.paper) {
      f.sizeClass = entry.sizeClass;
      f.big = entry.big;
    }
  // f8 follows the current sheet when it is small and the partner when it is big; f10 does the
  // opposite. f6 is 1 for a big portrait or a small landscape sheet. With a landscape partner, A3
  // portrait gives f6 = 1, f8 = 1, f10 = 0, while A4 portrait gives f6 = 0, f8 = 0, f10 = 1.
  if (f.big) {
    f.f6 = settings.orientation == 1 ? 1 : 0;
    f.f10 = settings.orientation == 1 ? 0 : 1;
    f.f8 = settings.partnerOrientation != 1 ? 1 : 0;
  } else {
    f.f6 = f.f8 = settings.orientation != 1 ? 1 : 0;
    f.f10 = settings.partnerOrientation != 1 ? 1 : 0;
  }
  f.rotation = settings.rotation >= 1 && settings.rotation <= 3 ? settings.rotation : 0;
  f.zfold = settings.zFold != 0 ? 1 : 0;
  f.staple = settings.staple == 1 || settings.staple == 2 ? settings.staple : 0;
  // Reorders the codes into the columns of kMixPunches: "2Hole" (0) becomes 1, "3Hole" (2) stays 2
  // and "4Hole" (1) becomes 3, which frees 0 for no holes.
  if (settings.punchOn) f.punch = settings.punch == 0 ? 1 : settings.punch == 2 ? 2 : settings.punch == 1 ? 3 : 0;
  return f;
}

// Each formula matches the row order of its table, so a weight and its table change together. The
// largest values are 7, 255, 0, 11 and 15, each the last row. Folded B4 portrait with a landscape
// partner, no rotation, staples or holes, gives 4 + 2 + 1 = 7, then 128 + 32 + 16 + 8 = 184, no
// picture, 9 and 12.
void ComputeMixLayerIndices(const MixPreviewFactors& f, uint16_t (&index)[5]) {
  index[0] = static_cast<uint16_t>(4 * f.zfold + 2 * f.big + f.f6);
  index[1] =
      f.sizeClass == kMixNoPicture
          ? kMixNoPicture
          : static_cast<uint16_t>(128 * f.zfold + 32 * f.sizeClass + 16 * f.big + 8 * f.f8 + 4 * f.f10 + f.rotation);
  index[2] = f.zfold == 1 && f.big == 1 && f.f10 == 1 ? 0 : kMixNoPicture;
  index[3] = static_cast<uint16_t>(6 * f.big + 3 * f.f6 + f.staple);
  index[4] = static_cast<uint16_t>(8 * f.big + 4 * f.f6 + f.punch);
}

CBitmapCtrl_MixBitmap_MRQ::CBitmapCtrl_MixBitmap_MRQ(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog,
                                                     std::string name)
    : CFinishingBitmap(info, dataMgr, dialog, std::move(name)) {
  for (const MixSizePictureRecord& record : MixSizePictureTable()) m_pictures[record.key] = record.picture;
}

CBitmapCtrl_MixBitmap_MRQ::~CBitmapCtrl_MixBitmap_MRQ() = default;

std::unique_ptr<CCtrlBase> CBitmapCtrl_MixBitmap_MRQ::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_MixBitmap_MRQ>(args.info, args.dataMgr, args.dialog, args.name);
}

bool CBitmapCtrl_MixBitmap_MRQ::ComputeMixPreviewState(MixPreviewState& state) {
  CDataMgr& data = *GetDataMgr();
  const MixPreviewSettings settings = ReadMixPreviewSettings(data);
  ComputeMixLayerIndices(ComputeMixFactors(settings), state.index);
  // Both conditions are needed: the mixed-size option is on, and the paper is in the small or the
  // big list. The indices are filled in even when the preview is inactive.
  state.active = IsFeatureValue(data, "EnableMixSizePrint", "True") &&
                 (IsCurrentPaperSizeInMacro(data, kSmallPaperMacro) || IsCurrentPaperSizeInMacro(data, kBigPaperMacro));
  // 0 is unfolded, 1 folded on the left, and 2 any other fold orientation.
  state.zFoldSide = settings.zFold == 0 ? 0 : IsFeatureValue(data, "ZFoldHalfSheetOrientation", "LeftBind") ? 1 : 2;
  return true;
}

LRESULT CBitmapCtrl_MixBitmap_MRQ::Refresh(CMsgInfo* /*message*/) {
  // Not yet bound to its feature: nothing to show.
  if (GetDspInfo() == nullptr) return 0;
  GetUpdateFlags();
  // The first call stores a state, so the comparison further down has something to compare with
  // and BuildLayers something to draw.
  if (!m_mixState) {
    auto first = std::make_unique<MixPreviewState>();
    if (!ComputeMixPreviewState(*first)) return 0;
    m_mixState = std::move(first);
  }
  SubclassPicture();
  RefreshState();
  MixPreviewState fresh;
  // Stored before the redraw is asked for, because BuildLayers reads m_mixState and not the
  // settings behind it. An unchanged state causes no repaint.
  if (ComputeMixPreviewState(fresh) && !(fresh == *m_mixState)) {
    *m_mixState = fresh;
    RedrawWindow(GetHwnd(), nullptr, nullptr, kMixRedrawFlags);
  }
  return 1;
}

// Null means that no picture has this key, which sends AppendStep on to its table.
const MixPicture* CBitmapCtrl_MixBitmap_MRQ::FindMixPicture(const std::string& key) const {
  const auto found = m_pictures.find(key);
  return found == m_pictures.end() ? nullptr : &found->second;
}

bool CBitmapCtrl_MixBitmap_MRQ::AppendMixPicture(const MixPicture& picture) {
  AppendLayerRecord(BitmapLayer{static_cast<DWORD>(picture.id), picture.x, picture.y, picture.flag, -1});
  return true;
}

// Tries the key first if keyed is set, then the table row. The kMixNoPicture test must come before
// the table access, as that value is no row; any other index has to lie within the table passed
// in. Returns false when nothing was appended.
bool CBitmapCtrl_MixBitmap_MRQ::AppendStep(bool keyed, const std::string& key, const MixPicture* table,
                                           uint16_t index) {
  if (keyed)
    if (const MixPicture* picture = FindMixPicture(key)) return AppendMixPicture(*picture);
  if (index == kMixNoPicture) return false;
  return AppendMixPicture(table[index]);
}

bool CBitmapCtrl_MixBitmap_MRQ::BuildLayers() {
  if (!m_mixState) return false;
  CDataMgr& data = *GetDataMgr();
  const MixPreviewState& state = *m_mixState;
  // An inactive preview is a single picture, chosen by orientation alone.
  if (state.active == 0) return AppendMixPicture(kMixDisabled[IsFeatureValue(data, "Orientation", "Portrait") ? 0 : 1]);
  // The keyed pictures are used only for a folded sheet with neither staples nor holes; otherwise
  // the steps that depend on this flag go straight to their tables.
  const bool keyed = state.zFoldSide != 0 && IsOptionSelected(data, "StapleInMenu", "Off") &&
                     IsOptionSelected(data, "PunchHoleInMenu", "None");
  // An unfolded sheet also gets 'r' here, but no step then uses the key.
  const std::string side(1, state.zFoldSide == 1 ? 'l' : 'r');
  const char orientation = MixOrientationLetter(data, "Orientation");
  const char partnerOrientation = MixOrientationLetter(data, "MixPageOrientation");
  std::string paper, partner, rotation, partnerValue, orientationValue;
  data.GetCurrentOptionA("PaperSize", paper);
  data.GetCurrentOptionA("ImageRotation", rotation);
  data.GetCurrentOptionA("MixPageOrientation", partnerValue);
  data.GetCurrentOptionA("Orientation", orientationValue);
  GetMixSizePartner(paper, partner);
  const bool bigPaper = IsCurrentPaperSizeInMacro(data, kBigPaperMacro);
  const bool smallPaper = IsCurrentPaperSizeInMacro(data, kSmallPaperMacro);
  // Gives the "r" suffix when the rotation setting names this sheet's orientation or is "All":
  // rotation "Portrait" turns a portrait sheet and leaves a landscape one.
  const auto turned = [&](const std::string& value) { return rotation == value || rotation == "All" ? "r" : ""; };

  // A big portrait sheet folded on the left asks for "lpl", a small one for "lsp". In the steps
  // below the call stands before "&& built", so a step without a picture does not stop the later
  // ones; it only makes the final result false.
  bool built =
      AppendStep(keyed, bigPaper ? side + orientation + "l" : side + "s" + orientation, kMixLayer0, state.index[0]);
  built = AppendStep(keyed, side + MixTokenOf(partner) + orientation + partnerOrientation + turned(partnerValue),
                     MixIndexTableOf(1).data(), state.index[1]) &&
          built;
  built =
      AppendStep(keyed, smallPaper ? side + orientation + "u" : side + "b" + orientation, kMixLayer2, state.index[0]) &&
      built;
  // Has no keyed form, and for a small paper the row it appends is an empty one.
  built = AppendStep(false, {}, MixIndexTableOf(3).data(), state.index[1]) && built;
  built = AppendStep(keyed, side + MixTokenOf(paper) + orientation + turned(orientationValue),
                     MixIndexTableOf(4).data(), state.index[1]) &&
          built;
  // Looks for a key on any folded big sheet, even with staples or holes. Only "rl" exists, so a
  // left-folded landscape sheet takes row 0 of kMixLayer5, while a portrait one finds neither and
  // adds nothing.
  built = AppendStep(bigPaper && state.zFoldSide != 0, side + orientation, kMixLayer5, state.index[2]) && built;
  built = AppendStep(false, {}, kMixStaples, state.index[3]) && built;
  return AppendStep(false, {}, kMixPunches, state.index[4]) && built;
}

}  // namespace Qvpf
