// The readable source of a model's device data, compiled into a
// DeviceDataWriter.
#include "host/devdata/device_data_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace Qvhost {
namespace {

// A source error; the compiler turns it into its answer.
struct SourceError : std::runtime_error {
  SourceError(int line, const std::string& what) : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

// The quotes are stripped from text, so quoted is what still tells "12" the text from 12 the
// number.
struct Token {
  std::string text;
  bool quoted = false;
};

// One "name = value" line. The name may hold a space, as in "field 12", and number is the line in
// the source, kept for error messages. taken marks a line that some reader has used; a line
// without it at the end is an error.
struct Line {
  int number = 0;
  std::string name;
  std::vector<Token> tokens;
  bool taken = false;
};

// A block and the fields below it, up to the next bracket line. key stays 0 when the bracket names
// a kind alone, as [header] can.
struct Block {
  int line = 0;
  std::string kind;
  uint16_t key = 0;
  std::vector<Line> lines;
};

// The carriage return is among the trimmed characters because the file is read in binary, where
// CRLF lines keep it.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The line without its comment; quotes keep a "#".
std::string Uncommented(const std::string& text) {
  // Each quote flips the state, and there is no escape for a quote. In name = "A # B" # note, the
  // first "#" is inside quotes and stays, the second cuts the line. With an unclosed quote the
  // rest of the line is kept, and Tokenize then reports the quote.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == '#' && !quoted) return text.substr(0, i);
  }
  return text;
}

// Splits at spaces and tabs. A token that starts with a quote runs to the next quote, blanks
// included, so "Long Edge" is one token and "" is an empty quoted one. Text without tokens gives
// an empty vector, which callers must check for.
std::vector<Token> Tokenize(const std::string& text, int line) {
  std::vector<Token> tokens;
  size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
    if (text[at] == '"') {
      const size_t end = text.find('"', at + 1);
      if (end == std::string::npos) throw SourceError(line, "unclosed quote");
      tokens.push_back({text.substr(at + 1, end - at - 1), true});
      at = end + 1;
      continue;
    }
    // find_first_of gives npos for the last token of the line; min turns that into the end of the
    // text.
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    tokens.push_back({text.substr(at, end - at), false});
    at = end;
  }
  return tokens;
}

// Takes unsigned decimal digits and nothing else. from_chars skips no blanks and reads no sign for
// an unsigned type, and it reports overflow as an error. The test on end rejects leftovers: "12a"
// parses as 12 but stops before the "a".
uint32_t ParseNumber(const std::string& text, int line, uint32_t limit = UINT32_MAX) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > limit)
    throw SourceError(line, "\"" + text + "\" is not a number up to " + std::to_string(limit));
  return value;
}

// The limit is checked before the cast, so the cast loses nothing.
uint16_t ParseU16(const std::string& text, int line) { return static_cast<uint16_t>(ParseNumber(text, line, 0xFFFF)); }

std::vector<Block> ParseBlocks(const std::string& source) {
  std::vector<Block> blocks;
  std::istringstream in(source);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    // The comment goes first and the blanks second, so blanks in front of a "#" are trimmed too
    // and a line with just a comment counts as empty.
    const std::string text = Trim(Uncommented(raw));
    if (text.empty()) continue;
    if (text.front() == '[') {
      if (text.back() != ']') throw SourceError(number, "a block opens with [kind key]");
      // Cuts off both brackets: "[paper 9]" leaves the tokens "paper" and "9". "[]" leaves none
      // and is refused below.
      const std::vector<Token> head = Tokenize(text.substr(1, text.size() - 2), number);
      if (head.empty() || head.size() > 2) throw SourceError(number, "a block opens with [kind key]");
      Block& block = blocks.emplace_back();
      block.line = number;
      block.kind = head[0].text;
      if (head.size() == 2) block.key = ParseU16(head[1].text, number);
      continue;
    }
    // The first "=" divides the line, so a value may hold more of them, as in name = "a=b".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) throw SourceError(number, "expected name = value");
    if (blocks.empty()) throw SourceError(number, "a field outside a block");
    blocks.back().lines.push_back({number, Trim(text.substr(0, equals)), Tokenize(text.substr(equals + 1), number)});
  }
  return blocks;
}

