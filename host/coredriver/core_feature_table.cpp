// The core printer driver's own printer description of a model, as the host
// plays the core driver.
#include "host/coredriver/core_feature_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include <win/prcomoem.h>

#include "framework/base/text_convert.h"
#include "host/coredriver/host_files.h"

namespace qvhost {

// Turns the text of a printer description into two descriptions, one per core. Each line is split
// into words, and the first word picks a Parser handler that adds to the current core, its last
// feature or that feature's last option, so the order of lines carries meaning. A feature is
// checked when it closes, since its default can only be looked up once its options are read. The
// first error ends the parse and no table is returned. The keyword lookups are linear, compare
// exactly and return null when nothing matches.
const CoreOption* CoreFeature::FindOption(std::string_view option) const {
  const auto found =
      std::find_if(options.begin(), options.end(), [&](const CoreOption& o) { return o.keyword == option; });
  return found == options.end() ? nullptr : &*found;
}

// The pointer leads into `features`, so adding a feature can invalidate it.
const CoreFeature* CoreDescription::FindFeature(std::string_view feature) const {
  const auto found =
      std::find_if(features.begin(), features.end(), [&](const CoreFeature& f) { return f.keyword == feature; });
  return found == features.end() ? nullptr : &*found;
}

namespace {

using Tokens = std::vector<std::string>;

// Words separated by blanks; a word in double quotes may hold blanks and the
// escapes \" and \\. False for an unterminated quote or a bad escape.
bool SplitLine(std::string_view line, Tokens& tokens, std::string& error) {
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    if (at == line.size()) return true;
    std::string token;
    // A quote opens a quoted word only as the word's first character: ab"c d" splits into ab"c and
    // d".
    if (line[at] != '"') {
      while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') token += line[at++];
      tokens.push_back(std::move(token));
      continue;
    }
    for (++at;; ++at) {
      if (at == line.size()) {
        error = "missing closing quote";
        return false;
      }
      if (line[at] == '"') break;
      if (line[at] == '\\') {
        if (at + 1 == line.size() || (line[at + 1] != '"' && line[at + 1] != '\\')) {
          error = "bad escape in quoted text";
          return false;
        }
        // Skips the backslash, so the append below takes the escaped character and the loop does
        // not see an escaped quote as the closing one.
        ++at;
      }
      token += line[at];
    }
    ++at;
    // A quoted word is kept even when empty, so attribute ASCII Name "" still has the four words
    // its directive needs.
    tokens.push_back(std::move(token));
  }
}

// Appends the number in the machine's own byte order. The whole word must be used up: "12x" stops
// at the x and fails, as do a leading plus sign, a value out of range and, for DWORD, a minus
// sign.
template <typename Number>
bool AppendNumber(const std::string& text, std::vector<BYTE>& data) {
  Number number{};
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return false;
  const auto* bytes = reinterpret_cast<const BYTE*>(&number);
  data.insert(data.end(), bytes, bytes + sizeof number);
  return true;
}

// Stores a single byte; the two words are matched in capitals only.
bool EncodeBool(const Tokens& values, std::vector<BYTE>& data) {
  if (values[0] != "TRUE" && values[0] != "FALSE") return false;
  data.push_back(values[0] == "TRUE" ? 1 : 0);
  return true;
}

// Serves INT, SIZE and RECT alike by appending each value in turn, so a RECT becomes 4 INTs, 16
// bytes. A bad value midway leaves the earlier ones in `data`, which AddAttribute then discards.
bool EncodeSigned(const Tokens& values, std::vector<BYTE>& data) {
  return std::all_of(values.begin(), values.end(), [&](const std::string& v) { return AppendNumber<INT>(v, data); });
}

bool EncodeUnsigned(const Tokens& values, std::vector<BYTE>& data) { return AppendNumber<DWORD>(values[0], data); }

bool EncodeBytes(const Tokens& values, std::vector<BYTE>& data) {
  data.assign(values[0].begin(), values[0].end());
  return true;
}

// The terminator counts as data, so an empty text gives one zero byte.
bool EncodeAscii(const Tokens& values, std::vector<BYTE>& data) {
  EncodeBytes(values, data);
  data.push_back(0);
  return true;
}

bool EncodeUnicode(const Tokens& values, std::vector<BYTE>& data) {
  // An embedded NUL would end the text early for a reader that goes by the terminator.
  if (values[0].find('\0') != std::string::npos) return false;
  const std::u16string wide = Qvpf::Utf8ToWide(values[0]);
  // An empty result from a non-empty word is taken as a failed conversion.
  if (wide.empty() && !values[0].empty()) return false;
  const auto* bytes = reinterpret_cast<const BYTE*>(wide.c_str());
  // The extra unit copies the terminator that c_str() guarantees: "AB" gives (2 + 1) * 2 = 6
  // bytes.
  data.assign(bytes, bytes + (wide.size() + 1) * sizeof(char16_t));
  return true;
}

// One attribute type: its word in the text, its type code, the exact number of values and the
// encoder. Encoders index `values` without checking, so `value_count` must cover what they read.
struct TypeRule {
  const char* name;
  DWORD type;
  std::size_t value_count;
  bool (*encode)(const Tokens& values, std::vector<BYTE>& data);
};
constexpr TypeRule kTypeRules[] = {
    {"BOOL", kADT_BOOL, 1, EncodeBool},          {"INT", kADT_INT, 1, EncodeSigned},
    {"DWORD", kADT_DWORD, 1, EncodeUnsigned},    {"ASCII", kADT_ASCII, 1, EncodeAscii},
    {"UNICODE", kADT_UNICODE, 1, EncodeUnicode}, {"BINARY", kADT_BINARY, 1, EncodeBytes},
    {"SIZE", kADT_SIZE, 2, EncodeSigned},        {"RECT", kADT_RECT, 4, EncodeSigned},
};

// Holds the state between lines: the core being filled and whether a feature is open. While
// `feature_open_` is set, `core_` is not null and its last feature is the open one; the handlers
// rely on this when they call back().
class Parser {
 public:
  bool ParseLine(std::string_view line, std::string& error) {
    Tokens tokens;
    if (!SplitLine(line, tokens, error)) return false;
    if (tokens.empty() || tokens[0].front() == '#') return true;
    struct Directive {
      const char* word;
      std::size_t min_tokens;
      bool (Parser::*handle)(const Tokens&, std::string&);
    };
    // The minimum counts the directive word itself and is what lets the handlers index their words
    // unchecked; a new directive needs one covering its highest index. Limits on extra words are
    // left to the handlers.
    static constexpr Directive kDirectives[] = {
        {"core", 2, &Parser::OnCore},     {"feature", 3, &Parser::OnFeature},     {"option", 2, &Parser::OnOption},
        {"global", 4, &Parser::OnGlobal}, {"attribute", 4, &Parser::OnAttribute}, {"font", 3, &Parser::OnFont},
    };
    for (const Directive& directive : kDirectives) {
      if (tokens[0] != directive.word) continue;
      if (tokens.size() < directive.min_tokens) {
        error = "too few words for \"" + tokens[0] + "\"";
        return false;
      }
      return (this->*directive.handle)(tokens, error);
    }
    error = "unknown directive \"" + tokens[0] + "\"";
    return false;
  }

