// The private data escape 4608: an outside program that holds a device
// context of one of the driver's printers reads and changes the printer's
// settings by number through it, without knowing feature keywords. The
// document-event object of the device context keeps one context, made by
// the first escape, and hands every later escape to it.
//
// The escape's input data is the client's: every size it states is checked
// against the bytes the escape handed in before anything is read or written.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win/unknwn.h>
#include <win/windows.h>

#include "framework/jobcontrol/margins_entry_list.h"

namespace Qvpf {

class CDeviceModelMgr;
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

// After a commit wrote new defaults, the user-interface plug-in's
// device-capability answers of the printer are refreshed (papers, bins,
// maximum extent, collate, duplex, staple) in `refreshMode` (1 when the
// commit opened the printer itself, else 2). The plug-in installs this;
// without it nothing is refreshed.
using DevCapsRefresher = void (*)(CDeviceModelMgr& manager, bool postScript, HANDLE printer, DWORD refreshMode);
void SetDataEscapeDevCapsRefresher(DevCapsRefresher refresher);

// The device read-back of the user-interface plug-in: the installed options
// read from the device at the address (a community name in the system code
// page beside it) into the manager's settings; the read-back's code (0
// success, 1 to 8 its failures, any other the module's). The plug-in
// installs it; without it the command fails.
using DeviceReadBack = DWORD (*)(CDeviceModelMgr& manager, const std::string& address, const std::string& community);
void SetDataEscapeDeviceReadBack(DeviceReadBack readBack);

// A watermark kept by name: the 784-byte record of the watermark settings
// (the user-interface plug-in's watermark layout). Names are narrow, in the
// ANSI code page.
using EscapeWatermark = std::array<BYTE, 784>;
using EscapeWatermarks = std::map<std::string, EscapeWatermark>;

// The watermark definitions of the user-interface plug-in, which installs
// them; without them the lists are empty and nothing is saved.
class IDataEscapeWatermarks {
 public:
  virtual ~IDataEscapeWatermarks() = default;
  // The record of every predefined and every user definition that can be
  // made current; the current watermark is left as it was.
  virtual void Read(CDeviceModelMgr& manager, EscapeWatermarks& predefined, EscapeWatermarks& user) = 0;
  // The record of the current watermark settings; false when one cannot be
  // read.
  virtual bool Current(CDeviceModelMgr& manager, EscapeWatermark& record) = 0;
  // The record into the settings and "wmName" set to the name.
  virtual bool Select(CDeviceModelMgr& manager, const std::string& name, const EscapeWatermark& record) = 0;
  // The user's stored definitions become those of `user`, in its order; the
  // current watermark is left as it was.
  virtual void WriteUser(CDeviceModelMgr& manager, const EscapeWatermarks& user) = 0;
  // How many user definitions the description allows (compared unsigned).
  virtual DWORD MaxUserCount(CDeviceModelMgr& manager) = 0;
};
void SetDataEscapeWatermarks(IDataEscapeWatermarks* watermarks);

// The printer's font substitution table as the escape keeps it: TrueType
// face name -> device font name, both narrow in the ANSI code page.
using EscapeFontTable = std::map<std::string, std::string>;

// The font substitution of the user-interface plug-in, which installs it;
// without it the table is empty and nothing is written.
class IDataEscapeFontTable {
 public:
  virtual ~IDataEscapeFontTable() = default;
  // The printer's table into `table`.
  virtual void Read(CDeviceModelMgr& manager, HANDLE printer, EscapeFontTable& table) = 0;
  // The printer's table becomes `table`.
  virtual void Write(CDeviceModelMgr& manager, HANDLE printer, const EscapeFontTable& table) = 0;
};
void SetDataEscapeFontTable(IDataEscapeFontTable* fonts);

// The state of one device context's escapes.
class CDataEscapeContext {
 public:
  CDataEscapeContext(HANDLE printer, IUnknown* coreHelper, DWORD mode);
  ~CDataEscapeContext();
  CDataEscapeContext(const CDataEscapeContext&) = delete;
  CDataEscapeContext& operator=(const CDataEscapeContext&) = delete;

  // Serves one escape block of blockSize bytes; false for a block shorter
  // than its header or a category and command it does not serve (the block
  // is left alone), true when the block's result was written.
  bool Handle(IUnknown* coreHelper, BYTE* block, DWORD blockSize, bool postScript);