// Hands a block's lines out by name; what is left over is an error.
class Fields {
 public:
  explicit Fields(Block& block) : block_(block) {}
  // Gives the first line of that name not yet taken, in source order, or null. Calling it again
  // walks through repeated fields, which is how "entry" and "option" are read. A field that is
  // taken once but written twice leaves its second line for Finish to refuse. The pointer goes
  // into the block's own vector, so that vector must not grow while it is in use.
  Line* Take(const std::string& name) {
    for (Line& line : block_.lines)
      if (!line.taken && line.name == name) {
        line.taken = true;
        return &line;
      }
    return nullptr;
  }
  // The error names the line of the block's bracket, as a missing field has no line of its own.
  Line& Need(const std::string& name) {
    Line* line = Take(name);
    if (!line) throw SourceError(block_.line, "[" + block_.kind + "] needs " + name);
    return *line;
  }
  // A missing field counts as 0, the same as one written as 0. The default limit lets callers cast
  // the result to 16 bits without loss.
  uint32_t Number(const std::string& name, uint32_t limit = 0xFFFF) {
    Line* line = Take(name);
    if (!line) return 0;
    if (line->tokens.size() != 1) throw SourceError(line->number, name + " takes one number");
    return ParseNumber(line->tokens[0].text, line->number, limit);
  }
  // Must come after the last Take. It catches misspelled fields, which would otherwise be dropped
  // without a word.
  void Finish() const {
    for (const Line& line : block_.lines)
      if (!line.taken) throw SourceError(line.number, "[" + block_.kind + "] has no field " + line.name);
  }
  const Block& block() const { return block_; }

 private:
  Block& block_;
};

// A text token: plain text, or @selector:id.
void PutText(DeviceDataBytes& out, const Token& token, int line) {
  if (token.quoted) {
    out.Text(token.text);
    return;
  }
  const size_t colon = token.text.find(':');
  // The shortest reference is four characters, "@1:2".
  if (token.text.size() < 4 || token.text[0] != '@' || colon == std::string::npos)
    throw SourceError(line, "a text is \"quoted\" or @selector:id");
  // For "@1:200" the colon is at 2, so this takes the one character "1", and the rest after the
  // colon is 200. An empty part, as in "@:20", is refused by ParseNumber.
  const uint16_t selector = ParseU16(token.text.substr(1, colon - 1), line);
  const uint16_t id = ParseU16(token.text.substr(colon + 1), line);
  if (selector == 0 || id == 0) throw SourceError(line, "a string reference names a module and a string");
  out.ResourceRef(selector, id);
}

// A missing optional text is written as a zero word, so the fields after it in the record keep
// their order.
void PutTextField(DeviceDataBytes& out, const Line* line) {
  if (!line) {
    out.U16(0);
    return;
  }
  if (line->tokens.size() != 1) throw SourceError(line->number, line->name + " takes one text");
  PutText(out, line->tokens[0], line->number);
}

using Pair4 = std::array<uint16_t, 4>;

// "W x H", then "at X Y" (area) or ".. W x H" (range) when asked.
Pair4 ParsePairs(const Line& line, const char* joint) {
  const auto& t = line.tokens;
  const bool two = joint != nullptr;
  // The number of tokens: "2100 x 2970" has 3, with "at 10 10" it has 6 and with ".. 3000 x 4000"
  // it has 7. The blanks around "x" are needed, as "2100x2970" would be a single token. The count
  // is tested first in the next condition, so the indexes after it are in range.
  const size_t expected = two ? (std::string(joint) == "at" ? 6 : 7) : 3;
  if (t.size() != expected || t[1].text != "x" || (two && t[3].text != joint) || (expected == 7 && t[5].text != "x"))
    throw SourceError(line.number, line.name + ": expected W x H" +
                                       (two ? std::string(" ") + joint + (expected == 6 ? " X Y" : " W x H") : ""));
  // Without a joint the second pair stays 0, 0. The numbers of an area sit at tokens 0, 2, 4 and
  // 5, those of a range at 0, 2, 4 and 6 because of the second "x".
  Pair4 pairs{ParseU16(t[0].text, line.number), ParseU16(t[2].text, line.number), 0, 0};
  if (expected == 6) pairs = {pairs[0], pairs[1], ParseU16(t[4].text, line.number), ParseU16(t[5].text, line.number)};
  if (expected == 7) pairs = {pairs[0], pairs[1], ParseU16(t[4].text, line.number), ParseU16(t[6].text, line.number)};
  return pairs;
}

