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

#include "devlink/api/nqe_api.h"
#include "devlink/api/nqe_dev_comm_option.h"
#include "host/devices/devlink_log.h"

namespace qvhost {
namespace {

using Row = std::vector<std::string>;

struct Table {
  std::string title;
  Row headers;
  std::vector<Row> rows;
};

struct Device {
  std::string address;  // as given
  std::string error;    // empty when the device answered
  std::vector<Table> tables;
};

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
constexpr Protocol kAuthProtocols[] = {{"MD5", 1}, {"SHA", 2}};
constexpr Protocol kPrivProtocols[] = {{"DES", 1}, {"AES", 2}};

bool protocol_number(std::string_view name, const Protocol* first, const Protocol* last, int* number) {
  for (const Protocol* entry = first; entry != last; ++entry) {
    if (entry->name != name) continue;
    *number = entry->number;
    return true;
  }
  return false;
}

void copy_field(char* field, size_t size, const std::string& text) { snprintf(field, size, "%s", text.c_str()); }

// The settings of the command line; false with the reason in error.
bool parse(const std::vector<std::string>& arguments, Settings* settings, std::string* error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--json") {
      settings->json = true;
      continue;
    }
    if (word.rfind("--", 0) != 0) {
      settings->addresses.push_back(word);
      continue;
    }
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
  usm.security_level = usm.priv_protocol ? 2 : usm.auth_protocol ? 1 : 0;
  for (auto [variable, field] : {std::pair{"QVHOST_AUTH_PASS_PHRASE", usm.auth_pass_phrase},
                                 std::pair{"QVHOST_PRIV_PASS_PHRASE", usm.priv_pass_phrase}}) {
    if (const char* phrase = getenv(variable)) copy_field(field, sizeof usm.auth_pass_phrase, phrase);
  }
  return true;
}

// host, [v6]:port or host:port into a numeric address, its protocol code
// and port (0: the SNMP port).
bool resolve(const std::string& text, std::string* numeric, int* protocol, uint16_t* port, std::string* error) {
  std::string host = text;
  std::string service;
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
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) {
    return *error = "unknown host " + host, false;
  }
  char name[NI_MAXHOST] = {};
  const bool ok = getnameinfo(found->ai_addr, found->ai_addrlen, name, sizeof name, nullptr, 0, NI_NUMERICHOST) == 0;
  *protocol = found->ai_family == AF_INET6 ? NQE_PROTOCOL_UDP_IPV6 : NQE_PROTOCOL_UDP_IPV4;
  freeaddrinfo(found);
  if (!ok) return *error = "unknown host " + host, false;
  *numeric = name;
  return true;
}

// refused: devlink's log says that answers came and were refused.
std::string code_text(const char* step, int code, bool refused = false) {
  const bool unanswered = code == -203 || code == -250 || code == -251;
  const char* meaning = unanswered && refused
                            ? "answers came from the device but were refused (undecodable or of another request)"
                        : code == -203 ? "no answer within the time-out"
                        : code == -214 ? "the device refused the user or pass phrase"
                        : code == -2   ? "not a device of a supported model, or a bad argument"
                                       : "failed";
  return std::string(step) + ": " + meaning + " (" + std::to_string(code) + ")";
}

// IANA character-set numbers of prtLocalizationCharacterSet.
constexpr int kCharsetLatin1 = 4;

// A Latin-1 byte as UTF-8.
void append_latin1(std::string* out, unsigned char c) {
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
  const size_t length = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || length > left) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
  }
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

template <class Record>
using Columns = std::vector<std::pair<std::string, std::function<std::string(const Record&)>>>;

// One status table through its count and copy exports.
template <class Record>
Table read_table(NQEHANDLE handle, const std::string& title, int (*count)(NQEHANDLE, int*),
                 int (*copy)(NQEHANDLE, int, Record*), const Columns<Record>& columns) {
  Table table{title, {}, {}};
  for (const auto& column : columns) table.headers.push_back(column.first);
  int rows = 0;
  if (count(handle, &rows) != 0) return table;
  for (int i = 0; i < rows; ++i) {
    Record record{};
    if (copy(handle, i, &record) != 0) continue;
    Row row;
    for (const auto& column : columns) row.push_back(column.second(record));
    table.rows.push_back(row);
  }
  return table;
}

