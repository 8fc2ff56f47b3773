// The application escape interface (0x1071 .. 0x1086): an application
// switches the interface on, asks what it offers, hands over bitmaps in
// parts, asks for grey output and a layout, and passes job strings.
#include "render/job/app_escapes.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/base/secure_value.h"
#include "framework/model/feature_names.h"
#include "render/context/context_keywords.h"
#include "render/context/device_value.h"
#include "render/context/document_info.h"
#include "render/context/oem_pdev.h"
#include "render/context/render_context.h"
#include "render/context/render_settings_bridge.h"
#include "render/job/escape_handlers.h"
#include "render/job/job_lifecycle.h"
#include "render/job/job_stream.h"
#include "render/pclxl/escape_picture.h"
#include "render/pclxl/raster_image.h"

namespace Qvpf {

namespace {

// These answers tell the application why a call was refused. Beside them, -1 is a plain failure
// and 0 means the interface is off or the request is not supported.
constexpr LONG kAppUnknownFunction = -2;
constexpr LONG kAppRefused = -3;
constexpr LONG kAppBadSize = -4;
constexpr LONG kAppBadValue = -5;
constexpr LONG kAppNotNow = -6;

constexpr DWORD kAppRecordSize = 8;
// Four bytes for the leading size, two for the escape number and three values of four bytes each:
// 4 + 2 + 12 = 18.
constexpr DWORD kCapabilityReplySize = 18;
constexpr DWORD kInterfaceSignature = 0x51565045;  // "QVPE"
constexpr WORD kSignatureFunction = 25989;
// After this id the counter returns to 1, not 0, because a transferId of 0 means that no transfer
// is running.
constexpr WORD kLastTransferId = 0x3FFF;
constexpr DWORD kSrcCopy = 0xCC0020;
// With the four-byte size in front, the largest block makes an input of 0x10000 bytes.
constexpr DWORD kMaxDataBlock = 0xFFFC;

// CheckEscapeCapability takes the first row that fits the version, so a row for the newer version
// must stand before the older row of the same capability. For kCapBitmap, version 21 gets 0x10 and
// version 20 falls through to the row with 0. kCapColor has no row for version 20 and is therefore
// refused there.
constexpr CapabilityRow kCapabilityRows[] = {
    {kCapControl, 0x1071, kProtocolVersion20, 0x7F8F, 0xFF00, 0xFF00},
    {kCapBitmap, 0x1072, kProtocolVersion21, 0x10, 0, 0},
    {kCapBitmap, 0x1072, kProtocolVersion20, 0, 0, 0},
    {kCapColor, 0x1073, kProtocolVersion21, 0x1F, 0, 0},
    {kCapLayout, 0x1074, kProtocolVersion20, 0x31F, 0x8B, 0},
    {kCapDataBlock, 0x1078, kProtocolVersion20, 1, 0, 0},
    {0x1105, 0x1075, kProtocolVersion20, 0, 0, 0},
    {0x1106, 0x1077, kProtocolVersion20, 0, 0, 0},
    {0x1107, 0x1077, kProtocolVersion20, 0, 0, 0},
    {0x1110, 0x1080, kProtocolVersion20, 1, 0, 0},
    {0x1111, 0x1081, kProtocolVersion20, 1, 0, 0},
    {0x1112, 0x1082, kProtocolVersion20, 1, 0, 0},
    {0x1113, 0x1083, kProtocolVersion20, 1, 0, 0},
    {0x1114, 0x1084, kProtocolVersion20, 1, 0, 0},
    {0x1115, 0x1085, kProtocolVersion20, 1, 0, 0},
    {0x1116, 0x1086, kProtocolVersion20, 1, 0, 0},
};

AppEscapeState& App(RenderContext& context) { return context.escapes.app; }

// An option that cannot be read comes back as an empty string, so callers see it as a mismatch and
// not as an error.
std::string AppCurrentOption(RenderContext& context, const char* feature) {
  char text[256] = {};
  return CopySettingValue(context.pdev, feature, text, sizeof text) ? std::string(text) : std::string();
}

std::string AppFeatureAttribute(RenderContext& context, const char* feature, const char* attribute) {
  char text[256] = {};
  return GetFeatureAttribute(context.pdev, feature, attribute, text, sizeof text) ? std::string(text) : std::string();
}

// An attribute that cannot be read counts as not locked.
bool CustomizeLocked(RenderContext& context, const char* feature) {
  return AppFeatureAttribute(context, feature, "*CustomizeFlag:") == "NotChange";
}

bool ColorRefused(RenderContext& context) {
  // One reason is enough to refuse. ColorDevice is set by InitColorState, so until that has run
  // colour is refused here.
  return !App(context).ColorDevice || ReadDeviceSetting(context, 5202, kTypeByte) == 1 ||
         CustomizeLocked(context, "OutputColor") || context.outputColorFixed;
}

bool JobStringsRefused(RenderContext& context) {
  // A feature set that cannot be read also refuses, as the empty answer differs from "QV".
  return AppCurrentOption(context, feature::kFeatureSet) != "QV" ||
         AppCurrentOption(context, feature::kPdlKind) == "PS";
}

bool AppDeviceSwitch(RenderContext& context, DeviceSettingId id) {
  const ULONGLONG value = QueryDeviceValue(context, id, kTypeFlag, sizeof(DWORD));
  // An unknown value counts as off, so a device that does not report the switch is treated as if
  // it were not set.
  return value != kDeviceValueUnknown && value != 0;
}

void WriteSetting(RenderContext& context, DeviceSettingId id, LONG value) {
  SetDeviceSetting(id, SettingScopeOf(context), &value);
}

// The escape's record {32-bit size 8, 16-bit function, 16-bit value}.
bool ReadAppRecord(const EscapeCall& call, WORD& function, WORD& value) {
  DWORD size = 0;
  // The size must be exactly 8; a longer record is refused too. On false the outputs may be partly
  // filled, so callers must not use them.
  return ReadEscapeInput(call, 0, size) && size == kAppRecordSize && ReadEscapeInput(call, 4, function) &&
         ReadEscapeInput(call, 6, value);
}

// What every escape after 0x1071 asks first: 0 when the interface is off or
// the capability is not there, else 1 to go on.
LONG AppGate(const EscapeCall& call, WORD capability) {
  if (!call.in) return -1;
  // The null row asks only whether the capability is there. Callers pass on any gate value other
  // than 1 as their own answer.
  if (!App(*call.context).Enabled || CheckEscapeCapability(call.context, capability, nullptr) != 0) return 0;
  return 1;
}

// The transfer header of escape 0x1072, after its 32-bit total size.
constexpr DWORD kTransferHeaderAt = 4;
// The header starts at input byte 4, so recordOffset is read at byte 8, total at 12, offset at 16,
// size at 20 and id at 24. The reserved word is not read from the input.
struct TransferHeader {
  DWORD reserved;
  DWORD recordOffset;
  DWORD total;
  DWORD offset;
  DWORD size;
  WORD id;
};

bool ReadTransferHeader(const EscapeCall& call, TransferHeader& header) {
  return ReadEscapeInput(call, kTransferHeaderAt + 4, header.recordOffset) &&
         ReadEscapeInput(call, kTransferHeaderAt + 8, header.total) &&
         ReadEscapeInput(call, kTransferHeaderAt + 12, header.offset) &&
         ReadEscapeInput(call, kTransferHeaderAt + 16, header.size) &&
         ReadEscapeInput(call, kTransferHeaderAt + 20, header.id);
}

// The transfer id while the part continues the transfer (or starts one),
// else 0; a part of another id ends the running transfer.
WORD AcceptDibPart(RenderContext& context, const TransferHeader& part) {
  AppEscapeState& app = App(context);
  // The room left is found by subtraction, because offset + size could overflow 32 bits. With
  // total 100 and offset 60, a size up to 40 passes. The offset must be checked before it is
  // subtracted.
  if (part.size == 0 || part.offset > part.total || part.size > part.total - part.offset) return 0;
  if (app.transferId == 0) {
    // A transfer can only begin at offset 0 with id 0, as the application does not know its id
    // yet.
    if (part.offset != 0 || part.id != 0) return 0;
    // The counter outlives the single transfer, so a new one gets another id and a late part of
    // the previous one is not taken for it.
    app.transferCounter = app.transferCounter >= kLastTransferId ? 1 : app.transferCounter + 1;
    app.transferId = app.transferCounter;
    app.transferSize = part.total;
    app.transferReceived = 0;
  } else if (part.id != app.transferId) {
    app.transferId = 0;
    return 0;
  } else if (part.offset != app.transferReceived) {
    // A gap or a repeated part is refused, but the transfer stays open and the expected part can
    // still follow.
    return 0;
  }
  // Kept before the state is cleared, so that the last part is answered with its id as well. With
  // total 100, parts 0/60 and 60/40 both return the id; the second brings the count to 100 and
  // ends the transfer.
  const WORD id = app.transferId;
  app.transferReceived += part.size;
  if (app.transferReceived >= app.transferSize) app.transferId = 0;
  return id;
}

LONG QueryCapability(const EscapeCall& call, WORD capability) {
  // The reply's size is the output's, or the size its first word states;
  // either way all of the reply must fit.
  DWORD stated = 0;
  if (call.out && call.outSize >= sizeof stated) std::memcpy(&stated, call.out, sizeof stated);
  // An output of 18 bytes passes whatever its first word says; one of 32 bytes passes only when
  // that word is 18.
  if ((call.outSize != kCapabilityReplySize && stated != kCapabilityReplySize) || call.outSize < kCapabilityReplySize)
    return kAppBadSize;
  CapabilityRow row{};
  if (CheckEscapeCapability(call.context, capability, &row) != 0) return kAppRefused;
  // Bytes 0 to 3 stay as the caller left them. The two-byte escape number puts the next value at
  // offset 6, which is not aligned for 32 bits, hence the copies by memcpy.
  std::memcpy(call.out + 4, &row.escape, sizeof row.escape);
  std::memcpy(call.out + 6, &row.a, sizeof row.a);
  std::memcpy(call.out + 10, &row.b, sizeof row.b);
  std::memcpy(call.out + 14, &row.c, sizeof row.c);
  return 1;
}

// Escape 0x1074's output words and settings.
LONG DuplexState(const EscapeCall& call) {
  const WORD states[] = {0x1311, 0x1312, 0x1313};
  const ULONGLONG duplex = ReadDeviceSetting(*call.context, 16, kTypeShort);
  // Checked before it serves as an index: 1 to 3 select 0x1311 to 0x1313, so a setting of 2
  // answers 0x1312.
  if (duplex < 1 || duplex > 3) return -1;
  return WriteEscapeOutput(call, states[duplex - 1]) ? 1 : kAppBadSize;
}

// Only notes the wish in the escape state; ApplyAppEscapeSettings writes it to the device settings
// later.
LONG SetDuplex(RenderContext& context, WORD value) {
  AppEscapeState& app = App(context);
  switch (value) {
    case 0x1311: app.Duplex = 1; return 1;
    case 0x1312:
    case 0x1313:
      // 0x1311 is taken without this test; the other two modes need the device to report bit
      // 0x1000 in setting 6.
      if (!(ReadDeviceSetting(context, 6, kTypeDword) & 0x1000)) return kAppNotNow;
      app.Duplex = value == 0x1312 ? 2 : 3;
      return 1;
    // Takes the request back, so the job's own setting stays in force.
    case 0x1314: app.Duplex = kNoOverride; return 1;
    default: return kAppBadValue;
  }
}

struct NupChoice {
  WORD value;
  WORD code;
};
// The code does not identify the count: everything from 4 upwards shares code 3, so value and code
// are stored side by side.
constexpr NupChoice kNupChoices[] = {{1, 0}, {2, 1}, {4, 3}, {8, 3}, {9, 3}, {16, 3}, {32, 3}};

// Takes the full 64-bit setting, so that a large or unknown value is not cut down to a word that
// happens to match.
bool IsNupValue(ULONGLONG value) {
  return std::any_of(std::begin(kNupChoices), std::end(kNupChoices),
                     [value](const NupChoice& choice) { return choice.value == value; });
}

LONG NupState(const EscapeCall& call) {
  RenderContext& context = *call.context;
  if (!call.out || call.outSize < sizeof(WORD)) return kAppBadSize;
  // While setting 321 is non-zero the answer is 0, whatever count setting 295 holds.
  const ULONGLONG nup =
      ReadDeviceSetting(context, 321, kTypeWord) != 0 ? 0 : ReadDeviceSetting(context, 295, kTypeWord);
  // Zero is a valid answer; a count outside the table, such as 6, is a failure.
  if (nup != 0 && !IsNupValue(nup)) return -1;
  return WriteEscapeOutput(call, static_cast<WORD>(nup)) ? 1 : kAppBadSize;
}

LONG SetNup(RenderContext& context, WORD value) {
  // Only the lock on setting 295 is asked here; the code and the orientation are tested against
  // their own locks when the overrides are applied.
  if (!IsLayoutChangeAllowed(&context, 295)) return kAppBadValue;
  AppEscapeState& app = App(context);
  // Zero withdraws the whole layout request, all five values together, so that no part of an
  // earlier choice is left behind.
  if (value == 0) {
    app.NupValue = app.NupCode = app.NupOrientation = app.PosterMode = app.PosterTiles = kNoOverride;
    return 1;
  }
  const auto* choice = std::find_if(std::begin(kNupChoices), std::end(kNupChoices),
                                    [value](const NupChoice& c) { return c.value == value; });
  if (choice == std::end(kNupChoices)) return kAppBadValue;
  // A request for 4 stores value 4, code 3 and orientation 1, leaves setting 321 without an
  // override and has setting 296 written as 0.
  app.NupValue = choice->value;
  app.NupCode = choice->code;
  app.NupOrientation = 1;
  app.PosterMode = kNoOverride;
  app.PosterTiles = 0;
  return 1;
}

// A job string's field: where it goes, its flag, the PJL item whose
// "*MaxLength:" limits it, the range of that length taken, and the
// limits without one (for a printer and for other devices).
struct JobStringField {
  ULONG escape;
  size_t offset;
  WORD flag;
  const char* item;  // null for the passwords
  DWORD longest;
  DWORD printerLimit;
  DWORD otherLimit;
};
constexpr size_t kPasswordChars = 12;
// The row's position gives its capability, kCapJobStringFirst plus the index, so a row may not be
// moved or inserted without matching the capability table.
constexpr JobStringField kJobStringFields[] = {
    {0x1080, offsetof(JobStrings, owner), kJobStringOwner, "JOAU", 64, 33, 33},
    {0x1081, offsetof(JobStrings, departmentId), kJobStringDepartmentId, "DAID", 64, 33, 33},
    {0x1082, offsetof(JobStrings, password), kJobStringPassword, nullptr, 0, 0, 0},
    {0x1083, offsetof(JobStrings, accountId), kJobStringAccountId, "ACID", 64, 9, 25},
    {0x1084, offsetof(JobStrings, secondPassword), kJobStringSecondPassword, nullptr, 0, 0, 0},
    {0x1085, offsetof(JobStrings, userName), kJobStringUserName, "LUNA", 260, 256, 256},
    {0x1086, offsetof(JobStrings, accountName), kJobStringAccountName, "ACNA", 260, 13, 65},
};

size_t JobStringLimit(RenderContext& context, const JobStringField& field) {
  DWORD maximum = 0;
  // The result is a buffer limit and so counts the closing zero: a stated length of 32 gives 33. A
  // length of 0 or above the row's longest is ignored; for "ACID" 64 gives 65, while 65 falls back
  // to 9 on a printer and 25 elsewhere.
  if (GetPjlMaxLength(context.pdev, field.item, &maximum) && maximum >= 1 && maximum <= field.longest)
    return maximum + 1;
  return AppCurrentOption(context, "pfsst_DeviceType") == "Printer" ? field.printerLimit : field.otherLimit;
}

// The password's protected form in its field; the clear text is wiped.
LONG StorePassword(const EscapeCall& call, char* destination) {
  // Twelve characters and the closing zero; a longer password is cut, not refused.
  char clear[kPasswordChars + 1] = {};
  if (!CopyEscapeString(call.inSize, reinterpret_cast<const char*>(call.in), sizeof clear, clear)) return -1;
  std::string text(clear);
  // explicit_bzero, because a plain memset on a buffer that is not read again may be optimized
  // away. The string copy needs its own wipe once it has been encoded.
  explicit_bzero(clear, sizeof clear);
  std::string encoded = EncodeSecureValue(text);
  explicit_bzero(text.data(), text.size());
  // The whole field is cleared first so that a shorter value leaves no tail of an earlier one;
  // copying one byte less than the field keeps the closing zero.
  std::memset(destination, 0, kJobStringTextSize);
  std::memcpy(destination, encoded.data(), std::min(encoded.size(), kJobStringTextSize - 1));
  return 1;
}

}  // namespace

int CheckEscapeCapability(RenderContext* context, WORD capability, CapabilityRow* row) {
  if (!IsValidRenderContext(context)) return -1;
  // A non-zero device setting 1333 takes the bitmap capability away in every protocol version.
  if (capability == kCapBitmap && AppDeviceSwitch(*context, 1333)) return -1;
  if (capability == kCapColor && ColorRefused(*context)) return -1;
  if (capability >= kCapJobStringFirst && capability <= kCapJobStringFirst + 6 && JobStringsRefused(*context))
    return -1;
  const AppEscapeState& app = App(*context);
  const DWORD version = app.ProtocolVersion;
  // The version comes from InitColorState; outside the two known ones no capability is offered at
  // all.
  if (version < kProtocolVersion20 || version > kProtocolVersion21) return -1;
  for (const CapabilityRow& candidate : kCapabilityRows) {
    if (candidate.capability != capability || version < candidate.minimumVersion) continue;
    if (row) {
      *row = candidate;
      // Without setting 4103 two bits are taken out of the copy handed back: 0x31F becomes 0x313.
      // The table itself is constant.
      if (capability == kCapLayout && app.Setting4103 == 0) row->a &= ~DWORD{0xC};
    }
    return 0;
  }
  return -1;
}

bool IsLayoutChangeAllowed(RenderContext* context, WORD setting) {
  // The locks bind only requests made through the escape interface; with it off, or without a
  // valid context, nothing is held back here.
  if (!IsValidRenderContext(context) || !App(*context).Enabled) return true;
  switch (setting) {
    case 264: return !CustomizeLocked(*context, "ImageOrder");
    case 294: return !CustomizeLocked(*context, "NupOrientation");
    case 295: return !CustomizeLocked(*context, "MultipleUp");
    default: return true;
  }
}

bool CopyEscapeString(ULONG inputSize, const char* text, size_t limit, char* destination) {
  if (inputSize == 0 || !text || !destination || limit == 0) return false;
  // Bounded by the input as well as the destination, since the text need not end in a zero. With a
  // limit of 13 and 20 input bytes without a zero, 12 characters are copied and the terminator
  // takes the last byte.
  const size_t length = strnlen(text, std::min<size_t>(inputSize, limit - 1));
  std::memcpy(destination, text, length);
  destination[length] = '\0';
  return true;
}

LONG AppControlEscape(const EscapeCall& call) {
  WORD function = 0, capability = 0;
  if (!call.in) return -1;
  if (!ReadAppRecord(call, function, capability)) return kAppBadSize;
  AppEscapeState& app = App(*call.context);
  switch (function) {
    case 1: app.Enabled = 1; return 1;
    // Only the switch is cleared; the wishes already noted stay in the state.
    case 2: app.Enabled = 0; return 1;
    // The capability can be queried while the interface is still off, so an application may ask
    // before it switches on.
    case 3: return QueryCapability(call, capability);
    case kSignatureFunction: return WriteEscapeOutput(call, kInterfaceSignature) ? 1 : kAppBadSize;
    default: return kAppUnknownFunction;
  }
}

LONG AppBitmapEscape(const EscapeCall& call) {
  if (const LONG gate = AppGate(call, kCapBitmap); gate != 1) return gate;
  RenderContext* context = call.context;
  TransferHeader header{};
  DWORD total = 0, rop = 0;
  if (!ReadEscapeInput(call, 0, total) || !ReadTransferHeader(call, header)) return kAppBadSize;
  // The record lies wholly inside the bytes handed over (and inside a
  // stated total).
  const ULONG limit = total != 0 ? std::min<ULONG>(total, call.inSize) : call.inSize;
  // The offset is checked before it is subtracted, so the remaining length cannot wrap around. The
  // raster operation is read at byte 28 of the record.
  if (header.recordOffset > limit || kEscapeJpegPictureBytes > limit - header.recordOffset ||
      !ReadEscapeInput(call, header.recordOffset + 28, rop))
    return kAppBadSize;
  // Any other raster operation is answered as not supported before a page is started or the
  // transfer state changes.
  if (rop != kSrcCopy) return 0;
  // Comes before AcceptDibPart, so a page that cannot be started does not move the transfer
  // forward.
  if (EnsurePageStarted(context) != 0) return -1;
  const WORD id = AcceptDibPart(*context, header);
  if (id == 0) return kAppBadSize;
  // Raster still waiting was drawn earlier, so it has to go out before this picture.
  if (FlushPendingRaster(context, 0) != 0) return -1;
  if (const int sent = SendEscapeDib(context, call.in, call.in + kTransferHeaderAt, call.inSize); sent != 0)
    return sent;
  // The application must send this id with each following part, or AcceptDibPart ends the
  // transfer.
  return id;
}

LONG AppColorEscape(const EscapeCall& call) {
  if (const LONG gate = AppGate(call, kCapColor); gate != 1) return gate;
  WORD code = 0;
  if (!ReadEscapeInput(call, 0, code)) return kAppBadSize;
  RenderContext& context = *call.context;
  AppEscapeState& app = App(context);
  const bool started = context.HostState & kDocumentStarted;
  switch (code) {
    case 0x1201:
      // Grey can be chosen or withdrawn only until the document starts; the sub-modes below ask
      // only that grey was requested.
      if (started) return kAppNotNow;
      app.GrayRequested = 1;
      app.ColorSubMode = 0;
      return 1;
    case 0x1202:
      if (started) return kAppNotNow;
      app.GrayRequested = 0;
      return 1;
    case 0x1203:
    case 0x1204:
    case 0x1205:
      if (!app.GrayRequested) return kAppNotNow;
      // 0x1203 gives 1 and 0x1204 gives 2, while 0x1205 returns to 0.
      app.ColorSubMode = code == 0x1205 ? 0 : code - 0x1202;
      return 1;
    default: return kAppRefused;
  }
}

LONG AppLayoutEscape(const EscapeCall& call) {
  if (const LONG gate = AppGate(call, kCapLayout); gate != 1) return gate;
  WORD function = 0, value = 0;
  if (!ReadAppRecord(call, function, value)) return kAppBadSize;
  switch (function) {
    case 0x1301: return call.out ? DuplexState(call) : kAppBadSize;
    case 0x1302: return SetDuplex(*call.context, value);
    case 0x1303: return NupState(call);
    case 0x1304: return SetNup(*call.context, value);
    default: return kAppRefused;
  }
}

LONG AppDataBlockEscape(const EscapeCall& call) {
  DWORD size = 0;
  if (!call.in) return -1;
  // The subtraction relies on the read before it, which has to fail for an input shorter than the
  // size word; keep this order.
  if (!ReadEscapeInput(call, 0, size) || size > kMaxDataBlock || size > call.inSize - sizeof size) return kAppBadSize;
  EscapeState& escapes = call.context->escapes;
  HANDLE heap = call.context->heap;
  // A block of the same size is kept and overwritten. Any other size frees it first, so a request
  // of size 0 simply drops the stored block.
  if (escapes.deviceDataBlock && escapes.deviceDataBlockSize != size) {
    HeapFree(heap, 0, escapes.deviceDataBlock);
    escapes.deviceDataBlock = nullptr;
    escapes.deviceDataBlockSize = 0;
  }
  if (size > 0 && size < 4) return -1;
  if (size == 0) return 1;
  if (!escapes.deviceDataBlock) escapes.deviceDataBlock = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, size));
  if (!escapes.deviceDataBlock) return -1;
  std::memcpy(escapes.deviceDataBlock, call.in + sizeof size, size);
  // Set only once the block exists and is filled, so pointer and size agree for
  // HandOverEscapeState, which copies by this size.
  escapes.deviceDataBlockSize = size;
  return 1;
}