// Maps the word in front of the colon to the type and byte length written with the number:
// "word:300" goes out as type 3, length 2, value 300.
struct ValueType {
  const char* name;
  uint8_t type;
  uint16_t length;
};
constexpr ValueType kValueTypes[] = {
    {"flag", 1, 1},  {"short", 2, 2}, {"word", 3, 2}, {"int", 4, 4},
    {"dword", 5, 4}, {"float", 7, 4}, {"byte", 8, 1}, {"long", 10, 4},
};

// "type:number" or text:"...".
void PutValue(DeviceDataBytes& out, const std::vector<Token>& tokens, size_t at, int line) {
  // Reached by an "entry" that has its id and nothing after it.
  if (at >= tokens.size()) throw SourceError(line, "a value is missing");
  const std::string& text = tokens[at].text;
  if (text == "text:") {
    if (at + 1 >= tokens.size() || !tokens[at + 1].quoted) throw SourceError(line, "text: takes a quoted text");
    out.TextValue(tokens[at + 1].text);
    return;
  }
  const size_t colon = text.find(':');
  // Without a colon this is the whole text. The check below throws before colon + 1 is used.
  const std::string name = text.substr(0, colon);
  auto type =
      std::find_if(std::begin(kValueTypes), std::end(kValueTypes), [&](const ValueType& v) { return name == v.name; });
  if (colon == std::string::npos || type == std::end(kValueTypes)) throw SourceError(line, "unknown value " + text);
  out.NumberValue(type->type, type->length, ParseNumber(text.substr(colon + 1), line));
}

// Turns blocks into records of the writer. Compile picks the method by the block's kind, lets it
// take its fields and then has Finish refuse what is left. The level decides which trailing parts
// a record has, so it must be known before the first block. One Compiler serves all blocks of a
// source, as pairs_ has to be shared between them.
class Compiler {
 public:
  explicit Compiler(DeviceDataWriter& writer, uint32_t level) : writer_(writer), level_(level) {}

  void Compile(Block& block) {
    static const std::map<std::string, void (Compiler::*)(Fields&, bool)> kKinds = {
        {"paper", &Compiler::Paper}, {"source", &Compiler::SourceMedia}, {"media", &Compiler::SourceMedia},
        {"font", &Compiler::Font},   {"setting", &Compiler::Setting},
    };
    // The header was already read by Header, which had to build the writer first.
    if (block.kind == "header") return;
    auto kind = kKinds.find(block.kind);
    if (kind == kKinds.end()) throw SourceError(block.line, "unknown block [" + block.kind + "]");
    Fields fields(block);
    // Takes "file" ahead of the kind's own method, so none of those methods has to know the field,
    // and Finish does not refuse it.
    const bool in_ddd = InDdd(fields);
    (this->*kind->second)(fields, in_ddd);
    fields.Finish();
  }

 private:
  // Without a "file" field the record goes to the ddd side.
  static bool InDdd(Fields& fields) {
    Line* file = fields.Take("file");
    if (!file) return true;
    if (file->tokens.size() != 1 || (file->tokens[0].text != "ddd" && file->tokens[0].text != "cdd"))
      throw SourceError(file->number, "file is ddd or cdd");
    return file->tokens[0].text == "ddd";
  }

  // The key of the pair record holding the two pairs, made on first use.
  uint16_t PairKey(const Pair4& pairs) {
    // The size is read before the insertion, so keys run 1, 2, 3 and 0 stays free to mean "no
    // pair", as Paper writes it for a missing "back". Equal pairs share one record: a sheet of
    // 2100 x 2970 and a printable area of 2100 x 2970 at 0 0 are both {2100, 2970, 0, 0} and get
    // the same key.
    auto [it, added] = pairs_.try_emplace(pairs, static_cast<uint16_t>(pairs_.size() + 1));
    if (added)
      writer_.AddRecord(17, it->second, DeviceDataBytes().U16(pairs[0]).U16(pairs[1]).U16(pairs[2]).U16(pairs[3]));
    return it->second;
  }

