// The core driver's side of the DEVMODE.
#include "host/coredriver/core_devmode.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include <win/devmode_paper.h>

#include "framework/base/core_kind.h"
#include "framework/base/unaligned.h"

namespace qvhost {

namespace {

// Lays out, fills and converts the DEVMODE the core driver shares with its plug-in: the public
// DEVMODEW, then the core's own part, then the plug-in's. MakeDefault builds that layout and
// Convert starts from it before laying an input over it; Merge runs Convert first and then moves
// the result into a job's DEVMODE. Core options live in two forms, public fields and one byte per
// feature in the Unidrv part, and the tables below translate between option keywords and public
// numbers. The Take methods push either form into the core helper, while PublishCoreOptions and
// KeepCoreOptions write the helper's state back.
constexpr BYTE kCorePartMagic[4] = {'Q', 'V', 'C', 'D'};
constexpr DWORD kPublicSize = sizeof(DEVMODEW);
// The least an input must hold: everything before dmOrientation, which includes dmSize,
// dmDriverExtra and dmFields, the fields Convert needs to find its way through the rest.
constexpr DWORD kShortestPublic = offsetof(DEVMODEW, dmOrientation);
// Where each core keeps its part's length; the Unidrv core's option bytes
// follow that word.
constexpr WORD kUnidrvLengthOffset = 8;
constexpr WORD kPostScriptLengthOffset = 114;
// The length word at offset 8 takes two bytes, so the first option byte is at 10. Byte i belongs
// to the i-th feature the helper enumerates and holds the option's index plus one, with 0 for no
// option kept.
constexpr size_t kCoreOptionsOffset = 10;

// A public field the application may set, by its dmFields bit.
struct PublicField {
  DWORD bit;
  size_t offset;
  size_t size;
};
#define QV_FIELD(bit, member) \
  PublicField { bit, offsetof(DEVMODEW, member), sizeof(DEVMODEW::member) }
// Merge copies a field only if it has a row here and its bit is set in the input, so a public
// field without a row never reaches the job from there.
const PublicField kPublicFields[] = {
    QV_FIELD(DM_ORIENTATION, dmOrientation),
    QV_FIELD(DM_PAPERSIZE, dmPaperSize),
    QV_FIELD(DM_PAPERLENGTH, dmPaperLength),
    QV_FIELD(DM_PAPERWIDTH, dmPaperWidth),
    QV_FIELD(DM_SCALE, dmScale),
    QV_FIELD(DM_COPIES, dmCopies),
    QV_FIELD(DM_DEFAULTSOURCE, dmDefaultSource),
    QV_FIELD(DM_PRINTQUALITY, dmPrintQuality),
    QV_FIELD(DM_COLOR, dmColor),
    QV_FIELD(DM_DUPLEX, dmDuplex),
    QV_FIELD(DM_YRESOLUTION, dmYResolution),
    QV_FIELD(DM_TTOPTION, dmTTOption),
    QV_FIELD(DM_COLLATE, dmCollate),
    QV_FIELD(DM_FORMNAME, dmFormName),
    QV_FIELD(DM_ICMMETHOD, dmICMMethod),
    QV_FIELD(DM_ICMINTENT, dmICMIntent),
    QV_FIELD(DM_MEDIATYPE, dmMediaType),
    QV_FIELD(DM_DITHERTYPE, dmDitherType),
};
#undef QV_FIELD

// Starts from a zeroed struct, so the names, copied one character short of their arrays, stay
// terminated. The paper length and width are filled in tenths of a millimetre (2970 is 297 mm) but
// not flagged in dmFields; the paper is named by dmPaperSize and the form name.
DEVMODEW DefaultPublic() {
  DEVMODEW devmode{};
  std::u16string_view(u"QV Color MFP 5500").copy(devmode.dmDeviceName, CCHDEVICENAME - 1);
  devmode.dmSpecVersion = 0x0401;
  devmode.dmDriverVersion = 0x0600;
  devmode.dmSize = kPublicSize;
  devmode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY |
                     DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_TTOPTION | DM_COLLATE | DM_FORMNAME | DM_ICMMETHOD |
                     DM_ICMINTENT | DM_MEDIATYPE;
  devmode.dmOrientation = 1;
  devmode.dmPaperSize = 9;  // A4
  devmode.dmPaperLength = 2970;
  devmode.dmPaperWidth = 2100;
  devmode.dmScale = 100;
  devmode.dmCopies = 1;
  devmode.dmDefaultSource = 7;  // automatic
  devmode.dmPrintQuality = 600;
  devmode.dmColor = DMCOLOR_COLOR;
  devmode.dmDuplex = 1;
  devmode.dmYResolution = 600;
  devmode.dmTTOption = 3;
  devmode.dmCollate = 1;
  std::u16string_view(u"A4").copy(devmode.dmFormName, CCHFORMNAME - 1);
  devmode.dmICMMethod = 1;
  devmode.dmICMIntent = 2;
  devmode.dmMediaType = 1;
  return devmode;
}

// The vector must already hold the public part as far as the caller reads or writes it. The
// pointer dies with any resize or reassignment of the vector.
DEVMODEW* AsDevmode(std::vector<BYTE>& bytes) { return reinterpret_cast<DEVMODEW*>(bytes.data()); }

// The public numbers the core's options stand for.
enum : short {
  kPortrait = 1,
  kLandscape = 2,
  kLetter = 1,
  kTabloid = 3,
  kLegal = 5,
  kExecutive = 7,
  kA3 = 8,
  kA4 = 9,
  kA5 = 11,
  kB5 = 13,
  kEnvelope10 = 20,
  kEnvelopeDl = 27,
  kUpperBin = 1,           // DMBIN_UPPER
  kLowerBin = 2,           // DMBIN_LOWER
  kMiddleBin = 3,          // DMBIN_MIDDLE
  kManualBin = 4,          // DMBIN_MANUAL
  kLargeCapacityBin = 11,  // DMBIN_LARGECAPACITY
  kFirstUserBin = 257,     // DMBIN_USER + 1, a bin of the printer's own
  kAutomaticBin = 7,       // DMBIN_AUTO
  kFormSource = 15,        // DMBIN_FORMSOURCE, the source the form decides
  kSimplex = 1,
  kLongEdge = 2,
  kShortEdge = 3,
};

// The public value of each option of a core feature that a public field
// stands for: the forms' DMPAPER numbers and the sources' DMBIN numbers, as
// the device data keys its papers and sources.
struct PublicOption {
  LPCSTR option;
  short value;
};
// Ties a core feature's keyword to its dmFields bit, its DEVMODEW member and the option table. The
// member pointer lets one loop handle each feature, which works because these fields are all
// short.
struct CoreField {
  LPCSTR feature;
  DWORD bit;
  short DEVMODEW::*field;
  std::span<const PublicOption> options;
};
constexpr PublicOption kOrientationValues[] = {{"PORTRAIT", kPortrait}, {"LANDSCAPE_CC90", kLandscape}};
constexpr PublicOption kPaperValues[] = {{"Letter", kLetter},
                                         {"Legal", kLegal},
                                         {"Executive", kExecutive},
                                         {"Tabloid", kTabloid},
                                         {"A3", kA3},
                                         {"A4", kA4},
                                         {"A5", kA5},
                                         {"B5", kB5},
                                         {"Env10", kEnvelope10},
                                         {"EnvDL", kEnvelopeDl},
                                         {"CUSTOMSIZE", DMPAPER_USER}};
// Two numbers stand for Auto. Reading accepts both 7 and 15, while publishing takes the first row
// with the keyword and so writes 7; swapping the two rows would change the published number.
constexpr PublicOption kSourceValues[] = {{"Auto", kAutomaticBin},       {"Auto", kFormSource},
                                          {"Tray1", kUpperBin},          {"Tray2", kLowerBin},
                                          {"Tray3", kMiddleBin},         {"Bypass", kManualBin},
                                          {"Interposer", kFirstUserBin}, {"LargeCapacityTray", kLargeCapacityBin}};
constexpr PublicOption kDuplexValues[] = {{"NONE", kSimplex}, {"VERTICAL", kLongEdge}, {"HORIZONTAL", kShortEdge}};
constexpr PublicOption kColorValues[] = {{"Mono", DMCOLOR_MONOCHROME}, {"Color", DMCOLOR_COLOR}};
constexpr PublicOption kResolutionValues[] = {{"600dpi", 600}, {"1200dpi", 1200}};
constexpr CoreField kCoreFields[] = {
    {"Orientation", DM_ORIENTATION, &DEVMODEW::dmOrientation, kOrientationValues},
    {"PaperSize", DM_PAPERSIZE, &DEVMODEW::dmPaperSize, kPaperValues},
    {"InputBin", DM_DEFAULTSOURCE, &DEVMODEW::dmDefaultSource, kSourceValues},
    {"Duplex", DM_DUPLEX, &DEVMODEW::dmDuplex, kDuplexValues},
    {"ColorMode", DM_COLOR, &DEVMODEW::dmColor, kColorValues},
    {"Resolution", DM_PRINTQUALITY, &DEVMODEW::dmPrintQuality, kResolutionValues},
};

// Returns null for a number without a row, which callers treat as a request the core cannot
// express rather than as an error.
const PublicOption* OptionOfValue(const CoreField& core, short value) {
  const auto found = std::find_if(core.options.begin(), core.options.end(),
                                  [&](const PublicOption& row) { return row.value == value; });
  return found == core.options.end() ? nullptr : &*found;
}

// Visits the core's features that have an option byte, with their options.
// `slots` is 0 when the DEVMODE has no room for them.
template <class Bytes, class Visit>
void ForEachCoreOption(IPrintCoreHelperUni& helper, size_t slots, Bytes& devmode, Visit visit) {
  LPCSTR* features = nullptr;
  DWORD count = 0;
  if (slots == 0 || FAILED(helper.EnumFeatures(&features, &count))) return;
  // The type follows the constness of the vector: KeepCoreOptions gets bytes it can write,
  // TakeCoreOptions read-only ones.
  auto* kept = devmode.data() + kPublicSize + kCoreOptionsOffset;
  // Features past the last slot are not visited, so a long feature list cannot run into the
  // plug-in's part that follows.
  for (DWORD i = 0; i < std::min<size_t>(count, slots); ++i) {
    LPCSTR* options = nullptr;
    DWORD optionCount = 0;
    if (SUCCEEDED(helper.EnumOptions(features[i], &options, &optionCount)))
      visit(features[i], options, optionCount, kept[i]);
  }
}

// Writes the public number of the core's option into its field and flags
// it. A field that already stands for the option keeps the application's
// number; with `keepUnknown` one the core has no option for stays too.
void PublishOption(const CoreField& core, LPCSTR current, DEVMODEW& devmode, bool keepUnknown) {
  // The first row with the keyword wins, which matters for Auto with its two numbers. An option
  // without a public number leaves the DEVMODE untouched.
  const auto found = std::find_if(core.options.begin(), core.options.end(),
                                  [&](const PublicOption& row) { return std::strcmp(row.option, current) == 0; });
  if (found == core.options.end()) return;
  const short value = devmode.*core.field;
  const PublicOption* kept = OptionOfValue(core, value);
  // Zero counts as unset and is filled in. With keepUnknown, a print quality of 2400 has no row
  // and returns here, before the vertical resolution below is overwritten too.
  if (!kept && value != 0 && keepUnknown) return;
  // Compares keywords, not numbers: a source of 15 already means Auto, so it is not rewritten to 7
  // and its flag is left as it was.
  if (!kept || std::strcmp(kept->option, current) != 0) {
    devmode.dmFields |= core.bit;
    devmode.*core.field = found->value;
  }
  // The core's resolutions are square, also where an application gave the
  // print quality alone.
  if (core.bit == DM_PRINTQUALITY) {
    devmode.dmYResolution = found->value;
    devmode.dmFields |= DM_YRESOLUTION;
  }
}

const CoreField* FieldOf(LPCSTR feature) {
  const auto found = std::find_if(std::begin(kCoreFields), std::end(kCoreFields),
                                  [&](const CoreField& core) { return std::strcmp(core.feature, feature) == 0; });
  return found == std::end(kCoreFields) ? nullptr : &*found;
}

// How many option bytes a DEVMODE of `size` bytes holds in the Unidrv
// core's part; 0 when it holds no such part.
size_t UnidrvOptionSlots(const BYTE* devmode, size_t size) {
  constexpr WORD kPart = CoreDevmode::kUnidrvPartSize;
  // The size is checked before anything is read, since the magic and the length word lie inside
  // the core part.
  if (!devmode || size < kPublicSize + kPart) return 0;
  // Copied to a local because the bytes come as a plain byte pointer with no promise of alignment.
  DEVMODEW pub;
  std::memcpy(&pub, devmode, sizeof pub);
  const BYTE* core = devmode + kPublicSize;
  // The public size must match exactly, because the core part is looked for at kPublicSize. The
  // magic and the length word together tell this Unidrv part from another core's or another
  // driver's extra bytes.
  if (pub.dmSize != kPublicSize || pub.dmDriverExtra < kPart ||
      std::memcmp(core, kCorePartMagic, sizeof kCorePartMagic) != 0 ||
      Qvpf::LoadWord(core + kUnidrvLengthOffset) != kPart)
    return 0;
  return kPart - kCoreOptionsOffset;
}

}  // namespace

// Kind 1 selects the PostScript part size and length offset; any other kind gets the Unidrv ones.
// The layout is fixed here for the object's life, and the framework is told the same choice so
// that both sides agree on the core.
CoreDevmode::CoreDevmode(HANDLE printer, DWORD coreKind, PluginDevmodeEntry plugin)
    : printer_(printer),
      core_kind_(coreKind),
      core_part_size_(coreKind == 1 ? kPostScriptPartSize : kUnidrvPartSize),
      length_offset_(coreKind == 1 ? kPostScriptLengthOffset : kUnidrvLengthOffset),
      plugin_(std::move(plugin)) {
  Qvpf::SetPostScriptCore(coreKind == 1);
}

// Fills in the members common to each request; the caller sets the DEVMODE pointers and buffer
// size its mode needs. With no plug-in entry the call fails with E_FAIL, and so do the methods
// that depend on it.
HRESULT CoreDevmode::Call(DWORD mode, OEMDMPARAM& param) {
  param.cbSize = sizeof param;
  param.hPrinter = printer_;
  return plugin_ ? plugin_(mode, &param) : E_FAIL;
}

// The plug-in answers a size request through cbBufSize. The size is meaningful only if the
// returned result is a success.
HRESULT CoreDevmode::QueryPluginSize(DWORD& size) {
  OEMDMPARAM param{};
  const HRESULT result = Call(OEMDM_SIZE, param);
  size = param.cbBufSize;
  return result;
}

// The vector starts zeroed, so each option byte reads as "none kept" and the plug-in's part is
// blank until it writes its default. The caller must make sure that the core part plus size fits
// the WORD of dmDriverExtra; MakeDefault checks this.
std::vector<BYTE> CoreDevmode::DefaultLayout(DWORD size) const {
  std::vector<BYTE> devmode(kPublicSize + core_part_size_ + size);
  DEVMODEW pub = DefaultPublic();
  pub.dmDriverExtra = static_cast<WORD>(core_part_size_ + size);
  std::memcpy(devmode.data(), &pub, sizeof pub);
  BYTE* core = devmode.data() + kPublicSize;
  std::memcpy(core, kCorePartMagic, sizeof kCorePartMagic);
  std::memcpy(core + length_offset_, &core_part_size_, sizeof core_part_size_);
  return devmode;
}

BYTE* CoreDevmode::PluginPart(std::vector<BYTE>& devmode) const {
  return devmode.data() + kPublicSize + core_part_size_;
}

// Only core kind 0 keeps option bytes. For the PostScript core this gives 0, which turns
// KeepCoreOptions and TakeCoreOptions into no-ops and leaves the public fields as the only carrier
// of its options.
size_t CoreDevmode::CoreOptionSlots(const std::vector<BYTE>& devmode) const {
  return core_kind_ == 0 ? UnidrvOptionSlots(devmode.data(), devmode.size()) : 0;
}

bool CoreDevmode::ReadKeptOption(const DEVMODEW* devmode, DWORD size, size_t feature_index, LPCSTR feature,
                                 std::span<const LPCSTR> options, size_t& option) {
  const auto* bytes = reinterpret_cast<const BYTE*>(devmode);
  const size_t slots = UnidrvOptionSlots(bytes, size);
  if (slots == 0) return false;
  // Gives options.size() for a keyword that is not in the list, so a result below that size means
  // it was found.
  const auto index = [&](LPCSTR keyword) {
    return static_cast<size_t>(
        std::find_if(options.begin(), options.end(), [&](LPCSTR known) { return std::strcmp(known, keyword) == 0; }) -
        options.begin());
  };
  // The public field an application set wins, as when a job starts.
  if (const CoreField* core = FieldOf(feature); core && (devmode->dmFields & core->bit))
    if (const PublicOption* found = OptionOfValue(*core, devmode->*core->field);
        found && index(found->option) < options.size()) {
      option = index(found->option);
      return true;
    }
  if (feature_index >= slots) return false;
  // The byte is one-based: 3 gives option 2. Zero, or a byte past the end of the list, means there
  // is nothing usable, and the output is left as it was.
  const BYTE kept = bytes[kPublicSize + kCoreOptionsOffset + feature_index];
  if (kept == 0 || kept > options.size()) return false;
  option = kept - 1u;
  return true;
}

bool CoreDevmode::WriteKeptOption(DEVMODEW* devmode, DWORD size, size_t feature_index, LPCSTR feature,
                                  std::span<const LPCSTR> options, size_t option) {
  auto* bytes = reinterpret_cast<BYTE*>(devmode);
  const size_t slots = UnidrvOptionSlots(bytes, size);
  if (slots == 0 || option >= options.size()) return false;
  // The byte stores index plus one, so 254 is the last index that fits; 255 would wrap to 0 and
  // read back as no option.
  if (feature_index < slots && option < 0xFF)
    bytes[kPublicSize + kCoreOptionsOffset + feature_index] = static_cast<BYTE>(option + 1);
  // A public field the application set stays its request, and wins.
  if (const CoreField* core = FieldOf(feature); core && !(devmode->dmFields & core->bit))
    PublishOption(*core, options[option], *devmode, false);
  return true;
}

void CoreDevmode::KeepCoreOptions(IPrintCoreHelperUni& helper, std::vector<BYTE>& devmode) const {
  ForEachCoreOption(helper, CoreOptionSlots(devmode), devmode,
                    [&](LPCSTR feature, LPCSTR* options, DWORD count, BYTE& kept) {
                      LPCSTR current = nullptr;
                      // Cleared first, so a feature whose current option cannot be read, or is not
                      // in the list, does not keep a stale choice.
                      kept = 0;
                      if (FAILED(helper.GetOption(nullptr, 0, feature, &current)) || !current) return;
                      // Stops at 255 options, the highest one-based index a byte can hold.
                      for (DWORD o = 0; o < count && o < 0xFF; ++o)
                        if (std::strcmp(options[o], current) == 0) kept = static_cast<BYTE>(o + 1);
                    });
}

void CoreDevmode::TakeCoreOptions(IPrintCoreHelperUni& helper, const std::vector<BYTE>& devmode) const {
  ForEachCoreOption(helper, CoreOptionSlots(devmode), devmode,
                    [&](LPCSTR feature, LPCSTR* options, DWORD count, const BYTE& index) {
                      // An index past the current option list, as from a DEVMODE kept under
                      // another feature list, is skipped, so the helper's own choice stands.
                      if (index == 0 || index > count) return;
                      const PRINT_FEATURE_OPTION pair{feature, options[index - 1]};
                      DWORD written = 0, result = 0;
                      helper.SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result);
                    });
}

