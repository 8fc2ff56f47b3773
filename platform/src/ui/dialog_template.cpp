// Dialog templates as resource compilers write them.
#include "ui/dialog_template.h"

#include <cstring>
#include <string>

namespace qvplat::ui {
namespace {

// Turns the bytes of a dialog resource into a DialogTemplate, in either the old or the extended
// layout. Reader walks the bytes with one position and a failure flag that stays set once raised:
// later reads yield zeros or nothing, so the parser can read field after field and test the flag
// at a few points. ParseDialogTemplate settles the layout, reads the header, then calls ReadItem
// for each control, and drops the whole result if the flag was raised.
class Reader {
 public:
  explicit Reader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  template <typename T>
  T Read() {
    T value{};
    // The position never passes the end of the bytes, so this subtraction cannot wrap.
    if (!ok_ || bytes_.size() - at_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }

  std::u16string ReadText() {
    std::u16string text;
    for (WCHAR c = Read<WCHAR>(); ok_ && c; c = Read<WCHAR>()) text.push_back(c);
    return text;
  }

  NameOrOrdinal ReadName() {
    NameOrOrdinal name;
    const WORD first = Read<WORD>();
    if (!ok_ || first == 0) return name;
    // 0xFFFF is a marker and the ordinal follows in the next word. Another non-zero value is
    // already the first character of the text, so it is kept before the rest is read.
    if (first == 0xFFFF) {
      name.is_ordinal = true;
      name.ordinal = Read<WORD>();
      return name;
    }
    name.text.push_back(static_cast<WCHAR>(first));
    name.text += ReadText();
    return name;
  }

  void Skip(size_t count) {
    if (bytes_.size() - at_ < count) ok_ = false;
    if (ok_) at_ += count;
  }

  std::vector<BYTE> ReadBytes(size_t count) {
    if (!ok_ || bytes_.size() - at_ < count) {
      ok_ = false;
      return {};
    }
    std::vector<BYTE> out(bytes_.begin() + at_, bytes_.begin() + at_ + count);
    at_ += count;
    return out;
  }

  void AlignDword() {
    // Counts from the start of the resource, not from a memory address: position 18 gives a pad of
    // 2, position 20 gives 0.
    const size_t pad = (4 - at_ % 4) % 4;
    if (bytes_.size() - at_ < pad)
      at_ = bytes_.size();  // the last item may end unpadded
    else
      at_ += pad;
  }

 private:
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

constexpr const char16_t* kOrdinalClasses[] = {u"Button", u"Edit", u"Static", u"ListBox", u"ScrollBar", u"ComboBox"};

std::u16string ClassOf(const NameOrOrdinal& name) {
  if (!name.is_ordinal) return name.text;
  if (name.ordinal >= 0x80 && name.ordinal <= 0x85) return kOrdinalClasses[name.ordinal - 0x80];
  std::u16string text = u"#";
  for (char c : std::to_string(name.ordinal)) text.push_back(static_cast<char16_t>(c));
  return text;
}

constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

DialogItemTemplate ReadItem(Reader& r, bool extended) {
  DialogItemTemplate item;
  r.AlignDword();
  if (extended) {
    item.help_id = r.Read<DWORD>();
    item.ex_style = r.Read<DWORD>();
    item.style = r.Read<DWORD>();
  } else {
    item.style = r.Read<DWORD>();
    item.ex_style = r.Read<DWORD>();
  }
  item.x = r.Read<short>();
  item.y = r.Read<short>();
  item.cx = r.Read<short>();
  item.cy = r.Read<short>();
  item.id = extended ? r.Read<DWORD>() : r.Read<WORD>();
  item.class_name = ClassOf(r.ReadName());
  item.title = r.ReadName();
  const WORD extra = r.Read<WORD>();
  // The old form counts the size word itself in a non-empty block.
  const size_t data = extended || extra == 0 ? extra : extra - sizeof(WORD);
  // In the old form a size of 6 means 4 bytes follow. A size of 1 would wrap the subtraction, so
  // the item returns before that count is used.
  if (extra && !extended && extra < sizeof(WORD)) return item;
  item.creation_data = r.ReadBytes(data);
  return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const BYTE> bytes) {
  Reader r(bytes);
  DialogTemplate t;
  const WORD version = r.Read<WORD>();
  const WORD signature = r.Read<WORD>();
  t.extended = r.ok() && version == 1 && signature == 0xFFFF;
  WORD count = 0;
  if (t.extended) {
    t.help_id = r.Read<DWORD>();
    t.ex_style = r.Read<DWORD>();
    t.style = r.Read<DWORD>();
  } else {
    // Without the marker pair those four bytes were the old form's style, so reading starts again
    // from the first byte with a fresh flag.
    r = Reader(bytes);
    t.style = r.Read<DWORD>();
    t.ex_style = r.Read<DWORD>();
  }
  count = r.Read<WORD>();
  t.x = r.Read<short>();
  t.y = r.Read<short>();
  t.cx = r.Read<short>();
  t.cy = r.Read<short>();
  t.menu = r.ReadName();
  t.class_name = r.ReadName();
  t.title = r.ReadText();
  if (t.style & kSetFont) {
    t.has_font = true;
    t.point_size = r.Read<WORD>();
    if (t.extended) {
      t.weight = r.Read<WORD>();
      t.italic = r.Read<BYTE>();
      t.charset = r.Read<BYTE>();
    }
    t.face = r.ReadText();
  }
  // The flag ends the loop early, so a large count over short data does not go on adding empty
  // items.
  for (WORD i = 0; i < count && r.ok(); ++i) t.items.push_back(ReadItem(r, t.extended));
  if (!r.ok()) return std::nullopt;
  return t;
}

}  // namespace qvplat::ui
