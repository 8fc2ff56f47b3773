// A reader of print jobs made of PJL and PCL XL.
#include "host/pclxl/pclxl_reader.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>

#include "host/pclxl/pclxl_page_state.h"
#include "host/pclxl/pclxl_tags.h"

namespace qvhost::pclxl {
namespace {

// Turns a job's bytes into records in one forward pass. Run reads item by item in one of two
// modes: PJL items until a stream header sets in_stream_, then stream items until a universal exit
// clears it. Inside a stream, attributes gather in pending_ until an operator tag takes them; the
// operator then reads its embedded data, has the length checked and passes through the PageState
// before it is stored. Failures go through Fail, which notes the offset and ends the loop, so the
// records stored earlier stay in the result.
constexpr std::string_view kUel = "\x1B%-12345X";
constexpr std::string_view kPjlPrefix = "@PJL";
constexpr std::string_view kTicketStart = "<?xml";
constexpr std::string_view kTicketEnd = "</jota>";
constexpr std::string_view kStreamSignature = " HP-PCL XL;";
constexpr uint8_t kEscape = 0x1B;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // With both end iterators given, texts of different length compare unequal instead of matching
  // on a common prefix.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast matters because toupper is undefined for negative values, which a plain char above
    // 0x7F may be.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string Unquote(std::string_view text) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

// The words of a PJL command after its command word, split at blanks outside
// quotes, with the blanks around "=" dropped so that "A = B" reads as "A=B".
std::vector<std::string> PjlTokens(std::string_view text) {
  std::vector<std::string> tokens;
  std::string token;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The quotes stay in the token: ParsePjl needs a leading one to tell a quoted word from a
    // variable.
    if (c == '"') quoted = !quoted;
    const bool blank = !quoted && (c == ' ' || c == '\t');
    if (!blank) {
      token += c;
      continue;
    }
    const size_t next = text.find_first_not_of(" \t", i);
    // A joining blank is skipped without ending the token. In "A = B" the first blank sees "="
    // ahead and the second sees "=" at the token's end, so one token "A=B" results. In a run of
    // blanks between words the first ends the token and the rest find it empty.
    const bool joins = (!token.empty() && token.back() == '=') || (next != std::string_view::npos && text[next] == '=');
    if (joins) continue;
    if (!token.empty()) tokens.push_back(std::move(token));
    // A moved-from string has an unspecified value, so it is cleared before it is used again.
    token.clear();
  }
  if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

// Needs a record whose text begins with the PJL prefix, which ReadPjlItem has checked. For "@PJL
// SET NAME="a b"" the command becomes SET and the single token NAME="a b" becomes the variable
// NAME with the value a b.
void ParsePjl(Record& record) {
  const std::string rest = Trim(std::string_view(record.text).substr(kPjlPrefix.size()));
  const size_t end = rest.find_first_of(" \t");
  record.pjl_command = rest.substr(0, end);
  if (end == std::string::npos || EqualsNoCase(record.pjl_command, "COMMENT")) return;
  for (std::string& token : PjlTokens(std::string_view(rest).substr(end))) {
    const size_t equals = token.find('=');
    // A token that opens with a quote is a word even when it has "=" inside. Calling front() is
    // valid because PjlTokens returns no empty tokens.
    if (equals == std::string::npos || token.front() == '"') {
      record.pjl_words.push_back(std::move(token));
      continue;
    }
    record.pjl_variables.emplace_back(token.substr(0, equals), Unquote(std::string_view(token).substr(equals + 1)));
  }
}

Record MakeRecord(RecordKind kind, size_t offset) {
  Record record;
  record.kind = kind;
  record.offset = offset;
  return record;
}

// Which attribute of a reading operator declares the length of its data block.
constexpr std::string_view kLengthAttributes[] = {"CharDataSize", "StreamDataLength", "FontHeaderLength",
                                                  "BlockByteLength"};

// Holds only a view of the job, so the bytes must outlive the run. The records copy their text and
// data out of it, and their operator and attribute names come from the tag tables.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Moves the result out, so a Reader serves one run. The loop ends because each item that
  // succeeds advances pos_ by at least one byte.
  ReadResult Run() {
    while (pos_ < bytes_.size() && (in_stream_ ? ReadStreamItem() : ReadPjlItem())) {
    }
    // Attributes can be left over only when the data ends inside a stream. The ok test keeps an
    // earlier error from being overwritten.
    if (result_.ok && !pending_.empty())
      Fail(pending_.back().offset, "the attribute list runs past the end of the data without an operator");
    return std::move(result_);
  }