LONG AppJobStringEscape(const EscapeCall& call) {
  // The caller must route only the codes of this table here, as the result is used without a test
  // for the end.
  const auto* field = std::find_if(std::begin(kJobStringFields), std::end(kJobStringFields),
                                   [&](const JobStringField& f) { return f.escape == (call.code & 0xFFFF); });
  const WORD capability = static_cast<WORD>(kCapJobStringFirst + (field - std::begin(kJobStringFields)));
  if (const LONG gate = AppGate(call, capability); gate != 1) return gate;
  JobStrings& strings = call.context->escapes.jobStrings;
  char* destination = reinterpret_cast<char*>(&strings) + field->offset;
  LONG result = 0;
  if (!field->item) {
    result = StorePassword(call, destination);
  } else {
    const size_t limit = JobStringLimit(*call.context, *field);
    const auto* text = reinterpret_cast<const char*>(call.in);
    // An owner must not be empty. The other plain strings may be, as long as the input has at
    // least its closing zero.
    if (field->flag == kJobStringOwner && (call.inSize == 0 || text[0] == '\0')) return -1;
    result = CopyEscapeString(call.inSize, text, limit, destination) ? 1 : -1;
  }
  // The flag is raised only for a stored string; with no flag raised, FillJobInfoUserFields writes
  // nothing.
  if (result == 1) strings.flags |= field->flag;
  return result;
}

