// libuiplug.so as the core driver loads it: through the platform's module
// loader, its exports, the class factory and the plug-in object's COM face.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/objbase.h>
#include <win/prcomoem.h>
#include <win/windows.h>

#include "host/machine/machine_paths.h"
#include "support/core_helpers.h"
#include "support/machine_root.h"

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT (*)();

// {BCF5E011-F60A-49FF-AB2F-E06F4ABDF281}: the print-ticket provider's interface.
constexpr IID kPrintTicketProviderIid = {0xBCF5E011, 0xF60A, 0x49FF, {0xAB, 0x2F, 0xE0, 0x6F, 0x4A, 0xBD, 0xF2, 0x81}};

// Loads the library anew for each test and reaches it only through two exported functions found by
// name. Factory and CreatePlugin build on those: class object first, then the plug-in object. Each
// returned pointer carries one reference that the test must release before TearDown frees the
// module, because the object's code lives in it.
class UiplugModule : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so the tests use the module and both function
  // pointers without checking them. TearDown still runs, which is why it tests module_ for null.
  void SetUp() override {
    module_ = LoadLibraryW(qvhost::HostPathToWindows(QV_UIPLUG_LIBRARY).c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    // The cast goes through void* because GetProcAddress returns a function pointer of another
    // signature, and a direct cast between the two can draw a compiler warning.
    get_class_object_ =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
    can_unload_now_ =
        reinterpret_cast<CanUnloadNowFn>(reinterpret_cast<void*>(GetProcAddress(module_, "DllCanUnloadNow")));
    ASSERT_NE(get_class_object_, nullptr);
    ASSERT_NE(can_unload_now_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  // A refused class is recorded as a failure without stopping the test, and the caller then gets
  // null if the module cleared the pointer. Otherwise the caller owns one reference.
  IClassFactory* Factory(REFCLSID clsid) {
    void* object = nullptr;
    EXPECT_EQ(get_class_object_(clsid, IID_IClassFactory, &object), S_OK);
    return static_cast<IClassFactory*>(object);
  }

  // A new plug-in object through the factory of the plug-in class.
  IPrintOemUI2* CreatePlugin() {
    IClassFactory* factory = Factory(CLSID_OEMUI);
    if (!factory) return nullptr;
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, &object), S_OK);
    // The object lives on its own reference, so the factory can go as soon as it has made it.
    factory->Release();
    return static_cast<IPrintOemUI2*>(object);
  }

  // Declared first, so the temporary machine root exists before SetUp loads the library and goes
  // only after TearDown has freed it.
  qvtest::TempMachineRoot root_;
  HMODULE module_ = nullptr;
  GetClassObjectFn get_class_object_ = nullptr;
  CanUnloadNowFn can_unload_now_ = nullptr;
};

