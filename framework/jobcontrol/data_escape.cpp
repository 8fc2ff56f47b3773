// The private data escape 4608.
#include "framework/jobcontrol/data_escape.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

#include <win/prcomoem.h>

#include "framework/base/com_ref.h"
#include "framework/base/full_access_printer.h"
#include "framework/base/settings_kind.h"
#include "framework/base/text_convert.h"
#include "framework/base/unaligned.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/devmode_handler.h"
#include "framework/devmode/items/device_model_mgr_ddm.h"
#include "framework/devmode/outside_devmode.h"
#include "framework/devmode/stores/doc_prop_file.h"
#include "framework/devmode/stores/private_devmode_part.h"
#include "framework/model/feature_names.h"
#include "framework/model/slw_info.h"

namespace Qvpf {

namespace {

// Answers numbered commands that arrive in one block: a header with category and command, followed
// by data. The create command makes a context; Handle then looks each later command up in a table,
// runs its method and writes the result into the block's header. Opening comes first, because it
// reads the printer's DEVMODE and builds the manager, which works directly on that copy. Changes
// to the DEVMODE and the secure marking stay in the context until the commit command writes them
// to the printer. Two process-wide callbacks, held in atomics, refresh the device capabilities and
// read the device.
constexpr DWORD kFlagBit0 = 0x1;
constexpr DWORD kFlagBit1 = 0x2;
constexpr DWORD kModeUserDefault = 0;
constexpr DWORD kModePrinterDefault = 1;
constexpr DWORD kRefreshOwnPrinter = 1;
constexpr DWORD kRefreshContextPrinter = 2;

// Levels 8 and 9 of the printer information hold only this pointer.
struct PrinterInfoDevmode {
  LPDEVMODEW pDevMode;
};

std::atomic<DevCapsRefresher> g_refresher{nullptr};
std::atomic<DeviceReadBack> g_readBack{nullptr};
constexpr size_t kReadBackAddressLimit = 512;

// The header is copied out because the client's block may lie at an unaligned address.
DataEscapeBlock ReadHeader(const BYTE* block) { return LoadUnaligned<DataEscapeBlock>(block); }

void WriteResult(BYTE* block, LONG result) { StoreUnaligned(block + offsetof(DataEscapeBlock, lResult), result); }

// The printer's description; null when it cannot be had.

// The interface of the core kind, borrowed as the document event's pointer
// is; null when the object answers another kind.
template <typename Helper>
Helper* CoreHelperAs(IUnknown* unknown, REFIID iid) {
  return QueryAs<Helper>(unknown, iid).get();
}

}  // namespace

// The size goes into the header's dwSize, which leaves the command's result free to report success
// or failure. The data area is not touched.
LONG CDataEscapeContext::Request::AnswerSize(size_t answer) const {
  const auto value = static_cast<DWORD>(answer);
  std::memcpy(block + offsetof(DataEscapeBlock, dwSize), &value, sizeof value);
  return kDataEscapeDone;
}

LONG CDataEscapeContext::Request::Put(const void* bytes, size_t count) const {
  // Too little room copies nothing at all, so the client never gets a partial answer. Room beyond
  // `count` keeps its old bytes.
  if (size < count) return kDataEscapeTooSmall;
  if (count > 0) std::memcpy(data, bytes, count);
  return kDataEscapeDone;
}

std::string CDataEscapeContext::Request::Text() const {
  const auto* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, size));
}

std::optional<std::string> CDataEscapeContext::Request::TerminatedText() const {
  std::string text = Text();
  // A length equal to the room means no NUL was found: four bytes "ABCD" give no text, while "ABC"
  // with its NUL gives "ABC".
  if (text.size() >= size) return std::nullopt;
  return text;
}

struct CDataEscapeContext::CommandRow {
  WORD category;
  WORD command;
  Command handler;
};