std::string number(long value) { return std::to_string(value); }

template <class Text>
Table read_options(NQEHANDLE handle, const Text& device_text) {
  Table table{"options", {"key", "value"}, {}};
  for (const char* key : {"SysName", "PrinterRomVersion", "NetWareSAPUnitName"}) {
    char text[NQE_OPTION_TEXT_SIZE] = {};
    if (NQEGetOptionValueString(handle, key, 0, text) == 0) table.rows.push_back({key, device_text(text)});
  }
  for (const char* key : {"MemorySizeInMByte", "NumberOfInputTray", "FinisherType"}) {
    int value = 0;
    if (NQEGetOptionValueInteger(handle, key, 0, &value) == 0) table.rows.push_back({key, number(value)});
  }
  for (const char* key : {"HardDisk", "DuplexModule", "Finisher", "FinisherStaple", "FinisherBooklet"}) {
    short value = 0;
    if (NQEGetOptionValueBoolean(handle, key, 0, &value) == 0) table.rows.push_back({key, value ? "yes" : "no"});
  }
  return table;
}

std::string job_time(const NQEJobTime& time) {
  if (time.year == 0) return "";
  char text[64];
  snprintf(text, sizeof text, "%04u-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour, time.minutes,
           time.seconds);
  return text;
}

void read_device(NQEHANDLE handle, const std::string& address, int protocol, const Settings& settings, Device* device) {
  const DevlinkLog& log = DevlinkLog::process();
  const off_t mark = log.mark();
  int status = NQEInitDeviceEx(handle, address.c_str(), protocol, settings.version, &settings.usm, settings.timeout_ms,
                               settings.retries);
  if (status != 0) {
    device->error = code_text("binding", status, log.refused_since(mark));
    return;
  }
  // A refresh that stops part way keeps what it read, and the status
  // tables do not depend on it.
  const off_t refresh_mark = log.mark();
  if ((status = NQERefreshOptions(handle)) != 0) {
    device->error = code_text("reading the options", status, log.refused_since(refresh_mark));
  }
  int charset = 0;
  if (NQEGetCharSet(handle, 0, &charset) != 0) charset = 0;
  auto text = [charset](const char* bytes) { return device_text(bytes, charset); };
  NQEPrinterInfo printer{};
  Table identity{"identity", {"field", "value"}, {{"address", device->address}}};
  if (NQEGetPrinterInfo(handle, &printer) == 0) identity.rows.push_back({"printer status", number(printer.status)});
  device->tables.push_back(identity);
  device->tables.push_back(read_options(handle, text));
  device->tables.push_back(
      read_table<NQEInputTrayInfo>(handle, "input trays", NQEGetNumberOfInputTrayInfo, NQEGetInputTrayInfo,
                                   {{"name", [&](const NQEInputTrayInfo& r) { return text(r.name); }},
                                    {"media", [&](const NQEInputTrayInfo& r) { return text(r.media_name); }},
                                    {"level", [](const NQEInputTrayInfo& r) { return number(r.current_level); }},
                                    {"capacity", [](const NQEInputTrayInfo& r) { return number(r.max_capacity); }}}));
  device->tables.push_back(
      read_table<NQEOutputTrayInfo>(handle, "output trays", NQEGetNumberOfOutputTrayInfo, NQEGetOutputTrayInfo,
                                    {{"name", [&](const NQEOutputTrayInfo& r) { return text(r.name); }},
                                     {"status", [](const NQEOutputTrayInfo& r) { return number(r.status); }}}));
  device->tables.push_back(
      read_table<NQETonerInfo>(handle, "toner", NQEGetNumberOfTonerInfo, NQEGetTonerInfo,
                               {{"description", [&](const NQETonerInfo& r) { return text(r.description); }},
                                {"level", [](const NQETonerInfo& r) { return number(r.level); }},
                                {"capacity", [](const NQETonerInfo& r) { return number(r.max_capacity); }}}));
  device->tables.push_back(
      read_table<NQEAlertInfo>(handle, "alerts", NQEGetNumberOfAlertInfo, NQEGetAlertInfo,
                               {{"severity", [](const NQEAlertInfo& r) { return number(r.severity_level); }},
                                {"code", [](const NQEAlertInfo& r) { return number(r.code); }},
                                {"description", [&](const NQEAlertInfo& r) { return text(r.description); }}}));
  Table jobs{"jobs", {"id", "state", "name", "owner", "submitted"}, {}};
  int count = 0;
  if (NQEGetNumberOfJobInfo(handle, 0, &count) != 0) count = 0;
  for (int i = 0; i < count; ++i) {
    NQEJobInfo job{};
    if (NQEGetJobInfo(handle, i, &job) != 0) continue;
    jobs.rows.push_back(
        {text(job.job_id), number(job.state), text(job.job_text), text(job.maker_text_1), job_time(job.time_1)});
  }
  device->tables.push_back(jobs);
}

