// The mixed-size preview of MRQ printers: up to eight layers (the sheets of
// both sizes, the images on them, Z-fold, staple and punch marks) chosen
// from the settings, by a short key into the picture table where a Z-fold
// without other finishing has a picture of its own, else from fixed layer
// tables by five indices. It redraws only when those indices change.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/finishing_bitmap.h"

namespace Qvpf {

// One layer or table record: bitmap id (0 draws nothing), place, flag.
struct MixPicture {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t flag = 0;
};

struct MixSizePictureRecord {
  const char* key;
  MixPicture picture;
};

// The 105 records, keys unique, in table order.
const std::vector<MixSizePictureRecord>& MixSizePictureTable();

inline constexpr uint16_t kMixNoPicture = 0x7FFF;

struct MixPreviewState {
  uint16_t index[5] = {};
  uint16_t active = 0;
  uint16_t zFoldSide = 0;  // 0 none, 1 left bind, 2 right bind

  bool operator==(const MixPreviewState&) const = default;
};

struct MixPreviewSettings {
  int orientation = 1;
  int partnerOrientation = 1;
  int paper = 9;
  int staple = 0;
  bool punchOn = false;
  int rotation = 0;
  int zFold = 0;
  int punch = 0;
};

struct MixPreviewFactors {
  int zfold = 0;
  int sizeClass = 0;
  int big = 0;
  int f6 = 0, f8 = 0, f10 = 0;
  int rotation = 0;
  int staple = 0;
  int punch = 0;
};

class IDataMgr;

MixPreviewSettings ReadMixPreviewSettings(IDataMgr& data);
MixPreviewFactors ComputeMixFactors(const MixPreviewSettings& settings);
void ComputeMixLayerIndices(const MixPreviewFactors& factors, uint16_t (&index)[5]);

class CBitmapCtrl_MixBitmap_MRQ : public CFinishingBitmap {
 public:
  CBitmapCtrl_MixBitmap_MRQ(CSystemUIInfo* info, CDataMgr* dataMgr, HWND dialog, std::string name);
  ~CBitmapCtrl_MixBitmap_MRQ() override;

  LRESULT Refresh(CMsgInfo* message) override;
  // False when a step had no picture; what was appended is drawn.
  bool BuildLayers() override;

  // False when the settings cannot be read.
  virtual bool ComputeMixPreviewState(MixPreviewState& state);
  // Null for a key the table lacks.
  const MixPicture* FindMixPicture(const std::string& key) const;
  const MixPreviewState* GetMixState() const { return m_mixState.get(); }

  static std::unique_ptr<CCtrlBase> Make(const CCtrlArgs& args);

 private:
  bool AppendMixPicture(const MixPicture& picture);
  // A keyed step's picture, else its table's record at `index`.
  bool AppendStep(bool keyed, const std::string& key, const MixPicture* table, uint16_t index);

  std::unique_ptr<MixPreviewState> m_mixState;
  std::map<std::string, MixPicture> m_pictures;
};

}  // namespace Qvpf