int InitColorState(RenderContext* context) {
  if (!IsValidRenderContext(context)) return -1;
  AppEscapeState& app = App(*context);
  // Starts from nothing: the interface is off, no transfer is running and the overrides count as
  // not yet applied.
  app = {};
  const DWORD version = GetProtocolVersion(context);
  const bool known = version >= kProtocolVersion20 && version <= kProtocolVersion21;
  // Setting 1332 must be non-zero for the reported version to be used; otherwise, or with an
  // unknown version, the older protocol applies.
  app.ProtocolVersion = known && ReadDeviceSetting(*context, 1332, kTypeWord) != 0 ? version : kProtocolVersion20;
  app.Setting4103 = static_cast<DWORD>(ReadDeviceSetting(*context, 4103, kTypeFlag));
  // Zero cannot mean "not requested", since it is a real value for the code and the tiles; hence
  // the separate marker.
  app.NupValue = app.NupCode = app.NupOrientation = app.PosterMode = app.PosterTiles = app.Duplex = kNoOverride;
  app.ColorSubMode = kNoOverride;
  BYTE kind = 0;
  if (GetColorDeviceKind(context, &kind) != 0) return -1;
  app.ColorDevice = kind == 2 ? 1 : 0;
  return 0;
}

bool HandOverEscapeState(RenderContext& old, RenderContext& next) {
  EscapeState& escapes = next.escapes;
  // Must come before the assignment below, which overwrites the only pointer to this block.
  if (escapes.deviceDataBlock) HeapFree(next.heap, 0, escapes.deviceDataBlock);
  escapes = old.escapes;
  // The assignment copied the old context's pointer. It is cleared at once, or both contexts would
  // own and free the same block.
  escapes.deviceDataBlock = nullptr;
  escapes.deviceDataBlockSize = 0;
  const DWORD size = old.escapes.deviceDataBlockSize;
  if (!old.escapes.deviceDataBlock || size == 0) return true;
  // Taken from the new context's heap, because AppDataBlockEscape later frees it there. If this
  // fails, the other escape state has been handed over all the same.
  auto* block = static_cast<BYTE*>(HeapAlloc(next.heap, 0, size));
  if (!block) return false;
  std::memcpy(block, old.escapes.deviceDataBlock, size);
  escapes.deviceDataBlock = block;
  escapes.deviceDataBlockSize = size;
  return true;
}

