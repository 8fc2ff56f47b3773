// qvhost devices.
#include "host/devices/devices_command.h"

#include <netdb.h>
#include <string.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "host/devices/devlink_log.h"

namespace qvhost {
namespace {

// A cell as the device gave it: a text, a number, or nothing.
struct Cell {
  // A default Cell is kNotGiven, which prints as a placeholder in the text output and as null in
  // JSON. The other two kinds differ in JSON alone, where a text is quoted and a number is bare.
  enum class Kind { kNotGiven, kText, kNumber };
  Kind kind = Kind::kNotGiven;
  std::string text;
};
using Row = std::vector<Cell>;

// An empty text is one the device did not give.
Cell text_cell(std::string text) {
  if (text.empty()) return {};
  return {Cell::Kind::kText, std::move(text)};
}

Cell number_cell(long value) {
  // NQE_NOT_GIVEN is devlink's mark for a missing number and must not reach the output as a value.
  if (value == NQE_NOT_GIVEN) return {};
  return {Cell::Kind::kNumber, std::to_string(value)};
}

// Each row must have one cell per header, in header order: the JSON output indexes rows by header,
// and the text output indexes the header widths by cell.
struct Table {
  Table(std::string title_text, std::vector<std::string> header_texts)
      : title(std::move(title_text)), headers(std::move(header_texts)) {}

  std::string title;
  std::vector<std::string> headers;
  std::vector<Row> rows;
  // False when nothing of the table was read; error says why, also when
  // the read stopped part way.
  bool read = true;
  std::string error;
};

// A device with an error has no tables, because the error is set when its address does not resolve
// or the binding fails, before a table is read.
struct Device {
  std::string address;  // as given
  std::string error;    // empty when the device answered
  std::vector<Table> tables;
};

// What parse fills in. The version stays 0 until a user is named, and an empty community leaves
// devlink's own setting alone.
struct Settings {
  std::string community;
  int version = 0;
  NQEUsmInfo usm{};
  int timeout_ms = 2000;
  int retries = 1;
  bool json = false;
  std::vector<std::string> addresses;
};

struct Protocol {
  std::string_view name;
  int number;
};
// The numbers start at 1 because a protocol number of 0 in the USM settings means that none was
// chosen; parse derives the security level from that.
constexpr Protocol kAuthProtocols[] = {{"MD5", 1}, {"SHA", 2}};
constexpr Protocol kPrivProtocols[] = {{"DES", 1}, {"AES", 2}};

// The match is exact, capitals included, and number is left untouched when the name is unknown.
bool protocol_number(std::string_view name, const Protocol* first, const Protocol* last, int* number) {
  for (const Protocol* entry = first; entry != last; ++entry) {
    if (entry->name != name) continue;
    *number = entry->number;
    return true;
  }
  return false;
}

constexpr size_t kMinPassPhrase = 8;

// The copy is cut to size - 1 characters and is terminated in any case.
void copy_field(char* field, size_t size, const std::string& text) { snprintf(field, size, "%s", text.c_str()); }

// The settings of the command line; false with the reason in error.
bool parse(const std::vector<std::string>& arguments, Settings* settings, std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--json") {
      settings->json = true;
      continue;
    }
    // A word that does not begin with two dashes is an address, so one with a single dash is taken
    // as an address too.
    if (word.rfind("--", 0) != 0) {
      settings->addresses.push_back(word);
      continue;
    }
    // The comma expression sets the error and yields false in one statement. The next word is
    // taken as the value whatever it looks like, so "--user --json" names a user "--json".
    if (i + 1 >= arguments.size()) return *error = word + " needs a value", false;
    const std::string& value = arguments[++i];
    if (word == "--community") {
      settings->community = value;
    } else if (word == "--user") {
      settings->version = 2;
      copy_field(settings->usm.user_name, sizeof settings->usm.user_name, value);
    } else if (word == "--auth") {
      if (!protocol_number(value, std::begin(kAuthProtocols), std::end(kAuthProtocols), &settings->usm.auth_protocol))
        return *error = "unknown authentication protocol " + value, false;
    } else if (word == "--priv") {
      if (!protocol_number(value, std::begin(kPrivProtocols), std::end(kPrivProtocols), &settings->usm.priv_protocol))
        return *error = "unknown privacy protocol " + value, false;
    } else if (word == "--timeout" || word == "--retries") {
      (word == "--timeout" ? settings->timeout_ms : settings->retries) = std::atoi(value.c_str());
    } else {
      return *error = "unknown option " + word, false;
    }
  }
  NQEUsmInfo& usm = settings->usm;
  // Privacy ranks above authentication: "--priv AES" alone gives level 2, and the checks below
  // then ask for both pass phrases.
  usm.security_level = usm.priv_protocol ? 2 : usm.auth_protocol ? 1 : 0;
  struct PassPhrase {
    const char* variable;
    char* field;
    const char* name;
    bool needed;
  };
  // Pass phrases come from the environment and have no command-line option. Level 1 needs the
  // first of them, level 2 both.
  const PassPhrase phrases[] = {
      {"QVHOST_AUTH_PASS_PHRASE", usm.auth_pass_phrase, "authentication", usm.security_level >= 1},
      {"QVHOST_PRIV_PASS_PHRASE", usm.priv_pass_phrase, "privacy", usm.security_level >= 2},
  };
  for (const PassPhrase& phrase : phrases) {
    if (const char* text = getenv(phrase.variable)) copy_field(phrase.field, sizeof usm.auth_pass_phrase, text);
    // SNMPv3 makes its keys only from pass phrases of 8 characters or more.
    const size_t length = strlen(phrase.field);
    // The length is that of the field after copying, and an unset variable counts as 0 characters.
    // The message names the variable and the length but never the phrase.
    if (phrase.needed && length < kMinPassPhrase) {
      return *error = std::string("the SNMPv3 ") + phrase.name + " pass phrase (" + phrase.variable +
                      ") needs at least 8 characters, it has " + std::to_string(length),
             false;
    }
  }
  return true;
}