// The first row matching both category and command is used. A pair without a row makes Handle
// answer false and leaves the block unchanged.
const CDataEscapeContext::CommandRow CDataEscapeContext::kCommands[] = {
    {kDataEscapeControl, kDataEscapeCreate, &CDataEscapeContext::CreateAgain},
    {kDataEscapeControl, kDataEscapeOpen, &CDataEscapeContext::OpenSettings},
    {kDataEscapeControl, kDataEscapeCommit, &CDataEscapeContext::Commit},
    {kDataEscapeSizeQuery, 1, &CDataEscapeContext::SizeOfSettingsBlock},
    {kDataEscapeSizeQuery, 2, &CDataEscapeContext::SizeOfDevmode},
    {kDataEscapeSizeQuery, 3, &CDataEscapeContext::SizeOfFontTable},
    {kDataEscapeSizeQuery, 4, &CDataEscapeContext::SizeOfSecureMarking},
    {kDataEscapeSizeQuery, 5, &CDataEscapeContext::SizeOfWatermarkNames},
    {kDataEscapeSizeQuery, 9, &CDataEscapeContext::SizeOfMarginsPaperList},
    {kDataEscapeGet, 1, &CDataEscapeContext::GetSettingsBlock},
    {kDataEscapeGet, 2, &CDataEscapeContext::GetDevmodeCopy},
    {kDataEscapeGet, 3, &CDataEscapeContext::GetFontTable},
    {kDataEscapeGet, 4, &CDataEscapeContext::GetSecureMarking},
    {kDataEscapeGet, 5, &CDataEscapeContext::GetWatermarkNames},
    {kDataEscapeGet, 9, &CDataEscapeContext::GetMarginsPaperList},
    {kDataEscapeGet, 11, &CDataEscapeContext::GetMarginsValue},
    {kDataEscapeSet, 1, &CDataEscapeContext::SetSettingsBlock},
    {kDataEscapeSet, 2, &CDataEscapeContext::SetDevmodeCopy},
    {kDataEscapeSet, 3, &CDataEscapeContext::MergeFontPairs},
    {kDataEscapeSet, 4, &CDataEscapeContext::SetSecureMarking},
    {kDataEscapeSet, 6, &CDataEscapeContext::ChangeWatermark},
    {kDataEscapeSet, 10, &CDataEscapeContext::ChangeMarginsEntry},
    {kDataEscapeSet, 11, &CDataEscapeContext::SetMarginsValue},
    {kDataEscapeSet, 12, &CDataEscapeContext::ReadDeviceConfiguration},
};

void SetDataEscapeDevCapsRefresher(DevCapsRefresher refresher) { g_refresher = refresher; }

void SetDataEscapeDeviceReadBack(DeviceReadBack readBack) { g_readBack = readBack; }

LONG CDataEscapeContext::ReadDeviceConfiguration(Request& request) {
  // The pointer is loaded once, so the test and the call below use the same callback even if
  // another thread registers a new one in between.
  const DeviceReadBack readBack = g_readBack.load();
  if (!readBack || !Ready() || request.size == 0) return kDataEscapeFailure;
  const auto* text = reinterpret_cast<const char*>(request.data);
  const size_t addressLength = strnlen(text, std::min<size_t>(request.size, kReadBackAddressLimit));
  // An address that fills its room without an end is no address.
  if (addressLength >= request.size || addressLength == kReadBackAddressLimit) return kDataEscapeFailure;
  // The data is two texts in a row, the address and the community. With 8 bytes "abc", NUL, "pub",
  // NUL, the address length is 3, the community starts at 4 and has 4 bytes of room. If the
  // address's NUL is the last byte, that room is 0 and the community is empty.
  const size_t communityStart = addressLength + 1;
  const std::string community(text + communityStart, strnlen(text + communityStart, request.size - communityStart));
  const DWORD result = readBack(*m_pManager, std::string(text, addressLength), community);
  if (result == 0) return kDataEscapeDone;
  // Results 1 to 8 become distinct answers below the base, so 3 gives the base minus 3; other
  // non-zero results share the general failure.
  if (result >= 1 && result <= 8) return kDataEscapeReadBackBase - static_cast<LONG>(result);
  return kDataEscapeFailure;
}

