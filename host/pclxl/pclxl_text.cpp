// The text form of a read job for people.
#include "host/pclxl/pclxl_text.h"

#include <algorithm>
#include <cstdio>

#include "host/pclxl/pclxl_tags.h"

namespace qvhost::pclxl {
namespace {

// Turns the records of a read job into lines of text. FormatJob calls FormatRecord for each
// record, which chooses a form by the record's kind and puts the offset first; an operator's
// attributes then go through FormatValue. Elements are held as doubles whatever their type, so the
// caller tells Number whether to print a real, to nine significant digits, or a whole number.
std::string Number(double element, bool real) {
  char text[32];
  if (real)
    std::snprintf(text, sizeof text, "%.9g", element);
  else
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(element));
  return text;
}

// A ubyte array that is all printable text (names, comments) shows as a quoted string.
bool IsPrintableText(const Value& value) {
  // An empty array fails the test and shows as an empty pair of brackets. A quote mark inside also
  // fails it, since the quoted form has no escapes.
  return value.type == 0xC8 && !value.elements.empty() &&
         std::all_of(value.elements.begin(), value.elements.end(),
                     [](double element) { return element >= 0x20 && element < 0x7F && element != '"'; });
}

std::string Offset(size_t offset) {
  // Room for 16 hex digits, the space and the terminator; offsets above eight digits widen the
  // column.
  char text[24];
  std::snprintf(text, sizeof text, "%08zx ", offset);
  return text;
}

std::string FormatOperator(const Record& record) {
  std::string line(record.name);
  for (const Attribute& attribute : record.attributes)
    line += " " + std::string(attribute.name) + "=" + FormatValue(attribute.value);
  // Tested apart from the data's size, so an empty block still shows, as "data=FB[0]".
  if (record.has_data)
    line += std::string(" data=") + (record.data_tag == kDataLength ? "FA" : "FB") + "[" +
            std::to_string(record.data.size()) + "]";
  return line;
}

std::string FormatHeader(const Record& record) {
  return std::string("STREAM ") + record.binding + " class " + std::to_string(record.protocol_class) + " revision " +
         std::to_string(record.protocol_revision) + " \"" + record.comment + "\"";
}

}  // namespace

std::string FormatValue(const Value& value) {
  std::string text = std::string(value.TypeName()) + "(";
  if (IsPrintableText(value)) return text + "\"" + value.Text() + "\")";
  for (size_t i = 0; i < value.elements.size(); ++i)
    text += (i ? ", " : "") + Number(value.elements[i], value.IsReal());
  return text + ")";
}

std::string FormatRecord(const Record& record) {
  switch (record.kind) {
    case RecordKind::kUel: return Offset(record.offset) + "UEL";
    case RecordKind::kTicket: return Offset(record.offset) + "TICKET " + std::to_string(record.text.size()) + " bytes";
    case RecordKind::kPjl: return Offset(record.offset) + "PJL " + record.text;
    case RecordKind::kStreamHeader: return Offset(record.offset) + FormatHeader(record);
    case RecordKind::kOperator: return Offset(record.offset) + FormatOperator(record);
  }
  // Reached only by a kind that has no case above.
  return {};
}

std::string FormatJob(const ReadResult& result) {
  std::string text;
  for (const Record& record : result.records) text += FormatRecord(record) + "\n";
  // The error comes last, after whatever records the result holds.
  if (!result.ok) text += "error: " + result.error + "\n";
  return text;
}

}  // namespace qvhost::pclxl
