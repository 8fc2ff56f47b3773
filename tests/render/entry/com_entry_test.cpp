/*
 * Checks the COM surface of the render plug-in from outside: the two DLL exports, the class
 * factory and the plug-in object. The first two tests go through DllGetClassObject, and the second
 * follows the module's unload state as a plug-in and a lock come and go. The later tests take a
 * finished plug-in from the fixture and call its methods directly, often with null or minimal
 * arguments. Several outputs are preset to a telltale value, so a call that wrongly leaves or
 * changes them shows up. The unload checks ask the module as a whole, so a plug-in still alive
 * elsewhere in the process would upset them.
 */
#include <gtest/gtest.h>

#include <win/prcomoem.h>

#include "plugin_fixture.h"
#include "render/entry/oem_uni3.h"

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object);
extern "C" HRESULT DllCanUnloadNow();

namespace {

// The pointer starts as 0x1, so the first null check proves that a failing call clears it. An
// interface id serves as the unknown class id. IPrintOemUni3 is refused even for the right class,
// because the factory is asked here and not the object it makes.
TEST(DllGetClassObject, ServesOnlyTheRenderPluginClass) {
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(DllGetClassObject(IID_IPrintOemUni3, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(DllGetClassObject(CLSID_OEMRENDER, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(DllGetClassObject(CLSID_OEMRENDER, IID_IPrintOemUni3, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
}

TEST(ClassFactory, RefusesAggregationAndCountsLiveObjectsAndLocks) {
  void* object = nullptr;
  ASSERT_EQ(DllGetClassObject(CLSID_OEMRENDER, IID_IUnknown, &object), S_OK);
  // The pointer was handed out for IID_IUnknown, so it goes back to IUnknown first and only then
  // down to IClassFactory.
  auto* factory = static_cast<IClassFactory*>(static_cast<IUnknown*>(object));
  void* plugin = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(factory->CreateInstance(factory, IID_IPrintOemUni3, &plugin), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(plugin, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &plugin), E_NOINTERFACE);
  // The factory is still held here and the module may unload all the same: a factory reference
  // does not count, and the two failed creations left no count behind.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUni3, &plugin), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  static_cast<IPrintOemUni3*>(plugin)->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  // Zero means the factory held just the reference from DllGetClassObject; creating a plug-in and
  // locking the server added none to it.
  EXPECT_EQ(factory->Release(), 0u);
}

TEST(COemUni3, AnswersOnlyItsOwnInterface) {
  qvtest::PluginPtr plugin(qvtest::CreateRenderPlugin());
  ASSERT_NE(plugin, nullptr);
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(plugin->QueryInterface(IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(plugin->QueryInterface(IID_IUnknown, &object), S_OK);
  EXPECT_EQ(object, plugin.get());
  // QueryInterface added a reference to the one the smart pointer holds, so giving it back leaves
  // 1.
  EXPECT_EQ(plugin->Release(), 1u);
}

TEST(COemUni3, GetInfoByMode) {
  qvtest::PluginPtr plugin(qvtest::CreateRenderPlugin());
  ASSERT_NE(plugin, nullptr);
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
      {OEMGI_GETPUBLISHERINFO, 4, E_FAIL, ERROR_NOT_SUPPORTED, 0, 0},
      // Publisher information needs its 4 bytes before it is refused.
      {OEMGI_GETPUBLISHERINFO, 3, E_FAIL, ERROR_INSUFFICIENT_BUFFER, 4, 0},
      {OEMGI_GETINTERFACEVERSION, 4, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
      {77, 4, E_FAIL, ERROR_INVALID_PARAMETER, 99, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " size " << c.size);
    DWORD value = 0;
    // Rows that expect 99 say the call leaves this output alone, while the 0 of the refused
    // publisher request has to be written.
    DWORD needed = 99;
    SetLastError(0);
    EXPECT_EQ(plugin->GetInfo(c.mode, &value, c.size, &needed), c.result);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(needed, c.needed);
    EXPECT_EQ(value, c.value);
  }
  DWORD value = 0;
  SetLastError(0);
  EXPECT_EQ(plugin->GetInfo(OEMGI_GETSIGNATURE, &value, 4, nullptr), E_FAIL);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(COemUni3, SlotsWithoutABodyAreNotImplemented) {
  qvtest::PluginPtr plugin(qvtest::CreateRenderPlugin());
  ASSERT_NE(plugin, nullptr);
  // The callback has to replace the 5 with 0 and report success, unlike the slots below.
  INT result = 5;
  EXPECT_EQ(plugin->CommandCallback(nullptr, 1, 0, nullptr, &result), S_OK);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(plugin->GetImplementedMethod(const_cast<PSTR>("ImageProcessing")), S_FALSE);
  EXPECT_EQ(plugin->ImageProcessing(nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->Compression(nullptr, nullptr, nullptr, 0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->TTYGetInfo(nullptr, 0, nullptr, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->WritePrinter(nullptr, nullptr, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(plugin->DownloadPatternEx(nullptr, nullptr, 0, 0, nullptr), E_NOTIMPL);
}

TEST(COemUni3, EnableDriverHandsTheReducedTableOutsideTheListedHosts) {
  qvtest::PluginPtr plugin(qvtest::CreateRenderPlugin());
  ASSERT_NE(plugin, nullptr);
  DRVENABLEDATA data{};
  EXPECT_EQ(plugin->EnableDriver(PRINTER_OEMINTF_VERSION, sizeof data, &data), S_OK);
  EXPECT_EQ(data.iDriverVersion, PRINTER_OEMINTF_VERSION);
  // A different count ends the test here, because the loop uses data.c to index the 21 entries of
  // order.
  ASSERT_EQ(data.c, 21u);
  const ULONG order[] = {INDEX_DrvAlphaBlend,        INDEX_DrvBitBlt,        INDEX_DrvCopyBits,
                         INDEX_DrvFillPath,          INDEX_DrvGetGlyphMode,  INDEX_DrvQueryAdvanceWidths,
                         INDEX_DrvQueryFont,         INDEX_DrvQueryFontData, INDEX_DrvQueryFontTree,
                         INDEX_DrvRealizeBrush,      INDEX_DrvStretchBlt,    INDEX_DrvStretchBltROP,
                         INDEX_DrvStrokeAndFillPath, INDEX_DrvStrokePath,    INDEX_DrvTextOut,
                         INDEX_DrvTransparentBlt,    INDEX_DrvStartDoc,      INDEX_DrvEndDoc,
                         INDEX_DrvStartPage,         INDEX_DrvSendPage,      INDEX_DrvEscape};
  for (ULONG index = 0; index < data.c; ++index) {
    EXPECT_EQ(data.pdrvfn[index].iFunc, order[index]) << "entry " << index;
    EXPECT_NE(data.pdrvfn[index].pfn, nullptr);
  }
}

TEST(COemUni3, DriverDmsWantsFourBytes) {
  qvtest::PluginPtr plugin(qvtest::CreateRenderPlugin());
  ASSERT_NE(plugin, nullptr);
  BYTE small[2] = {};
  DWORD needed = 0;
  // Two bytes are refused, yet the call still reports the 4 it needs.
  EXPECT_EQ(plugin->DriverDMS(nullptr, small, sizeof small, &needed), E_NOTIMPL);
  EXPECT_EQ(needed, 4u);
  DWORD hooks = 0;
  EXPECT_EQ(plugin->DriverDMS(nullptr, &hooks, sizeof hooks, &needed), S_OK);
  EXPECT_EQ(hooks, 0x24EBu);
}

}  // namespace
