// The document-event entry: the events each kind asks for, and the one
// object per printer handle that lives from a device context's creation to
// its deletion.
#include "ui/docevent/doc_event_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <win/winddi.h>
#include <win/windows.h>

#include "sample_job_devmode.h"
#include "support/sample_printer.h"
#include "ui/docevent/doc_event.h"

namespace {

using Qvpf::HandleDocumentEvent;

// DOCEVENT_FILTER ends in an array of one code. The fifteen DWORDs directly behind it extend that
// array to sixteen, the default count that QueryFilter claims.
struct FilterBuffer {
  DOCEVENT_FILTER header;
  DWORD more[15];
};

// Asks with no printer handle and no core helper, so the filter has to be answered before any
// object exists. The result holds as many codes as the handler says it returned.
std::vector<DWORD> QueryFilter(int kind, UINT allocated = 16, UINT* needed = nullptr) {
  FilterBuffer buffer{};
  buffer.header.cbSize = sizeof buffer;
  buffer.header.cElementsAllocated = allocated;
  // A count that no answer here gives, so a handler that leaves the field unwritten cannot pass
  // for one that filled it.
  buffer.header.cElementsReturned = 99;
  EXPECT_EQ(HandleDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, sizeof buffer, &buffer,
                                nullptr, kind),
            DOCUMENTEVENT_SUCCESS);
  if (needed) *needed = buffer.header.cElementsNeeded;
  const DWORD* codes = buffer.header.aDocEventCall;
  return std::vector<DWORD>(codes, codes + buffer.header.cElementsReturned);
}

// The codes are compared in order. A kind's own mutex adds 11, the escape event, between 10 and
// 13; the other kind's mutex changes nothing.
struct FilterCase {
  const char* name;
  int kind;
  const char16_t* mutex;  // held open while the filter is asked, or null
  std::vector<DWORD> codes;
};

TEST(DocEventFilter, EachKindListsItsEventsAndTheEscapeOnlyWhileItsMutexExists) {
  const std::vector<FilterCase> cases = {
      {"Unidrv", Qvpf::kDocEventUnidrv, nullptr, {1, 4, 5, 7, 8, 10, 13, 14}},
      {"PostScript", Qvpf::kDocEventPostScript, nullptr, {1, 4, 5, 6, 10, 13, 14}},
      {"Unidrv with its mutex",
       Qvpf::kDocEventUnidrv,
       u"Local\\Mutex for UniDrv DDM IF",
       {1, 4, 5, 7, 8, 10, 11, 13, 14}},
      {"PostScript with its mutex",
       Qvpf::kDocEventPostScript,
       u"Local\\Mutex for DDM IF",
       {1, 4, 5, 6, 10, 11, 13, 14}},
      {"Unidrv with the other kind's mutex",
       Qvpf::kDocEventUnidrv,
       u"Local\\Mutex for DDM IF",
       {1, 4, 5, 7, 8, 10, 13, 14}},
  };
  for (const FilterCase& c : cases) {
    // Only the mutex's existence matters, so it is created without being owned. Closing this
    // handle after the question removes the name again, otherwise the next case would start with
    // it present.
    HANDLE mutex = c.mutex ? CreateMutexW(nullptr, FALSE, c.mutex) : nullptr;
    EXPECT_EQ(QueryFilter(c.kind), c.codes) << c.name;
    if (mutex) CloseHandle(mutex);
  }
  // Asking leaves no mutex behind that a later question would find.
  EXPECT_EQ(QueryFilter(Qvpf::kDocEventUnidrv), cases[0].codes);
}

TEST(DocEventFilter, WritesNoMoreCodesThanTheCallerAllocated) {
  UINT needed = 0;
  EXPECT_EQ(QueryFilter(Qvpf::kDocEventUnidrv, 3, &needed), (std::vector<DWORD>{1, 4, 5}));
  // The needed count stays at the full eight although only three codes were written, which tells
  // the caller how much room to bring.
  EXPECT_EQ(needed, 8u);
  DOCEVENT_FILTER header{};
  // The buffer size limits the answer as well as the claimed count: after the four header fields,
  // sizeof header leaves four bytes, which is one DWORD code.
  header.cElementsAllocated = 16;  // more than the buffer holds: one code fits
  EXPECT_EQ(HandleDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, sizeof header, &header,
                                nullptr, Qvpf::kDocEventUnidrv),
            DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(header.cElementsReturned, 1u);
  EXPECT_EQ(HandleDocumentEvent(nullptr, nullptr, DOCUMENTEVENT_QUERYFILTER, 0, nullptr, 0, nullptr, nullptr,
                                Qvpf::kDocEventUnidrv),
            DOCUMENTEVENT_UNSUPPORTED);
}