  void Paper(Fields& fields, bool in_ddd) {
    DeviceDataBytes body;
    PutTextField(body, &fields.Need("name"));
    const bool custom = fields.Number("custom", 1) != 0;
    const Pair4 sheet = ParsePairs(fields.Need("sheet"), nullptr);
    Line* range = fields.Take("range");
    // Refuses both a custom paper without a range and a fixed paper with one.
    if (custom != (range != nullptr))
      throw SourceError(fields.block().line, "a custom-size paper, and only one, has a range");
    // A fixed paper gets its own size as both ends of the range, so {2100, 2970, 2100, 2970}.
    const Pair4 limits = range ? ParsePairs(*range, "..") : Pair4{sheet[0], sheet[1], sheet[0], sheet[1]};
    const Pair4 printable = ParsePairs(fields.Need("printable"), "at");
    Line* back = fields.Take("back");
    body.U8(custom ? 1 : 0).U16(PairKey(sheet)).U16(PairKey(limits)).U16(PairKey(printable));
    body.U16(static_cast<uint16_t>(fields.Number("dmpaper"))).U16(static_cast<uint16_t>(fields.Number("mediasize")));
    // Taken before the level tests, and "back" above likewise, so that a source holding these
    // fields also compiles at a lower level. There they are left out of the record instead of
    // being refused by Finish.
    const uint8_t duplex = static_cast<uint8_t>(fields.Number("duplex", 1));
    const uint16_t feed = static_cast<uint16_t>(fields.Number("feed", 1));
    // Parts are added at the end as the level rises: 511 leaves both out, 512 adds duplex and
    // back, and 1280 adds feed as well. The order of the two tests is the order in the record.
    if (level_ > 511) body.U8(duplex).U16(back ? PairKey(ParsePairs(*back, "at")) : 0);
    if (level_ > 1279) body.U16(feed);
    writer_.AddRecord(10, fields.block().key, body, in_ddd);
  }

  // Writes the list as a count with its 16-bit keys; a missing line gives an empty list.
  static void PutKeys(DeviceDataBytes& out, const Line* line) {
    DeviceDataBytes keys;
    const size_t count = line ? line->tokens.size() : 0;
    for (size_t i = 0; i < count; ++i) keys.U16(ParseU16(line->tokens[i].text, line->number));
    out.Array(static_cast<uint16_t>(count), keys);
  }

  void SourceMedia(Fields& fields, bool in_ddd) {
    DeviceDataBytes body;
    PutTextField(body, &fields.Need("name"));
    const Pair4 largest = ParsePairs(fields.Need("largest"), nullptr);
    const Pair4 smallest = ParsePairs(fields.Need("smallest"), nullptr);
    // Both sizes share one pair record, the largest first.
    body.U16(PairKey({largest[0], largest[1], smallest[0], smallest[1]}));
    body.U16(static_cast<uint16_t>(fields.Number("code")));
    PutKeys(body, fields.Take("takes"));
    PutKeys(body, fields.Take("refuses"));
    const uint8_t duplex = static_cast<uint8_t>(fields.Number("duplex", 1));
    // Taken at any level so that Finish accepts it, but parsed and written from level 1024 on.
    Line* language = fields.Take("language");
    if (level_ > 511) body.U8(duplex);
    if (level_ > 1023) PutTextField(body, language);
    // Source and media blocks have the same fields and differ here, in the record type.
    writer_.AddRecord(fields.block().kind == "source" ? 5 : 6, fields.block().key, body, in_ddd);
  }

  // Writes the count, then the sizes of all the texts, then their bodies: "A" "BC" gives 2, size
  // of A, size of BC, A, BC. This takes two passes over the tokens, and the first also checks that
  // all of them are quoted.
  static void PutNames(DeviceDataBytes& out, const Line* line) {
    const size_t count = line ? line->tokens.size() : 0;
    out.U16(static_cast<uint16_t>(count));
    for (size_t i = 0; i < count; ++i) {
      if (!line->tokens[i].quoted) throw SourceError(line->number, line->name + " takes quoted texts");
      out.U16(DeviceDataBytes::TextSize(line->tokens[i].text));
    }
    for (size_t i = 0; i < count; ++i) out.TextBody(line->tokens[i].text);
  }

