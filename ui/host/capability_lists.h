// The list-valued device capabilities: papers (numbers, sizes, names) from
// "PaperSize", input bins (numbers, names) from "InputBin", resolutions from
// "Resolution", and the smallest and largest paper from "PaperSize" again.
// Each object builds its list at the first computation, keeps it for its
// handler's life and stores the long-term entries of its whole group.
#pragma once

#include <string>
#include <vector>

#include "framework/model/forms/paper_form_info.h"
#include "ui/host/device_capabilities.h"

namespace Qvpf {

// Slot sizes of the names, terminator included.
inline constexpr size_t kPaperNameUnits = 64;
inline constexpr size_t kBinNameUnits = 24;
// DMPAPER_USER and DMBIN_FORMSOURCE.
inline constexpr DWORD kUserPaperNumber = 256;
inline constexpr WORD kFormSourceBin = 15;

class CDevCap_PaperCaps : public CDevCaps {
 public:
  CDevCap_PaperCaps(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCaps(manager, cache, kDevCapFullReplacement) {}
  bool HandlesIndex(WORD index) override;
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
  bool GetCacheName(WORD index, std::string& name) override;
  DWORD GetDataSize(WORD index, DWORD count) override;
  bool QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) override;
  bool IsChanged(DWORD kind) override;
  bool WritesOutput(WORD) override { return true; }

  const std::vector<PaperFormInfo>& GetPapers() const { return m_papers; }

 protected:
  virtual bool LoadPaperList();
  virtual void CollectPapers(const std::string& option);
  // The name DC_PAPERNAMES lists.
  virtual const std::u16string& GetNameField(const PaperFormInfo& paper) = 0;
  const char* ChangeFlag() override { return "CapsPapersChanged"; }
  // A paper option's size in tenths of a millimetre.
  bool GetPaperDimension(const std::string& option, LONG& width, LONG& length);
  void FillOutput(WORD index, void* output);

  std::vector<PaperFormInfo> m_papers;
};

class CDevCap_PaperCaps_Uni : public CDevCap_PaperCaps {
 public:
  using CDevCap_PaperCaps::CDevCap_PaperCaps;

 protected:
  const std::u16string& GetNameField(const PaperFormInfo& paper) override { return paper.displayName; }
};

// Under the PostScript core a standard paper is listed under the spooler's
// form number too, and the custom paper comes last.
class CDevCap_PaperCaps_PS : public CDevCap_PaperCaps {
 public:
  // Enumerates the printer's spooler forms at once.
  CDevCap_PaperCaps_PS(CDeviceModelMgr* manager, CDevCapsCache* cache, HANDLE printer);

 protected:
  bool LoadPaperList() override;
  void CollectPapers(const std::string& option) override;
  const std::u16string& GetNameField(const PaperFormInfo& paper) override { return paper.formName; }

 private:
  struct SpoolerForm {
    std::u16string name;
    LONG width;  // thousandths of a millimetre
    LONG length;
  };
  void AddSpoolerFormRecord(DWORD number, const PaperFormInfo& first);
  bool BuildCustomPaperRecord();

  std::vector<SpoolerForm> m_forms;
};

class CDevCap_InputBinCaps : public CDevCaps {
 public:
  CDevCap_InputBinCaps(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCaps(manager, cache, kDevCapFullReplacement) {}
  bool HandlesIndex(WORD index) override { return index == kDcBins || index == kDcBinNames; }
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
  bool GetCacheName(WORD index, std::string& name) override;
  DWORD GetDataSize(WORD index, DWORD count) override;
  bool WritesOutput(WORD) override { return true; }

 protected:
  const char* ChangeFlag() override { return "CapsInputBinsChanged"; }

 private:
  struct Bin {
    WORD number;
    std::u16string name;
  };
  bool LoadBinList();
  void AddFormSourceBin();
  // The DEVMODE-emulation pairs (source bin, target bin) while emulation is on.
  std::vector<std::pair<DWORD, DWORD>> LoadBinMapping();
  bool GetBinId(const std::string& option, DWORD& number);
  void RemoveHiddenInputBins();
  void FillOutput(WORD index, void* output);

  std::vector<Bin> m_bins;
};

class CDevCap_EnumResolutions : public CDevCaps {
 public:
  CDevCap_EnumResolutions(CDeviceModelMgr* manager, CDevCapsCache* cache)
      : CDevCaps(manager, cache, kDevCapFullReplacement) {}
  bool HandlesIndex(WORD index) override { return index == kDcEnumResolutions; }
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
  bool GetCacheName(WORD, std::string& name) override;
  DWORD GetDataSize(WORD, DWORD count) override { return count * 2 * sizeof(LONG); }
  bool QueryLongTermEntry(WORD index, void* output, DWORD& result, bool compute) override;
  // Every refresh stores the list in printer data, unstamped.
  bool Refresh(WORD index, DWORD kind, bool onlyChanged) override;
  bool WritesOutput(WORD) override { return true; }

 private:
  bool CollectResolutions();

  std::vector<std::pair<LONG, LONG>> m_resolutions;
};

class CDevCap_xxxExtentCaps : public CDevCaps {
 public:
  CDevCap_xxxExtentCaps(CDeviceModelMgr* manager, CDevCapsCache* cache) : CDevCaps(manager, cache, S_OK) {}
  bool HandlesIndex(WORD index) override { return index == kDcMinExtent || index == kDcMaxExtent; }
  bool Compute(WORD index, void* output, DWORD& result) override;
  bool ComputeAndStore(WORD index, void* output, DWORD& result, DWORD kind) override;
  bool GetCacheName(WORD index, std::string& name) override;

 protected:
  const char* ChangeFlag() override { return "CapsExtentChanged"; }

 private:
  bool LoadSizes();
  DWORD GetMaxExtent() const;
  DWORD GetMinExtent() const;

  std::vector<std::pair<LONG, LONG>> m_sizes;
};

}  // namespace Qvpf