// The object map outlives a single test, so the destructor empties it. Its body runs before
// machine_ is destroyed, so no entry remains for a printer handle that is about to go.
class DocEventEntryTest : public testing::Test {
 protected:
  ~DocEventEntryTest() override { Qvpf::ClearDocEventMap(); }

  // Every event goes out without a device context, core helper or output buffer. Tests that need a
  // device context call HandleDocumentEvent themselves.
  int Event(int event, ULONG inSize = 0, PVOID in = nullptr, int kind = Qvpf::kDocEventUnidrv) {
    return HandleDocumentEvent(machine_.printer(), nullptr, event, inSize, in, 0, nullptr, nullptr, kind);
  }
  // The third field is the application's DEVMODE, null here, and the fourth asks for an
  // information context instead of a real one.
  int Create(bool informationContext = false, int kind = Qvpf::kDocEventUnidrv) {
    DOCEVENT_CREATEDCPRE create{nullptr, nullptr, nullptr, informationContext ? TRUE : FALSE};
    return Event(DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create, kind);
  }

  qvtest::SamplePrinterMachine machine_;
};

TEST_F(DocEventEntryTest, AnInformationContextGetsNoObject) {
  EXPECT_EQ(Create(true), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr);
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOC), DOCUMENTEVENT_UNSUPPORTED);
}

TEST_F(DocEventEntryTest, EachKindMakesItsObjectAndNoOtherKindMakesOne) {
  for (int kind : {Qvpf::kDocEventPostScript, Qvpf::kDocEventUnidrv}) {
    EXPECT_EQ(Create(false, kind), DOCUMENTEVENT_SUCCESS) << kind;
    ASSERT_NE(Qvpf::FindDocEvent(machine_.printer()), nullptr) << kind;
    EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer())->Kind(), kind);
  }
  // The loop leaves the last kind's object behind. It is dropped first, so anything found after
  // the unknown kind 2 could only have been made by that call.
  Qvpf::ClearDocEventMap();
  EXPECT_EQ(Create(false, 2), DOCUMENTEVENT_UNSUPPORTED);
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr);
}

TEST_F(DocEventEntryTest, DeletingTheContextAnswersSuccessAndDropsTheObject) {
  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  ASSERT_NE(Qvpf::FindDocEvent(machine_.printer()), nullptr);
  EXPECT_EQ(Event(DOCUMENTEVENT_DELETEDC), DOCUMENTEVENT_SUCCESS) << "the handler's unsupported answers success";
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr);
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDDOC), DOCUMENTEVENT_UNSUPPORTED);
  EXPECT_FALSE(Qvpf::RemoveDocEvent(machine_.printer()));
}

TEST_F(DocEventEntryTest, ASecondContextOnThePrinterHandleReplacesTheFirstObject) {
  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  // A page end without a device context marks the first object started
  // and fails its page marks.
  EXPECT_EQ(Event(DOCUMENTEVENT_ENDPAGE), DOCUMENTEVENT_FAILURE);
  ASSERT_TRUE(Qvpf::FindDocEvent(machine_.printer())->Started());
  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  ASSERT_NE(Qvpf::FindDocEvent(machine_.printer()), nullptr);
  // Started() tells the two objects apart. Comparing their addresses would not, since the new
  // object may be allocated where the old one lay.
  EXPECT_FALSE(Qvpf::FindDocEvent(machine_.printer())->Started()) << "the events now reach a new object";
  EXPECT_TRUE(Qvpf::RemoveDocEvent(machine_.printer()));
  EXPECT_FALSE(Qvpf::RemoveDocEvent(machine_.printer())) << "the map held one object for the handle";
}

// A DC that is never made gets no DELETEDC: its object must go when GDI
// learns it is not made, and no later event may find it.
TEST_F(DocEventEntryTest, AContextThatIsNotMadeTakesItsObjectWithIt) {
  qvtest::SampleJobDevmode lying;
  lying.get()->dmDriverExtra = 60000;
  auto refuse = [&] {
    DOCEVENT_CREATEDCPRE create{nullptr, nullptr, lying.get(), FALSE};
    return Event(DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create);
  };
  // A screen DC is enough here, because the event after creation is only being told whether a
  // handle was made.
  const HDC made = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(made, nullptr);
  // For this event the input is the address of a DEVMODE pointer, not the DEVMODE itself; the
  // pointer may be null.
  auto post = [&](HDC hdc) {
    DEVMODEW* used = nullptr;
    return HandleDocumentEvent(machine_.printer(), hdc, DOCUMENTEVENT_CREATEDCPOST, sizeof used, &used, 0, nullptr,
                               nullptr, Qvpf::kDocEventUnidrv);
  };

  ASSERT_EQ(refuse(), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr) << "refused at its creation";
  EXPECT_EQ(Event(DOCUMENTEVENT_STARTDOC), DOCUMENTEVENT_UNSUPPORTED);

  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(post(made), DOCUMENTEVENT_SUCCESS);
  EXPECT_NE(Qvpf::FindDocEvent(machine_.printer()), nullptr) << "a DC that was made keeps its object";
  // A null device context reports that the creation failed. The event still answers success, but
  // the object made before it is dropped.
  EXPECT_EQ(post(nullptr), DOCUMENTEVENT_SUCCESS);
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr) << "reported not made after its creation";

  // A second DC on the handle replaces the first's object at its creation;
  // refused, it leaves neither behind.
  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  ASSERT_EQ(refuse(), DOCUMENTEVENT_FAILURE);
  EXPECT_EQ(Qvpf::FindDocEvent(machine_.printer()), nullptr);
  EXPECT_FALSE(Qvpf::RemoveDocEvent(machine_.printer()));
  DeleteDC(made);
}