  // Digits may be split into several tokens, which are joined: "0A1B 2C" gives the bytes 0A, 1B,
  // 2C. A missing line gives no bytes.
  static std::vector<uint8_t> ParseHex(const Line* line) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; line && i < line->tokens.size(); ++i) {
      const std::string& text = line->tokens[i].text;
      // Tested per token, so a byte cannot be split across a blank, and the two characters read
      // below are inside the text.
      if (text.size() % 2) throw SourceError(line->number, "data is hexadecimal bytes");
      for (size_t at = 0; at < text.size(); at += 2) {
        uint8_t byte = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, byte, 16);
        // For "1G" from_chars succeeds after one digit, so the end has to be compared too.
        if (error != std::errc() || end != text.data() + at + 2)
          throw SourceError(line->number, "data is hexadecimal bytes");
        bytes.push_back(byte);
      }
    }
    return bytes;
  }

  void Font(Fields& fields, bool in_ddd) {
    DeviceDataBytes body;
    PutTextField(body, &fields.Need("face"));
    PutTextField(body, fields.Take("name"));
    PutNames(body, fields.Take("names"));
    PutNames(body, fields.Take("aliases"));
    const std::vector<uint8_t> data = ParseHex(fields.Take("data"));
    body.U16(0).U32(static_cast<uint32_t>(data.size())).Raw(data);
    body.U16(static_cast<uint16_t>(fields.Number("id")));
    DeviceDataBytes entries;
    uint16_t count = 0;
    // The next entry is taken in the loop's own step, so the entries keep their source order. They
    // are gathered apart from the body because their count has to be written in front of them.
    for (Line* entry = fields.Take("entry"); entry; entry = fields.Take("entry"), ++count) {
      if (entry->tokens.empty()) throw SourceError(entry->number, "entry = id value");
      entries.U16(ParseU16(entry->tokens[0].text, entry->number));
      PutValue(entries, entry->tokens, 1, entry->number);
    }
    // Below level 1024 the entries are left out of the record, though they have been read and
    // checked by then.
    if (level_ > 1023) body.U16(count).Raw(entries.bytes());
    writer_.AddRecord(11, fields.block().key, body, in_ddd);
  }

  // Ids whose definition is of kind 3; the others are of kind 4.
  static bool IsKind3(uint16_t id) { return id >= 4097 && id <= 4371 && id != 4129 && (id < 4363 || id > 4365); }

  // Writes a record for each option and then one for the setting, which lists its options by key
  // alone. The key decides the kind for both: 3 with options of type 13, or 4 with options of type
  // 14.
  void Setting(Fields& fields, bool in_ddd) {
    const uint16_t key = fields.block().key;
    const bool kind3 = IsKind3(key);
    DeviceDataBytes body, options;
    PutTextField(body, &fields.Need("name"));
    body.U8(static_cast<uint8_t>(fields.Number("type", 0xFF))).U16(static_cast<uint16_t>(fields.Number("default")));
    body.U16(0);
    uint16_t count = 0;
    for (Line* option = fields.Take("option"); option; option = fields.Take("option"), ++count) {
      // key value text
      if (option->tokens.size() < 3) throw SourceError(option->number, "option = key value text");
      const uint16_t option_key = ParseU16(option->tokens[0].text, option->number);
      DeviceDataBytes record;
      // The text is the last token in the source but the first part of the record. From option = 5
      // word:2 "Long Edge", the key is 5, the text "Long Edge" and the value, read from token 1,
      // is word 2.
      PutText(record, option->tokens.back(), option->number);
      record.U16(0).U16(0).U16(0).Array(0, {}).Array(0, {});
      PutValue(record, option->tokens, 1, option->number);
      record.U16(0);
      // The options go to the same file as their setting, so "file" is given once, on the setting.
      writer_.AddRecord(kind3 ? 13 : 14, option_key, record, in_ddd);
      options.U16(option_key);
    }
    body.Array(count, options).Array(0, {}).Array(0, {}).U16(0);
    Line* label = fields.Take("label");
    if (level_ > 1023) PutTextField(body, label);
    writer_.AddRecord(kind3 ? 3 : 4, key, body, in_ddd);
  }

  DeviceDataWriter& writer_;
  uint32_t level_;
  // Pairs already written, with their keys. The map lives as long as the Compiler, so papers,
  // sources and media share the records.
  std::map<Pair4, uint16_t> pairs_;
};