void CoreDevmode::PublishCoreOptions(IPrintCoreHelperUni& helper, DEVMODEW& devmode) {
  for (const CoreField& core : kCoreFields) {
    LPCSTR current = nullptr;
    // A feature the helper cannot report leaves its public field as it is, and the loop goes on to
    // the next one.
    if (FAILED(helper.GetOption(nullptr, 0, core.feature, &current)) || !current) continue;
    // A value the core has no option for (a resolution the device takes
    // beyond the core's list) stays the application's request.
    PublishOption(core, current, devmode, true);
  }
}

void CoreDevmode::TakePublicFields(IPrintCoreHelperUni& helper, const DEVMODEW& devmode) {
  for (const CoreField& core : kCoreFields) {
    // Needs both the flag and a number with a row. A source of 15 is passed on as Auto, while an
    // unflagged or unknown number leaves the helper's option alone.
    const PublicOption* found = devmode.dmFields & core.bit ? OptionOfValue(core, devmode.*core.field) : nullptr;
    if (!found) continue;
    const PRINT_FEATURE_OPTION pair{core.feature, found->option};
    DWORD written = 0, result = 0;
    helper.SetOptions(nullptr, 0, TRUE, &pair, 1, &written, &result);
  }
}

// Rebuilds the flags on a copy from the differences alone, so the flags in after play no part. If
// only the paper went from 9 to 8, only PaperSize is set to A3, and the other options the helper
// holds are not set again from old public numbers.
void CoreDevmode::TakeChangedPublicFields(IPrintCoreHelperUni& helper, const DEVMODEW& before, const DEVMODEW& after) {
  DEVMODEW changed = after;
  changed.dmFields = 0;
  for (const CoreField& core : kCoreFields)
    if (after.*core.field != before.*core.field) changed.dmFields |= core.bit;
  TakePublicFields(helper, changed);
}

