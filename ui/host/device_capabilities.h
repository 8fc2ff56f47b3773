// What applications ask the driver about a printer through
// DeviceCapabilities: one answer object per group of DC_ indices, all read
// from the device model's settings, each keeping its answers in the
// capabilities cache, and the handler that finds or makes the object of an
// index and refreshes the stored answers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "ui/host/capabilities_cache.h"

namespace Qvpf {

class CDeviceModelMgr;

// The success code by which the plug-in's list replaces the core's own list.
inline constexpr DWORD kDevCapFullReplacement = 0x0004DC01;

// Where a long-term entry goes: the printer's data, or the user's key.
inline constexpr DWORD kStorePrinterData = 1;
inline constexpr DWORD kStoreUser = 2;

// The wingdi indices the plug-in answers.
inline constexpr WORD kDcPapers = 2;
inline constexpr WORD kDcPaperSize = 3;
inline constexpr WORD kDcMinExtent = 4;
inline constexpr WORD kDcMaxExtent = 5;
inline constexpr WORD kDcBins = 6;
inline constexpr WORD kDcDuplex = 7;
inline constexpr WORD kDcBinNames = 12;
inline constexpr WORD kDcEnumResolutions = 13;
inline constexpr WORD kDcTrueType = 15;
inline constexpr WORD kDcPaperNames = 16;
inline constexpr WORD kDcOrientation = 17;
inline constexpr WORD kDcCollate = 22;
inline constexpr WORD kDcStaple = 30;
inline constexpr WORD kDcColorDevice = 32;
inline constexpr WORD kDcNup = 33;

// The answer object of a group of indices.
class CDevCaps {
 public:
  CDevCaps(CDeviceModelMgr* manager, CDevCapsCache* cache, DWORD answerCode)
      : m_pManager(manager), m_pCache(cache), m_answerCode(answerCode) {}
  virtual ~CDevCaps() = default;
  CDevCaps(const CDevCaps&) = delete;
  CDevCaps& operator=(const CDevCaps&) = delete;

  // The answer from a long-term entry, a fresh short-term entry or, with
  // `compute`, from the settings. Null `output` asks for the count only.
  virtual bool Query(WORD index, bool compute, void* output, DWORD& result);
  // Computes the group's answers and stores them as long-term entries of
  // `kind`; with `onlyChanged` only when the settings changed them.
  virtual bool Refresh(WORD index, DWORD kind, bool onlyChanged);
  virtual bool HandlesIndex(WORD index) = 0;
  virtual DWORD GetAnswerCode(WORD) { return m_answerCode; }
  virtual bool Compute(WORD index, void* output, DWORD& result) = 0;
  virtual bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind);
  virtual bool GetCacheName(WORD, std::string&) { return false; }
  // The bytes of the output elements of `count` answers.
  virtual DWORD GetDataSize(WORD, DWORD) { return 0; }
  virtual bool ReadShortTermEntry(WORD index, void* output, DWORD& result);
  virtual bool QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute);
  virtual bool StoreShortTermEntry(WORD index, const void* output, DWORD value);
  virtual bool StoreLongTermEntry(WORD index, const void* data, DWORD value, DWORD kind);
  virtual bool IsChanged(DWORD kind);
  virtual bool UseShortTermEntry(bool compute) { return !compute && m_pCache; }
  // Whether the index answers elements in the caller's buffer; the buffer
  // of any other index is never read or written.
  virtual bool WritesOutput(WORD) { return false; }

 protected:
  // The long-term entry's name of the index.
  bool GetLongTermName(WORD index, std::string& name);
  // A stored entry, "Data" read only when its size matches the stored count.
  bool ReadEntry(bool user, const std::string& name, WORD index, void* output, DWORD& result);
  // The current option of a feature is exactly `option`; false also when
  // the feature cannot be read (`read` tells which).
  bool CurrentIs(const char* feature, const char* option, bool* read = nullptr);
  // The device model's change flag that this object's answers follow.
  virtual const char* ChangeFlag() { return "CapsOtherChanged"; }

  CDeviceModelMgr* m_pManager;
  CDevCapsCache* m_pCache;
  DWORD m_answerCode;
};

// Duplex, staple and colour device: one setting, stored as a long-term entry.
class CDevCap_StoredSetting : public CDevCaps {
 public:
  CDevCap_StoredSetting(CDeviceModelMgr* manager, CDevCapsCache* cache, WORD index, const char* name)
      : CDevCaps(manager, cache, S_OK), m_index(index), m_name(name) {}
  bool HandlesIndex(WORD index) override { return index == m_index; }
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
  bool GetCacheName(WORD, std::string& name) override;

 private:
  WORD m_index;
  const char* m_name;
};

