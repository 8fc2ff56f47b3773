// The user paper forms: local forms in the user's registry, common forms in
// the spooler's forms database, the process's collection over both and its
// probe of the rights on the database.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <win/testing.h>
#include <win/windows.h>

#include "framework/base/current_user_reg_access.h"
#include "framework/description/cdxd_singleton.h"
#include "framework/devmode/stores/printer_user_registry.h"
#include "framework/model/device_model_mgr.h"
#include "framework/model/forms/form.h"
#include "framework/model/forms/form_local.h"
#include "support/core_helpers.h"
#include "support/model_managers.h"
#include "support/printer_model_manager.h"
#include "support/sample_printer.h"

namespace {

using Qvpf::CForm;
using Qvpf::PaperFormInfo;

// Each UTF-16 unit of the name becomes four hex digits: 0050 is "P", 0068 is "h", and the nine
// characters give 36 digits.
constexpr char16_t kPhotoKey[] = u"00500068006f0074006f0020003400780036";  // "Photo 4x6"

// What the collection reads through a manager: the printer it is bound to,
// the description's form limits (none: the description has no such
// statement) and the manager's "DecimalComma" setting.
struct ManagerAnswers {
  HANDLE printer = nullptr;
  // The limits are kept as text, not as numbers, so that a test can also give one that is no
  // number, such as "x".
  std::optional<std::string> maxCommon = "20";
  std::optional<std::string> maxLocal = "20";
  std::u16string decimalComma = u".";
};

// A manager on the answers' printer over a description that gives them.
std::unique_ptr<qvtest::PrinterModelManager> Manager(const qvtest::TempMachineRoot& root,
                                                     const ManagerAnswers& answers) {
  // A limit without a value leaves its whole statement out of the description, which is a
  // different case from a limit of 0.
  std::string text;
  if (answers.maxCommon) text += "*MaxCommonForm: " + *answers.maxCommon + "\n";
  if (answers.maxLocal) text += "*MaxLocalForm: " + *answers.maxLocal + "\n";
  text += "*Feature: DecimalComma\n{\n    *InputType: Text\n}\n";
  auto manager = std::make_unique<qvtest::PrinterModelManager>(root, answers.printer, text);
  // The description has to declare the DecimalComma feature, as the text above does, before the
  // setting can be given a value here.
  EXPECT_EQ(manager->manager().SetCurrentOptionW("DecimalComma", answers.decimalComma), S_OK);
  return manager;
}

PaperFormInfo Record(LONG formType, const std::u16string& name, LONG width, LONG length, DWORD flags = FORM_USER) {
  PaperFormInfo form;
  form.formType = formType;
  form.formName = name;
  form.width = width;
  form.length = length;
  form.formFlags = flags;
  // The order is left, bottom, right, top, unlike a RECTL. A form of 101600 x 152400 gets {0,
  // 152400, 101600, 0}, which is the whole sheet with no margins.
  form.imageableArea = {0, length, width, 0};
  return form;
}

std::vector<std::u16string> Names(const std::vector<PaperFormInfo>& forms) {
  std::vector<std::u16string> names;
  for (const PaperFormInfo& form : forms) names.push_back(form.formName);
  return names;
}

std::vector<std::string> Keywords(const std::vector<PaperFormInfo>& forms) {
  std::vector<std::string> keywords;
  for (const PaperFormInfo& form : forms) keywords.push_back(form.optionKeyword);
  return keywords;
}

// The form collection is one per process, so it is destroyed both before and after each test;
// otherwise a test would go on with the limits and forms of the one before. The destructor's body
// runs before the members are destroyed, so the collection goes while the manager and the sample
// printer still exist.
class Forms : public ::testing::Test {
 protected:
  Forms() {
    CForm::DestroyFormCollection();
    qvtest::SetLocale(0x0409);
    answers_.printer = machine_.printer();
  }
  ~Forms() override { CForm::DestroyFormCollection(); }

  // Builds a manager from the current answers and returns the process's collection. While a
  // collection exists, GetInstance returns that same one and keeps its limits, so a test that
  // changes a limit in answers_ must call DestroyFormCollection first.
  CForm* Attach() {
    manager_ = Manager(machine_.root(), answers_);
    return CForm::GetInstance(&manager_->manager());
  }

