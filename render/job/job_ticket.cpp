// The XML job ticket ahead of the PJL job header of a job with special pages
// (covers, inserted sheets, page ranges on other paper).
#include "render/job/job_ticket.h"

#include <cctype>
#include <map>
#include <utility>
#include <vector>

#include "framework/jobcontrol/special_pages_blob.h"
#include "framework/model/device_model_mgr.h"
#include "render/context/resource_module.h"

namespace Qvpf {

namespace {

// Turns the stored list of special pages into XML text. CJOTAMaker::Make fetches the summary bytes
// and hands them to BuildSpecialPagesTicket, which unpacks the entries, loads lookup tables from
// the device description and lets TicketWriter walk the entries in their stored order. The tables
// must be filled before the writer runs, because it decides from them which covers and media
// elements it can express. The writer appends to a scratch string that reaches the caller only
// after the whole document succeeded, so a failure halfway leaves no partial ticket.
constexpr char kTicketDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char kTicketRoot[] = "jota";
// This is used for the opening tag and kTicketRoot for the closing one, so both must name the same
// element.
constexpr char kTicketRootAttributes[] = "jota version=\"1.0\" cpss-version=\"2.06\" xml:lang=\"en-US\"";
constexpr size_t kSummaryHeaderSize = 4;
constexpr UINT kCoverLeftOutCaption = 4170;
constexpr UINT kCoverLeftOutText = 4171;
// Counted in characters, as LoadStringW expects, not in bytes.
constexpr int kMessageRoom = 256;

// Both texts are stored already escaped, so the writer can copy them out directly.
struct TicketAttribute {
  std::string syntax;
  std::string value;
};
using AttributeMap = std::map<WORD, TicketAttribute>;
using OptionMap = std::map<WORD, std::string>;

// The maps are keyed by the numeric codes that the entries carry. The attribute maps lead to
// ticket texts; the option maps lead to option keywords, which the writer compares or looks up
// further.
struct SpecialPagesTicket {
  std::vector<SpecialPageEntry> entries;  // without the end entry
  AttributeMap mediaType, mediaColor, sides, coverType;
  OptionMap paperSize, inserterTray, insertPosition;
  bool booklet = false;
};

// Description texts go into the ticket with the characters that would end
// or open markup written as references.
std::string TicketEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each character is looked at once, so the ampersand of a reference just written is not
    // escaped a second time.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// The line break comes before the tabs, so each element starts its own line and the ticket does
// not end with a break. Level 2 gives CR LF and two tabs.
std::string Indent(int level) { return "\r\n" + std::string(static_cast<size_t>(level), '\t'); }

void OpenElement(std::string& text, const std::string& name, int level) { text += Indent(level) + "<" + name + ">"; }
// The syntax travels as part of the name here; the matching CloseElement must be given the bare
// name.
void OpenElementWithSyntax(std::string& text, const std::string& name, const std::string& syntax, int level) {
  OpenElement(text, name + " syntax=\"" + syntax + "\"", level);
}
// A negative level puts the closing tag right behind the value on the same line, as
// WriteValueElement needs; otherwise the break and tabs would become part of the value.
void CloseElement(std::string& text, const std::string& name, int level) {
  text += (level < 0 ? std::string() : Indent(level)) + "</" + name + ">";
}
void WriteValueElement(std::string& text, const std::string& name, const std::string& syntax, const std::string& value,
                       int level) {
  OpenElementWithSyntax(text, name, syntax, level);
  // The value is written as it is, so callers pass text that is already escaped or made of digits.
  text += value;
  CloseElement(text, name, -1);
}
void WriteIntegerElement(std::string& text, const std::string& name, unsigned value, int level) {
  WriteValueElement(text, name, "integer", std::to_string(value), level);
}

// The first value of an option's attribute, its parts joined again when the
// description's list splits it; false when the option has none.
bool ReadOptionText(IDeviceModelMgr& manager, const std::string& feature, const std::string& option,
                    const char* attribute, std::string& value) {
  std::vector<std::string> values;
  if (FAILED(manager.GetOptionAttributeList(feature, option, attribute, values)) || values.empty()) return false;
  value = values.front();
  // A value such as "(85,110)" may arrive as "(85" and "110)"; putting the comma back restores it
  // for ReadPaperSizeDimensions.
  for (size_t i = 1; i < values.size(); ++i) value += "," + values[i];
  // The quotes are removed only as a pair and only after joining, since the closing one may sit in
  // the last part.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return true;
}

// The option's number: the leading decimal digits of its "*Value:".
bool ReadOptionKey(IDeviceModelMgr& manager, const std::string& feature, const std::string& option, WORD& key) {
  std::string text;
  // Without a digit in front the option has no usable number, and the callers leave it out of
  // their maps.
  if (!ReadOptionText(manager, feature, option, "*Value:", text) || text.empty() ||
      !std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  unsigned long value = 0;
  // Reading stops at the first other character, so "12abc" gives 12. The mask at each step holds
  // the number to 16 bits and prevents overflow: 65537 becomes 1.
  for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = (value * 10 + static_cast<unsigned long>(text[i] - '0')) & 0xFFFF;
  key = static_cast<WORD>(value);
  return true;
}

std::vector<std::string> OptionsOf(IDeviceModelMgr& manager, const std::string& feature) {
  std::vector<std::string> options;
  // A failed call may have left some options behind; clearing them makes a failure look like a
  // feature without options.
  if (FAILED(manager.GetOptionKeywords(feature, options, 0))) options.clear();
  return options;
}

// The options are listed from one feature and their numbers read from the option of the same
// keyword in another, because the entries store the second feature's numbers while the ticket
// texts belong to the first.
size_t MapFeatureToAttribute(IDeviceModelMgr& manager, AttributeMap& map, const std::string& listed,
                             const std::string& keyFeature) {
  map.clear();
  for (const std::string& option : OptionsOf(manager, listed)) {
    WORD key = 0;
    TicketAttribute entry;
    // An option lacking its number, syntax or value is skipped whole. When two options share a
    // number, the later one replaces the earlier.
    if (ReadOptionKey(manager, keyFeature, option, key) &&
        ReadOptionText(manager, listed, option, "*JOTASyntax:", entry.syntax) &&
        ReadOptionText(manager, listed, option, "*JOTAValue:", entry.value))
      map[key] = {TicketEscaped(entry.syntax), TicketEscaped(entry.value)};
  }
  return map.size();
}

size_t MapValueToOption(IDeviceModelMgr& manager, OptionMap& map, const std::string& feature) {
  map.clear();
  // The keyword is kept unescaped, since it is compared with fixed words or used to ask the
  // manager again, not printed.
  for (const std::string& option : OptionsOf(manager, feature))
    if (WORD key = 0; ReadOptionKey(manager, feature, option, key)) map[key] = option;
  return map.size();
}

// The counts the mappers return are ignored: an empty map is no failure here. It makes the writer
// drop the elements concerned, or, for coverType, the covers themselves.
void MapPaperAndCoverSettings(IDeviceModelMgr& manager, SpecialPagesTicket& ticket) {
  MapFeatureToAttribute(manager, ticket.mediaType, "PaperType", "SPPaperType");
  MapFeatureToAttribute(manager, ticket.mediaColor, "PaperColor", "SPPaperColor");
  MapFeatureToAttribute(manager, ticket.sides, "Duplex", "Duplex");
  MapFeatureToAttribute(manager, ticket.coverType, "CoverPrintingOptions", "CoverPrintingOptions");
  MapValueToOption(manager, ticket.paperSize, "SPPaperSize");
  MapValueToOption(manager, ticket.inserterTray, "SPTray8Inserter");
  MapValueToOption(manager, ticket.insertPosition, "InsertOptions");
}

// Answers a pointer into the map, or null for an unknown code; it holds as long as the map is not
// changed.
template <typename Map>
const typename Map::mapped_type* FindCode(const Map& map, WORD code) {
  const auto found = map.find(code);
  return found == map.end() ? nullptr : &found->second;
}

std::string CurrentOption(IDeviceModelMgr& manager, const char* feature) {
  std::string option;
  // A failed read gives an empty string, which matches none of the words the callers compare with,
  // so the feature counts as off.
  return SUCCEEDED(manager.GetCurrentOptionA(feature, option)) ? option : std::string();
}

// "(x,y)" of the size option's "*JOTAValue:", with its "*JOTASyntax:".
bool ReadPaperSizeDimensions(IDeviceModelMgr& manager, const std::string& option, std::string& syntax, std::string& x,
                             std::string& y) {
  std::string value;
  if (!ReadOptionText(manager, "SPPaperSize", option, "*JOTASyntax:", syntax) ||
      !ReadOptionText(manager, "SPPaperSize", option, "*JOTAValue:", value))
    return false;
  // The comma is searched behind the opening parenthesis and the closing one behind the comma, so
  // a missing comma also leaves close unset and is caught by the test below.
  const size_t open = value.find('('), comma = value.find(',', open == std::string::npos ? 0 : open);
  const size_t close = comma == std::string::npos ? std::string::npos : value.find(')', comma);
  if (open == std::string::npos || close == std::string::npos) return false;
  syntax = TicketEscaped(syntax);
  // For "(85,110)" the positions are 0, 3 and 7, which gives "85" for x and "110" for y.
  x = TicketEscaped(value.substr(open + 1, comma - open - 1));
  y = TicketEscaped(value.substr(comma + 1, close - comma - 1));
  return true;
}

// Keeps references only: the manager, the ticket and the text must outlive the writer. On a false
// result the text holds an unfinished document that the caller has to discard.
class TicketWriter {
 public:
  TicketWriter(IDeviceModelMgr& manager, const SpecialPagesTicket& ticket, std::string& text)
      : manager_(manager), ticket_(ticket), text_(text) {}

  // The covers left out for a printing choice without a ticket value.
  size_t LeftOutCovers() const { return leftOutCovers_; }

  bool WriteDocument() {
    text_ += kTicketDeclaration;
    OpenElement(text_, kTicketRootAttributes, 0);
    OpenElement(text_, "job-template-attributes", 1);
    if (!WriteSpecialPages()) return false;
    CloseElement(text_, "job-template-attributes", 1);
    CloseElement(text_, kTicketRoot, 0);
    return true;
  }

 private:
  static constexpr int kGroupLevel = 2;

  // A single group is an element for one entry, as the covers are; the others hold a run of
  // entries of one type, each in a value element of its own.
  struct Group {
    const char* name;
    const char* syntax;
    bool single;
  };
  static const Group* GroupOf(BYTE type) {
    static const Group kGroups[] = {{"cover-front", "collection", true},
                                    {"cover-back", "collection", true},
                                    {"insert-sheet", "1setOf", false},
                                    {"page-overrides", "1setOf", false}};
    // The table is indexed by the type less one, so its rows must stay in the order of the type
    // codes. The end mark and unknown types give null.
    return type >= kSpecialPageFrontCover && type <= kSpecialPageException ? &kGroups[type - 1] : nullptr;
  }

  bool WriteSpecialPages() {
    const std::vector<SpecialPageEntry>& entries = ticket_.entries;
    if (entries.empty() || !GroupOf(entries.front().type)) return false;
    const Group* open = nullptr;
    BYTE previous = kSpecialPageEnd;
    size_t processed = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      const SpecialPageEntry& entry = entries[i];
      const Group* group = GroupOf(entry.type);
      if (!group) return false;
      // A skipped cover leaves open and previous untouched, so an open group of the same type can
      // go on behind it.
      if (group->single && !FindCode(ticket_.coverType, entry.coverPrinting)) {
        // A cover the printer has no word for is left out alone: the other
        // special pages the user set still reach the printer.
        ++leftOutCovers_;
      } else {
        // A new element starts for the first entry, after a cover and when the type changes. A
        // front cover, two inserts and a page exception give one cover-front, one insert-sheet
        // with two values and one page-overrides.
        if (!open || open->single || entry.type != previous) {
          if (open) CloseElement(text_, open->name, kGroupLevel);
          open = group;
          OpenElementWithSyntax(text_, open->name, open->syntax, kGroupLevel);
        }
        if (!WriteEntry(entry, kGroupLevel + 1)) return false;
        previous = entry.type;
      }
      ++processed;
      // A booklet has no back cover of its own.
      if (ticket_.booklet && i + 1 < entries.size() && entries[i + 1].type == kSpecialPageBackCover) {
        ++processed;
        ++i;
      }
    }
    // No group was opened when each entry was a cover left out; an empty attribute block is not
    // worth a ticket.
    if (!open) return false;
    CloseElement(text_, open->name, kGroupLevel);
    return processed == entries.size();
  }

  bool WriteEntry(const SpecialPageEntry& entry, int level) {
    switch (entry.type) {
      case kSpecialPageFrontCover:
      case kSpecialPageBackCover: {
        // The pointer needs no test, because WriteSpecialPages has already found this code in the
        // same map.
        const TicketAttribute* cover = FindCode(ticket_.coverType, entry.coverPrinting);
        WriteValueElement(text_, "cover-type", cover->syntax, cover->value, level);
        return WriteMediaCollection(entry, level);
      }
      case kSpecialPageInsert: {
        OpenElementWithSyntax(text_, "value", "collection", level);
        const std::string* position = FindCode(ticket_.insertPosition, entry.insertPosition);
        // "Before" is expressed as inserting after page 0, which puts the sheet ahead of the first
        // page. An unknown position code falls back to the stored page.
        WriteIntegerElement(text_, "insert-after-page-number", position && *position == "Before" ? 0 : entry.afterPage,
                            level + 1);
        WriteIntegerElement(text_, "insert-count", entry.insertCount, level + 1);
        if (!WriteMediaCollection(entry, level + 1)) return false;
        CloseElement(text_, "value", level);
        return true;
      }
      // Only page exceptions arrive here, since GroupOf has turned away types outside the four
      // groups.
      default: {
        OpenElementWithSyntax(text_, "value", "collection", level);
        WriteRange("input-documents", 1, 1, level + 1);
        WriteRange("pages", entry.firstPage, entry.lastPage, level + 1);
        // An unknown code drops the element and leaves the rest of the exception standing.
        if (const TicketAttribute* sides = FindCode(ticket_.sides, entry.sides))
          WriteValueElement(text_, "sides", sides->syntax, sides->value, level + 1);
        if (!WriteMediaCollection(entry, level + 1)) return false;
        CloseElement(text_, "value", level);
        return true;
      }
    }
  }

  // A range takes three nested levels, with the bounds two below the name. A single page 5 is
  // written with 5 as both bounds.
  void WriteRange(const char* name, unsigned lower, unsigned upper, int level) {
    OpenElementWithSyntax(text_, name, "1setOf", level);
    OpenElementWithSyntax(text_, "value", "rangeOfInteger", level + 1);
    WriteIntegerElement(text_, "lower-bound", lower, level + 2);
    WriteIntegerElement(text_, "upper-bound", upper, level + 2);
    CloseElement(text_, "value", level + 1);
    CloseElement(text_, name, level);
  }

  bool WriteMediaCollection(const SpecialPageEntry& entry, int level) {
    OpenElementWithSyntax(text_, "media-col", "collection", level);
    // Tray codes from 256 up are not looked up at all, so such an entry is described by its paper.
    const std::string* inserter = entry.tray < 256 ? FindCode(ticket_.inserterTray, entry.tray) : nullptr;
    // A sheet from the inserter is described by its source alone; paper type, colour and size are
    // left out.
    if (inserter && *inserter == "On") {
      WriteValueElement(text_, "media-type", "name", "interposer", level + 1);
    } else {
      if (const TicketAttribute* type = FindCode(ticket_.mediaType, entry.paperType))
        WriteValueElement(text_, "media-type", type->syntax, type->value, level + 1);
      if (const TicketAttribute* color = FindCode(ticket_.mediaColor, entry.paperColor))
        WriteValueElement(text_, "media-color", color->syntax, color->value, level + 1);
      WriteMediaSize(entry, level + 1);
    }
    CloseElement(text_, "media-col", level);
    return true;
  }

  void WriteMediaSize(const SpecialPageEntry& entry, int level) {
    const std::string* option = FindCode(ticket_.paperSize, entry.paperSize);
    // Without a known size the element is omitted and the other media properties remain.
    if (!option) return;
    std::string syntax = "integer", x, y;
    // A custom size takes its numbers from the entry instead of the description, ten times the
    // stored value: 2100 is written as 21000, with the integer syntax set above.
    if (*option == "SpecifySize") {
      x = std::to_string(unsigned{entry.customWidth} * 10);
      y = std::to_string(unsigned{entry.customLength} * 10);
    } else if (!ReadPaperSizeDimensions(manager_, *option, syntax, x, y)) {
      // Leaving before the element is opened means media-size never appears with one dimension
      // missing.
      return;
    }
    OpenElementWithSyntax(text_, "media-size", "collection", level);
    WriteValueElement(text_, "x-dimension", syntax, x, level + 1);
    WriteValueElement(text_, "y-dimension", syntax, y, level + 1);
    CloseElement(text_, "media-size", level);
  }

  // Still needed while writing, because paper dimensions are read on demand; the other texts come
  // from the maps.
  IDeviceModelMgr& manager_;
  const SpecialPagesTicket& ticket_;
  std::string& text_;
  size_t leftOutCovers_ = 0;
};

// The entries of a summary of more than 4 bytes; a shorter one loads an
// empty list, which only an empty summary may.
bool LoadSpecialPagesEntries(SpecialPagesTicket& ticket, const BYTE* summary, DWORD length) {
  ticket.entries.clear();
  // Both cases leave the list empty, and a summary of 1 to 4 bytes is refused as malformed.
  if (length <= kSummaryHeaderSize) return length == 0;
  CSpecialPagesBlob blob;
  if (blob.Parse(summary, length) == 0) return false;
  // The last element is the end mark and is dropped, so the writer sees only real pages. The
  // entries are copied because the blob ends with this function.
  ticket.entries.assign(blob.Entries().begin(), blob.Entries().end() - 1);
  return true;
}

// The job goes on whatever the user answers: the message only tells what
// the printer will not get.
void TellCoversLeftOut() {
  WCHAR text[kMessageRoom] = {}, caption[kMessageRoom] = {};
  HMODULE module = GetResourceModule();
  // Without the text there is nothing to tell and no box appears; a missing caption only leaves
  // the title empty.
  if (!LoadStringW(module, kCoverLeftOutText, text, kMessageRoom)) return;
  LoadStringW(module, kCoverLeftOutCaption, caption, kMessageRoom);
  // This blocks until the user answers, and the PJL header is sent only afterwards.
  MessageBoxW(GetActiveWindow(), text, caption, MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace

bool BuildSpecialPagesTicket(IDeviceModelMgr& manager, std::string& text, DWORD length, const BYTE* summary,
                             size_t* leftOutCovers) {
  // Both results are reset before anything can fail, so each early return leaves an empty text and
  // a count of 0.
  text.clear();
  if (leftOutCovers) *leftOutCovers = 0;
  SpecialPagesTicket ticket;
  const std::string finishing = CurrentOption(manager, "BookletFinishing");
  // Either the layout or a folding finish makes the job a booklet, which is what lets the writer
  // pass over the back cover.
  ticket.booklet =
      CurrentOption(manager, "BookletLayout") == "On" || finishing == "FoldAndStaple" || finishing == "Fold";
  if (!LoadSpecialPagesEntries(ticket, summary, length) || ticket.entries.empty()) return false;
  MapPaperAndCoverSettings(manager, ticket);
  std::string scratch;
  TicketWriter writer(manager, ticket, scratch);
  const bool written = writer.WriteDocument();
  // The count is handed over before the failure test, so the user hears of a left-out cover even
  // when it was the only special page and no ticket results.
  if (leftOutCovers) *leftOutCovers = writer.LeftOutCovers();
  if (!written) return false;
  text = std::move(scratch);
  return true;
}

bool CJOTAMaker::IsSpecialPagesTicketOn() { return CurrentOption(m_manager, "pfsst_JOTA_SpecialPages") == "ON"; }

bool CJOTAMaker::Make(std::string& text) {
  DWORD size = 0;
  // Called without a buffer to learn the size; it stays 0 when nothing is stored, and there is
  // then nothing to append.
  m_manager.GetFeatureProperty("SpecialPagesSummary", nullptr, &size);
  if (size == 0) return true;
  std::vector<BYTE> summary(size);
  if (FAILED(m_manager.GetFeatureProperty("SpecialPagesSummary", summary.data(), &size))) return true;
  std::string ticket;
  size_t leftOut = 0;
  // The size the second call left behind is the length that is parsed.
  if (BuildSpecialPagesTicket(m_manager, ticket, size, summary.data(), &leftOut)) text += ticket;
  if (leftOut > 0) TellCoversLeftOut();
  return true;
}

}  // namespace Qvpf
