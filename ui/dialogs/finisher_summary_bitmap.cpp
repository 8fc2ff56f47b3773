// The two finished-output pictures beside the finishing summary.
#include "ui/dialogs/finisher_summary_bitmap.h"

#include <string_view>

#include "ui/host/data_mgr.h"
#include "ui/host/page_predicates.h"

namespace Qvpf {
namespace {

// Picks the resource ids of the two pictures by reading the current settings again on each
// selection. Tables pair option names with ids, and the first row whose option the setting reads
// gives the picture, while 0 means that no picture applies. SelectFinisherPictureA tries folding,
// Z-folding, booklet, stapling and collation in that order, and the first one in use decides
// alone. SelectFinisherPictureB looks only at punching, with a branch of its own for Z-folds. Both
// controls read the mixed-size state just before they select, because it settles the binding side
// of a Z-fold.
struct PictureOf {
  std::string_view option;
  DWORD id;
};

// The id of the first option the setting reads as; 0 for none.
template <size_t Size>
DWORD PictureFor(IDataMgr& data, const char* feature, const PictureOf (&table)[Size]) {
  // An option without a row ends in 0, so a new option of the driver shows no picture until its
  // table gets one.
  for (const PictureOf& entry : table)
    if (IsFeatureValue(data, feature, std::string(entry.option))) return entry.id;
  return 0;
}

constexpr PictureOf kFoldPictures[] = {
    {"BiFoldSingleInside", 55678},      {"BiFoldSingleOutside", 55679},   {"BiFoldMutiple", 55680},
    {"BiFoldAndStapleMultiple", 55681}, {"CTriFoldSingleInside", 55682},  {"CTriFoldSingleOutside", 55683},
    {"ZTriFoldSingleInside", 55684},    {"ZTriFoldSingleOutside", 55685},
};
// These ids also stand for BiFoldMutiple and BiFoldAndStapleMultiple above, so replacing either
// resource changes both kinds of picture.
constexpr PictureOf kBookletPictures[] = {{"Fold", 55680}, {"FoldAndStaple", 55681}};
constexpr PictureOf kOneStaplePictures[] = {
    {"P_TL_L_TL", 58014}, {"P_TL_L_TR", 55122}, {"P_BL_L_TL", 55120}, {"P_TR_L_BR", 55123}, {"P_BR_L_BL", 55121},
};
constexpr PictureOf kTwoStaplePictures[] = {
    {"P_L_L_T", 55151}, {"P_T_L_R", 55152}, {"P_B_L_L", 55153}, {"P_R_L_B", 55154}};
constexpr PictureOf kFourStaplePictures[] = {
    {"P_L_L_T", 58005}, {"P_T_L_R", 58007}, {"P_B_L_L", 58004}, {"P_R_L_B", 58006}};
constexpr PictureOf kCollatePictures[] = {{"On", 10022}, {"Off", 10023}};
constexpr PictureOf kPunchPicturesSet1[] = {
    {"P_L_L_T", 55189}, {"P_T_L_R", 55190}, {"P_B_L_L", 55191}, {"P_R_L_B", 55192}};
constexpr PictureOf kPunchPicturesSet2[] = {
    {"P_L_L_T", 55193}, {"P_T_L_R", 55194}, {"P_B_L_L", 55195}, {"P_R_L_B", 55196}};
// One staple with Z-folding: the binding side's picture by the position.
constexpr PictureOf kZFoldOneStapleLeft[] = {{"P_TL_L_TL", 55240}, {"P_BL_L_TL", 55240}, {"P_BR_L_BL", 55243}};
constexpr PictureOf kZFoldOneStapleRight[] = {{"P_TL_L_TL", 55241}, {"P_TL_L_TR", 55241}, {"P_TR_L_BR", 55242}};

bool Reads(IDataMgr& data, const char* feature, const char* option) { return IsFeatureValue(data, feature, option); }

// The binding side of a Z-fold: the left picture with mixed sizes or a
// left binding, the right one with a right binding, else none.
enum class BindSide { kNone, kLeft, kRight };
BindSide ZFoldSide(IDataMgr& data, bool mixedSize) {
  // Mixed sizes are tested first and outrank the setting: with mixedSize true, even "RightBind"
  // gives kLeft.
  if (mixedSize || Reads(data, "ZFoldHalfSheetOrientation", "LeftBind")) return BindSide::kLeft;
  if (Reads(data, "ZFoldHalfSheetOrientation", "RightBind")) return BindSide::kRight;
  return BindSide::kNone;
}

DWORD BySide(BindSide side, DWORD left, DWORD right) {
  return side == BindSide::kLeft ? left : side == BindSide::kRight ? right : 0;
}

DWORD ZFoldPictureA(IDataMgr& data, bool mixedSize) {
  const BindSide side = ZFoldSide(data, mixedSize);
  // With staples off but holes punched this gives 0, and the Z-fold is left to ZFoldPictureB,
  // which draws it with its holes.
  if (Reads(data, "StapleInMenu", "Off"))
    return Reads(data, "PunchHoleInMenu", "None") ? BySide(side, 55252, 55239) : 0;
  if (Reads(data, "StapleInMenu", "Staple1")) {
    // The setting itself is read here, not the mixedSize argument, so both sides remain possible.
    // The staple position no longer matters in this case.
    if (Reads(data, "EnableMixSizePrint", "True")) return BySide(side, 55240, 55241);
    // Each side lists only its own positions: P_TR_L_BR under a left binding finds no row and
    // gives 0.
    if (side == BindSide::kLeft) return PictureFor(data, "1Staple", kZFoldOneStapleLeft);
    if (side == BindSide::kRight) return PictureFor(data, "1Staple", kZFoldOneStapleRight);
    return 0;
  }
  if (Reads(data, "StapleInMenu", "Staple2")) return BySide(side, 55244, 55245);
  if (Reads(data, "StapleInMenu", "Staple4")) return BySide(side, 55246, 55247);
  return 0;
}

DWORD StaplePicture(IDataMgr& data) {
  if (Reads(data, "StapleInMenu", "Staple1")) return PictureFor(data, "1Staple", kOneStaplePictures);
  if (Reads(data, "StapleInMenu", "Staple2")) return PictureFor(data, "2Staple", kTwoStaplePictures);
  // Four staples have no position setting of their own here; they read "2Staple" as two staples
  // do, and only the ids differ.
  if (Reads(data, "StapleInMenu", "Staple4")) return PictureFor(data, "2Staple", kFourStaplePictures);
  return 0;
}

bool IsTwoOrThreeHoles(IDataMgr& data) {
  return Reads(data, "HolePunchingSettings", "2_Holes") || Reads(data, "HolePunchingSettings", "3_Holes") ||
         Reads(data, "HolePunchingSettings", "2_3_Holes");
}

DWORD PunchPicture(IDataMgr& data) {
  const bool qv = Reads(data, "pfsst_FeatureSet", "QV");
  const bool twoFour = Reads(data, "HolePunchingSettings", "2_4_Holes");
  const bool coilMenu = Reads(data, "PunchHoleInMenu", "CoilPunch") || Reads(data, "PunchHoleInMenu", "CoilPunchTab");
  // Set 1 is tested before set 2, so 2_4_Holes can end in either: with a coil punch option it
  // takes set 1 unless the feature set is QV, which takes set 2.
  const bool set1 = IsTwoOrThreeHoles(data) ||
                    (!qv && Reads(data, "HolePunchingSettings", "None") && Reads(data, "CoilPunch", "True")) ||
                    (twoFour && !qv && coilMenu);
  // The punched edge is read from "2Staple" too, so holes and staples share one position setting.
  if (set1) return PictureFor(data, "2Staple", kPunchPicturesSet1);
  if (twoFour) return PictureFor(data, "2Staple", kPunchPicturesSet2);
  return 0;
}

DWORD ZFoldPictureB(IDataMgr& data, bool mixedSize) {
  if (Reads(data, "PunchHoleInMenu", "None")) return 0;
  const BindSide side = ZFoldSide(data, mixedSize);
  if (IsTwoOrThreeHoles(data)) return BySide(side, 55248, 55249);
  if (Reads(data, "HolePunchingSettings", "2_4_Holes")) return BySide(side, 55250, 55251);
  return 0;
}

}  // namespace

DWORD SelectFinisherPictureA(IDataMgr& data, bool mixedSize) {
  // Any value but "Off" ends the search here, even one missing from the table, which then gives 0
  // instead of trying the later kinds of finishing.
  if (!Reads(data, "FoldingType", "Off")) return PictureFor(data, "FoldingType", kFoldPictures);
  if (Reads(data, "ZFoldHalfSheet", "On")) return ZFoldPictureA(data, mixedSize);
  if (!Reads(data, "BookletFinishing", "Off")) return PictureFor(data, "BookletFinishing", kBookletPictures);
  if (!Reads(data, "StapleInMenu", "Off")) return StaplePicture(data);
  // Collation is shown only when nothing else applies; with holes punched this picture stays empty
  // and picture B shows the output.
  if (Reads(data, "PunchHoleInMenu", "None")) return PictureFor(data, "Collate", kCollatePictures);
  return 0;
}

DWORD SelectFinisherPictureB(IDataMgr& data, bool mixedSize) {
  if (Reads(data, "ZFoldHalfSheet", "On")) return ZFoldPictureB(data, mixedSize);
  if (!Reads(data, "PunchHoleInMenu", "None")) return PunchPicture(data);
  return 0;
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_FinisherSummaryA::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_FinisherSummaryA>(args.info, args.dataMgr, args.dialog, args.name);
}

DWORD CBitmapCtrl_FinisherSummaryA::SelectBitmap() {
  // Kept in the member so that IsMixedSize() reports the value the latest selection used.
  m_mixedSize = IsMixSizePrintActive(*GetDataMgr());
  return SelectFinisherPictureA(*GetDataMgr(), m_mixedSize);
}

std::unique_ptr<CCtrlBase> CBitmapCtrl_FinisherSummaryB::Make(const CCtrlArgs& args) {
  return std::make_unique<CBitmapCtrl_FinisherSummaryB>(args.info, args.dataMgr, args.dialog, args.name);
}

DWORD CBitmapCtrl_FinisherSummaryB::SelectBitmap() {
  m_mixedSize = IsMixSizePrintActive(*GetDataMgr());
  return SelectFinisherPictureB(*GetDataMgr(), m_mixedSize);
}

}  // namespace Qvpf