// host, [v6]:port or host:port into a numeric address, its protocol code
// and port (0: the SNMP port).
bool resolve(const std::string& text, std::string* numeric, int* protocol, uint16_t* port, std::string* error) {
  std::string host = text;
  std::string service;
  // Brackets separate an IPv6 address from its port: "[v6]:1161" gives host v6 and service 1161.
  // Without brackets, exactly one colon splits off a port, and a text with several colons is taken
  // whole as an IPv6 address.
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string::npos) return *error = "bad address " + text, false;
    if (close + 1 < host.size() && host[close + 1] == ':') service = host.substr(close + 2);
    host = host.substr(1, close - 1);
  } else if (host.find(':') == host.rfind(':') && host.find(':') != std::string::npos) {
    service = host.substr(host.find(':') + 1);
    host = host.substr(0, host.find(':'));
  }
  *port = service.empty() ? 0 : static_cast<uint16_t>(std::atoi(service.c_str()));
  // Both address families are accepted, and naming one socket type keeps getaddrinfo from listing
  // each address once per type. The first result is the one used.
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    return *error = "unknown host " + host, false;
  }
  char name[NI_MAXHOST] = {};
  // The address is turned back into digits, so devlink is handed a numeric address and the
  // protocol code that matches its family.
  const bool ok = getnameinfo(found->ai_addr, found->ai_addrlen, name, sizeof name, nullptr, 0, NI_NUMERICHOST) == 0;
  *protocol = found->ai_family == AF_INET6 ? NQE_PROTOCOL_UDP_IPV6 : NQE_PROTOCOL_UDP_IPV4;
  // Freed before ok is tested, so the failing path releases the list as well; the family has been
  // read from it by now.
  freeaddrinfo(found);
  if (!ok) return *error = "unknown host " + host, false;
  *numeric = name;
  return true;
}

