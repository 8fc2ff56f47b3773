// A reader of print jobs made of PJL and PCL XL: it turns a job's bytes into
// the list of its PJL lines, stream headers, operators with their attributes
// and embedded data, and refuses any byte it cannot account for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qvhost::pclxl {

// A typed value of an attribute: its data type tag and its elements (one
// for a scalar, two for an xy pair, four for a box x1 y1 x2 y2, n for an
// array). Every element type of the protocol fits a double exactly.
struct Value {
  uint8_t type = 0;
  std::vector<double> elements;

  std::string_view TypeName() const;
  bool IsReal() const;
  int64_t Int(size_t index = 0) const { return static_cast<int64_t>(elements.at(index)); }
  double Real(size_t index = 0) const { return elements.at(index); }
  // The elements of a ubyte array as bytes (a name, a comment).
  std::string Text() const;
};

struct Attribute {
  size_t offset = 0;  // of the value's data type tag
  uint16_t id = 0;
  std::string_view name;
  Value value;
};

enum class RecordKind {
  kUel,           // the universal exit "ESC%-12345X"
  kPjl,           // one "@PJL" line
  kStreamHeader,  // the PCL XL stream header line
  kOperator,      // one operator with its attributes and embedded data
  kTicket,        // the XML job ticket ahead of the first universal exit
};

struct Record {
  RecordKind kind = RecordKind::kOperator;
  size_t offset = 0;  // of the first byte of a line, or of the operator tag
  // kPjl: the line without its line end; kStreamHeader: the line after the
  // binding byte without its line end; kTicket: the ticket's text whole.
  std::string text;

  // kPjl: the command word ("JOB", "SET", "COMMENT", ...; empty for a bare
  // "@PJL"), its other words and its variables NAME=VALUE (quotes removed).
  // A COMMENT keeps its text in `text` alone.
  std::string pjl_command;
  std::vector<std::string> pjl_words;
  std::vector<std::pair<std::string, std::string>> pjl_variables;

  // kStreamHeader: the binding byte ')' or '(', the class and revision, the comment.
  char binding = 0;
  int protocol_class = 0;
  int protocol_revision = 0;
  std::string comment;

  // kOperator.
  uint8_t tag = 0;
  std::string_view name;
  std::vector<Attribute> attributes;
  bool has_data = false;
  uint8_t data_tag = 0;    // kDataLength or kDataLengthByte
  size_t data_offset = 0;  // of the first embedded byte
  std::vector<uint8_t> data;
  // BeginImage and BeginRastPattern: the colour space the page's state
  // draws them in.
  uint8_t color_space = 0;

  const Attribute* Find(std::string_view attribute) const;
  // The attribute's integer; `fallback` when the record has none.
  int64_t IntOr(std::string_view attribute, int64_t fallback) const;
  const std::string* PjlVariable(std::string_view variable) const;
};

struct ReadResult {
  std::vector<Record> records;  // every record read before an error
  bool ok = true;
  size_t error_offset = 0;
  std::string error;  // "offset N (0xN): ...", naming the operator or attribute where there is one
};

ReadResult ReadJob(std::span<const uint8_t> bytes);

}  // namespace qvhost::pclxl