 private:
  // Returns false so that callers can report and stop in one return statement.
  bool Fail(size_t offset, const std::string& message) {
    char where[64];
    std::snprintf(where, sizeof where, "offset %zu (0x%zx): ", offset, offset);
    result_.ok = false;
    result_.error_offset = offset;
    result_.error = where + message;
    return false;
  }

  static std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
  }

  // Cannot wrap below zero, because bytes are checked for before pos_ moves past them.
  size_t Left() const { return bytes_.size() - pos_; }
  bool StartsWith(std::string_view text) const {
    return Left() >= text.size() && std::equal(text.begin(), text.end(), bytes_.begin() + pos_);
  }

  void Push(Record record) { result_.records.push_back(std::move(record)); }

  void ReadUel() {
    Push(MakeRecord(RecordKind::kUel, pos_));
    pos_ += kUel.size();
    in_stream_ = false;
  }

  // A line ending in LF (a CR before it is part of the line end); false when it runs past the end.
  bool ReadLine(std::string& line, std::string_view what) {
    const size_t start = pos_;
    const auto end = std::find(bytes_.begin() + pos_, bytes_.end(), '\n');
    if (end == bytes_.end())
      return Fail(start, std::string(what) + " runs past the end of the data without a line end");
    line.assign(bytes_.begin() + pos_, end);
    // Only one CR is dropped; an earlier one stays in the text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos_ = static_cast<size_t>(end - bytes_.begin()) + 1;
    return true;
  }

  // The job ticket: only at the very start, up to its root's end.
  bool ReadTicket() {
    const std::string_view rest(reinterpret_cast<const char*>(bytes_.data()) + pos_, Left());
    const size_t end = rest.find(kTicketEnd);
    if (end == std::string_view::npos)
      return Fail(pos_, "the job ticket runs past the end of the data without its end");
    Record record = MakeRecord(RecordKind::kTicket, pos_);
    record.text.assign(rest.substr(0, end + kTicketEnd.size()));
    // Has to come before the Push, since moving the record leaves its text unspecified.
    pos_ += record.text.size();
    Push(std::move(record));
    return true;
  }

  bool ReadPjlItem() {
    if (pos_ == 0 && StartsWith(kTicketStart)) return ReadTicket();
    if (StartsWith(kUel)) {
      ReadUel();
      return true;
    }
    const uint8_t first = bytes_[pos_];
    // The header itself switches to stream mode, so no ENTER line is demanded before it.
    if (first == ')' || first == '(' || first == '\'') return ReadStreamHeader();
    if (!StartsWith(kPjlPrefix)) return Fail(pos_, "byte " + Hex(first) + " is neither a PJL line nor a PCL XL stream");
    // When the data ends right after the prefix, a line end stands in, so that ReadLine reports
    // the missing line end rather than a wrong byte.
    const char after = Left() > kPjlPrefix.size() ? static_cast<char>(bytes_[pos_ + kPjlPrefix.size()]) : '\n';
    if (std::string_view(" \t\r\n").find(after) == std::string_view::npos)
      return Fail(pos_, "the PJL prefix is followed by " + Hex(static_cast<uint8_t>(after)) + " instead of a blank");
    Record record = MakeRecord(RecordKind::kPjl, pos_);
    if (!ReadLine(record.text, "the PJL line")) return false;
    // A universal exit placed before the LF would be swallowed into the line and go unnoticed, so
    // an escape byte refuses the line.
    if (record.text.find(static_cast<char>(kEscape)) != std::string::npos)
      return Fail(record.offset, "the PJL line holds an escape byte");
    ParsePjl(record);
    // The pointer leads into the record, so it must not be used after the record is moved below.
    const std::string* language = record.PjlVariable("LANGUAGE");
    const bool enters = EqualsNoCase(record.pjl_command, "ENTER") && language;
    if (enters && !EqualsNoCase(*language, "PCLXL"))
      return Fail(record.offset, "the job enters language " + *language + ", which this reader cannot read");
    Push(std::move(record));
    return true;
  }