// What a devlink code means to the user, with what devlink's log says of
// the failed requests.
std::string reason(int code, DevlinkLog::Said said = DevlinkLog::Said::kNothing) {
  struct Meaning {
    int code;
    const char* text;
  };
  static constexpr Meaning kMeanings[] = {
      {-1, "the device's answer is not of the form expected"},
      {-2, "not a device of a supported model, or a bad argument"},
      {-5, "the device answered a value of the wrong type"},
      {-7, "the device's answer holds no value"},
      {-203, "no answer within the time-out"},
      {-205, "the request could not be sent: no route to the network"},
      {-214, "the device refused the user or pass phrase"},
  };
  // These are the codes whose wording the log can refine. -250 and -251 have no entry in the
  // table, so without a hint from the log they read "failed (-250)" and "failed (-251)".
  const bool unanswered = code == -203 || code == -250 || code == -251;
  const char* meaning = "failed";
  for (const Meaning& entry : kMeanings) {
    if (entry.code == code) meaning = entry.text;
  }
  if (unanswered && said == DevlinkLog::Said::kRefused)
    meaning = "answers came from the device but were refused (undecodable or of another request)";
  if (unanswered && said == DevlinkLog::Said::kNotAsked)
    meaning = "not asked: the device had already left unanswered the tries of two requests";
  // The code is appended in each case, so an unlisted one can still be told apart behind the
  // general "failed".
  return std::string(meaning) + " (" + std::to_string(code) + ")";
}

// IANA character-set numbers of prtLocalizationCharacterSet.
constexpr int kCharsetLatin1 = 4;

// A Latin-1 byte as UTF-8.
void append_latin1(std::string* out, unsigned char c) {
  // ASCII bytes are the same in both encodings. Others become two bytes: 0xE9 gives C3 (C0 | 3)
  // and A9 (80 | 29).
  if (c < 0x80) {
    *out += static_cast<char>(c);
    return;
  }
  *out += static_cast<char>(0xC0 | c >> 6);
  *out += static_cast<char>(0x80 | (c & 0x3F));
}

// The length of the well-formed UTF-8 sequence at text, 0 when there is
// none (overlong forms and surrogates included).
size_t utf8_length(const unsigned char* text, size_t left) {
  const unsigned char c = text[0];
  // The lead byte gives the length. C0 and C1 could start only overlong forms and F5 upward lies
  // past U+10FFFF, so these yield 0, as does a continuation byte in first place.
  const size_t length = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  // Checked before the following bytes are read, so a sequence cut off at the end of the text is
  // not read past it.
  if (length == 0 || length > left) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
  // For four lead bytes the range of the second byte is narrower: after E0 a smaller one would be
  // overlong, after ED a larger one a surrogate, after F0 a smaller one overlong again, and after
  // F4 a larger one would pass U+10FFFF.
  if (c == 0xE0 && text[1] < 0xA0) return 0;
  if (c == 0xED && text[1] > 0x9F) return 0;
  if (c == 0xF0 && text[1] < 0x90) return 0;
  if (c == 0xF4 && text[1] > 0x8F) return 0;
  return length;
}

// A device text in UTF-8: Latin-1 when the printer says so, else UTF-8,
// whose ill-formed bytes a device of another character set sends are
// taken as Latin-1, so that every text prints and stays valid.
std::string device_text(const char* bytes, int charset) {
  const auto* text = reinterpret_cast<const unsigned char*>(bytes);
  const size_t size = strlen(bytes);
  std::string out;
  for (size_t at = 0; at < size;) {
    // A length of 0 sends the byte through the Latin-1 path, so the loop moves on by at least one
    // byte each turn. A text ending in a lone 0xE9 fails as UTF-8, since three bytes would be
    // needed, and comes out as C3 A9.
    const size_t length = charset == kCharsetLatin1 ? 0 : utf8_length(text + at, size - at);
    if (length == 0) {
      append_latin1(&out, text[at++]);
      continue;
    }
    out.append(bytes + at, length);
    at += length;
  }
  return out;
}

// One status table through its count and copy exports.
template <class Record>
using Columns = std::vector<std::pair<std::string, std::function<Cell(const Record&)>>>;

// A table whose count failed is not read, with the reason.
Table unread_table(Table table, int code, const DevlinkLog& log, off_t mark) {
  // Works on its own copy of the table, so title and headers survive. The mark must have been
  // taken before the failed request, or the log's hint would miss it.
  table.read = false;
  table.error = reason(code, log.said_since(mark));
  return table;
}