  std::u16string FormsKey() {
    std::u16string path;
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(Qvpf::GetPrinterUserKeyPath(machine_.printer(), path));
    return path + u"\\CustomForms";
  }

  // A local form's key as another program would leave it.
  void WriteLocalKey(const std::u16string& hexName, std::optional<DWORD> width, std::optional<DWORD> length) {
    const std::u16string key = FormsKey() + u"\\" + hexName;
    // A size without a value is not written, which lets a test leave a key incomplete. A failed
    // ASSERT ends only this helper, not the test that called it.
    if (width) {
      ASSERT_TRUE(Qvpf::WriteRegDword(key, u"FormWidth", *width));
    }
    if (length) {
      ASSERT_TRUE(Qvpf::WriteRegDword(key, u"FormLength", *length));
    }
  }

  bool LocalKeyExists(const std::u16string& hexName) {
    return Qvpf::CCurrentUserRegAccess(FormsKey() + u"\\" + hexName).KeyExists();
  }

  BOOL AddDatabaseForm(const char16_t* name, DWORD flags, SIZEL size, RECTL area) {
    // FORM_INFO_1W holds a pointer to non-const characters, so the constness of the literal has to
    // be cast away.
    FORM_INFO_1W info{flags, const_cast<LPWSTR>(name), size, area};
    return AddFormW(machine_.printer(), 1, reinterpret_cast<LPBYTE>(&info));
  }
  BOOL AddDatabaseForm(const char16_t* name, DWORD flags = FORM_USER) {
    return AddDatabaseForm(name, flags, {100000, 200000}, {0, 0, 100000, 200000});
  }

  std::optional<FORM_INFO_1W> DatabaseForm(const char16_t* name) {
    // The returned record's pName points into this buffer, so the buffer must outlive the call.
    // The next call overwrites it; a name has to be used or copied before then, while Flags, Size
    // and ImageableArea are copied with the record.
    static BYTE buffer[512];
    DWORD needed = 0;
    if (!GetFormW(machine_.printer(), name, 1, buffer, sizeof buffer, &needed)) return std::nullopt;
    return *reinterpret_cast<const FORM_INFO_1W*>(buffer);
  }

  // With others set, the list holds the database forms that do not count as this driver's own,
  // instead of its own ones.
  std::vector<PaperFormInfo> Get(CForm& forms, DWORD flags, bool others = false) {
    std::vector<PaperFormInfo> list;
    EXPECT_TRUE(forms.GetForms(list, flags, others));
    return list;
  }