void CoreDevmode::TakeJobSettings(IPrintCoreHelperUni& helper, std::vector<BYTE>& job) const {
  if (job.size() < kPublicSize) return;
  // The order decides who wins. Kept bytes go in first and flagged public fields second, so the
  // application's request overrides the kept option. Only then is the helper's resulting state
  // written to the public fields and the option bytes, which makes both forms reflect what the
  // helper settled on.
  TakeCoreOptions(helper, job);
  TakePublicFields(helper, *AsDevmode(job));
  PublishCoreOptions(helper, *AsDevmode(job));
  KeepCoreOptions(helper, job);
}

HRESULT CoreDevmode::MakeDefault(std::vector<BYTE>& devmode) {
  DWORD size = 0;
  // The upper bound keeps the core part plus the plug-in's part within 65535, the most
  // dmDriverExtra can state. It is checked before the output is replaced, so a failure here leaves
  // the caller's vector unchanged.
  if (FAILED(QueryPluginSize(size)) || size == 0 || size > DWORD{0xFFFF} - core_part_size_) return E_FAIL;
  devmode = DefaultLayout(size);
  // Before the plug-in's default exists, the core's DEVMODE ends after its own part.
  std::vector<BYTE> coreOnly(devmode.begin(), devmode.begin() + kPublicSize + core_part_size_);
  // The copied header still counts the plug-in's bytes, which this shorter block does not have, so
  // its driver-extra size is cut to the core part.
  AsDevmode(coreOnly)->dmDriverExtra = core_part_size_;
  OEMDMPARAM param{};
  param.pPublicDMIn = AsDevmode(coreOnly);
  param.pPublicDMOut = AsDevmode(devmode);
  param.pOEMDMOut = PluginPart(devmode);
  param.cbBufSize = size;
  return Call(OEMDM_DEFAULT, param);
}