// The fallback is the value the header struct starts with, so a field left out keeps its default.
std::string HeaderText(Fields& fields, const char* name, std::string fallback) {
  Line* line = fields.Take(name);
  if (!line) return fallback;
  if (line->tokens.size() != 1 || !line->tokens[0].quoted)
    throw SourceError(line->number, std::string(name) + " takes a quoted text");
  return line->tokens[0].text;
}

std::unique_ptr<DeviceDataWriter> Header(Block& block) {
  Fields fields(block);
  DeviceDataWriter::Header header;
  header.ident = HeaderText(fields, "ident", header.ident);
  header.version = HeaderText(fields, "version", header.version);
  header.product = HeaderText(fields, "product", header.product);
  if (Line* level = fields.Take("level")) {
    if (level->tokens.size() != 1) throw SourceError(level->number, "level takes one number");
    header.level = ParseNumber(level->tokens[0].text, level->number);
  }
  // Made after the level and the texts are read, as it takes the header in its constructor. The
  // numbered fields are then set on the writer itself.
  auto writer = std::make_unique<DeviceDataWriter>(header);
  for (Line& line : block.lines) {
    // Finds names that begin with "field ". They cannot go through Take, which needs the whole
    // name, so taken is set by hand for Finish.
    if (line.taken || line.name.rfind("field ", 0) != 0) continue;
    line.taken = true;
    // The id follows the six characters of "field " and may be 1 to 41; 0 is refused just below.
    const uint32_t id = ParseNumber(line.name.substr(6), line.number, 41);
    if (id == 0) throw SourceError(line.number, "field 0 is the fields' length");
    // The first token decides whether the field holds texts or numbers, and the rest must agree. A
    // field without a value counts as an empty list of numbers.
    const bool texts = !line.tokens.empty() && line.tokens[0].quoted;
    std::vector<std::string> strings;
    std::vector<uint32_t> numbers;
    for (const Token& token : line.tokens) {
      if (token.quoted != texts) throw SourceError(line.number, "a field holds numbers or texts");
      if (texts)
        strings.push_back(token.text);
      else
        numbers.push_back(ParseNumber(token.text, line.number));
    }
    if (texts)
      writer->SetFieldTexts(static_cast<int>(id), strings);
    else
      writer->SetFieldNumbers(static_cast<int>(id), numbers);
  }
  fields.Finish();
  return writer;
}

}  // namespace

bool CompileDeviceDataSource(const std::string& text, std::unique_ptr<DeviceDataWriter>& writer, std::string& error) {
  // Cleared first and filled just before success, so after a false answer the writer is null and
  // not half built.
  writer.reset();
  try {
    std::vector<Block> blocks = ParseBlocks(text);
    const auto is_header = [](const Block& b) { return b.kind == "header"; };
    if (blocks.empty() || !is_header(blocks.front())) throw SourceError(1, "the source starts with its [header]");
    if (std::count_if(blocks.begin(), blocks.end(), is_header) > 1)
      throw SourceError(blocks.front().line, "the source has one [header]");
    auto compiled = Header(blocks.front());
    // Keeps a reference to the writer. Moving the unique_ptr below does not move the writer
    // itself.
    Compiler compiler(*compiled, compiled->level());
    for (Block& block : blocks) compiler.Compile(block);
    // Reached when no block has thrown. SourceError is the one exception turned into an answer;
    // others go on to the caller.
    writer = std::move(compiled);
    return true;
  } catch (const SourceError& e) {
    error = e.what();
    return false;
  }
}

bool CompileDeviceDataFile(const std::string& path, std::unique_ptr<DeviceDataWriter>& writer, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (CompileDeviceDataSource(text.str(), writer, error)) return true;
  error = path + ": " + error;
  return false;
}

}  // namespace Qvhost