CDataEscapeContext::CDataEscapeContext(HANDLE printer, IUnknown* coreHelper, DWORD mode)
    : m_pCoreHelper(coreHelper), m_hPrinter(printer), m_dwMode(mode) {}

CDataEscapeContext::~CDataEscapeContext() {
  // The name is set when a DEVMODE copy was asked for with its own settings file. That file and
  // its index entry end with the context, so the client must finish with them before destroying
  // it.
  if (m_sTempFileName.empty()) return;
  DeleteFileW(m_sTempFileName.c_str());
  CDocPropFile(m_hPrinter).DeleteIndexEntry(m_sTempFileName);
}

bool CDataEscapeContext::Handle(IUnknown* coreHelper, BYTE* block, DWORD blockSize, bool postScript) {
  // False means the command is not handled here; a handled command that fails answers true with
  // the failure in the block.
  if (!block || blockSize < sizeof(DataEscapeBlock)) return false;
  const DataEscapeBlock header = ReadHeader(block);
  const auto row = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const CommandRow& r) {
    return r.category == header.wCategory && r.command == header.wCommand;
  });
  if (row == std::end(kCommands)) return false;
  m_bPostScript = postScript;
  // The helper is taken before the handler runs, since the client passes one with each call and
  // the manager must not go on using the previous one.
  TakeCoreHelper(coreHelper);
  // The client's stated size is believed only as far as its block reaches;
  // a size query writes its answer there and reads no data.
  const DWORD room = blockSize - sizeof(DataEscapeBlock);
  // With 16 bytes behind the header, a stated size of 20 is refused before a handler sees it. The
  // same size in a size query goes through, and is cut to 16 below.
  if (header.wCategory != kDataEscapeSizeQuery && header.dwSize > room) {
    WriteResult(block, kDataEscapeFailure);
    return true;
  }
  Request request{block, header.dwFlags, block + sizeof(DataEscapeBlock), std::min(header.dwSize, room)};
  WriteResult(block, (this->*row->handler)(request));
  return true;
}

void CDataEscapeContext::TakeCoreHelper(IUnknown* coreHelper) {
  if (coreHelper == m_pCoreHelper) return;
  m_pCoreHelper = coreHelper;
  // Before the settings are opened there is no manager; the pointer kept above is then used by
  // OpenSettings.
  if (!m_pManager) return;
  if (m_bPostScript)
    m_pManager->SetCoreHelperPS(CoreHelperAs<IPrintCoreHelperPS>(coreHelper, IID_IPrintCoreHelperPS));
  else
    m_pManager->SetCoreHelperUni(CoreHelperAs<IPrintCoreHelperUni>(coreHelper, IID_IPrintCoreHelperUni));
  // The manager has to be initialized again after its helper changes, and a failure here marks it
  // as not ready.
  m_bManagerReady = SUCCEEDED(m_pManager->Initialize(true, 0, 0));
}

DWORD CDataEscapeContext::DefaultsKind() const {
  return m_dwMode == kModePrinterDefault ? SettingsKind::kPrinterDefault : SettingsKind::kUserDefault;
}

bool CDataEscapeContext::ReadPrinterDevmode() {
  // The user's default is what the printer information answers the user:
  // the user's own DEVMODE where one is set, else the printer's.
  if (m_dwMode == kModePrinterDefault) {
    // Level 8 is the printer's global default, level 9 the user's own and level 2 the full printer
    // information, which serves when the user has set nothing.
    m_Devmode = PrinterLevelDevmode(m_hPrinter, 8);
  } else {
    m_Devmode = PrinterLevelDevmode(m_hPrinter, 9);
    if (m_Devmode.empty()) m_Devmode = PrinterLevelDevmode(m_hPrinter, 2);
  }
  if (m_Devmode.empty()) return false;
  // The true length is kept before the padding below, so the search for the private part does not
  // run into bytes the printer never supplied.
  m_dwDevmodeSize = static_cast<DWORD>(m_Devmode.size());
  // An older, shorter public part reads as zeros past its end.
  m_Devmode.resize(std::max<size_t>(m_Devmode.size(), sizeof(DEVMODEW)));
  return true;
}