HRESULT CoreDevmode::Convert(const BYTE* input, size_t inputBytes, std::vector<BYTE>& devmode) {
  if (!input || inputBytes < kShortestPublic) return E_INVALIDARG;
  DEVMODEW head;
  // Only the leading fields are copied, as the input may end there; the rest of head is
  // uninitialised and must not be read.
  std::memcpy(&head, input, kShortestPublic);
  if (head.dmSize < kShortestPublic) return E_INVALIDARG;
  if (const HRESULT result = MakeDefault(devmode); FAILED(result)) return result;

  // The input as far as its bytes go: a public part of its stated size (a
  // truncated one zero-filled) and the part of its driver-extra area given.
  const size_t extraHeld =
      inputBytes > head.dmSize ? std::min<size_t>(inputBytes - head.dmSize, head.dmDriverExtra) : 0;
  // Sized by what the input states but limited to the extra bytes it really has. With a dmSize of
  // 220, a dmDriverExtra of 500 and 600 input bytes, 380 extra bytes are held; with only 100 input
  // bytes, none are, and the last 120 public bytes stay zero.
  std::vector<BYTE> in(head.dmSize + extraHeld);
  std::memcpy(in.data(), input, std::min(inputBytes, in.size()));
  // The plug-in reads this header, so it must state the bytes held rather than the number the
  // input claimed.
  AsDevmode(in)->dmDriverExtra = static_cast<WORD>(extraHeld);

  // The public fields it holds, in this core's layout.
  DEVMODEW* out = AsDevmode(devmode);
  const DEVMODEW kept = *out;
  // A shorter public part from an older layout leaves the later fields at their defaults, and a
  // longer one is cut at this layout's size. The copy also overwrites the header fields, so the
  // versions and sizes that describe this block are put back from kept.
  std::memcpy(devmode.data(), in.data(), std::min<size_t>(head.dmSize, kPublicSize));
  out->dmSpecVersion = kept.dmSpecVersion;
  out->dmDriverVersion = kept.dmDriverVersion;
  out->dmSize = kept.dmSize;
  out->dmDriverExtra = kept.dmDriverExtra;

  // The input's extra area starts after its own dmSize, which may differ from kPublicSize.
  const BYTE* inExtra = in.data() + head.dmSize;
  const WORD inCoreLength = extraHeld >= size_t{length_offset_} + 3u ? Qvpf::LoadWord(inExtra + length_offset_) : 0;
  // The core part is copied only if it has this core's length and magic; otherwise the default
  // core part stays. The stated length is still used below to step over a foreign core part to the
  // plug-in's bytes.
  if (inCoreLength == core_part_size_ && extraHeld >= inCoreLength &&
      std::memcmp(inExtra, kCorePartMagic, sizeof kCorePartMagic) == 0)
    std::memcpy(devmode.data() + kPublicSize, inExtra, core_part_size_);
  // Without room for a plug-in header the plug-in's default stays.
  if (size_t{inCoreLength} + 12 > extraHeld) return S_OK;

  // The plug-in converts from its part of the input into the output, which already holds its
  // default. The buffer size given is that of the output part, not of the input's.
  OEMDMPARAM param{};
  param.pPublicDMIn = AsDevmode(in);
  param.pOEMDMIn = in.data() + head.dmSize + inCoreLength;
  param.pPublicDMOut = out;
  param.pOEMDMOut = PluginPart(devmode);
  param.cbBufSize = static_cast<DWORD>(devmode.size() - kPublicSize - core_part_size_);
  return Call(OEMDM_CONVERT, param);
}