  // Declared before manager_, so the machine is destroyed after the manager that uses its registry
  // root and printer.
  qvtest::SamplePrinterMachine machine_;
  std::unique_ptr<qvtest::PrinterModelManager> manager_;
  ManagerAnswers answers_;
};

// ---------------------------------------------------------------------------
// Local forms

TEST_F(Forms, ALocalFormIsAHexNamedKeyOfferedAsQvlWithPaperNumber256) {
  CForm* forms = Attach();
  // Adds a form through the collection and then checks it in both directions: the raw registry
  // values first, then the record that the collection builds from them.
  ASSERT_TRUE(forms->AddForm(Record(Qvpf::kFormTypeLocal, u"Photo 4x6", 101600, 152400)));

  DWORD width = 0, length = 0;
  EXPECT_TRUE(Qvpf::ReadRegDword(FormsKey() + u"\\" + kPhotoKey, u"FormWidth", width));
  EXPECT_TRUE(Qvpf::ReadRegDword(FormsKey() + u"\\" + kPhotoKey, u"FormLength", length));
  EXPECT_EQ(width, 101600u);
  EXPECT_EQ(length, 152400u);

  const std::vector<PaperFormInfo> local = Get(*forms, CForm::kLocalForms);
  ASSERT_EQ(local.size(), 1u);
  const PaperFormInfo& form = local.front();
  EXPECT_EQ(form.formName, u"Photo 4x6");
  // The keyword's number counts local forms from 1, while the paper number starts at 256. The
  // display name comes from 101600 / 25400 = 4 and 152400 / 25400 = 6.
  EXPECT_EQ(form.optionKeyword, "QVL_1");
  EXPECT_EQ(form.formId, 256u);
  EXPECT_EQ(form.formType, Qvpf::kFormTypeLocal);
  EXPECT_EQ(form.formFlags, 0u);
  EXPECT_EQ(form.imageableArea, (std::array<LONG, 4>{0, 152400, 101600, 0}));
  EXPECT_EQ(form.displayName, u"Photo 4x6 (4 x 6 in)");
  EXPECT_EQ(forms->GetLocalFormCount(), 1u);

  PaperFormInfo found;
  EXPECT_TRUE(forms->FindFormByName(u"Photo 4x6", Qvpf::kFormTypeLocal, found));
  EXPECT_EQ(found, form);
  EXPECT_FALSE(forms->FindFormByName(u"photo 4x6", Qvpf::kFormTypeLocal, found)) << "names match exactly";
  EXPECT_FALSE(forms->FindFormByName(u"Photo 4x6", Qvpf::kFormTypeCommon, found));
  EXPECT_TRUE(forms->FindFormByOption("QVL_1", found));
  // Starting from 7 shows that the call writes the flags: a local form has none, so 0 comes back.
  DWORD flags = 7;
  EXPECT_TRUE(forms->IsFormNameTaken(u"Photo 4x6", Qvpf::kFormTypeLocal, flags));
  EXPECT_EQ(flags, 0u);
  EXPECT_FALSE(forms->IsFormNameTaken(u"Photo 4x6", Qvpf::kFormTypeCommon, flags));
  EXPECT_TRUE(forms->CanModifyForm(form, 0));

  // Deleting takes away the registry key as well as the entry in the collection.
  ASSERT_TRUE(forms->DeleteForm(form));
  EXPECT_FALSE(LocalKeyExists(kPhotoKey));
  EXPECT_EQ(forms->GetLocalFormCount(), 0u);
}

TEST_F(Forms, MaxLocalFormLimitsTheKeysLoadedInRegistryOrder) {
  const struct {
    std::optional<std::string> limit;
    std::vector<std::u16string> names;
  } cases[] = {
      {"2", {u"Alpha", u"Beta"}},
      {std::nullopt, {}},
      {"20", {u"Alpha", u"Beta", u"Gamma"}},
      {"x", {}},
  };
  // "Gamma", "Alpha", "Beta", written out of order.
  WriteLocalKey(u"00470061006d006d0061", 3000, 4000);
  // The subkeys are enumerated in the order of their hex names, so 0041 (Alpha) comes before 0042
  // (Beta) and 0047 (Gamma), whatever order they were written in. A limit of 2 therefore leaves
  // out Gamma, although it was written first.
  WriteLocalKey(u"0041006c007000680061", 1000, 2000);
  WriteLocalKey(u"0042006500740061", 2000, 3000);
  for (const auto& c : cases) {
    // Without this the next Attach would get the collection of the previous round, with its limit.
    CForm::DestroyFormCollection();
    answers_.maxLocal = c.limit;
    CForm* forms = Attach();
    const std::vector<PaperFormInfo> local = Get(*forms, CForm::kLocalForms);
    // A missing limit and one that is no number both count as 0, so no local form is loaded.
    EXPECT_EQ(Names(local), c.names) << c.limit.value_or("(missing)");
    if (local.size() >= 2) {
      EXPECT_EQ(Keywords(local)[1], "QVL_2");
    }
  }
}

TEST_F(Forms, AKeyWithoutFormLengthEndsTheLoad) {
  WriteLocalKey(u"0041006c007000680061", 1000, 2000);      // Alpha
  WriteLocalKey(u"0042006500740061", 2000, std::nullopt);  // Beta, no length
  WriteLocalKey(u"00470061006d006d0061", 3000, 4000);      // Gamma
  CForm* forms = Attach();
  // Gamma is complete but sorts after Beta, so it is never reached. Get also expects GetForms to
  // answer true, so the collection itself does not report the broken key.
  EXPECT_EQ(Names(Get(*forms, CForm::kLocalForms)), std::vector<std::u16string>{u"Alpha"});

  // The store used directly does show the failure: Load answers false, yet the forms read before
  // the broken key stay in its list.
  Qvpf::CFormLocal store(machine_.printer(), 20, u".");
  EXPECT_FALSE(store.Load());
  EXPECT_EQ(Names(store.GetFormList(false)), std::vector<std::u16string>{u"Alpha"});
}

// A local store whose writes of one value fail, as a full or broken
// registry would fail them.
class FailingLocalStore : public Qvpf::CFormLocal {
 public:
  FailingLocalStore(HANDLE printer, std::u16string failing)
      : CFormLocal(printer, 20, u"."), failing_(std::move(failing)) {}

