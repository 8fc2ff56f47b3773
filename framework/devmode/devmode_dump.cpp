// The DEVMODE dumps of the debug log.
#include "framework/devmode/devmode_dump.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "framework/base/framework_log.h"
#include "framework/base/narrow_text.h"
#include "framework/base/text_convert.h"
#include "framework/base/unaligned.h"
#include "framework/model/device_model.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/feature_names.h"

namespace Qvpf {

namespace {

// Blanks fill a name up to this width and a longer name is not cut, so it only pushes its own
// value to the right. "dmCopies" has 8 characters and gets 17 blanks before the "=  ".
constexpr size_t kNameWidth = 25;
constexpr char kNoDevmode[] = "lpDevmode = NULL\n";

void AppendField(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  if (name.size() < kNameWidth) out.append(kNameWidth - name.size(), ' ');
  out += "=  ";
  out += value;
  out += '\n';
}

// Decides both how many bytes a field takes and how they are printed: kShort is signed and kWord
// unsigned, though both take 2 bytes.
enum class FieldKind { kText, kWord, kShort, kDword };

// One printable field, described by its place in the structure rather than by a member access, so
// that the dump can test whether the field lies within dmSize before it reads a byte.
struct PublicField {
  const char* name;
  size_t offset;
  FieldKind kind;
};

// The member's name serves as both the printed label and the offset, so the two cannot drift
// apart. A new row needs the kind that matches the member's real size, which the macro does not
// check.
#define QV_FIELD(name, kind) \
  { #name, offsetof(DEVMODEW, name), FieldKind::kind }
// The rows give the order of the lines in the log. DEVMODEW overlays some members in unions; the
// table takes the printer's view of them, such as dmOrientation instead of dmPosition.
constexpr PublicField kPublicFields[] = {
    QV_FIELD(dmDeviceName, kText),     QV_FIELD(dmSpecVersion, kWord),
    QV_FIELD(dmDriverVersion, kWord),  QV_FIELD(dmSize, kWord),
    QV_FIELD(dmDriverExtra, kWord),    QV_FIELD(dmFields, kDword),
    QV_FIELD(dmOrientation, kShort),   QV_FIELD(dmPaperSize, kShort),
    QV_FIELD(dmPaperLength, kShort),   QV_FIELD(dmPaperWidth, kShort),
    QV_FIELD(dmScale, kShort),         QV_FIELD(dmCopies, kShort),
    QV_FIELD(dmDefaultSource, kShort), QV_FIELD(dmPrintQuality, kShort),
    QV_FIELD(dmColor, kShort),         QV_FIELD(dmDuplex, kShort),
    QV_FIELD(dmYResolution, kShort),   QV_FIELD(dmTTOption, kShort),
    QV_FIELD(dmCollate, kShort),       QV_FIELD(dmFormName, kText),
    QV_FIELD(dmLogPixels, kWord),      QV_FIELD(dmBitsPerPel, kDword),
    QV_FIELD(dmPelsWidth, kDword),     QV_FIELD(dmPelsHeight, kDword),
    QV_FIELD(dmDisplayFlags, kDword),  QV_FIELD(dmDisplayFrequency, kDword),
    QV_FIELD(dmICMMethod, kDword),     QV_FIELD(dmICMIntent, kDword),
    QV_FIELD(dmMediaType, kDword),     QV_FIELD(dmDitherType, kDword),
    QV_FIELD(dmReserved1, kDword),     QV_FIELD(dmReserved2, kDword),
    QV_FIELD(dmPanningWidth, kDword),  QV_FIELD(dmPanningHeight, kDword),
};
#undef QV_FIELD

// The 32-character text fields.
constexpr size_t kTextFieldChars = 32;
// FieldValue copies 32 characters for a text field whatever the member's real size, so a different
// array size must stop the build.
static_assert(sizeof(DEVMODEW::dmDeviceName) == kTextFieldChars * sizeof(WCHAR));
static_assert(sizeof(DEVMODEW::dmFormName) == kTextFieldChars * sizeof(WCHAR));

// The byte count used for the bounds test in DumpPublicDevmode and for the text copy in
// FieldValue: 64 for text, 2 or 4 for numbers.
size_t SizeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText: return kTextFieldChars * sizeof(WCHAR);
    case FieldKind::kWord:
    case FieldKind::kShort: return 2;
    case FieldKind::kDword: return 4;
  }
  return 0;
}

// The caller must have checked that the whole field lies within the readable bytes; no bound is
// tested here.
std::string FieldValue(const BYTE* bytes, const PublicField& field) {
  switch (field.kind) {
    case FieldKind::kText: {
      std::u16string text(kTextFieldChars, u'\0');
      std::memcpy(text.data(), bytes + field.offset, SizeOf(field.kind));
      // The text need not be terminated: when all 32 characters are in use, find gives npos and
      // the minimum keeps the length at 32.
      text.resize(std::min(text.find(u'\0'), text.size()));
      return WideToUtf8(text);
    }
    case FieldKind::kWord: return std::to_string(LoadUnaligned<WORD>(bytes + field.offset));
    case FieldKind::kShort: return std::to_string(LoadUnaligned<SHORT>(bytes + field.offset));
    case FieldKind::kDword: return std::to_string(LoadDword(bytes + field.offset));
  }
  return {};
}

// The bytes of the public part that may be read: dmSize, but never beyond
// the layout known here.
size_t PublicSize(const DEVMODEW& devmode) { return std::min<size_t>(devmode.dmSize, sizeof(DEVMODEW)); }

struct FieldBit {
  DWORD bit;
  const char* name;
};

// Each row is tested on its own against dmFields, and the names are printed exactly as they are
// spelled here. Changing a spelling changes the log's text.
constexpr FieldBit kFieldBits[] = {
    {0x1, "dmOrientation"},
    {0x2, "dmPaperSize"},
    {0x4, "dmPaperLength"},
    {0x8, "dmPaperWidth"},
    {0x10, "dmScale"},
    {0x20, "dmPosition"},
    {0x40, "dmNup"},
    {0x80, "dmDisplayOrientation"},
    {0x100, "dmCopies"},
    {0x200, "dmDefaultSource"},
    {0x400, "dmPrintQuality"},
    {0x800, "dmColor"},
    {0x1000, "dmDuplex"},
    {0x2000, "dmYResolution"},
    {0x4000, "dmTTOption"},
    {0x8000, "dmCollate"},
    {0x10000, "dmFormName"},
    {0x20000, "dmLogPixels"},
    {0x40000, "dmBitsPerPel"},
    {0x80000, "dmPelsWidth"},
    {0x100000, "dmPelsheight"},
    {0x200000, "dmDisplayFlags"},
    {0x400000, "dmDisplayFrequen"},
    {0x800000, "dmICMMetHod"},
    {0x1000000, "dmICMintent"},
    {0x2000000, "dmMediaType"},
    {0x4000000, "dmDitherType"},
    {0x10000000, "dmPanningHeight"},
    {0x20000000, "dmDisplayFixedOutPut"},
};

constexpr const char* kPrivateKeywords[] = {"OutputBin", "OutputMethod", "OutputColor", "BypassPaperType"};

// The model and the manager answer through operations of the same shape.
template <class Source>
bool IsPostScript(Source& source) {
  DWORD type = 0, size = 0;
  const void* data = nullptr;
  // A source that cannot answer counts as not PostScript, so "BypassPaperType" is still dumped for
  // it.
  if (FAILED(source.GetFeatureAttribute(feature::kPdlKind, "DefaultOption", &type, &data, &size))) return false;
  return AttributeText(data, size) == "PS";
}

// Works on the model and on the manager alike, since both offer GetFeatureAttribute and
// GetCurrentOption. A setting that cannot be read gets a line saying so, and the dump goes on with
// the next one.
template <class Source>
void DumpPrivateSettings(std::ostream& log, Source& source) {
  std::string out = "<PrivateDevmode>\n";
  for (const char* keyword : kPrivateKeywords) {
    if (std::string_view(keyword) == "BypassPaperType" && IsPostScript(source)) continue;
    // A source may answer S_OK and leave the option unset: that is no answer.
    LPCSTR option = nullptr;
    if (FAILED(source.GetCurrentOption(keyword, &option)) || !option) {
      out += std::string("Failed to get the setting of ") + keyword + "\n";
      continue;
    }
    AppendField(out, keyword, option);
  }
  log << out;
}

}  // namespace

