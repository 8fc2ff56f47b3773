// The component object model's library over the test's class table.
#include <gtest/gtest.h>

#include <win/objbase.h>
#include <win/testing.h>
#include <win/windows.h>

namespace {

// Only the last digit of the first field tells the next two interface identifiers apart, 42
// against 43, so a comparison that skipped any part of that field could take one for the other.
constexpr CLSID kClass = {0x5D0E3A11, 0x7C21, 0x4B6E, {0x9A, 0x10, 0x31, 0x8F, 0x44, 0x02, 0xC7, 0x15}};
constexpr IID kInterface = {0x0F6B9C42, 0x1D3A, 0x4E77, {0x86, 0x2C, 0x5B, 0x90, 0xE1, 0x33, 0x7A, 0x08}};
constexpr IID kOtherInterface = {0x0F6B9C43, 0x1D3A, 0x4E77, {0x86, 0x2C, 0x5B, 0x90, 0xE1, 0x33, 0x7A, 0x08}};

// Each test initialises the library for itself and undoes that before it ends; the fixture only
// clears the class table.
class ComLibrary : public ::testing::Test {
 protected:
  // Without this a class registered by one test would still be found by the next. After Reset a
  // creation answers REGDB_E_CLASSNOTREG, which the second test checks.
  void TearDown() override { qvtest::Reset(); }

  HRESULT Create(REFCLSID clsid, REFIID iid, IUnknown*& object, DWORD context = CLSCTX_INPROC_SERVER,
                 IUnknown* outer = nullptr) {
    void* out = reinterpret_cast<void*>(0x1);  // every failure must clear it
    const HRESULT result = CoCreateInstance(clsid, outer, context, iid, &out);
    // The cast holds for whichever interface was asked for, since every COM interface begins with
    // the methods of IUnknown. On success the caller owns one reference and must release it.
    object = static_cast<IUnknown*>(out);
    return result;
  }
};

TEST_F(ComLibrary, InitialisationIsCountedPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);  // the count went back to none
  CoUninitialize();
  CoUninitialize();  // one too many changes nothing
  IUnknown* object = nullptr;
  // The class is registered so that the missing initialisation is the only reason left for the
  // creation to fail.
  qvtest::RegisterComClass(kClass, kInterface);
  EXPECT_EQ(Create(kClass, kInterface, object), CO_E_NOTINITIALIZED);
  EXPECT_EQ(object, nullptr);
}

TEST_F(ComLibrary, OnlyRegisteredInProcessClassesAreCreated) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IUnknown* object = nullptr;
  EXPECT_EQ(Create(kClass, kInterface, object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);

  qvtest::RegisterComClass(kClass, kInterface);
  const struct {
    IID iid;
    DWORD context;
    bool aggregated;
    HRESULT expected;
  } cases[] = {
      {kInterface, CLSCTX_INPROC_SERVER, false, S_OK},
      {IID_IUnknown, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, false, S_OK},
      {kOtherInterface, CLSCTX_INPROC_SERVER, false, E_NOINTERFACE},
      {kInterface, CLSCTX_LOCAL_SERVER, false, REGDB_E_CLASSNOTREG},
      {kInterface, CLSCTX_INPROC_SERVER, true, CLASS_E_NOAGGREGATION},
  };
  IUnknown* outer = nullptr;
  // A live object to pass as the outer one, so that the aggregation case is refused for
  // aggregating and not for a bad pointer.
  ASSERT_EQ(Create(kClass, IID_IUnknown, outer), S_OK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Create(kClass, c.iid, object, c.context, c.aggregated ? outer : nullptr), c.expected);
    EXPECT_EQ(object != nullptr, c.expected == S_OK);
    if (object) {
      // A count of zero shows that each creation made an object of its own: outer is still
      // referenced here, so a shared object would answer at least 1.
      EXPECT_EQ(object->Release(), 0u);
    }
  }
  EXPECT_EQ(outer->Release(), 0u);
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, kInterface, nullptr), E_POINTER);

  qvtest::Reset();
  EXPECT_EQ(Create(kClass, kInterface, object), REGDB_E_CLASSNOTREG);
  CoUninitialize();
}

TEST_F(ComLibrary, ObjectsAnswerTheirInterfacesAndLiveByTheirCount) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  qvtest::RegisterComClass(kClass, kInterface);
  // Registering the same class again adds an interface to it and replaces nothing: the object is
  // created through the second one and still answers the first.
  qvtest::RegisterComClass(kClass, kOtherInterface);
  IUnknown* object = nullptr;
  ASSERT_EQ(Create(kClass, kOtherInterface, object), S_OK);
  void* same = nullptr;
  ASSERT_EQ(object->QueryInterface(kInterface, &same), S_OK);
  EXPECT_EQ(same, object);
  // Creation gave the first reference and QueryInterface the second, so AddRef answers 3; the
  // three releases that follow count 2, 1 and 0.
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(static_cast<IUnknown*>(same)->Release(), 1u);
  void* none = reinterpret_cast<void*>(0x1);
  // The class identifier serves here as an interface nobody registered. The marker in none must be
  // overwritten with null even though the query fails.
  EXPECT_EQ(object->QueryInterface(kClass, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(object->QueryInterface(kInterface, nullptr), E_POINTER);
  EXPECT_EQ(object->Release(), 0u);
  CoUninitialize();
}

}  // namespace