// One status table through its count and copy exports.
template <class Record>
Table read_table(NQEHANDLE handle, const std::string& title, int (*count)(NQEHANDLE, int*),
                 int (*copy)(NQEHANDLE, int, Record*), const Columns<Record>& columns) {
  Table table{title, {}};
  for (const auto& column : columns) table.headers.push_back(column.first);
  const DevlinkLog& log = DevlinkLog::process();
  // Taken before the count is asked for, so that a failure is explained by the log lines of this
  // request and not by older ones.
  const off_t mark = log.mark();
  int rows = 0;
  if (const int status = count(handle, &rows)) return unread_table(table, status, log, mark);
  for (int i = 0; i < rows; ++i) {
    Record record{};
    // A row whose copy fails is left out and sets no error, so the table can have fewer rows than
    // the count. The record is made anew each turn, so nothing carries over from the row before.
    if (copy(handle, i, &record) != 0) continue;
    Row row;
    for (const auto& column : columns) row.push_back(column.second(record));
    table.rows.push_back(row);
  }
  return table;
}

// The parts of the device an option refresh reads, in its order, each
// with an option that answers no data until that part was read.
enum class OptionKind { kText, kInteger, kBoolean };
// One probe for options_error: when key answers no data, value is the text that names the part of
// the device in the message.
struct OptionPart {
  const char* key;
  OptionKind kind;
  const char* value;  // what the device was asked for
};
// The order carries meaning: options_error blames the first entry without data, so an entry out of
// the refresh's order would name the wrong part.
constexpr OptionPart kOptionParts[] = {
    {"SysName", OptionKind::kText, "sysName.0"},
    {"PrinterRomVersion", OptionKind::kText, "the device table (hrDeviceTable)"},
    {"PrinterRomVersionMajor", OptionKind::kInteger,
     "the controller version hrDeviceDescr.10 (\"Printer Controller vN.N.N - Processor\")"},
    {"NumberOfInputTray", OptionKind::kInteger, "the input trays (prtInputTable)"},
    {"OffsetCatch", OptionKind::kBoolean, "the output trays (prtOutputTable)"},
    {"MemorySizeInKByte", OptionKind::kInteger, "hrMemorySize.0"},
    {"DuplexModule", OptionKind::kBoolean, "the media paths (prtMediaPathTable)"},
    {"NetWareSAPUnitName", OptionKind::kText, "the unit name 1.3.6.1.4.1.253.8.64.4.2.1.7.10.19159104"},
    {"MinPasswordLength", OptionKind::kInteger, "the maker's settings 1.3.6.1.4.1.253.8.53.13.2.1.6.1.1"},
    {"FinisherBookletImpression", OptionKind::kInteger,
     "the booklet unit's impressions 1.3.6.1.4.1.253.8.53.13.2.1.8.124.6.1"},
};

// The option's export answer; on success its value in cell (a value the
// refresh did not read answers no data).
template <class Text>
int read_option(NQEHANDLE handle, const char* key, OptionKind kind, const Text& device_text, Cell* cell) {
  // The cell is written only on success, so a caller that passes a default Cell sees "not given"
  // after a failure. The converter turns the device's bytes into the text to keep.
  int status = 0;
  switch (kind) {
    case OptionKind::kText: {
      char text[NQE_OPTION_TEXT_SIZE] = {};
      if ((status = NQEGetOptionValueString(handle, key, 0, text)) == 0) *cell = text_cell(device_text(text));
      break;
    }
    case OptionKind::kInteger: {
      int value = 0;
      if ((status = NQEGetOptionValueInteger(handle, key, 0, &value)) == 0) *cell = number_cell(value);
      break;
    }
    case OptionKind::kBoolean: {
      short value = 0;
      // Booleans become the texts "yes" and "no", so the JSON output shows them as quoted strings
      // and not as true or false.
      if ((status = NQEGetOptionValueBoolean(handle, key, 0, &value)) == 0)
        *cell = {Cell::Kind::kText, value ? "yes" : "no"};
      break;
    }
  }
  return status;
}

// The same code that reason words as an answer holding no value.
constexpr int kNoData = -7;

