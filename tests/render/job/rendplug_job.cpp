/*
 * Turns decoded job records into single-line strings that tests compare as plain text. The kind of
 * a record picks a fixed word, the record's own text or, for an operator, a line built from its
 * name and attributes in their stored order.
 */
#include "rendplug_job.h"

#include <regex>

namespace qvtest {

namespace {

std::string Elements(const qvhost::pclxl::Value& value) {
  std::string text;
  for (double element : value.elements) {
    // The comma precedes each element but the first, so no elements give an empty string and 0, 0,
    // 160 give "0,0,160".
    if (!text.empty()) text += ",";
    char number[32];
    // Six significant digits: 0.5 stays "0.5", but 1234567 becomes "1.23457e+06".
    std::snprintf(number, sizeof number, "%g", element);
    text += number;
  }
  return text;
}

}  // namespace

std::string DescribeRecord(const qvhost::pclxl::Record& record) {
  using qvhost::pclxl::RecordKind;
  switch (record.kind) {
    case RecordKind::kUel: return "UEL";
    case RecordKind::kTicket: return "TICKET";
    case RecordKind::kPjl: return record.text;
    case RecordKind::kStreamHeader: return std::string(1, record.binding) + record.text;
    case RecordKind::kOperator: break;
  }
  std::string text(record.name);
  for (const auto& attribute : record.attributes) {
    text += " ";
    if (attribute.name == "CommentData") {
      static const std::regex elapsed(R"(\[[0-9]+ms\])");
      text += std::regex_replace(attribute.value.Text(), elapsed, "");
    } else {
      text += std::string(attribute.name) + "=" + Elements(attribute.value);
    }
  }
  return text;
}

std::vector<std::string> DescribeRecords(const std::vector<qvhost::pclxl::Record>& records) {
  std::vector<std::string> lines;
  for (const auto& record : records) lines.push_back(DescribeRecord(record));
  return lines;
}

}  // namespace qvtest