TEST_F(DocEventEntryTest, AnEventOutsideTheCodesIsUnsupported) {
  ASSERT_EQ(Create(), DOCUMENTEVENT_SUCCESS);
  // An object exists at this point, so the unsupported answer comes from the code itself and not
  // from an empty map. DOCUMENTEVENT_LAST is only the bound behind the real events.
  for (int event : {0, DOCUMENTEVENT_LAST, 99, -1}) EXPECT_EQ(Event(event), DOCUMENTEVENT_UNSUPPORTED) << event;
}

// An application's DEVMODE at the DC's creation, in a buffer of exactly the
// bytes it was given: the heap's bounds show any read past them.
struct CraftedDevmode {
  // A bufferBytes of 0 means the sample DEVMODE is used unchanged and the two size fields are
  // ignored. The stored flag says whether the object must hold a copy afterwards.
  const char* name;
  size_t bufferBytes;
  WORD publicSize;
  WORD driverExtra;
  int answer;
  bool stored;
};

TEST_F(DocEventEntryTest, AnApplicationsDevmodeIsTakenOnlyWhenItsSizesCanBeTrue) {
  constexpr WORD kPublic = sizeof(DEVMODEW);
  // The public part is 220 bytes, so 236 leaves room for 16 extra bytes, and a claim of 220 +
  // 60000 or 65000 + 16 is refused. A public part of 156 is passed over without an error: the DC
  // gets its object, but no copy is stored.
  const std::vector<CraftedDevmode> cases = {
      {"driver extra far past the buffer", 236, kPublic, 60000, DOCUMENTEVENT_FAILURE, false},
      {"public part far past the buffer", 236, 65000, 16, DOCUMENTEVENT_FAILURE, false},
      {"no driver extra", kPublic, kPublic, 0, DOCUMENTEVENT_SUCCESS, false},
      {"an older, shorter public part", 156, 156, 16, DOCUMENTEVENT_SUCCESS, false},
      {"a whole DEVMODE of this driver", 0, 0, 0, DOCUMENTEVENT_SUCCESS, true},
  };
  for (const CraftedDevmode& c : cases) {
    qvtest::SampleJobDevmode sample;
    std::vector<BYTE> bytes = sample.bytes;
    if (c.bufferBytes) {
      bytes.resize(c.bufferBytes);
      // The sizes are patched after the resize. Both fields lie in front of byte 72, so even the
      // 156-byte buffer holds them.
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmSize), &c.publicSize, sizeof c.publicSize);
      std::memcpy(bytes.data() + offsetof(DEVMODEW, dmDriverExtra), &c.driverExtra, sizeof c.driverExtra);
    }
    // A vector that was shrunk keeps its old capacity, which would hide a read past the end. The
    // separate allocation has exactly the bytes of the case.
    auto buffer = std::make_unique<BYTE[]>(bytes.size());
    std::memcpy(buffer.get(), bytes.data(), bytes.size());
    DOCEVENT_CREATEDCPRE create{nullptr, nullptr, reinterpret_cast<DEVMODEW*>(buffer.get()), FALSE};
    // Cleared first, so the error checked below was set by this call and not left over from an
    // earlier case.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(Event(DOCUMENTEVENT_CREATEDCPRE, sizeof create, &create), c.answer) << c.name;
    Qvpf::CDocEvent* object = Qvpf::FindDocEvent(machine_.printer());
    if (c.answer == DOCUMENTEVENT_FAILURE) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
      EXPECT_EQ(object, nullptr) << c.name << ": the refused DC keeps no object";
      // A refused case has no object to look at, so the checks below would dereference null.
      continue;
    }
    ASSERT_NE(object, nullptr) << c.name;
    ASSERT_EQ(object->JobDevmode() != nullptr, c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(std::memcmp(object->JobDevmode(), buffer.get(), bytes.size()), 0) << c.name << ": copied whole";
    }
  }
}

}  // namespace