BYTE* CDataEscapeContext::PrivatePart() {
  return FindPrivateDevmodePart(Copy(), m_dwDevmodeSize, m_bPostScript ? kPostScriptCore : kUnidrvCore);
}

// The manager holds pointers into the copy, not a copy of its own. This must run again whenever
// the bytes are replaced, because the private part is found by searching the new contents.
HRESULT CDataEscapeContext::BindCopy() {
  m_pManager->SetPublicDevmode(Copy());
  m_pManager->SetPrivateDevmode(PrivatePart());
  m_bManagerReady = SUCCEEDED(m_pManager->Initialize(true, 0, 0));
  return m_bManagerReady ? S_OK : E_FAIL;
}

LONG CDataEscapeContext::CreateAgain(Request&) { return kDataEscapeFailure; }

LONG CDataEscapeContext::OpenSettings(Request&) {
  // A context opens once: as soon as a DEVMODE has been read a second open fails, even if the
  // first one failed at a later step.
  if (!m_Devmode.empty() || !ReadPrinterDevmode()) return kDataEscapeFailure;
  CDeviceDescription_PlugIn* description = FindPrinterDescription(m_hPrinter);
  // Both kinds are held as their common base, so one variable serves the sync and is cast back
  // below by the same m_bPostScript test.
  auto* helper =
      m_bPostScript
          ? static_cast<IPrintCoreHelper*>(CoreHelperAs<IPrintCoreHelperPS>(m_pCoreHelper, IID_IPrintCoreHelperPS))
          : CoreHelperAs<IPrintCoreHelperUni>(m_pCoreHelper, IID_IPrintCoreHelperUni);
  // The public part is brought into line before the manager is bound, so that the manager starts
  // from the adjusted values.
  if (description) CDevmodeHandler(m_hPrinter, description).SyncPublicDevmode(Copy(), PrivatePart(), helper);

  m_pManager = std::make_unique<CDeviceModelMgrDdm>();
  m_pManager->SetDescription(description);
  if (m_bPostScript)
    m_pManager->SetCoreHelperPS(static_cast<IPrintCoreHelperPS*>(helper));
  else
    m_pManager->SetCoreHelperUni(static_cast<IPrintCoreHelperUni*>(helper));
  m_pManager->SetPrinter(m_hPrinter);
  // Without a description the manager still exists but is not bound to the copy, and the open
  // answers failure after the remaining reads.
  const bool ready = description && SUCCEEDED(BindCopy());
  if (ready) m_pManager->LoadSettings(m_hPrinter, DefaultsKind(), false, false);

  ReadFontTable();
  if (ready) ReadWatermarks();
  m_MarginsEntries.Read(*m_pManager);
  CSlwInfo secureMarking(m_pManager.get());
  // When nothing can be loaded the marking stays empty: its size query answers 0, and a commit
  // leaves the stored marking alone.
  if (secureMarking.Load(m_hPrinter, DefaultsKind())) m_SecureMarking = secureMarking.GetData();
  return ready ? kDataEscapeDone : kDataEscapeFailure;
}

LONG CDataEscapeContext::SizeOfDevmode(Request& request) {
  if (m_Devmode.empty()) return kDataEscapeFailure;
  return request.AnswerSize(CopySize());
}

LONG CDataEscapeContext::SizeOfSecureMarking(Request& request) { return request.AnswerSize(m_SecureMarking.size()); }

LONG CDataEscapeContext::GetSecureMarking(Request& request) {
  return request.Put(m_SecureMarking.data(), m_SecureMarking.size());
}

LONG CDataEscapeContext::SetSecureMarking(Request& request) {
  // An empty marking is refused because WriteBack takes an empty one to mean that there is nothing
  // to save.
  if (request.size == 0) return kDataEscapeFailure;
  m_SecureMarking.assign(request.data, request.data + request.size);
  return kDataEscapeDone;
}