void ApplyAppEscapeSettings(RenderContext* context) {
  // Works once per context until InitColorState resets the mark, so later calls do not write the
  // settings again.
  if (!IsValidRenderContext(context) || App(*context).OverridesApplied) return;
  RenderContext& job = *context;
  AppEscapeState& app = App(job);
  struct Override {
    WORD value;
    DeviceSettingId setting;
    bool layout;
  };
  // Only the rows marked true are checked again for a lock, each on its own setting, so a locked
  // orientation does not keep the count from being written.
  const Override overrides[] = {{app.Duplex, 16, false},      {app.NupValue, 295, true},
                                {app.NupCode, 264, true},     {app.NupOrientation, 294, true},
                                {app.PosterMode, 321, false}, {app.PosterTiles, 296, false}};
  for (const Override& o : overrides)
    if (o.value != kNoOverride && (!o.layout || IsLayoutChangeAllowed(context, o.setting)))
      WriteSetting(job, o.setting, o.value);
  // Colour is asked again here, since the conditions may have changed after the request; the
  // interface must also still be on.
  if (app.GrayRequested && app.Enabled && CheckEscapeCapability(context, kCapColor, nullptr) == 0)
    WriteSetting(job, kModeSetting, 0);
  app.OverridesApplied = 1;
}