  // The last feature has no later line to close it, so its options and default are checked here.
  bool Finish(std::string& error) { return CloseFeature(error); }

  CoreDescription gpd;
  CoreDescription ppd;

 private:
  bool OnCore(const Tokens& tokens, std::string& error) {
    // Must run before `core_` changes, because CloseFeature looks for the open feature in the
    // current core.
    if (!CloseFeature(error)) return false;
    if (tokens.size() != 2 || (tokens[1] != "gpd" && tokens[1] != "ppd")) {
      error = "expected \"core gpd\" or \"core ppd\"";
      return false;
    }
    bool& seen = tokens[1] == "gpd" ? seen_gpd_ : seen_ppd_;
    if (seen) {
      error = "core " + tokens[1] + " given twice";
      return false;
    }
    seen = true;
    core_ = tokens[1] == "gpd" ? &gpd : &ppd;
    return true;
  }

  bool OnFeature(const Tokens& tokens, std::string& error) {
    // The previous feature is closed before the new one is added, as CloseFeature examines the
    // last element of the list.
    if (!NeedCore(error) || !CloseFeature(error) || !NeedCount(tokens, 3, error)) return false;
    if (core_->FindFeature(tokens[1])) {
      error = "feature \"" + tokens[1] + "\" given twice";
      return false;
    }
    // The default is stored unchecked, since the options that could match it come on later lines.
    core_->features.push_back({tokens[1], tokens[2], {}, {}});
    feature_open_ = true;
    return true;
  }

  bool OnOption(const Tokens& tokens, std::string& error) {
    if (!NeedFeature(tokens, error) || !NeedCount(tokens, 2, error)) return false;
    CoreFeature& feature = core_->features.back();
    if (feature.FindOption(tokens[1])) {
      error = "option \"" + tokens[1] + "\" given twice in feature \"" + feature.keyword + "\"";
      return false;
    }
    feature.options.push_back({tokens[1], {}});
    return true;
  }

  // Leaves an open feature open: option and attribute lines after a global still belong to that
  // feature.
  bool OnGlobal(const Tokens& tokens, std::string& error) {
    return NeedCore(error) && AddAttribute(tokens, core_->globals, error);
  }

  bool OnAttribute(const Tokens& tokens, std::string& error) {
    if (!NeedFeature(tokens, error)) return false;
    CoreFeature& feature = core_->features.back();
    // Attributes go to the feature until its first option, then to the latest option. After
    // "feature F A", an attribute line describes F; once "option A" has come, the same line
    // describes A.
    return AddAttribute(tokens, feature.options.empty() ? feature.attributes : feature.options.back().attributes,
                        error);
  }

