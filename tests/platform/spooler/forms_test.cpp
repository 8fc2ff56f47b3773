// The forms database: the built-in forms in paper-number order, forms added
// by users and drivers, the errors Windows answers and the user's rights.
#include <optional>
#include <set>

#include <win/testing.h>

#include "spooler_test_support.h"
#include "support/sample_printer.h"

namespace {

using spooler_test::AddTestPrinter;
using spooler_test::ReadInfo;
using spooler_test::Text;

// An owned copy of one FORM_INFO_1W. The API's pName points into the answer buffer, so the name is
// copied out before that buffer goes away.
struct Form {
  std::u16string name;
  DWORD flags;
  SIZEL size;
  RECTL area;
};

// The structure only borrows the name: pName is the caller's pointer with const cast away, so the
// text has to live until the call that uses it has returned.
FORM_INFO_1W Info(const char16_t* name, DWORD flags, SIZEL size, RECTL area) {
  return {flags, const_cast<LPWSTR>(name), size, area};
}

// Makes the printable area equal to the sheet: 101600 by 152400 gives the area {0, 0, 101600,
// 152400}. Nothing is checked here, so the error cases can pass a zero width or a negative length
// straight through.
FORM_INFO_1W WholeForm(const char16_t* name, LONG width, LONG length, DWORD flags = FORM_USER) {
  return Info(name, flags, {width, length}, {0, 0, width, length});
}

// The API call is made while the argument is evaluated, so GetLastError is read right after it
// with no other call in between. This lets a test compare success and failure as one value.
DWORD LastErrorOf(BOOL result) { return result ? ERROR_SUCCESS : GetLastError(); }

class Forms : public ::testing::Test {
 protected:
  // The driver goes in before the printer, because a printer cannot be added for a driver the
  // spooler does not know.
  void SetUp() override {
    ASSERT_TRUE(files_.Add()) << GetLastError();
    printer_.reset(AddTestPrinter(u"Office"));
    ASSERT_NE(printer_.get(), nullptr) << GetLastError();
  }

  // The structures lie one after another at the front of the buffer, and their names are read
  // through Text with that same buffer. An empty buffer gives an empty list, whatever count came
  // back, so infos is never read then.
  std::vector<Form> Enumerate(HANDLE printer) {
    DWORD returned = 0;
    const auto bytes = ReadInfo([&](LPBYTE buffer, DWORD size, LPDWORD needed) {
      return EnumFormsW(printer, 1, buffer, size, needed, &returned);
    });
    std::vector<Form> forms;
    const auto* infos = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
    for (DWORD i = 0; i < returned && !bytes.empty(); ++i)
      forms.push_back({Text(bytes, infos[i].pName), infos[i].Flags, infos[i].Size, infos[i].ImageableArea});
    return forms;
  }

  // Skips the 118 built-in forms, which come first: a list of 121 gives the last 3. The size test
  // keeps begin() + 118 from running past the end of a shorter list.
  std::vector<Form> Added() {
    std::vector<Form> all = Enumerate(printer_.get());
    return all.size() > 118 ? std::vector<Form>(all.begin() + 118, all.end()) : std::vector<Form>();
  }