 protected:
  // Only the value with the chosen name fails. Others go on to the real store, so an add can break
  // off with one of the two values already written.
  bool WriteFormValue(const std::u16string& key, const std::u16string& name, DWORD value) override {
    return name != failing_ && CFormLocal::WriteFormValue(key, name, value);
  }

 private:
  std::u16string failing_;
};

// A key that lacks a value ends the load. Banner sorts before Photo 4x6 (0042 before 0050), so a
// half-written Banner key left behind would hide both complete forms. The add therefore has to
// remove its key when either value fails.
TEST_F(Forms, AFailedLocalAddLeavesNoKeyThatWouldHideTheFormsAfterIt) {
  WriteLocalKey(kPhotoKey, 101600, 152400);
  WriteLocalKey(u"005a006500740061", 3000, 4000);             // Zeta
  const std::u16string banner = u"00420061006e006e00650072";  // sorts first

  // Each value fails in its own round, so the clean-up is checked both for a failure at the first
  // write and for one after a value was stored.
  for (const char16_t* failing : {u"FormWidth", u"FormLength"}) {
    FailingLocalStore store(machine_.printer(), failing);
    EXPECT_FALSE(store.AddForm(Record(Qvpf::kFormTypeLocal, u"Banner", 210000, 900000)));
    EXPECT_FALSE(LocalKeyExists(banner)) << std::string(failing, failing + 9);
    // A true answer means that no incomplete key was met on the way, and the list shows that both
    // older forms were still reached.
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(Names(store.GetFormList(false)), (std::vector<std::u16string>{u"Photo 4x6", u"Zeta"}));

    // A change that fails half-way keeps a form that still has both values.
    EXPECT_FALSE(store.SetForm(Record(Qvpf::kFormTypeLocal, u"Photo 4x6", 1, 2)));
    // Only the survival of the key is checked, not which sizes it holds after the failed change.
    EXPECT_TRUE(LocalKeyExists(kPhotoKey));
  }
}

// ---------------------------------------------------------------------------
// Common forms

TEST_F(Forms, CommonFormsAreThisDriversUserAndReservedPrinterForms) {
  // The sample database starts with 118 built-in forms, so the first one added gets number 119.
  ASSERT_TRUE(AddDatabaseForm(u"Banner", FORM_USER, {210000, 900000}, {1000, 2000, 200000, 880000}));  // 119
  ASSERT_TRUE(AddDatabaseForm(u"\\Server Form"));                                                      // 120
  // Being a printer form does not decide it alone: this one counts as the driver's own because its
  // name is reserved, while "Tray Form" does not. "\Server Form" is left out although it is a user
  // form.
  ASSERT_TRUE(AddDatabaseForm(u"Custom Paper 1", FORM_PRINTER));  // 121, a reserved name
  ASSERT_TRUE(AddDatabaseForm(u"Tray Form", FORM_PRINTER));       // 122
  ASSERT_TRUE(AddDatabaseForm(u"Poster"));                        // 123
  // The limit applies after the selection. With 20, the numbers 119, 121 and 123 are taken; with
  // 1, only 119. A missing statement leaves no form for this driver.
  const struct {
    std::optional<std::string> limit;
    std::vector<std::string> mine;
  } cases[] = {
      {"20", {"QVC_119", "QVC_121", "QVC_123"}},
      {"1", {"QVC_119"}},
      {std::nullopt, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit.value_or("(missing)"));
    CForm::DestroyFormCollection();
    answers_.maxCommon = c.limit;
    CForm* forms = Attach();
    const std::vector<PaperFormInfo> mine = Get(*forms, CForm::kCommonForms);
    EXPECT_EQ(Keywords(mine), c.mine);
    const std::vector<PaperFormInfo> others = Get(*forms, CForm::kCommonForms, true);
    // Each of the 118 + 5 forms is in exactly one of the two lists, so a form beyond the limit
    // turns up among the others. With a limit of 1 the lists have 1 and 122 entries.
    EXPECT_EQ(mine.size() + others.size(), 123u);
    ASSERT_GE(others.size(), 118u);
    EXPECT_EQ(others[0].optionKeyword, "QVC_1");
    EXPECT_EQ(others[0].formName, u"Letter");
    // The keyword and the id both follow the position in the database, counted from 1, so A4 at
    // index 8 has id 9.
    EXPECT_EQ(others[8].formName, u"A4");
    EXPECT_EQ(others[8].formId, 9u);
    EXPECT_EQ(others[8].formFlags, FORM_BUILTIN);
    EXPECT_EQ(forms->GetCommonFormCount(), c.mine.size());
  }

  CForm::DestroyFormCollection();
  answers_.maxCommon = "20";
  const std::vector<PaperFormInfo> mine = Get(*Attach(), CForm::kCommonForms);
  ASSERT_FALSE(mine.empty());
  const PaperFormInfo& banner = mine.front();
  EXPECT_EQ(banner.formName, u"Banner");
  EXPECT_EQ(banner.formId, 119u);
  EXPECT_EQ(banner.formType, Qvpf::kFormTypeCommon);
  // The database's rectangle {1000, 2000, 200000, 880000} is left, top, right, bottom; the record
  // swaps top and bottom.
  EXPECT_EQ(banner.imageableArea, (std::array<LONG, 4>{1000, 880000, 200000, 2000})) << "left, bottom, right, top";
  EXPECT_EQ(banner.displayName, u"Banner (8.2 x 35.4 in)");
}

TEST_F(Forms, CommonFormsAreWrittenToTheDatabaseAndChangedOnlyWhenTheirsInMode3) {
  CForm* forms = Attach();
  PaperFormInfo form = Record(Qvpf::kFormTypeCommon, u"Ticket", 100000, 200000);
  // Four different margins make a mix-up of the sides visible: the record's second value, 190000,
  // must arrive as the bottom and its fourth, 3000, as the top.
  form.imageableArea = {1000, 190000, 99000, 3000};
  ASSERT_TRUE(forms->AddForm(form));
  auto stored = DatabaseForm(u"Ticket");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Flags, FORM_USER);
  EXPECT_EQ(stored->ImageableArea.left, 1000);
  EXPECT_EQ(stored->ImageableArea.top, 3000);
  EXPECT_EQ(stored->ImageableArea.right, 99000);
  EXPECT_EQ(stored->ImageableArea.bottom, 190000);
  EXPECT_FALSE(forms->AddForm(form)) << "the name is in use";