TEST_F(UiplugModule, ExportsOnlyItsEntryPoints) {
  // Finding one exported name first shows that the lookup works, so the nulls below mean that the
  // names are hidden.
  EXPECT_NE(GetProcAddress(module_, "Pr_NotStealModule"), nullptr);
  for (const char* hidden : {"_ZN4Qvpf6IOemUI7GetInfoEmPvmPm", "_ZN4Qvpf6IOemUIC1Ev", "AttachProcess"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(GetProcAddress(module_, hidden), nullptr);
  }
}

TEST_F(UiplugModule, ClassObjectByClassAndInterface) {
  // A known class with a wrong interface gives E_NOINTERFACE, while an unknown class gives
  // CLASS_E_CLASSNOTAVAILABLE even though IClassFactory itself is supported.
  const struct {
    const CLSID* clsid;
    const IID* iid;
    HRESULT result;
  } cases[] = {
      {&CLSID_OEMUI, &IID_IClassFactory, S_OK},
      {&CLSID_OEMUI, &IID_IUnknown, S_OK},
      {&CLSID_OEMPTPROVIDER, &IID_IClassFactory, S_OK},
      {&CLSID_OEMPTPROVIDER, &IID_IUnknown, S_OK},
      {&CLSID_OEMUI, &IID_IPrintOemUI2, E_NOINTERFACE},
      {&CLSID_OEMPTPROVIDER, &IID_IPrintOemUI, E_NOINTERFACE},
      {&IID_IPrintOemUI2, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
      {&CLSID_OEMRENDER, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    // Starts as a non-null marker, so a refused call passes only if it writes null itself.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(get_class_object_(*c.clsid, *c.iid, &object), c.result);
    EXPECT_EQ(object != nullptr, c.result == S_OK);
    if (object) {
      // A count of 0 after one Release shows that the class object was handed out with exactly one
      // reference.
      EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    }
  }
  EXPECT_EQ(get_class_object_(CLSID_OEMUI, IID_IClassFactory, nullptr), E_POINTER);
}

TEST_F(UiplugModule, FactoryPicksTheObjectByInterfaceWhateverTheClass) {
  for (const CLSID* clsid : {&CLSID_OEMUI, &CLSID_OEMPTPROVIDER}) {
    IClassFactory* factory = Factory(*clsid);
    ASSERT_NE(factory, nullptr);
    for (const IID* iid : {&IID_IUnknown, &IID_IPrintOemUI, &IID_IPrintOemUI2}) {
      void* object = nullptr;
      ASSERT_EQ(factory->CreateInstance(nullptr, *iid, &object), S_OK);
      void* ui2 = nullptr;
      EXPECT_EQ(static_cast<IUnknown*>(object)->QueryInterface(IID_IPrintOemUI2, &ui2), S_OK);
      // The same address is expected whichever of the three interfaces the object was created
      // through.
      EXPECT_EQ(ui2, object);
      // Creation and QueryInterface each gave a reference: this Release returns the second, and
      // the next one brings the count to 0.
      static_cast<IUnknown*>(ui2)->Release();
      EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    }
    void* object = reinterpret_cast<void*>(0x1);
    // A non-null outer object asks for aggregation; the factory merely serves as some non-null
    // IUnknown.
    EXPECT_EQ(factory->CreateInstance(factory, IID_IPrintOemUI2, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, nullptr), E_POINTER);
    EXPECT_EQ(factory->Release(), 0u);
  }
}

TEST_F(UiplugModule, FactoryMakesThePrintTicketProviderUnlessThePostScriptCoreIsKnown) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  // `alone`: no other object of the module lives.
  auto provider_answer = [&](REFCLSID clsid, bool alone = false) {
    IClassFactory* factory = Factory(clsid);
    void* object = reinterpret_cast<void*>(0x1);
    const HRESULT result = factory->CreateInstance(nullptr, kPrintTicketProviderIid, &object);
    // Released before the unload checks, so that only the provider and any live plug-in object can
    // affect them.
    factory->Release();
    if (result != S_OK) {
      EXPECT_EQ(object, nullptr);
      return result;
    }
    EXPECT_EQ(can_unload_now_(), S_FALSE);  // a live provider keeps the module
    void* ui = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(static_cast<IUnknown*>(object)->QueryInterface(IID_IPrintOemUI2, &ui), E_NOINTERFACE);
    EXPECT_EQ(ui, nullptr);
    EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    // With a plug-in object still alive the module could not report S_OK, so the callers that hold
    // one leave alone at false.
    if (alone) {
      EXPECT_EQ(can_unload_now_(), S_OK);
    }
    return result;
  };
  // No core has published a helper yet.
  EXPECT_EQ(provider_answer(CLSID_OEMPTPROVIDER, true), S_OK);
  EXPECT_EQ(provider_answer(CLSID_OEMUI, true), S_OK);

  IPrintOemUI2* underPostScript = CreatePlugin();
  ASSERT_NE(underPostScript, nullptr);
  const qvtest::PsHelper ps = qvtest::MakePsHelper();
  // The helper is published to one plug-in object, yet it changes what a new factory answers
  // afterwards: which core is known is shared across the module.
  ASSERT_EQ(underPostScript->PublishDriverInterface(ps.get()), S_OK);
  EXPECT_EQ(provider_answer(CLSID_OEMPTPROVIDER), E_NOINTERFACE);
  underPostScript->Release();

  // Under the Unidrv core the provider is made again.
  IPrintOemUI2* underUnidrv = CreatePlugin();
  ASSERT_NE(underUnidrv, nullptr);
  const qvtest::UniHelper uni = qvtest::MakeUniHelper();
  // A later Unidrv helper replaces the earlier PostScript answer, so the provider depends on the
  // helper published last.
  ASSERT_EQ(underUnidrv->PublishDriverInterface(uni.get()), S_OK);
  EXPECT_EQ(provider_answer(CLSID_OEMPTPROVIDER), S_OK);
  underUnidrv->Release();
  CoUninitialize();
}

TEST_F(UiplugModule, UnloadsOnlyWithoutLiveObjectsOrLocks) {
  IClassFactory* factory = Factory(CLSID_OEMUI);
  ASSERT_NE(factory, nullptr);
  // The factory is alive here and the answer is still S_OK: a factory alone does not hold the
  // module, only a lock or a created object does.
  EXPECT_EQ(can_unload_now_(), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload_now_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_now_(), S_OK);

  void* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, &object), S_OK);
  factory->Release();
  // The lock is gone and the factory released, so the plug-in object alone keeps the module
  // loaded.
  EXPECT_EQ(can_unload_now_(), S_FALSE);
  static_cast<IUnknown*>(object)->Release();
  EXPECT_EQ(can_unload_now_(), S_OK);
}

TEST_F(UiplugModule, GetInfoByMode) {
  IPrintOemUI2* plugin = CreatePlugin();
  ASSERT_NE(plugin, nullptr);
  // needed and value are the contents of the two output variables after the call. 99 means that
  // needed was left alone, while 0 means that the call wrote it.
  const struct {
    DWORD mode;
    DWORD size;
    HRESULT result;
    DWORD error;
    DWORD needed;
    DWORD value;
  } cases[] = {
      {OEMGI_GETSIGNATURE, 4, S_OK, 0, 4, 0x51565046},
      {OEMGI_GETVERSION, 4, S_OK, 0, 4, 0x64010000},
      {OEMGI_GETREQUESTEDHELPERINTERFACES, 4, S_OK, 0, 4, OEMPUBLISH_IPRINTCOREHELPER},
      {OEMGI_GETSIGNATURE, 3, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0},
      {OEMGI_GETVERSION, 0, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0},
      {OEMGI_GETPUBLISHERINFO, 4, E_FAIL, ERROR_NOT_SUPPORTED, 0, 0},
      // Publisher information needs its 4 bytes before it is refused.
      {OEMGI_GETPUBLISHERINFO, 3, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0},
      {OEMGI_GETINTERFACEVERSION, 4, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
      {77, 4, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.size);
    DWORD value = 0;
    // A marker that none of the modes reports, so an untouched variable can be told from one set
    // to 0 or 4.
    DWORD needed = 99;
    // Cleared for each case, because the successful rows expect the error to be 0 and a failed row
    // would otherwise leave its code behind.
    SetLastError(0);
    EXPECT_EQ(plugin->GetInfo(c.mode, &value, c.size, &needed), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(value, c.value);
  }
  SetLastError(0);
  // Without a buffer the size of 4 does not help: the error is an invalid parameter, not an
  // insufficient buffer.
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, nullptr, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(plugin->Release(), 0u);
}

}  // namespace