// The reason of a refresh that failed with the code, with the part of the
// device it stopped at.
std::string options_error(NQEHANDLE handle, int code, DevlinkLog::Said said) {
  // Asks for the options in refresh order and stops at the first that answers kNoData. If the
  // first two have values and PrinterRomVersionMajor has none, the controller version is named.
  // Other failures are passed over, and when no entry lacks data the code's meaning stands alone.
  for (const OptionPart& part : kOptionParts) {
    Cell unused;
    if (read_option(
            handle, part.key, part.kind, [](const char* text) { return std::string(text); }, &unused) == kNoData) {
      return "stopped at " + std::string(part.value) + ": " + reason(code, said);
    }
  }
  return reason(code, said);
}

template <class Text>
Table read_options(NQEHANDLE handle, const Text& device_text) {
  Table table{"options", {"key", "value"}};
  // The options shown to the user, a list separate from the probes in kOptionParts; changing one
  // does not require changing the other.
  static constexpr std::pair<const char*, OptionKind> kShown[] = {
      {"SysName", OptionKind::kText},
      {"PrinterRomVersion", OptionKind::kText},
      {"NetWareSAPUnitName", OptionKind::kText},
      {"MemorySizeInMByte", OptionKind::kInteger},
      {"NumberOfInputTray", OptionKind::kInteger},
      {"FinisherType", OptionKind::kInteger},
      {"HardDisk", OptionKind::kBoolean},
      {"DuplexModule", OptionKind::kBoolean},
      {"Finisher", OptionKind::kBoolean},
      {"FinisherStaple", OptionKind::kBoolean},
      {"FinisherBooklet", OptionKind::kBoolean},
  };
  for (const auto& [key, kind] : kShown) {
    Cell value;
    // The status is dropped on purpose of the table's form: a key that cannot be read keeps its
    // row with a value not given. The caller adds the reason of a failed refresh.
    read_option(handle, key, kind, device_text, &value);
    table.rows.push_back({{Cell::Kind::kText, key}, value});
  }
  return table;
}

std::string job_time(const NQEJobTime& time) {
  // A year of 0 stands for no time; the empty text then becomes a cell not given through
  // text_cell.
  if (time.year == 0) return "";
  char text[64];
  snprintf(text, sizeof text, "%04u-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour, time.minutes,
           time.seconds);
  return text;
}

// hrPrinterStatus runs from 1; 0 is what devlink keeps for a device
// without the printer table.
Cell printer_status_cell(int32_t status) { return status == 0 ? Cell{} : number_cell(status); }

Table read_identity(NQEHANDLE handle, const std::string& address) {
  Table identity{"identity", {"field", "value"}};
  // This is the address as the user typed it or the search returned it, not the numeric form used
  // for the binding.
  identity.rows.push_back({{Cell::Kind::kText, "address"}, {Cell::Kind::kText, address}});
  const DevlinkLog& log = DevlinkLog::process();
  const off_t mark = log.mark();
  NQEPrinterInfo printer{};
  const int status = NQEGetPrinterInfo(handle, &printer);
  identity.rows.push_back(
      {{Cell::Kind::kText, "printer status"}, status ? Cell{} : printer_status_cell(printer.status)});
  // The table still counts as read, since the address row is there, but the error makes the device
  // incomplete for the exit code.
  if (status) identity.error = "the printer status: " + reason(status, log.said_since(mark));
  return identity;
}

template <class Text>
Table read_jobs(NQEHANDLE handle, const Text& text) {
  Table jobs{"jobs", {"id", "state", "name", "owner", "submitted"}};
  const DevlinkLog& log = DevlinkLog::process();
  const off_t mark = log.mark();
  int count = 0;
  // The count export takes an extra argument that read_table's function pointer has no place for,
  // which is why the jobs have a reader of their own with the same steps.
  if (const int status = NQEGetNumberOfJobInfo(handle, 0, &count)) return unread_table(jobs, status, log, mark);
  for (int i = 0; i < count; ++i) {
    NQEJobInfo job{};
    if (NQEGetJobInfo(handle, i, &job) != 0) continue;
    // A state of 0 is one the device did not give.
    jobs.rows.push_back({text_cell(text(job.job_id)), job.state ? number_cell(job.state) : Cell{},
                         text_cell(text(job.job_text)), text_cell(text(job.maker_text_1)),
                         text_cell(job_time(job.time_1))});
  }
  return jobs;
}

