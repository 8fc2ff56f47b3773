// A printer whose description text is corrupt: the calls of the UI plug-in
// that need the description answer their own failure or fallback, and no
// exception leaves them. The process keeps the first description it loads,
// so the calls run in a fresh child process of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>
#include <win/winspool.h>

#include "framework/description/description_printer.h"
#include "framework/description/user_registry_root.h"
#include "framework/model/forms/form_size_text.h"
#include "sample_job_devmode.h"
#include "support/child_process.h"
#include "support/core_helpers.h"
#include "ui/docevent/doc_event.h"
#include "ui/docevent/doc_event_entry.h"
#include "ui/docevent/render_hand_over.h"

namespace {

constexpr char kChildTest[] = "CorruptDescriptionChild.DISABLED_Run";

struct EventCase {
  const char* name;
  int kind;
  IUnknown* coreHelper;
};

// Runs only as the child of the test below, on its machine root.
TEST(CorruptDescriptionChild, DISABLED_Run) {
  if (!qvtest::ThisChildRole()) GTEST_SKIP() << "runs only as the child of a corrupt-description test";
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Description Printer", &printer, nullptr));
  const qvtest::ScopedPrinter scoped(printer);

  const qvtest::UniHelper uni = qvtest::MakeUniHelper();
  const std::vector<EventCase> cases = {
      {"PostScript", Qvpf::kDocEventPostScript, nullptr},
      {"Unidrv with its core helper", Qvpf::kDocEventUnidrv, uni.get()},
  };
  for (const EventCase& c : cases) {
    DOCEVENT_CREATEDCPRE create{};
    EXPECT_EQ(Qvpf::HandleDocumentEvent(printer, nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, 0, nullptr,
                                        c.coreHelper, c.kind),
              DOCUMENTEVENT_FAILURE)
        << c.name;
    EXPECT_EQ(Qvpf::FindDocEvent(printer), nullptr) << c.name << ": the refused DC keeps no object";
    // An object that exists all the same fails the document's events too.
    ASSERT_NE(Qvpf::CreateDocEvent(printer, c.kind), nullptr) << c.name;
    EXPECT_EQ(Qvpf::HandleDocumentEvent(printer, nullptr, DOCUMENTEVENT_STARTDOC, 0, nullptr, 0, nullptr, c.coreHelper,
                                        c.kind),
              DOCUMENTEVENT_FAILURE)
        << c.name;
  }
  Qvpf::ClearDocEventMap();

  qvtest::SampleJobDevmode devmode;
  EXPECT_EQ(Qvpf::MarkDriverMadeJob(printer, devmode.get(), Qvpf::kDocEventUnidrv), E_FAIL);
  EXPECT_EQ(Qvpf::GetUserRegistryRoot(printer), u"Software\\Undefined\\Print Driver Data");
  std::u16string name;
  EXPECT_EQ(Qvpf::FormatFormDisplayName(name, printer, u"A4", u".", 210000, 297000), u"A4");
}

TEST(CorruptDescriptionTest, PlugInCallsAnswerTheirFailureInsteadOfThrowing) {
  // Close braces only: the text fails to parse, and no cache stands in for it.
  const qvtest::DescriptionPrinter printer(u"QV Corrupt Model", {{"corrupt.dxd", std::string(64, '}')}});
  EXPECT_EQ(qvtest::WaitExitCode(qvtest::StartChildTest(printer.root(), kChildTest, "run")), 0)
      << "the child failed or an exception left a plug-in call";
}

}  // namespace
