// The finishing illustration: a stack of small pictures that shows what the
// settings do to the printed output (the sheet and its pages, duplex,
// colour, posters, booklets, staples, holes, folds) with a column of status
// icons at its left edge, drawn over a background pattern. It repaints
// exactly when one of the codes it draws from changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/controls/bitmap_ctrl.h"

namespace Qvpf {

class CFinishingBitmapTT;

// The codes the layer rules read, each derived from one or more settings.
struct FinishingState {
  uint16_t nupOrientation = 0;
  uint16_t orientation = 0;
  uint16_t sheetOrientation = 0;
  uint32_t collate = 0;
  uint16_t duplex = 0;
  uint16_t monochrome = 0;
  uint32_t ohpInserts = 0;
  uint16_t pagesPerSheet = 0;
  uint16_t imageOrder = 0;
  uint32_t drawOutlines = 0;
  uint16_t pageLayout = 0;
  uint16_t posterMode = 0;
  uint32_t posterCropMarks = 0;
  uint8_t watermark = 0;
  uint16_t stapleCode = 0;
  uint16_t punchCode = 0;
  uint16_t bindEdge = 0;
  uint8_t subsets = 0;
  uint8_t imageRotation = 0;
  uint8_t ohpPrint = 0;
  uint8_t punchHoles = 0;
  uint32_t bookletFoldAndStaple = 0;
  uint8_t reserved = 0;
  uint8_t bannerSheet = 0;
  uint16_t frontCover = 0;
  uint32_t printOnFrontCover = 0;
  uint16_t backCover = 0;
  uint16_t separators = 0;
  uint8_t formOverlay = 0;
  uint32_t mixedSize = 0;
  uint8_t foldCode = 0;
  uint8_t zFoldOrientation = 0;
  uint8_t singleOutsideFold = 0;
  uint32_t headerFooter = 0;

  bool operator==(const FinishingState&) const = default;
};

class CFinishingBitmap : public CBitmapCtrl {
 public:
  CFinishingBitmap(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CFinishingBitmap() override;

  bool Init(CToolTip* toolTip) override;
  void RefreshFromSetting(CMsgInfo* message) override;
  // Repaints only when the codes changed; the tips follow every refresh.
  LRESULT Refresh(CMsgInfo* message) override;
  // The page always hands this control its tool tip.
  bool UseToolTip() override { return true; }
  void MoveToRect(const RECT& /*rect*/) override {}
  virtual void ApplyFrameStyle();
  bool BuildLayers() override;
  bool IsImageMixed() override { return true; }
  // The canvas starts transparent: the pattern shows where no layer lies.
  bool PrepareBackground(HDC dc, int width, int height) override;
  void BlitComposition(HDC target, int targetWidth, int targetHeight, HDC source, int sourceWidth,
                       int sourceHeight) override;

  // False only without a record.
  virtual bool ReadState(FinishingState* state);
  virtual bool IsColorPreview();

  // The sequences and rules; each false when a code is outside its list.
  bool BuildSheetLayers();
  bool AddPosterLayers();
  bool BuildBookletLayers();
  bool AddIconColumn();

  const FinishingState* GetState() const { return m_state.get(); }
  const std::string& GetPdlKind() const { return m_pdlKind; }
  CFinishingBitmapTT* GetToolTipCompanion() const { return m_toolTips.get(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 protected:
  // Appends row `row` of the layer table; an empty row appends nothing.
  void AppendRow(int row);
  bool IsMrq() const { return m_pdlKind == "MRQ"; }

 private:
  bool Is(const char* feature, const char* option);
  bool AddRow(int row);

  bool AddPaperLayer();
  bool AddPageImageLayer();
  bool AddColorLayer();
  bool Add32UpLayer();
  bool AddDuplexRows(int single, int several, int nine);
  bool AddDuplexEdgeLayer();
  bool AddStapleLayer();
  bool AddPunchLayer();
  bool AddSubsetsLayer();
  bool AddSubsetsShift(bool colour);
  bool AddFoldStapleLayer();
  bool AddBookletSheetLayer();
  bool AddBookletPageLayer(int base);
  bool AddMrqBookletPagesLayer();
  bool AddFoldStapleLayer2();
  bool AddInsertsIcon();
  bool AddMixedSizeIcon();
  bool AddFoldingIcon();

  std::string m_pdlKind;
  std::unique_ptr<FinishingState> m_state;
  std::unique_ptr<CFinishingBitmapTT> m_toolTips;
};

}  // namespace Qvpf