  // The form by GetFormW, through the same two-call protocol.
  std::optional<Form> Get(const char16_t* name) {
    DWORD needed = 0;
    // The call without a buffer is expected to fail with ERROR_INSUFFICIENT_BUFFER. Any other
    // outcome ends here with the last error untouched, so a test can read ERROR_INVALID_FORM_NAME
    // after an empty result.
    if (GetFormW(printer_.get(), name, 1, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
      return std::nullopt;
    const auto bytes = ReadInfo(
        [&](LPBYTE buffer, DWORD size, LPDWORD out) { return GetFormW(printer_.get(), name, 1, buffer, size, out); });
    if (bytes.empty()) return std::nullopt;
    const auto* info = reinterpret_cast<const FORM_INFO_1W*>(bytes.data());
    return Form{Text(bytes, info->pName), info->Flags, info->Size, info->ImageableArea};
  }

  // Takes the structure by value, so a temporary from Info or WholeForm gets an address that can
  // be passed on as bytes.
  DWORD Add(FORM_INFO_1W info) { return LastErrorOf(AddFormW(printer_.get(), 1, reinterpret_cast<LPBYTE>(&info))); }
  DWORD Set(const char16_t* name, FORM_INFO_1W info) {
    return LastErrorOf(SetFormW(printer_.get(), name, 1, reinterpret_cast<LPBYTE>(&info)));
  }
  DWORD Delete(const char16_t* name) { return LastErrorOf(DeleteFormW(printer_.get(), name)); }

  // The order matters: files_ is built from root_, and members are destroyed in reverse, so the
  // printer goes first while the machine root still exists.
  qvtest::TempMachineRoot root_;
  spooler_test::DriverFiles files_{root_};
  qvtest::ScopedPrinter printer_;
};

TEST_F(Forms, BuiltInFormsStandAtTheirPaperNumbers) {
  const std::vector<Form> forms = Enumerate(printer_.get());
  ASSERT_EQ(forms.size(), 118u);
  // Sizes are in thousandths of a millimetre: A4 is 210000 by 297000, and Letter is 8.5 inches
  // times 25400, which is 215900.
  struct Case {
    std::size_t paper_number;
    std::u16string name;
    LONG width;
    LONG length;
  } cases[] = {
      {1, u"Letter", 215900, 279400},
      {4, u"Ledger", 431800, 279400},
      {5, u"Legal", 215900, 355600},
      {7, u"Executive", 184150, 266700},
      {8, u"A3", 297000, 420000},
      {9, u"A4", 210000, 297000},
      {12, u"B4 (JIS)", 257000, 364000},
      {13, u"B5 (JIS)", 182000, 257000},
      {19, u"Envelope #9", 98425, 225425},
      {20, u"Envelope #10", 104775, 241300},
      {27, u"Envelope DL", 110000, 220000},
      {38, u"6 3/4 Envelope", 92075, 165100},
      {39, u"US Std Fanfold", 377825, 279400},
      {52, u"Tabloid Extra", 296926, 457200},
      {66, u"A2", 420000, 594000},
      {70, u"A6", 105000, 148000},
      {88, u"B6 (JIS)", 128000, 182000},
      {118, u"PRC Envelope #10 Rotated", 458000, 324000},
  };
  for (const Case& c : cases) {
    // Paper numbers start at 1 and the list at 0, so number 118 is read from forms[117]. The size
    // assertion above keeps this index in range.
    const Form& form = forms[c.paper_number - 1];
    EXPECT_EQ(form.name, c.name) << c.paper_number;
    EXPECT_EQ(form.size.cx, c.width) << c.paper_number;
    EXPECT_EQ(form.size.cy, c.length) << c.paper_number;
  }
  std::set<std::u16string> names;
  for (const Form& form : forms) {
    EXPECT_EQ(form.flags, FORM_BUILTIN) << std::string(form.name.begin(), form.name.end());
    EXPECT_GT(form.size.cx, 0);
    EXPECT_GT(form.size.cy, 0);
    EXPECT_EQ(form.area.left, 0);
    EXPECT_EQ(form.area.top, 0);
    EXPECT_EQ(form.area.right, form.size.cx);
    EXPECT_EQ(form.area.bottom, form.size.cy);
    // Folds a to z into capitals before the name goes into the set, because forms are looked up
    // without regard to case. Two names differing only in case would collide here, and insert
    // would report false.
    std::u16string upper;
    for (char16_t c : form.name) upper.push_back(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
    EXPECT_TRUE(names.insert(upper).second) << "two built-in forms share a name";
  }
}

// A driver learns that the forms changed from the forms key's last-write
// time, so the key is there from the first printer on and moves only when a
// form is added.
TEST_F(Forms, TheFormsKeyTimeMovesOnlyWhenAFormIsAdded) {
  // Joins the two halves of the key's last-write time into one number that can be compared. A
  // missing key and a failed query both give an empty optional, so the first reading has to be
  // asserted before it is used.
  const auto written = []() -> std::optional<ULONGLONG> {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      return std::nullopt;
    FILETIME time{};
    const LONG rc = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, &time);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return std::nullopt;
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  };
  const auto first = written();
  ASSERT_TRUE(first) << "no forms key once a printer is added";
  // Moves the test clock on, so that a write from here on would carry a later time than the first
  // reading. Without the step, an equal time would not show that the key was left alone.
  qvtest::AdvanceClock(2000);
  files_.name = u"Other Driver";
  ASSERT_TRUE(files_.Add()) << GetLastError();
  qvtest::ScopedPrinter other(AddTestPrinter(u"Lobby", u"Other Driver"));
  ASSERT_NE(other.get(), nullptr);
  EXPECT_EQ(written(), first) << "another printer leaves the forms as they were";
  ASSERT_EQ(Add(WholeForm(u"Photo 4x6", 101600, 152400)), ERROR_SUCCESS);
  const auto added = written();
  ASSERT_TRUE(added);
  // Both optionals were asserted to hold a value, so they can be dereferenced here.
  EXPECT_GT(*added, *first);
}

TEST_F(Forms, AddedFormsFollowInOrderAndKeepTheirPlaceWhenChanged) {
  ASSERT_EQ(Add(WholeForm(u"Photo 4x6", 101600, 152400)), ERROR_SUCCESS);
  ASSERT_EQ(Add(Info(u"Custom Paper 1", FORM_PRINTER, {200000, 300000}, {5000, 6000, 195000, 290000})), ERROR_SUCCESS);
  ASSERT_EQ(Add(WholeForm(u"Banner", 210000, 900000)), ERROR_SUCCESS);

  // A change keeps the stored name, whatever case and structure name it is given with.
  ASSERT_EQ(Set(u"PHOTO 4X6", Info(u"ignored", FORM_USER, {102000, 153000}, {1000, 2000, 101000, 152000})),
            ERROR_SUCCESS);
  // The changed form was touched last yet is still expected first, so a change must not move it to
  // the end. Its new width of 102000 differs from the 101600 it was added with, which shows that
  // the change was stored.
  std::vector<Form> added = Added();
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[0].name, u"Photo 4x6");
  EXPECT_EQ(added[0].flags, FORM_USER);
  EXPECT_EQ(added[0].size.cx, 102000);
  EXPECT_EQ(added[0].area.top, 2000);
  EXPECT_EQ(added[0].area.bottom, 152000);
  EXPECT_EQ(added[1].name, u"Custom Paper 1");
  EXPECT_EQ(added[1].flags, FORM_PRINTER);
  EXPECT_EQ(added[1].area.left, 5000);
  EXPECT_EQ(added[1].area.right, 195000);
  EXPECT_EQ(added[2].name, u"Banner");

  // GetFormW finds built-in and added forms without regard to case.
  const auto letter = Get(u"letter");
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->name, u"Letter");
  EXPECT_EQ(letter->flags, FORM_BUILTIN);
  const auto banner = Get(u"BANNER");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->size.cy, 900000);