void read_device(NQEHANDLE handle, const std::string& address, int protocol, const Settings& settings, Device* device) {
  const DevlinkLog& log = DevlinkLog::process();
  const off_t mark = log.mark();
  // The binding comes first because the reads below go through this handle. It is the one failure
  // that ends the device; later ones are noted in their own tables.
  int status = NQEInitDeviceEx(handle, address.c_str(), protocol, settings.version, &settings.usm, settings.timeout_ms,
                               settings.retries);
  if (status != 0) {
    device->error = "binding: " + reason(status, log.said_since(mark));
    return;
  }
  // A refresh that stops part way keeps what it read, and the status
  // tables do not depend on it.
  const off_t refresh_mark = log.mark();
  const int refreshed = NQERefreshOptions(handle);
  // The log is consulted right after the refresh, before the requests below can add lines of their
  // own to it.
  const DevlinkLog::Said said = refreshed ? log.said_since(refresh_mark) : DevlinkLog::Said::kNothing;
  int charset = 0;
  // An unknown character set becomes 0, which makes device_text try UTF-8 first and fall back to
  // Latin-1 byte by byte.
  if (NQEGetCharSet(handle, 0, &charset) != 0) charset = 0;
  auto text = [charset](const char* bytes) { return device_text(bytes, charset); };
  device->tables.push_back(read_identity(handle, device->address));
  device->tables.push_back(read_options(handle, text));
  // back() is the options table just added, so this line has to stay directly behind that push.
  if (refreshed) device->tables.back().error = options_error(handle, refreshed, said);
  // The column functions hold text by reference, which is enough because read_table runs them
  // before it returns.
  device->tables.push_back(read_table<NQEInputTrayInfo>(
      handle, "input trays", NQEGetNumberOfInputTrayInfo, NQEGetInputTrayInfo,
      {{"name", [&](const NQEInputTrayInfo& r) { return text_cell(text(r.name)); }},
       {"media", [&](const NQEInputTrayInfo& r) { return text_cell(text(r.media_name)); }},
       {"level", [](const NQEInputTrayInfo& r) { return number_cell(r.current_level); }},
       {"capacity", [](const NQEInputTrayInfo& r) { return number_cell(r.max_capacity); }}}));
  device->tables.push_back(
      read_table<NQEOutputTrayInfo>(handle, "output trays", NQEGetNumberOfOutputTrayInfo, NQEGetOutputTrayInfo,
                                    {{"name", [&](const NQEOutputTrayInfo& r) { return text_cell(text(r.name)); }},
                                     {"status", [](const NQEOutputTrayInfo& r) { return number_cell(r.status); }}}));
  device->tables.push_back(
      read_table<NQETonerInfo>(handle, "toner", NQEGetNumberOfTonerInfo, NQEGetTonerInfo,
                               {{"description", [&](const NQETonerInfo& r) { return text_cell(text(r.description)); }},
                                {"level", [](const NQETonerInfo& r) { return number_cell(r.level); }},
                                {"capacity", [](const NQETonerInfo& r) { return number_cell(r.max_capacity); }}}));
  device->tables.push_back(read_table<NQEAlertInfo>(
      handle, "alerts", NQEGetNumberOfAlertInfo, NQEGetAlertInfo,
      {{"severity", [](const NQEAlertInfo& r) { return number_cell(r.severity_level); }},
       {"code", [](const NQEAlertInfo& r) { return number_cell(r.code); }},
       {"description", [&](const NQEAlertInfo& r) { return text_cell(text(r.description)); }}}));
  device->tables.push_back(read_jobs(handle, text));
}

constexpr char kNotGiven[] = "(not given)";

const std::string& shown(const Cell& cell) {
  // Static because the function returns a reference; a local string would be gone by the time the
  // caller reads it. For the other kinds the reference lives as long as the cell.
  static const std::string not_given = kNotGiven;
  return cell.kind == Cell::Kind::kNotGiven ? not_given : cell.text;
}