  bool OnFont(const Tokens& tokens, std::string& error) {
    if (!NeedCore(error) || !NeedCount(tokens, 3, error)) return false;
    const std::u16string truetype = Qvpf::Utf8ToWide(tokens[1]);
    const std::u16string device = Qvpf::Utf8ToWide(tokens[2]);
    if (truetype.empty() || device.empty()) {
      error = "font names must be non-empty UTF-8 text";
      return false;
    }
    // Repeated TrueType names are kept here; CoreHelperState lets the last one win.
    core_->font_substitutions.emplace_back(truetype, device);
    return true;
  }

  // "<type> <name> <value...>" from the second word on.
  bool AddAttribute(const Tokens& tokens, CoreAttributes& attributes, std::string& error) {
    const auto rule = std::find_if(std::begin(kTypeRules), std::end(kTypeRules),
                                   [&](const TypeRule& r) { return tokens[1] == r.name; });
    if (rule == std::end(kTypeRules)) {
      error = "unknown attribute type \"" + tokens[1] + "\"";
      return false;
    }
    const Tokens values(tokens.begin() + 3, tokens.end());
    CoreAttribute attribute{rule->type, {}};
    // The count is tested first because the encoders read values[0] at once.
    if (values.size() != rule->value_count || !rule->encode(values, attribute.data)) {
      error = "bad " + std::string(rule->name) + " value for attribute \"" + tokens[2] + "\"";
      return false;
    }
    // emplace leaves an existing entry untouched and reports false, which is how a repeated name
    // is found.
    if (!attributes.emplace(tokens[2], std::move(attribute)).second) {
      error = "attribute \"" + tokens[2] + "\" given twice";
      return false;
    }
    return true;
  }

  bool NeedCore(std::string& error) {
    if (core_) return true;
    error = "\"core gpd\" or \"core ppd\" must come first";
    return false;
  }

  bool NeedFeature(const Tokens& tokens, std::string& error) {
    if (!NeedCore(error)) return false;
    if (feature_open_) return true;
    error = "\"" + tokens[0] + "\" outside a feature";
    return false;
  }

  // Used by directives whose minimum equals `count`, so a mismatch here can only mean too many
  // words.
  static bool NeedCount(const Tokens& tokens, std::size_t count, std::string& error) {
    if (tokens.size() == count) return true;
    error = "too many words for \"" + tokens[0] + "\"";
    return false;
  }

  // A feature ends at the next feature or core and at the end of the text;
  // then it must have options, its default among them.
  bool CloseFeature(std::string& error) {
    if (!feature_open_) return true;
    feature_open_ = false;
    const CoreFeature& feature = core_->features.back();
    if (feature.options.empty()) {
      error = "feature \"" + feature.keyword + "\" has no options";
      return false;
    }
    if (!feature.FindOption(feature.default_option)) {
      error = "default \"" + feature.default_option + "\" of feature \"" + feature.keyword + "\" is not an option";
      return false;
    }
    return true;
  }

  // Points at this object's own `gpd` or `ppd`, so a parser must not be copied or moved while in
  // use. Null until the first core line.
  CoreDescription* core_ = nullptr;
  bool feature_open_ = false;
  bool seen_gpd_ = false;
  bool seen_ppd_ = false;
};

}  // namespace

// A text with no core line, even an empty one, is accepted and gives two empty descriptions.
std::optional<CoreFeatureTable> CoreFeatureTable::Parse(std::string_view text, std::string& error) {
  Parser parser;
  std::size_t line_number = 0;
  // The <= lets a last line without a newline through: for "a\nb" (size 3) the lines start at 0
  // and 2, then `start` becomes 4 and the loop ends. A text ending in a newline gets one more,
  // empty line, which ParseLine accepts.
  for (std::size_t start = 0; start <= text.size(); ++line_number) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string message;
    if (!parser.ParseLine(text.substr(start, end - start), message)) {
      error = "line " + std::to_string(line_number + 1) + ": " + message;
      return std::nullopt;
    }
    start = end + 1;
  }
  std::string message;
  if (!parser.Finish(message)) {
    error = "at the end: " + message;
    return std::nullopt;
  }
  CoreFeatureTable table;
  table.gpd_ = std::move(parser.gpd);
  table.ppd_ = std::move(parser.ppd);
  return table;
}

std::optional<CoreFeatureTable> CoreFeatureTable::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading from a stream that failed to open just gives an empty text, which Parse would accept,
  // so this test must come before it.
  if (!in.is_open()) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  auto table = Parse(text, error);
  if (!table) error = path + ": " + error;
  return table;
}

std::string SampleCoreTablePath() { return HostFilePath(HostFile::kSampleModel) + "/qvcm5500.core"; }

}  // namespace qvhost