  bool ReadStreamHeader() {
    Record record = MakeRecord(RecordKind::kStreamHeader, pos_);
    record.binding = static_cast<char>(bytes_[pos_]);
    if (record.binding == '\'') return Fail(pos_, "the ASCII binding of PCL XL cannot be read");
    if (!ReadLine(record.text, "the stream header")) return false;
    // Drops the binding byte, so the signature with its leading blank stands at the start of the
    // text.
    record.text.erase(0, 1);
    if (!record.text.starts_with(kStreamSignature))
      return Fail(record.offset, "the stream header does not begin with \"" + std::string(kStreamSignature) + "\"");
    int consumed = 0;
    const std::string fields = record.text.substr(kStreamSignature.size());
    // The result is 2 because %n is not counted as a conversion. From "2;1;Comment x" it takes
    // class 2 and revision 1 and sets consumed to 3; the rest, ";Comment x", gives the comment
    // "Comment x".
    if (std::sscanf(fields.c_str(), "%d;%d%n", &record.protocol_class, &record.protocol_revision, &consumed) != 2)
      return Fail(record.offset, "the stream header has no class and revision");
    const std::string_view after = std::string_view(fields).substr(static_cast<size_t>(consumed));
    if (!after.empty() && after.front() != ';')
      return Fail(record.offset, "the stream header's revision is followed by \"" + std::string(after) + "\"");
    if (!after.empty()) record.comment = after.substr(1);
    // Binding '(' puts the high byte first and ')' the low byte; Number follows this for the rest
    // of the stream.
    big_endian_ = record.binding == '(';
    in_stream_ = true;
    // A new stream starts with no open page, saved graphics or patterns, so nothing carries over
    // from a stream before it.
    page_ = PageState{};
    Push(std::move(record));
    return true;
  }

  bool ReadStreamItem() {
    const size_t at = pos_;
    const uint8_t tag = bytes_[pos_];
    // An escape that does not begin a universal exit falls through to the tag checks.
    if (tag == kEscape && StartsWith(kUel)) {
      if (!pending_.empty()) return Fail(pending_.back().offset, "the attribute list is not followed by an operator");
      ReadUel();
      return true;
    }
    // An attribute is written value first and id second, so a data type tag is what opens one.
    if (const DataTypeInfo* type = FindDataType(tag)) return ReadAttribute(*type);
    if (tag == kAttributeByte || tag == kAttributeWord) return Fail(at, "an attribute id without a value");
    // ReadData consumes the length tag that belongs to an operator, so one met here has no owner.
    if (tag == kDataLength || tag == kDataLengthByte) return Fail(at, "embedded data that no operator reads");
    if (const OperatorInfo* op = FindOperator(tag)) return ReadOperator(*op);
    return Fail(at, "unknown tag " + Hex(tag));
  }