bool CDataEscapeContext::EnsureTempFile() {
  // The file is created on first need and used again by later requests of this context.
  if (m_sTempFileName.empty()) m_sTempFileName = CDocPropFile(m_hPrinter).Create(nullptr);
  return !m_sTempFileName.empty();
}

LONG CDataEscapeContext::GetDevmodeCopy(Request& request) {
  // A plain copy needs just the DEVMODE; the two flags also work through the manager, so they need
  // it ready.
  if (m_Devmode.empty() || ((request.flags & (kFlagBit0 | kFlagBit1)) && !Ready())) return kDataEscapeFailure;
  // The room is checked before a file is created or an option changed, so a request that is too
  // small has no side effects.
  if (request.size < CopySize()) return kDataEscapeTooSmall;
  std::string previous;
  if (request.flags & kFlagBit1) {
    // Bit 1 gives the client a DEVMODE that names a settings file of its own. The old name is
    // saved, the temporary name is put into the copy and the settings are stored under it. The
    // bytes then go out with that name, and the old name is put back afterwards. Bit 1 wins when
    // both flags are set.
    if (FAILED(m_pManager->GetCurrentOptionA(feature::kDocPropFileName, previous)) || !EnsureTempFile() ||
        FAILED(m_pManager->SetCurrentOptionA(feature::kDocPropFileName, WideToUtf8(m_sTempFileName))))
      return kDataEscapeFailure;
    m_pManager->StoreSettings(m_hPrinter, SettingsKind::kDocPropFile);
  } else if (request.flags & kFlagBit0) {
    std::string named;
    // Bit 0 alone writes to the file that the DEVMODE already names; without a name there is
    // nothing to store.
    if (SUCCEEDED(m_pManager->GetCurrentOptionA(feature::kDocPropFileName, named)) && !named.empty())
      m_pManager->StoreSettings(m_hPrinter, SettingsKind::kDocPropFile);
  }
  request.Put(m_Devmode.data(), CopySize());
  if ((request.flags & kFlagBit1) && FAILED(m_pManager->SetCurrentOptionA(feature::kDocPropFileName, previous)))
    return kDataEscapeFailure;
  return kDataEscapeDone;
}