void DumpPublicDevmode(std::ostream& log, const DEVMODEW* devmode) {
  if (!devmode) {
    log << kNoDevmode;
    return;
  }
  const BYTE* bytes = reinterpret_cast<const BYTE*>(devmode);
  // Reading dmSize already needs the structure's first 70 bytes, so the caller's memory must reach
  // at least that far.
  const size_t size = PublicSize(*devmode);
  std::string out = "<PublicDevmode>\n";
  for (const PublicField& field : kPublicFields) {
    // A field must fit whole. With a dmSize of 76, dmFields at offset 72 ends at 76 and is
    // printed, while dmOrientation at offset 76 would end at 78 and is left out.
    if (field.offset + SizeOf(field.kind) > size) continue;
    AppendField(out, field.name, FieldValue(bytes, field));
  }
  log << out;
}

void DumpDmFields(std::ostream& log, const DEVMODEW* devmode) {
  if (!devmode) {
    log << kNoDevmode;
    return;
  }
  std::string out = "<dmFields>\n";
  // When dmSize ends before dmFields does, the header line is written alone, since "OFF" for every
  // bit would look like a real answer.
  if (offsetof(DEVMODEW, dmFields) + sizeof(DWORD) <= PublicSize(*devmode)) {
    for (const FieldBit& row : kFieldBits) AppendField(out, row.name, (devmode->dmFields & row.bit) ? "ON" : "OFF");
  }
  log << out;
}

void DumpPrivateDevmode(std::ostream& log, CDeviceModel* model) {
  if (model) DumpPrivateSettings(log, *model);
}

void DumpPrivateDevmodeEx(std::ostream& log, IDeviceModelMgr* manager) {
  if (manager) DumpPrivateSettings(log, *manager);
}

void LogDevmodeDump(DWORD bit, const char* title, const DEVMODEW* devmode, IDeviceModelMgr* manager) {
  // Tested before anything else, so a request with the flag off builds no log entry and asks the
  // manager nothing.
  if ((CLog::GetFlags() & bit) == 0) return;
  CLog log;
  log << title << "\n";
  DumpPublicDevmode(log, devmode);
  DumpPrivateDevmodeEx(log, manager);
  log.flush();
}

}  // namespace Qvpf