  // The unsigned number of `size` bytes at the position, in the stream's byte order.
  uint32_t Number(size_t size) {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
      const uint32_t byte = bytes_[pos_ + i];
      // The bytes 01 02 give 0x0102, or 258, in big-endian order and 0x0201, or 513, in
      // little-endian order. Callers must check that `size` bytes are left and pass at most 4.
      value |= big_endian_ ? byte << (8 * (size - 1 - i)) : byte << (8 * i);
    }
    pos_ += size;
    return value;
  }

  double ReadElement(Element element) {
    const uint32_t raw = Number(ElementSize(element));
    switch (element) {
      // Narrowing first restores the sign: raw 0xFFFE becomes -2, where the plain number would be
      // 65534.
      case Element::kSInt16: return static_cast<int16_t>(raw);
      case Element::kSInt32: return static_cast<int32_t>(raw);
      case Element::kReal32: return std::bit_cast<float>(raw);
      default: return raw;
    }
  }

  bool ReadArrayCount(const DataTypeInfo& type, size_t& count) {
    const size_t at = pos_;
    // At the end of the data the tag reads as 0, which matches neither length type and so fails
    // just below.
    const uint8_t tag = Left() > 0 ? bytes_[pos_] : 0;
    const size_t size = tag == 0xC0 ? 1 : tag == 0xC1 ? 2 : 0;
    if (size == 0) return Fail(at, std::string(type.name) + " has no ubyte or uint16 length");
    ++pos_;
    if (Left() < size) return Fail(at, std::string(type.name) + "'s length runs past the end of the data");
    count = Number(size);
    return true;
  }

  bool ReadValue(const DataTypeInfo& type, Value& value) {
    const size_t at = pos_++;
    size_t count = ShapeCount(type.shape);
    if (type.shape == kArray && !ReadArrayCount(type, count)) return false;
    // Dividing avoids an overflow in count times size: 7 bytes left hold 3 uint16 elements, so a
    // count of 4 fails. It also comes before the reserve, so a false count cannot claim memory the
    // data does not back.
    if (Left() / ElementSize(type.element) < count)
      return Fail(at, "the " + std::string(type.name) + " value runs past the end of the data");
    value.type = type.tag;
    value.elements.reserve(count);
    for (size_t i = 0; i < count; ++i) value.elements.push_back(ReadElement(type.element));
    return true;
  }

  bool ReadAttribute(const DataTypeInfo& type) {
    Attribute attribute;
    attribute.offset = pos_;
    if (!ReadValue(type, attribute.value)) return false;
    const size_t at = pos_;
    if (Left() == 0) return Fail(attribute.offset, "the attribute list runs past the end of the data");
    const uint8_t tag = bytes_[pos_++];
    // An id takes one or two bytes, depending on its tag; both forms end up in the same 16-bit
    // field.
    const size_t size = tag == kAttributeByte ? 1 : tag == kAttributeWord ? 2 : 0;
    if (size == 0)
      return Fail(at, "the value at offset " + std::to_string(attribute.offset) + " is followed by tag " + Hex(tag) +
                          " instead of an attribute id");
    if (Left() < size) return Fail(at, "the attribute id runs past the end of the data");
    attribute.id = static_cast<uint16_t>(Number(size));
    const AttributeInfo* info = FindAttribute(attribute.id);
    if (!info) return Fail(at, "unknown attribute id " + std::to_string(attribute.id));
    attribute.name = info->name;
    // The table gives a mask of permitted shapes and the type has a single shape bit, so an empty
    // overlap means the wrong shape.
    if (!(info->shapes & type.shape))
      return Fail(attribute.offset,
                  "attribute " + std::string(info->name) + " cannot take a " + std::string(type.name));
    const bool repeated =
        std::any_of(pending_.begin(), pending_.end(), [&](const Attribute& other) { return other.id == attribute.id; });
    if (repeated) return Fail(attribute.offset, "attribute " + std::string(info->name) + " is given twice");
    pending_.push_back(std::move(attribute));
    return true;
  }

  bool ReadOperator(const OperatorInfo& op) {
    Record record = MakeRecord(RecordKind::kOperator, pos_++);
    record.tag = op.tag;
    record.name = op.name;
    record.attributes = std::move(pending_);
    // Leaves the list surely empty after the move, ready for the next operator's attributes.
    pending_.clear();
    const bool reads =
        op.data == DataUse::kAlways || (op.data == DataUse::kWithPointCount && record.Find("NumberOfPoints"));
    if (reads && !ReadData(record)) return false;
    if (reads && !CheckDataLength(record)) return false;
    // Runs before the Push because it may fill in the record's colour space, and an operator that
    // it refuses must not be stored.
    if (std::string error; !page_.Apply(record, error)) return Fail(record.offset, error);
    Push(std::move(record));
    return true;
  }

  bool ReadData(Record& record) {
    const std::string name(record.name);
    const uint8_t tag = Left() > 0 ? bytes_[pos_] : 0;
    const size_t size = tag == kDataLengthByte ? 1 : tag == kDataLength ? 4 : 0;
    if (size == 0) return Fail(pos_, name + " is missing its embedded data");
    const size_t at = pos_++;
    if (Left() < size) return Fail(at, name + "'s data length runs past the end of the data");
    const size_t length = Number(size);
    // Checked before the copy, as a four-byte length can claim far more than the job holds.
    if (Left() < length)
      return Fail(at, name + "'s embedded data of " + std::to_string(length) + " bytes runs past the end of the data");
    record.has_data = true;
    record.data_tag = tag;
    record.data_offset = pos_;
    record.data.assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + length);
    pos_ += length;
    return true;
  }

  // A declared length or point count must match the bytes the block carries.
  bool CheckDataLength(const Record& record) {
    const std::string name(record.name);
    const std::string carries = " but carries " + std::to_string(record.data.size()) + " bytes";
    for (std::string_view attribute : kLengthAttributes) {
      const Attribute* declared = record.Find(attribute);
      // Compared as real numbers, so that a declared 2.5 does not pass for 2 bytes by truncation.
      // Length attributes that are absent are not demanded.
      if (declared && declared->value.Real() != static_cast<double>(record.data.size()))
        return Fail(record.offset, name + " declares " + std::string(attribute) + " " +
                                       std::to_string(declared->value.Int()) + carries);
    }
    const Attribute* points = record.Find("NumberOfPoints");
    if (!points) return true;
    const Attribute* type = record.Find("PointType");
    constexpr size_t kPointSizes[] = {1, 1, 2, 2};  // ubyte, sbyte, uint16, sint16
    // Also guards the index into kPointSizes below.
    if (!type || type->value.Int() < 0 || type->value.Int() > 3)
      return Fail(record.offset, name + " has packed points without a PointType of 0 to 3");
    // The 2 stands for x and y: 3 points of uint16 need 3 * 2 * 2 = 12 bytes.
    const double expected = points->value.Real() * 2 * static_cast<double>(kPointSizes[type->value.Int()]);
    if (expected != static_cast<double>(record.data.size()))
      return Fail(record.offset, name + " declares " + std::to_string(points->value.Int()) + " points" + carries);
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool in_stream_ = false;
  bool big_endian_ = false;
  // Attributes read but not yet taken by an operator; a universal exit or the end of the data
  // while any wait is an error.
  std::vector<Attribute> pending_;
  PageState page_;
  ReadResult result_;
};

}  // namespace