class CDevCap_Duplex : public CDevCap_StoredSetting {
 public:
  CDevCap_Duplex(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCap_StoredSetting(manager, cache, kDcDuplex, "DC_DUPLEX") {}
  bool Compute(WORD index, void* output, DWORD& result) override;
};

class CDevCap_Staple : public CDevCap_StoredSetting {
 public:
  CDevCap_Staple(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCap_StoredSetting(manager, cache, kDcStaple, "DC_STAPLE") {}
  bool Compute(WORD index, void* output, DWORD& result) override;
};

class CDevCap_ColorDevice : public CDevCap_StoredSetting {
 public:
  CDevCap_ColorDevice(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCap_StoredSetting(manager, cache, kDcColorDevice, "DC_COLORDEVICE") {}
  bool Compute(WORD index, void* output, DWORD& result) override;
  // Every refresh stores the value alone in printer data.
  bool Refresh(WORD index, DWORD kind, bool onlyChanged) override;
  bool QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) override;
};

// The answers that need no cache: a constant, or collate under the
// PostScript core.
class CDevCap_Constant : public CDevCaps {
 public:
  CDevCap_Constant(CDeviceModelMgr* manager, WORD index, DWORD value, DWORD answerCode = S_OK)
      : CDevCaps(manager, nullptr, answerCode), m_index(index), m_value(value) {}
  bool HandlesIndex(WORD index) override { return index == m_index; }
  bool Compute(WORD index, void* output, DWORD& result) override;

 private:
  WORD m_index;
  DWORD m_value;
};

class CDevCap_CollateCaps : public CDevCap_Constant {
 public:
  explicit CDevCap_CollateCaps(CDeviceModelMgr* manager) : CDevCap_Constant(manager, kDcCollate, 1) {}
};

class CDevCap_CollateCaps_PS : public CDevCap_CollateCaps {
 public:
  using CDevCap_CollateCaps::CDevCap_CollateCaps;
  // Needs the bound settings: nothing answers before the compute pass.
  bool Query(WORD index, bool compute, void* output, DWORD& result) override;
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
};

class CDevCap_OrientationCaps : public CDevCap_Constant {
 public:
  explicit CDevCap_OrientationCaps(CDeviceModelMgr* manager) : CDevCap_Constant(manager, kDcOrientation, 90) {}
};

class CDevCap_TrueType : public CDevCap_Constant {
 public:
  // Bitmap, download and device substitution.
  explicit CDevCap_TrueType(CDeviceModelMgr* manager) : CDevCap_Constant(manager, kDcTrueType, 7) {}
};

class CDevCap_NupCaps : public CDevCap_Constant {
 public:
  explicit CDevCap_NupCaps(CDeviceModelMgr* manager) : CDevCap_Constant(manager, kDcNup, 1, kDevCapFullReplacement) {}
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool WritesOutput(WORD) override { return true; }
};

// Finds or makes the answer object of an index and keeps it.
class CDevCaps_Handler {
 public:
  CDevCaps_Handler(CDeviceModelMgr* manager, bool postScript, HANDLE printer, bool stamp);
  virtual ~CDevCaps_Handler();
  CDevCaps_Handler(const CDevCaps_Handler&) = delete;
  CDevCaps_Handler& operator=(const CDevCaps_Handler&) = delete;

  virtual bool Query(bool compute, WORD index, void* output, DWORD& result);
  // Refreshes the indices the plug-in answers, in order; with `onlyChanged`
  // the change flags are set back to "Off" afterwards.
  virtual void Refresh(const WORD* indices, size_t count, DWORD kind, bool onlyChanged);
  CDevCaps* FindOrCreate(WORD index);
  HANDLE GetPrinter() const { return m_hPrinter; }
  CDevCapsCache* GetCache() { return m_pCache.get(); }

 protected:
  std::unique_ptr<CDevCaps> CreateDevCapForIndex(WORD index);
  void ResetCapsChangedFlags();

  CDeviceModelMgr* m_pManager;
  bool m_bPostScript;
  HANDLE m_hPrinter;
  std::vector<std::unique_ptr<CDevCaps>> m_caps;
  std::unique_ptr<CDevCapsCache> m_pCache;
};

// Answers from the printer's global default DEVMODE, through a device
// model of its own bound to a copy of it.
class CDevCaps_HandlerForDevice : public CDevCaps_Handler {
 public:
  CDevCaps_HandlerForDevice(CDeviceModelMgr* manager, bool postScript, HANDLE printer);
  ~CDevCaps_HandlerForDevice() override;

 private:
  std::vector<BYTE> m_devmode;
  std::unique_ptr<CDeviceModelMgr> m_pOwnManager;
};

// The four change flags of the device model, in the order they are read.
inline constexpr const char* kCapsChangedFlags[] = {"CapsOtherChanged", "CapsInputBinsChanged", "CapsExtentChanged",
                                                    "CapsPapersChanged"};

// The answers that new default settings can change, in the order they are
// stored again.
inline constexpr WORD kRefreshedAfterNewDefaults[] = {kDcPapers,  kDcBins,   kDcMaxExtent,
                                                      kDcCollate, kDcDuplex, kDcStaple};

// True when a change flag is "On" or the forms changed since the printer's
// paper entries were stored.
bool RefreshCapsAfterDeviceChange(HANDLE printer, CDeviceModelMgr* manager);

// Stores again the answers new default settings can change (papers, bins,
// maximum extent, collate, duplex, staple) in `kind`: the printer's entries
// without a new stamp, or the user's own; with `onlyChanged` only those
// whose change flag says so.
void RefreshDefaultsCapabilities(CDeviceModelMgr* manager, bool postScript, HANDLE printer, DWORD kind,
                                 bool onlyChanged);

}  // namespace Qvpf