void print_table(std::ostream& out, const Table& table) {
  // Printed for a table read part way too, in which case the rows that were read follow below it.
  if (!table.error.empty())
    out << "  " << table.title << ": " << (table.read ? "" : "not read: ") << table.error << "\n";
  if (!table.read) return;
  std::vector<size_t> widths;
  for (const std::string& header : table.headers) widths.push_back(header.size());
  for (const Row& row : table.rows) {
    // The placeholder of a missing value counts towards the width like any other text.
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], shown(row[i]).size());
  }
  out << "  " << table.title << "\n";
  auto line = [&](const std::vector<std::string>& row) {
    out << "    ";
    for (size_t i = 0; i < row.size(); ++i) {
      // Pads to the column width plus a gap of two: "ab" in a column of width 5 is followed by 5
      // blanks. The unsigned subtraction cannot wrap because the widths were taken over the
      // headers and the rows. The last cell gets no padding, so lines have no trailing blanks from
      // it.
      out << row[i] << (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 2, ' ') : "");
    }
    out << "\n";
  };
  line(table.headers);
  std::vector<std::string> rule;
  for (size_t width : widths) rule.push_back(std::string(width, '-'));
  line(rule);
  for (const Row& row : table.rows) {
    std::vector<std::string> texts;
    for (const Cell& cell : row) texts.push_back(shown(cell));
    line(texts);
  }
}

std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // Room for the six characters of the escape and its terminator.
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string json_cell(const Cell& cell) {
  switch (cell.kind) {
    case Cell::Kind::kNotGiven: return "null";
    // The text was made by std::to_string from an integer, so it is a valid JSON number without
    // quotes.
    case Cell::Kind::kNumber: return cell.text;
    case Cell::Kind::kText: return json_text(cell.text);
  }
  return "null";
}

void print_json_table(std::ostream& out, const Table& table) {
  // Starts with a comma because print_json has already written the address member of the same
  // object.
  out << ", " << json_text(table.title) << ": ";
  // null says that the table was not read; a table that was read and has no rows is an empty list.
  if (!table.read) {
    out << "null";
    return;
  }
  out << "[";
  for (size_t r = 0; r < table.rows.size(); ++r) {
    out << (r ? ", {" : "{");
    for (size_t c = 0; c < table.headers.size(); ++c) {
      out << (c ? ", " : "") << json_text(table.headers[c]) << ": " << json_cell(table.rows[r][c]);
    }
    out << "}";
  }
  out << "]";
}

void print_json(std::ostream& out, const std::vector<Device>& devices) {
  out << "[";
  for (size_t d = 0; d < devices.size(); ++d) {
    const Device& device = devices[d];
    // The address comes first in each object and without a condition, which is what allows the
    // members after it to begin with a comma.
    out << (d ? ",\n " : "\n ") << "{\"address\": " << json_text(device.address);
    if (!device.error.empty()) out << ", \"error\": " << json_text(device.error);
    for (const Table& table : device.tables) print_json_table(out, table);
    // Why a table is null or was read part way, by its title.
    std::string errors;
    for (const Table& table : device.tables) {
      if (table.error.empty()) continue;
      errors += (errors.empty() ? "" : ", ") + json_text(table.title) + ": " + json_text(table.error);
    }
    // The member is left out when no table has an error, so its presence alone shows that
    // something is missing.
    if (!errors.empty()) out << ", \"errors\": {" << errors << "}";
    out << "}";
  }
  out << "\n]\n";
}

// Whether everything of the device was read.
bool whole(const Device& device) {
  if (!device.error.empty()) return false;
  for (const Table& table : device.tables) {
    // Tests the error and not the read flag, so a table read part way also makes the device
    // incomplete.
    if (!table.error.empty()) return false;
  }
  return true;
}

// What a binding needs for one device. The list has one entry for each Device without an error, in
// the same order, and Devices relies on that to pair them.
struct Found {
  std::string address;
  int protocol;
  uint16_t port;
};