std::string_view Value::TypeName() const {
  // A default Value has type 0, which is no data type tag, so it reads as "?".
  const DataTypeInfo* info = FindDataType(type);
  return info ? info->name : std::string_view("?");
}

bool Value::IsReal() const {
  const DataTypeInfo* info = FindDataType(type);
  return info && info->element == Element::kReal32;
}

std::string Value::Text() const {
  std::string text;
  for (double element : elements) text += static_cast<char>(static_cast<uint8_t>(element));
  return text;
}

const Attribute* Record::Find(std::string_view attribute) const {
  const auto it = std::find_if(attributes.begin(), attributes.end(),
                               [attribute](const Attribute& candidate) { return candidate.name == attribute; });
  // The pointer leads into this record's own list and is valid only while that list is unchanged.
  return it == attributes.end() ? nullptr : &*it;
}

int64_t Record::IntOr(std::string_view attribute, int64_t fallback) const {
  const Attribute* found = Find(attribute);
  return found ? found->value.Int() : fallback;
}

const std::string* Record::PjlVariable(std::string_view variable) const {
  // When a variable is given more than once, the first one counts.
  const auto it = std::find_if(pjl_variables.begin(), pjl_variables.end(),
                               [variable](const auto& entry) { return EqualsNoCase(entry.first, variable); });
  return it == pjl_variables.end() ? nullptr : &it->second;
}

ReadResult ReadJob(std::span<const uint8_t> bytes) { return Reader(bytes).Run(); }

}  // namespace qvhost::pclxl
