// The secure-marking information block: opaque bytes of the secure-marking
// feature that the device model manager keeps for the printer and that the
// private data escape hands to outside clients. It lives in one of these
// stores (the kinds of Load and Save):
//   1  printer data, subkey "SLWInfo"
//   2  the printer's per-user registry key, subkey "SLWInfo"
//   3  the document-property file named by the setting "DocPropFileName"
//      (section "SLWInfo"); 4 reads it too but never writes it
// Loads fall back from the file to the per-user key and from there to
// printer data, so the first store holding a complete block wins.
#pragma once

#include <string>
#include <vector>

#include <win/windows.h>

namespace Qvpf {

class IDeviceModelMgr;

class CSlwInfo {
 public:
  // The settings (borrowed) name the document-property file.
  explicit CSlwInfo(IDeviceModelMgr* settings) : m_pSettings(settings) {}
  virtual ~CSlwInfo() = default;
  CSlwInfo(const CSlwInfo&) = delete;
  CSlwInfo& operator=(const CSlwInfo&) = delete;

  // Empties the block and reads it from the store of that kind; a store
  // whose size does not match its block counts as not holding one. Kinds
  // outside 1-4 answer true and read nothing.
  virtual bool Load(HANDLE printer, DWORD kind);
  // True at once, writing nothing, when no block was set with SetData; kind
  // 4 and kinds outside 1-4 write nothing either.
  virtual bool Save(HANDLE printer, DWORD kind);
  virtual const std::vector<BYTE>& GetData() const;
  // The block becomes a copy of `data` and is present from now on.
  virtual void SetData(const std::vector<BYTE>& data);

 private:
  bool LoadFromPrinterData();
  bool LoadFromUserKey();
  bool LoadFromDocPropFile();
  bool LoadBlock(std::vector<BYTE> block, DWORD size);
  bool SaveToPrinterData();
  bool SaveToUserKey();
  bool SaveToDocPropFile();
  std::u16string DocPropFilePath();

  HANDLE m_hTarget = nullptr;
  IDeviceModelMgr* m_pSettings = nullptr;
  std::vector<BYTE> m_block;
  DWORD m_dwSize = 0;
  bool m_bPresent = false;
  std::u16string m_sSection = u"SLWInfo";
  std::u16string m_sBlockName = u"SLWInfo";
  std::u16string m_sSizeName = u"SLWInfoSize";
};

}  // namespace Qvpf