  DWORD Mode() const { return m_dwMode; }
  // The document-property file made for the client, or empty.
  const std::u16string& TempFileName() const { return m_sTempFileName; }

 private:
  // One escape: its flags and its data area, which lies inside the
  // client's block.
  struct Request {
    BYTE* block;
    DWORD flags;
    BYTE* data;
    DWORD size;

    // A size query's answer, into the block's size field; 1.
    LONG AnswerSize(size_t answer) const;
    // The bytes into the data area; -5 when it is smaller.
    LONG Put(const void* bytes, size_t count) const;
    // The data area up to its first NUL, never past its size.
    std::string Text() const;
    // The same, none when the text does not end inside the data area.
    std::optional<std::string> TerminatedText() const;
  };
  using Command = LONG (CDataEscapeContext::*)(Request& request);
  struct CommandRow;
  static const CommandRow kCommands[];

  // Commands (data_escape.cpp).
  LONG CreateAgain(Request& request);
  LONG OpenSettings(Request& request);
  LONG Commit(Request& request);
  LONG SizeOfDevmode(Request& request);
  LONG SizeOfSecureMarking(Request& request);
  LONG GetDevmodeCopy(Request& request);
  LONG SetDevmodeCopy(Request& request);
  LONG GetSecureMarking(Request& request);
  LONG SetSecureMarking(Request& request);
  // The address (at most 512 bytes) and the community name after it.
  LONG ReadDeviceConfiguration(Request& request);
  // Commands of the settings block and the margins (data_escape_settings.cpp).
  LONG SizeOfSettingsBlock(Request& request);
  LONG GetSettingsBlock(Request& request);
  LONG SetSettingsBlock(Request& request);
  LONG SizeOfMarginsPaperList(Request& request);
  LONG GetMarginsPaperList(Request& request);
  LONG GetMarginsValue(Request& request);
  LONG SetMarginsValue(Request& request);
  LONG ChangeMarginsEntry(Request& request);
  // The watermark lists (data_escape_watermarks.cpp).
  LONG SizeOfWatermarkNames(Request& request);
  LONG GetWatermarkNames(Request& request);
  LONG ChangeWatermark(Request& request);
  LONG SelectWatermark(const std::string& name);
  LONG SaveWatermark(const std::string& name);
  LONG DeleteWatermark(const std::string& name);
  void ReadWatermarks();
  void WriteWatermarks();
  // The font substitution table (data_escape_fonts.cpp).
  LONG SizeOfFontTable(Request& request);
  LONG GetFontTable(Request& request);
  LONG MergeFontPairs(Request& request);
  void ReadFontTable();
  void WriteFontTable(HANDLE printer);

  void TakeCoreHelper(IUnknown* coreHelper);
  bool ReadPrinterDevmode();
  BYTE* PrivatePart();
  HRESULT BindCopy();
  bool Ready() const { return m_pManager && m_bManagerReady; }
  DWORD DefaultsKind() const;
  LONG WriteBack(HANDLE printer);
  bool EnsureTempFile();
  DWORD CopySize() const { return m_dwDevmodeSize; }
  DEVMODEW* Copy() { return reinterpret_cast<DEVMODEW*>(m_Devmode.data()); }

  std::unique_ptr<CDeviceModelMgrDdm> m_pManager;  // made by opening the settings
  bool m_bManagerReady = false;
  IUnknown* m_pCoreHelper;  // the document event's, borrowed
  HANDLE m_hPrinter;        // the document event's, borrowed
  bool m_bPostScript = false;
  // The copy of the printer's default DEVMODE, m_dwDevmodeSize bytes, kept
  // in storage at least a whole public DEVMODE long.
  std::vector<BYTE> m_Devmode;
  DWORD m_dwDevmodeSize = 0;
  DWORD m_dwMode;  // 0 the user's default, 1 the printer-wide default
  std::u16string m_sTempFileName;
  CMarginsEntryList m_MarginsEntries;
  std::vector<BYTE> m_SecureMarking;
  MarginsValue m_Margins{};
  EscapeWatermarks m_PredefinedWatermarks;
  EscapeWatermarks m_UserWatermarks;
  EscapeFontTable m_FontTable;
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