// The devices to read: the given addresses, or the responders of a search.
bool devices_to_read(NQEHANDLE handle, const Settings& settings, std::vector<Found>* found,
                     std::vector<Device>* devices, std::ostream& err) {
  for (const std::string& text : settings.addresses) {
    Found entry{"", NQE_PROTOCOL_UDP_IPV4, 0};
    std::string error;
    if (!resolve(text, &entry.address, &entry.protocol, &entry.port, &error)) {
      // An address that does not resolve still gets a Device, so its error is shown in its place
      // among the others, but it gets no Found entry.
      devices->push_back({text, error, {}});
      continue;
    }
    found->push_back(entry);
    devices->push_back({text, "", {}});
  }
  // Any given address rules out the search, even when none of them could be resolved.
  if (!settings.addresses.empty()) return true;
  int count = 0;
  const int status = NQEFindDeviceSNMPEx(handle, nullptr, NQE_PROTOCOL_UDP_IPV4, settings.version, &settings.usm,
                                         settings.timeout_ms, settings.retries, &count);
  if (status != 0) {
    // A failed search belongs to no device, so its reason goes to the error stream and false tells
    // the caller apart from a search that found nothing.
    err << "qvhost: the search: " << reason(status) << "\n";
    return false;
  }
  char address[NQE_DEVICE_TEXT_SIZE], model[NQE_DEVICE_TEXT_SIZE], object_id[NQE_DEVICE_TEXT_SIZE];
  unsigned char flag = 0;
  while (NQEGetDeviceNext(handle, address, model, &flag, object_id)) {
    // The buffers are filled again on the next turn, so the address is copied into strings here.
    // Port 0 stands for the SNMP port.
    found->push_back({address, NQE_PROTOCOL_UDP_IPV4, 0});
    devices->push_back({address, "", {}});
  }
  return true;
}

}  // namespace

// Reads the devices one after the other and prints when the last is done. Returns 2 for a bad
// command line, 1 when devlink cannot start, the search fails or anything of a device was not
// read, and 0 otherwise.
int Devices(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Settings settings;
  std::string error;
  if (!parse(arguments, &settings, &error)) {
    err << "qvhost devices: " << error << "\n";
    return 2;
  }
  // Named before devlink's first line.
  DevlinkLog::process();
  NQEHANDLE handle = nullptr;
  if (NQEInit(&handle) != 0) {
    err << "qvhost devices: devlink cannot start\n";
    return 1;
  }
  // Set before devices_to_read, because the search already uses the first of the two names; the
  // second serves the option reader.
  if (!settings.community.empty()) {
    for (const char* command : {"CmdSetCommunityFind", "CmdSetCommunityGetOption"}) {
      NQECommandString(handle, command, settings.community.c_str());
    }
  }
  std::vector<Found> found;
  std::vector<Device> devices;
  const bool searched = devices_to_read(handle, settings, &found, &devices, err);
  size_t next = 0;
  for (Device& device : devices) {
    if (!device.error.empty()) continue;
    // next moves on only for devices without an error, which keeps the two lists in step. Of three
    // addresses with the second unresolved, the third is devices[2] but found[1].
    const Found& entry = found[next++];
    // The exports reach the SNMP port; another port is the option reader's
    // port setting, which every binding takes.
    devlink::CNQEDevCommOption::set_udp_port_for_test(entry.port);
    read_device(handle, entry.address, entry.protocol, settings, &device);
  }
  // The tables hold copies of what devlink answered, so the handle can go before the printing.
  NQEUnInit(handle);
  // Clears the pass phrases held in this struct; unlike a plain memset, explicit_bzero is not
  // optimized away when the memory is not read again. No use of settings.usm may follow.
  explicit_bzero(&settings.usm, sizeof settings.usm);
  if (settings.json) {
    // After a failed search this still prints an empty list, so the output stays valid JSON and
    // the exit code tells the failure.
    print_json(out, devices);
  } else {
    for (const Device& device : devices) {
      out << "device " << device.address << (device.error.empty() ? "" : ": " + device.error) << "\n";
      for (const Table& table : device.tables) print_table(out, table);
    }
    // Without searched, a failed search would also claim that there is no device.
    if (devices.empty() && searched) out << "no device found\n";
  }
  bool all = searched;
  // A search that succeeds and finds nothing leaves all true and so returns 0.
  for (const Device& device : devices) all = all && whole(device);
  return all ? 0 : 1;
}

}  // namespace qvhost