  // The database is the machine's: another printer's handle sees the same forms.
  files_.name = u"Other Driver";
  ASSERT_TRUE(files_.Add()) << GetLastError();
  qvtest::ScopedPrinter other(AddTestPrinter(u"Lobby", u"Other Driver"));
  ASSERT_NE(other.get(), nullptr);
  // 118 built-in forms and the three added through the first printer make 121.
  EXPECT_EQ(Enumerate(other.get()).size(), 121u);

  // Removes the middle form by a name in another case. The two around it have to close up in their
  // old order.
  ASSERT_EQ(Delete(u"custom paper 1"), ERROR_SUCCESS);
  added = Added();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].name, u"Photo 4x6");
  EXPECT_EQ(added[1].name, u"Banner");
  EXPECT_FALSE(Get(u"Custom Paper 1"));
  // Get leaves the last error of its first GetFormW call, so nothing that sets an error may come
  // between the two checks.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
}

TEST_F(Forms, BadRequestsAnswerTheWindowsErrors) {
  ASSERT_EQ(Add(WholeForm(u"Photo 4x6", 101600, 152400)), ERROR_SUCCESS);
  // One too long: with its terminator the name takes 33 characters, while CCHFORMNAME allows 32
  // including the terminator.
  const std::u16string long_name(32, u'x');
  // Each row spoils one thing, so its error has a single cause. The first two names differ from
  // stored ones only in case, and the area rows miss by little: a right edge of 1001 on a form
  // 1000 wide, or a top of -1.
  const struct {
    const char* what;
    FORM_INFO_1W info;
    DWORD error;
  } adds[] = {
      {"a built-in name", WholeForm(u"a4", 210000, 297000), ERROR_FILE_EXISTS},
      {"an added name", WholeForm(u"PHOTO 4x6", 1000, 1000), ERROR_FILE_EXISTS},
      {"no name", WholeForm(nullptr, 1000, 1000), ERROR_INVALID_FORM_NAME},
      {"an empty name", WholeForm(u"", 1000, 1000), ERROR_INVALID_FORM_NAME},
      {"32 characters", WholeForm(long_name.c_str(), 1000, 1000), ERROR_INVALID_FORM_NAME},
      {"built-in flags", WholeForm(u"New", 1000, 1000, FORM_BUILTIN), ERROR_INVALID_PARAMETER},
      {"unknown flags", WholeForm(u"New", 1000, 1000, 4), ERROR_INVALID_PARAMETER},
      {"no width", WholeForm(u"New", 0, 1000), ERROR_INVALID_FORM_SIZE},
      {"a negative length", WholeForm(u"New", 1000, -1000), ERROR_INVALID_FORM_SIZE},
      {"an area wider than the form", Info(u"New", FORM_USER, {1000, 1000}, {0, 0, 1001, 1000}),
       ERROR_INVALID_FORM_SIZE},
      {"an area above the form", Info(u"New", FORM_USER, {1000, 1000}, {0, -1, 1000, 1000}), ERROR_INVALID_FORM_SIZE},
      {"an upside-down area", Info(u"New", FORM_USER, {1000, 1000}, {0, 900, 1000, 100}), ERROR_INVALID_FORM_SIZE},
  };
  for (const auto& c : adds) EXPECT_EQ(Add(c.info), c.error) << c.what;
  // Only "Photo 4x6" may be there after twelve refused adds, so a refusal leaves nothing behind in
  // the database.
  EXPECT_EQ(Added().size(), 1u);

  // A form that has nothing wrong with it, so the refusals below come from the name it is used
  // with and not from its size or flags.
  const FORM_INFO_1W valid = WholeForm(u"New", 1000, 1000);
  EXPECT_EQ(Set(u"A4", valid), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "built-in forms cannot change";
  EXPECT_EQ(Delete(u"a4"), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "built-in forms cannot go";
  EXPECT_EQ(Set(u"Missing", valid), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
  EXPECT_EQ(Delete(u"Missing"), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
  EXPECT_EQ(Delete(nullptr), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
  EXPECT_EQ(Set(u"Photo 4x6", WholeForm(u"Photo 4x6", 0, 1000)), static_cast<DWORD>(ERROR_INVALID_FORM_SIZE));
  EXPECT_FALSE(Get(u"Missing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));

  // From here the API is called directly, because the helpers always pass level 1 and valid
  // pointers.
  FORM_INFO_1W info = valid;
  HANDLE printer = printer_.get();
  LPBYTE form = reinterpret_cast<LPBYTE>(&info);
  // The count starts at 7, so the 0 expected after the refused EnumFormsW shows that the call
  // itself cleared it.
  DWORD needed = 0, returned = 7;
  EXPECT_EQ(LastErrorOf(AddFormW(printer, 2, form)), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(LastErrorOf(AddFormW(printer, 1, nullptr)), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(LastErrorOf(SetFormW(printer, u"Photo 4x6", 2, form)), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(LastErrorOf(GetFormW(printer, u"A4", 2, nullptr, 0, &needed)), static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(LastErrorOf(EnumFormsW(printer, 2, nullptr, 0, &needed, &returned)),
            static_cast<DWORD>(ERROR_INVALID_LEVEL));
  EXPECT_EQ(returned, 0u);
  EXPECT_EQ(LastErrorOf(EnumFormsW(printer, 1, nullptr, 0, &needed, nullptr)),
            static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(LastErrorOf(GetFormW(printer, u"A4", 1, nullptr, 0, nullptr)), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // A handle that was closed, or never opened, reaches no database.
  HANDLE closed = nullptr;
  // Opens a second handle to the same printer and closes that one, so printer_ stays usable and
  // remains the fixture's to release.
  ASSERT_TRUE(OpenPrinterW(u"Office", &closed, nullptr));
  ASSERT_TRUE(ClosePrinter(closed));
  for (HANDLE bad : {closed, static_cast<HANDLE>(nullptr)}) {
    EXPECT_EQ(LastErrorOf(EnumFormsW(bad, 1, nullptr, 0, &needed, &returned)),
              static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LastErrorOf(GetFormW(bad, u"A4", 1, nullptr, 0, &needed)), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LastErrorOf(AddFormW(bad, 1, form)), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LastErrorOf(SetFormW(bad, u"Photo 4x6", 1, form)), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LastErrorOf(DeleteFormW(bad, u"Photo 4x6")), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
}

TEST_F(Forms, TheUsersRightsDecideWhatMayChange) {
  ASSERT_EQ(Add(WholeForm(u"Kept", 1000, 1000)), ERROR_SUCCESS);
  // The table pairs each right with the outcome of adding, changing and deleting. kAddDelete is
  // the split case: forms may come and go, but an existing one may not be changed.
  const struct {
    qvtest::FormAccess access;
    DWORD add, set, remove;
  } cases[] = {
      {qvtest::FormAccess::kNone, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {qvtest::FormAccess::kAddDelete, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
      {qvtest::FormAccess::kFull, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS},
  };
  for (const auto& c : cases) {
    qvtest::SetFormAccess(c.access);
    const int right = static_cast<int>(c.access);
    EXPECT_EQ(Add(WholeForm(u"Probe", 2000, 2000)), c.add) << right;
    EXPECT_EQ(Set(u"Kept", WholeForm(u"Kept", 3000, 3000)), c.set) << right;
    // Where adding was denied there is no "Probe", so the delete aims at "Kept", which exists; the
    // error then comes from the rights and not from a missing name. Where adding worked, deleting
    // "Probe" brings the list back to 119, the 118 built-in forms and "Kept".
    EXPECT_EQ(Delete(c.add == ERROR_SUCCESS ? u"Probe" : u"Kept"), c.remove) << right;
    // Reading is always allowed.
    EXPECT_TRUE(Get(u"Kept")) << right;
    EXPECT_EQ(Enumerate(printer_.get()).size(), 119u) << right;
  }
  // The last row is the only one whose change is allowed, so its width of 3000 has replaced the
  // first 1000.
  EXPECT_EQ(Get(u"Kept")->size.cx, 3000);

  // The rights are taken away first; after the kFull row above, a successful change would
  // otherwise say nothing about Reset.
  qvtest::SetFormAccess(qvtest::FormAccess::kNone);
  qvtest::Reset();
  // Names the machine root again after Reset, so that Set works on the database that holds "Kept".
  qvtest::SetMachineRoot(root_.path());
  EXPECT_EQ(Set(u"Kept", WholeForm(u"Kept", 4000, 4000)), ERROR_SUCCESS) << "Reset gives full rights back";
}

TEST_F(Forms, AStoredValueThatIsNoFormIsLeftOut) {
  ASSERT_EQ(Add(WholeForm(u"Good", 1000, 1000)), ERROR_SUCCESS);
  // Writes into the forms key directly, past AddFormW, which is how values that are no forms can
  // get there: one binary value of 5 bytes and one DWORD.
  qvplat::RegKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Forms", KEY_ALL_ACCESS),
            ERROR_SUCCESS);
  const BYTE short_value[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(key.Write(u"Broken", REG_BINARY, short_value, sizeof short_value), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDword(u"Number", 7), ERROR_SUCCESS);

  const std::vector<Form> added = Added();
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].name, u"Good");
  EXPECT_FALSE(Get(u"Broken"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
  // Adding the name again makes it a form.
  EXPECT_EQ(Add(WholeForm(u"Broken", 2000, 2000)), ERROR_SUCCESS);
  // The name now finds a form of length 2000, so the unusable value did not count as an existing
  // form when the name was added.
  EXPECT_EQ(Get(u"broken")->size.cy, 2000);
}

}  // namespace