LONG CDataEscapeContext::SetDevmodeCopy(Request& request) {
  if (m_Devmode.empty() || !m_pManager) return kDataEscapeFailure;
  // The DEVMODE's own sizes must tell the same length, or the settings
  // would be read past the copy.
  WORD size = 0;
  WORD extra = 0;
  // The two fields are read when the length matches and reaches past dmDriverExtra; otherwise they
  // stay 0 and the request is refused.
  if (request.size == CopySize() && request.size >= offsetof(DEVMODEW, dmDriverExtra) + sizeof(WORD)) {
    std::memcpy(&size, request.data + offsetof(DEVMODEW, dmSize), sizeof size);
    std::memcpy(&extra, request.data + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  }
  // For a copy of 1000 bytes, dmSize 220 with dmDriverExtra 780 passes, while 220 with 800 makes
  // 1020 and is refused. Both tests come before the copy is overwritten.
  if (request.size != CopySize() || DWORD{size} + extra != CopySize()) return kDataEscapeWrongDevmodeSize;
  std::memcpy(m_Devmode.data(), request.data, CopySize());
  if (FAILED(BindCopy())) return kDataEscapeFailure;
  std::string named;
  // This is the counterpart of bit 0 in GetDevmodeCopy: settings kept outside the DEVMODE are read
  // back from the file it names, after the new copy is bound.
  if ((request.flags & kFlagBit0) && SUCCEEDED(m_pManager->GetCurrentOptionA(feature::kDocPropFileName, named)) &&
      !named.empty())
    m_pManager->LoadSettings(m_hPrinter, SettingsKind::kDocPropFile, false, false);
  return kDataEscapeDone;
}

LONG CDataEscapeContext::WriteBack(HANDLE printer) {
  DWORD level = 8;
  if (m_dwMode == kModeUserDefault) {
    // The option is set before SetPrinterW, since it lives in the copy being written and would
    // otherwise miss the printer. Level 9 then writes the user's own default, where level 8 writes
    // the printer's.
    if (FAILED(m_pManager->SetCurrentOptionA(feature::kPrinterPreference, "True"))) return kDataEscapeFailure;
    level = 9;
  }
  PrinterInfoDevmode info{Copy()};
  // The DEVMODE goes first: if the spooler refuses it, none of the settings, fonts, watermarks or
  // markings below are stored.
  if (!SetPrinterW(printer, level, reinterpret_cast<LPBYTE>(&info), 0)) return kDataEscapeFailure;
  for (const DWORD kind : {SettingsKind::kDevmode, SettingsKind::kJobPopup, DefaultsKind()})
    m_pManager->StoreSettings(printer, kind);
  WriteFontTable(printer);
  WriteWatermarks();
  if (!m_SecureMarking.empty()) {
    CSlwInfo secureMarking(m_pManager.get());
    secureMarking.SetData(m_SecureMarking);
    secureMarking.Save(printer, DefaultsKind());
  }
  return kDataEscapeDone;
}

LONG CDataEscapeContext::Commit(Request& request) {
  if (m_Devmode.empty() || !Ready()) return kDataEscapeFailure;
  const bool ownPrinter = (request.flags & kFlagBit0) != 0;
  // Changing the printer's default needs bit 0, which has the printer opened again with full
  // access; the context's own handle is not used for that.
  if (!ownPrinter && m_dwMode == kModePrinterDefault) return kDataEscapeFailure;
  // The opened handle is owned here until the function returns, so it is still valid for the
  // refresh after the write.
  const UniquePrinter opened = ownPrinter ? OpenFullAccessPrinter(m_hPrinter) : nullptr;
  if (ownPrinter && !opened) return kDataEscapeFailure;
  const HANDLE printer = ownPrinter ? opened.get() : m_hPrinter;
  const LONG result = WriteBack(printer);
  if (result != kDataEscapeDone) return result;
  // The refresh runs after a complete write, so it sees the new settings. With no callback
  // registered the commit still succeeds.
  if (const DevCapsRefresher refresh = g_refresher.load())
    refresh(*m_pManager, m_bPostScript, printer, ownPrinter ? kRefreshOwnPrinter : kRefreshContextPrinter);
  return kDataEscapeDone;
}

CDataEscapeContext* CreateEscapeContext(HANDLE printer, IUnknown* coreHelper, int escape, void* block,
                                        ULONG blockSize) {
  if (escape != kDataEscape || !block || blockSize < sizeof(DataEscapeBlock)) return nullptr;
  auto* bytes = static_cast<BYTE*>(block);
  const DataEscapeBlock header = ReadHeader(bytes);
  // A context is made for the create command and nothing else; a null answer leaves the block as
  // it came.
  if (header.wCategory != kDataEscapeControl || header.wCommand != kDataEscapeCreate) return nullptr;
  // Bit 0 of the flags picks the mode, 1 for the printer's default and 0 for the user's. If memory
  // runs out the answer is null and no result is written.
  auto* context = new (std::nothrow) CDataEscapeContext(printer, coreHelper, header.dwFlags & kFlagBit0);
  if (context) WriteResult(bytes, kDataEscapeDone);
  return context;
}

bool HandleDataEscape(CDataEscapeContext* context, IUnknown* coreHelper, int escape, void* block, ULONG blockSize,
                      bool postScript) {
  if (!context || escape != kDataEscape) return false;
  return context->Handle(coreHelper, static_cast<BYTE*>(block), blockSize, postScript);
}

// Deleting runs the destructor, which also removes the temporary settings file; a null context is
// allowed.
void DestroyEscapeContext(CDataEscapeContext* context) { delete context; }

}  // namespace Qvpf