  PaperFormInfo loaded;
  // The new form is found at once, without a call to ReloadForms, under the number after the 118
  // built-in forms.
  ASSERT_TRUE(forms->FindFormByOption("QVC_119", loaded));
  EXPECT_EQ(loaded.formName, u"Ticket");
  DWORD flags = 7;
  EXPECT_TRUE(forms->IsFormNameTaken(u"Ticket", Qvpf::kFormTypeCommon, flags));
  EXPECT_EQ(flags, FORM_USER);

  form.width = 120000;
  ASSERT_TRUE(forms->SetForm(form));
  EXPECT_EQ(DatabaseForm(u"Ticket")->Size.cx, 120000);
  ASSERT_TRUE(forms->FindFormByName(u"Ticket", Qvpf::kFormTypeCommon, loaded));
  EXPECT_EQ(loaded.width, 120000);

  ASSERT_TRUE(AddDatabaseForm(u"Custom Paper 2", FORM_PRINTER));
  ASSERT_TRUE(AddDatabaseForm(u"Tray Form", FORM_PRINTER));
  // The answer depends on the mode, the flags and the name together. Mode 3 is needed even for a
  // user form, a built-in form is refused in that mode too, and a printer form needs a reserved
  // name.
  const struct {
    std::u16string name;
    DWORD flags;
    int mode;
    bool can;
  } cases[] = {
      {u"Ticket", FORM_USER, 3, true},        {u"Ticket", FORM_USER, 2, false},
      {u"A4", FORM_BUILTIN, 3, false},        {u"Custom Paper 2", FORM_PRINTER, 3, true},
      {u"Tray Form", FORM_PRINTER, 3, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forms->CanModifyForm(Record(Qvpf::kFormTypeCommon, c.name, 1, 1, c.flags), c.mode), c.can)
        << std::string(c.name.begin(), c.name.end()) << " mode " << c.mode;
  }

