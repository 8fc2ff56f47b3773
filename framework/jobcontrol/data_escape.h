// The private data escape 4608: an outside program that holds a device
// context of one of the driver's printers reads and changes the printer's
// settings by number through it, without knowing feature keywords. The
// document-event object of the device context keeps one context, made by
// the first escape, and hands every later escape to it.
//
// The escape's input data is the client's: every size it states is checked
// against the bytes the escape handed in before anything is read or written.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win/unknwn.h>
#include <win/windows.h>

namespace Qvpf {

class CDeviceModelMgrDdm;

inline constexpr int kDataEscape = 4608;

// The escape's input data: this header, then the data area of dwSize bytes.
// The driver writes its result (and a size query's answer) back into it.
struct DataEscapeBlock {
  LONG lResult;
  WORD wCategory;
  WORD wCommand;
  DWORD dwFlags;
  DWORD dwSize;
};
static_assert(sizeof(DataEscapeBlock) == 16 && offsetof(DataEscapeBlock, wCategory) == 4 &&
              offsetof(DataEscapeBlock, wCommand) == 6 && offsetof(DataEscapeBlock, dwFlags) == 8 &&
              offsetof(DataEscapeBlock, dwSize) == 12);

// Categories of the block.
inline constexpr WORD kDataEscapeControl = 0;
inline constexpr WORD kDataEscapeSizeQuery = 1;
inline constexpr WORD kDataEscapeGet = 2;
inline constexpr WORD kDataEscapeSet = 3;

// Commands of the control category.
inline constexpr WORD kDataEscapeCreate = 1000;
inline constexpr WORD kDataEscapeOpen = 1001;
inline constexpr WORD kDataEscapeCommit = 1002;

// Results written into lResult.
inline constexpr LONG kDataEscapeDone = 1;
inline constexpr LONG kDataEscapeTooSmall = -5;
inline constexpr LONG kDataEscapeWrongDevmodeSize = -8;
inline constexpr LONG kDataEscapeFailure = -10;
inline constexpr LONG kDataEscapeNoPaperSize = -21;
inline constexpr LONG kDataEscapeNoWatermark = -22;
inline constexpr LONG kDataEscapePrinterNotReopened = -26;
// The device read-back's code n (1 to 8) answers kDataEscapeReadBackBase - n.
inline constexpr LONG kDataEscapeReadBackBase = -26;

// One settings entry of the settings block (commands 1); the block starts
// with {WORD count, WORD unused, DWORD value-area bytes}, the entries follow
// and then the value area.
struct DataEscapeSettingEntry {
  WORD wNumber;
  WORD wType;  // 1 integer, 2 text, 3 font
  DWORD dwSize;
  DWORD dwOffset;  // from the start of the value area
};
static_assert(sizeof(DataEscapeSettingEntry) == 12);
inline constexpr DWORD kSettingsBlockHeaderSize = 8;

// The state of one device context's escapes.
class CDataEscapeContext {
 public:
  CDataEscapeContext(HANDLE printer, IUnknown* coreHelper, DWORD mode);
  ~CDataEscapeContext();
  CDataEscapeContext(const CDataEscapeContext&) = delete;
  CDataEscapeContext& operator=(const CDataEscapeContext&) = delete;

  // Serves one escape block of blockSize bytes; false for a category or
  // command it does not know (the block is left alone), true when the
  // block's result was written.
  bool Handle(IUnknown* coreHelper, BYTE* block, DWORD blockSize, bool postScript);

  DWORD Mode() const { return m_dwMode; }
  // The document-property file made for the client, or empty.
  const std::u16string& TempFileName() const { return m_sTempFileName; }

 private:
  struct Request;
  LONG OpenSettings(Request& request);
  LONG Commit(Request& request);
  LONG AnswerSize(Request& request);
  LONG GetSettingsBlock(Request& request);
  LONG SetSettingsBlock(Request& request);
  LONG GetDevmodeCopy(Request& request);
  LONG SetDevmodeCopy(Request& request);
  LONG GetSecureMarking(Request& request);
  LONG SetSecureMarking(Request& request);
  LONG GetMarginsPaperList(Request& request);
  LONG GetMarginsValue(Request& request);
  LONG SetMarginsValue(Request& request);
  LONG ChangeMarginsEntry(Request& request);
  void TakeCoreHelper(IUnknown* coreHelper, bool postScript);
  bool BindCopy();
  bool EnsureTempFile();

  std::unique_ptr<CDeviceModelMgrDdm> m_pManager;  // null until the settings are opened
  IUnknown* m_pCoreHelper;                         // the document event's, borrowed
  HANDLE m_hPrinter;                               // the document event's, borrowed
  bool m_bPostScript = false;
  std::vector<BYTE> m_Devmode;  // the copy of the printer's default DEVMODE
  DWORD m_dwMode;               // 0 the user's default, 1 the printer-wide default
  std::u16string m_sTempFileName;
  std::vector<std::string> m_MarginsEntries;
  std::vector<BYTE> m_SecureMarking;
  WORD m_Margins[4] = {};  // left, top, right, bottom
};

// Makes the context of escape 4608 with category 0 and command 1000 (its
// mode from flag bit 0) and sets the block's result to 1; null, the block
// unchanged, for any other escape or a block shorter than its header.
CDataEscapeContext* CreateEscapeContext(HANDLE printer, IUnknown* coreHelper, int escape, void* block, ULONG blockSize);
// Serves escape 4608 through the context; false for any other escape or a
// category and command the context does not know.
bool HandleDataEscape(CDataEscapeContext* context, IUnknown* coreHelper, int escape, void* block, ULONG blockSize,
                      bool postScript);
// Frees the context, deleting its document-property file.
void DestroyEscapeContext(CDataEscapeContext* context);

}  // namespace Qvpf
