// The fax module ("*DFaxDLL:"): a companion module that asks the user for
// fax destinations and cover-sheet data when a fax job starts. One proxy
// per fax page control or fax job keeps the module loaded for its life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <win/windows.h>

#include "framework/jobcontrol/companion_module.h"

namespace Qvpf {

class IDeviceModelMgr;

// What the proxy reads of the user interface's information object that
// owns it: the help file path (its first operation) and its printer.
class IFaxProxyOwner {
 public:
  virtual ~IFaxProxyOwner() = default;
  // False when the driver has no help file.
  virtual bool GetHelpFile(std::u16string& path) = 0;
  virtual HANDLE GetPrinterHandle() = 0;
};

// The fax module's description of a fax job, 72 bytes as it crosses the
// module boundary. texts[0] is a list of texts closed by an empty one; any
// pointer may be null.
struct FaxInfoRecord {
  DWORD value;
  BYTE flags[2];
  WORD count;
  WCHAR* texts[8];
};
static_assert(sizeof(FaxInfoRecord) == 72 && offsetof(FaxInfoRecord, texts) == 8);

// The module's entries, as a module must define them.
using SetHelpFaxProc = int (*)(WCHAR* help_file);
using UiPhonebookProc = int (*)(HWND parent, WCHAR* folder);
using StartDocFaxProc = int (*)(int reserved, LONG_PTR context, BYTE* buffer, DWORD flags);
using StartDocFaxExProc = int (*)(int reserved, LONG_PTR context, BYTE* buffer, DWORD flags, HANDLE printer,
                                  FaxInfoRecord* record);
using FreeFaxMemoryProc = void (*)(FaxInfoRecord* record);

// A copy of a FaxInfoRecord in one block: the record, then its texts, its
// pointers pointing into the block.
class CFaxInfoHolder {
 public:
  const FaxInfoRecord* Get() const { return reinterpret_cast<const FaxInfoRecord*>(m_block.get()); }
  size_t Size() const { return m_size; }
  void Copy(const FaxInfoRecord& record);
  void Reset() {
    m_block.reset();
    m_size = 0;
  }

 private:
  std::unique_ptr<BYTE[]> m_block;
  size_t m_size = 0;
};

class CDFaxHandlerProxy {
 public:
  // Loads the module; one that cannot be loaded leaves the proxy's calls
  // answering 0.
  CDFaxHandlerProxy(IFaxProxyOwner& owner, IDeviceModelMgr& manager);
  virtual ~CDFaxHandlerProxy() = default;
  CDFaxHandlerProxy(const CDFaxHandlerProxy&) = delete;
  CDFaxHandlerProxy& operator=(const CDFaxHandlerProxy&) = delete;

  bool IsLoaded() const { return m_module.IsLoaded(); }

  // Hands the module the help file path; its answer, 0 without a module or
  // a path.
  int SetHelpFax();
  // Asks the user for the fax job: 1 with the module's job text in `text`,
  // 0 when cancelled (`cancelled` set) or when there is no module.
  int StartDocFax(LONG_PTR context, std::string& text, bool& cancelled);
  // The same with the cover-sheet data, copied into `holder`.
  int StartDocFaxEx(LONG_PTR context, std::string& text, CFaxInfoHolder& holder, bool& cancelled);
  // The phonebook dialog over `parent`; none without the fax data folder.
  void ShowPhonebook(HWND parent);
  // The fax data folder, made when missing and named in the user's
  // registry; empty on failure.
  std::u16string GetFaxDataFolder();

 private:
  DWORD JobFlags();
  // A zeroed fax data buffer holding the fax data folder.
  std::vector<BYTE> FaxDataBuffer(const std::u16string& folder);

  IFaxProxyOwner& m_owner;     // borrowed
  IDeviceModelMgr& m_manager;  // borrowed
  CCompanionModule m_module;
};

// Empties `list` and appends each text of a list closed by an empty text;
// false for null.
bool SplitMultiSz(const WCHAR* texts, std::vector<std::u16string>& list);

}  // namespace Qvpf