  ASSERT_TRUE(forms->DeleteForm(loaded));
  EXPECT_FALSE(DatabaseForm(u"Ticket"));
  // "Custom Paper 2" was put straight into the database, past the collection, and is counted here
  // although the test never called ReloadForms.
  EXPECT_EQ(forms->GetCommonFormCount(), 1u) << "Custom Paper 2";

  // A record of a kind no store keeps goes nowhere.
  const PaperFormInfo fixed = Record(Qvpf::kFormTypeFixed, u"Fixed", 1000, 1000);
  // The four calls answer false for this type, and the check below shows that the add did not fall
  // through to the database.
  EXPECT_FALSE(forms->AddForm(fixed));
  EXPECT_FALSE(forms->SetForm(fixed));
  EXPECT_FALSE(forms->DeleteForm(fixed));
  EXPECT_FALSE(forms->CanModifyForm(fixed, 3));
  EXPECT_FALSE(DatabaseForm(u"Fixed"));
}

// ---------------------------------------------------------------------------
// The probe of the rights on the database

TEST_F(Forms, TheProbeAnswersTheUsersRightsAndLeavesNoFormBehind) {
  const struct {
    qvtest::FormAccess access;
    DWORD answer;
  } cases[] = {
      {qvtest::FormAccess::kNone, CForm::kFormDbReadOnly},
      {qvtest::FormAccess::kAddDelete, CForm::kFormDbAddDelete},
      {qvtest::FormAccess::kFull, CForm::kFormDbFull},
  };
  for (const auto& c : cases) {
    CForm::DestroyFormCollection();
    // The rights are set before the collection exists, so they already hold whenever the probe
    // runs.
    qvtest::SetFormAccess(c.access);
    CForm* forms = Attach();
    EXPECT_EQ(forms->GetFormDbAccess(), c.answer) << static_cast<int>(c.access);
    EXPECT_FALSE(DatabaseForm(u"FormForTryDBAccess"));
    // Probed once per collection.
    qvtest::SetFormAccess(qvtest::FormAccess::kFull);
    // The rights were raised to full just above, so an unchanged answer for the first two cases
    // shows that the first result is kept.
    EXPECT_EQ(forms->GetFormDbAccess(), c.answer);
  }
}

TEST_F(Forms, TheProbeTriesTheNameWithACounterWhenItIsTaken) {
  // The size of 1000 x 1000 marks these forms, so the checks below can tell whether the probe
  // changed or replaced them.
  ASSERT_TRUE(AddDatabaseForm(u"FormForTryDBAccess", FORM_USER, {1000, 1000}, {0, 0, 1000, 1000}));
  ASSERT_TRUE(AddDatabaseForm(u"FormForTryDBAccess0", FORM_USER, {1000, 1000}, {0, 0, 1000, 1000}));
  CForm* forms = Attach();
  EXPECT_EQ(forms->GetFormDbAccess(), CForm::kFormDbFull);
  for (const char16_t* name : {u"FormForTryDBAccess", u"FormForTryDBAccess0"}) {
    const auto kept = DatabaseForm(name);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Size.cx, 1000) << "the probe left the forms it found alone";
  }
  // With the plain name and the one ending in 0 taken, the probe moves on to the name ending in
  // 01. That form must be gone again afterwards.
  EXPECT_FALSE(DatabaseForm(u"FormForTryDBAccess01"));
}

// A collection in which every name is taken, as in a database full of
// probe forms.
class EveryNameTaken : public CForm {
 public:
  // Keeps the names in the order they are asked for and always reports them as taken, so the
  // search can end only at its own limit.
  bool IsFormNameTaken(const std::u16string& name, LONG, DWORD&) override {
    tried.push_back(name);
    return true;
  }
  // Answers success, so an add made in spite of the taken names shows in the count instead of
  // passing as a failure.
  bool AddForm(const PaperFormInfo&) override {
    ++adds;
    return true;
  }

  std::vector<std::u16string> tried;
  int adds = 0;
};