HRESULT CoreDevmode::Merge(const BYTE* input, size_t inputBytes, std::vector<BYTE>& job) {
  // The job must already have this core's full layout with at least 28 bytes of plug-in part,
  // since the writes below use fixed offsets and do not grow it.
  if (job.size() < kPublicSize + core_part_size_ + 28) return E_INVALIDARG;
  std::vector<BYTE> converted;
  if (const HRESULT result = Convert(input, inputBytes, converted); FAILED(result)) return result;
  // Convert has brought the input to this layout, so each field offset in the table is valid in
  // both blocks even if the input was short.
  const DEVMODEW* in = AsDevmode(converted);
  for (const PublicField& field : kPublicFields)
    if (in->dmFields & field.bit) std::memcpy(job.data() + field.offset, converted.data() + field.offset, field.size);
  // The flags are replaced, not combined: a field the input did not flag keeps the job's value but
  // loses its flag.
  AsDevmode(job)->dmFields = in->dmFields;
  // A copy count below one is no count: the job makes one copy.
  if (AsDevmode(job)->dmCopies < 1) AsDevmode(job)->dmCopies = 1;

  // Both plug-in parts now have the plug-in's current form, so it can merge its settings from the
  // converted block into the job's.
  OEMDMPARAM param{};
  param.pPublicDMIn = AsDevmode(converted);
  param.pOEMDMIn = PluginPart(converted);
  param.pPublicDMOut = AsDevmode(job);
  param.pOEMDMOut = PluginPart(job);
  param.cbBufSize = static_cast<DWORD>(job.size() - kPublicSize - core_part_size_);
  return Call(OEMDM_MERGE, param);
}

}  // namespace qvhost