void print_table(std::ostream& out, const Table& table) {
  std::vector<size_t> widths;
  for (const std::string& header : table.headers) widths.push_back(header.size());
  for (const Row& row : table.rows) {
    for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  out << "  " << table.title << "\n";
  auto line = [&](const Row& row) {
    out << "    ";
    for (size_t i = 0; i < row.size(); ++i) {
      out << row[i] << (i + 1 < row.size() ? std::string(widths[i] - row[i].size() + 2, ' ') : "");
    }
    out << "\n";
  };
  line(table.headers);
  Row rule;
  for (size_t width : widths) rule.push_back(std::string(width, '-'));
  line(rule);
  for (const Row& row : table.rows) line(row);
}

std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void print_json(std::ostream& out, const std::vector<Device>& devices) {
  out << "[";
  for (size_t d = 0; d < devices.size(); ++d) {
    const Device& device = devices[d];
    out << (d ? ",\n " : "\n ") << "{\"address\": " << json_text(device.address);
    if (!device.error.empty()) out << ", \"error\": " << json_text(device.error);
    for (const Table& table : device.tables) {
      out << ", " << json_text(table.title) << ": [";
      for (size_t r = 0; r < table.rows.size(); ++r) {
        out << (r ? ", {" : "{");
        for (size_t c = 0; c < table.headers.size(); ++c) {
          // An empty text is one the device did not give.
          const std::string& cell = table.rows[r][c];
          out << (c ? ", " : "") << json_text(table.headers[c]) << ": " << (cell.empty() ? "null" : json_text(cell));
        }
        out << "}";
      }
      out << "]";
    }
    out << "}";
  }
  out << "\n]\n";
}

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
      devices->push_back({text, error, {}});
      continue;
    }
    found->push_back(entry);
    devices->push_back({text, "", {}});
  }
  if (!settings.addresses.empty()) return true;
  int count = 0;
  const int status = NQEFindDeviceSNMPEx(handle, nullptr, NQE_PROTOCOL_UDP_IPV4, settings.version, &settings.usm,
                                         settings.timeout_ms, settings.retries, &count);
  if (status != 0) {
    err << "qvhost: " << code_text("the search", status) << "\n";
    return false;
  }
  char address[NQE_DEVICE_TEXT_SIZE], model[NQE_DEVICE_TEXT_SIZE], object_id[NQE_DEVICE_TEXT_SIZE];
  unsigned char flag = 0;
  while (NQEGetDeviceNext(handle, address, model, &flag, object_id)) {
    found->push_back({address, NQE_PROTOCOL_UDP_IPV4, 0});
    devices->push_back({address, "", {}});
  }
  return true;
}

}  // namespace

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
    const Found& entry = found[next++];
    // The exports reach the SNMP port; another port is the option reader's
    // port setting, which every binding takes.
    devlink::CNQEDevCommOption::set_udp_port_for_test(entry.port);
    read_device(handle, entry.address, entry.protocol, settings, &device);
  }
  NQEUnInit(handle);
  explicit_bzero(&settings.usm, sizeof settings.usm);
  if (settings.json) {
    print_json(out, devices);
  } else {
    for (const Device& device : devices) {
      out << "device " << device.address << (device.error.empty() ? "" : ": " + device.error) << "\n";
      for (const Table& table : device.tables) print_table(out, table);
    }
    if (devices.empty() && searched) out << "no device found\n";
  }
  bool all = searched;
  for (const Device& device : devices) all = all && device.error.empty();
  return all ? 0 : 1;
}

}  // namespace qvhost