TEST(FormProbe, StopsAfterTheLastTwoDigitCounterAndAnswersNoWriteAccess) {
  // Built directly, without a manager or a printer, because the overrides answer what the search
  // asks for.
  EveryNameTaken forms;
  EXPECT_EQ(forms.GetFormDbAccess(), CForm::kFormDbReadOnly);
  // The plain name and the counters 0 to 99 make 101 tries. Each counter is appended to the
  // previous name and does not replace the last one, so the name grows to 18 + 10 + 180 = 208
  // characters and ends in "9899".
  ASSERT_EQ(forms.tried.size(), 101u);
  EXPECT_EQ(forms.tried[0], u"FormForTryDBAccess");
  EXPECT_EQ(forms.tried[1], u"FormForTryDBAccess0");
  EXPECT_EQ(forms.tried[2], u"FormForTryDBAccess01");
  const std::u16string& last = forms.tried.back();
  EXPECT_EQ(last.substr(last.size() - 4), u"9899");
  EXPECT_EQ(forms.adds, 0);
}

// ---------------------------------------------------------------------------
// Attaching

TEST_F(Forms, ASecondManagerChangesOnlyThePrinterAndTheDecimalComma) {
  // 107950 / 25400 is 4.25, which is cut to 4.2, so the decimal separator is visible in the
  // display name.
  WriteLocalKey(u"0041006c007000680061", 107950, 152400);  // Alpha, 4.25 x 6 in
  WriteLocalKey(u"0042006500740061", 2000, 3000);          // Beta
  // Each manager has a handle of its own to the printer; the first one is
  // closed once the second manager attached.
  const auto open = [&] {
    HANDLE handle = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    EXPECT_TRUE(OpenPrinterW(machine_.printer_name().c_str(), &handle, &defaults));
    return handle;
  };
  qvtest::ScopedPrinter first_printer(open());
  answers_.printer = first_printer.get();
  // With a limit of 1 only Alpha is loaded. The second manager allows 5, which would let Beta in
  // if its limit were taken over.
  answers_.maxLocal = "1";
  CForm* forms = Attach();
  EXPECT_EQ(Get(*forms, CForm::kLocalForms).front().displayName, u"Alpha (4.2 x 6 in)");

  qvtest::ScopedPrinter second_printer(open());
  const auto second = Manager(machine_.root(), {second_printer.get(), "5", "5", u","});
  // The same pointer comes back: attaching again updates the existing collection and does not
  // create a second one.
  ASSERT_EQ(CForm::GetInstance(&second->manager()), forms);
  // Closing the first handle makes sure that the calls below cannot succeed by still using it.
  first_printer.reset();

  ASSERT_TRUE(forms->ReloadForms());
  const std::vector<PaperFormInfo> local = Get(*forms, CForm::kLocalForms);
  ASSERT_EQ(local.size(), 1u) << "the limit stays the first manager's";
  EXPECT_EQ(local.front().displayName, u"Alpha (4,2 x 6 in)");
  EXPECT_TRUE(forms->AddForm(Record(Qvpf::kFormTypeCommon, u"Ticket", 100000, 200000)))
      << "the database is reached through the second manager's printer";
  EXPECT_EQ(forms->GetCommonFormCount(), 1u);
}

TEST_F(Forms, TheDescriptionsLimitsComeThroughARealManager) {
  WriteLocalKey(u"0041006c007000680061", 1000, 2000);
  WriteLocalKey(u"0042006500740061", 2000, 3000);
  // The description, the helper and both devmode parts are passed to the manager by pointer. They
  // are declared before it, so they are destroyed after it. They are also all set before
  // Initialize is called.
  const auto description = Qvpf::CDXDSingleton::GetInstance()->LoadDescription(machine_.printer());
  const qvtest::UniHelper uni = qvtest::MakeUniHelper();
  DEVMODEW devmode{};
  devmode.dmSize = sizeof devmode;
  qvtest::PrivatePart part;
  Qvpf::CDeviceModelMgr manager;
  manager.SetPrinter(machine_.printer());
  manager.SetPublicDevmode(&devmode);
  manager.SetPrivateDevmode(part.data());
  manager.SetCoreHelperUni(uni.get());
  manager.SetDescription(description.get());
  ASSERT_EQ(manager.Initialize(true, 0, 0), S_OK);

  CForm* forms = CForm::GetInstance(&manager);
  EXPECT_EQ(forms->GetLocalFormCount(), 2u) << "*MaxLocalForm: 20";
  ASSERT_TRUE(AddDatabaseForm(u"Ticket"));
  // The form was added to the database after the collection had attached, so it is reloaded before
  // the count.
  ASSERT_TRUE(forms->ReloadForms());
  EXPECT_EQ(forms->GetCommonFormCount(), 1u) << "*MaxCommonForm: 20";
}

}  // namespace