void FillJobInfoUserFields(RenderContext* context) {
  if (!IsValidRenderContext(context) || !context->pdev) return;
  DocumentInfoBase* document = context->pdev->GetDocumentInfo();
  const JobStrings& strings = context->escapes.jobStrings;
  if (!document || strings.flags == 0) return;
  CJobInfoBlock& block = document->JobInfo;
  // The flags tell which strings the application gave; the texts below are written for all seven,
  // whichever flags are set.
  block.SetFieldData(kJobInfoAccountEnable, &strings.flags, sizeof strings.flags);
  // This is the order of the job info fields, not that of kJobStringFields: the department id is
  // fifth here and second there. The sizes below must follow the same order.
  const char* texts[] = {strings.owner,        strings.password, strings.accountId,  strings.secondPassword,
                         strings.departmentId, strings.userName, strings.accountName};
  const size_t sizes[] = {kJobStringTextSize, kJobStringTextSize,     kJobStringTextSize,    kJobStringTextSize,
                          kJobStringTextSize, kJobStringLongTextSize, kJobStringLongTextSize};
  // The length is bounded by the field's size, so a text that fills its field without a closing
  // zero is not read past its end.
  for (int i = 0; i < 7; ++i)
    block.SetFieldText(kJobInfoAccountFirst + i, std::string(texts[i], strnlen(texts[i], sizes[i])));
}

}  // namespace Qvpf
