// Reference counting and identity of the platform's COM objects.
#pragma once

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include <win/unknwn.h>

namespace qvplat {

// An object that implements Interface and answers IUnknown and the
// interfaces it is made with; it lives by its count.
template <typename Interface>
class ComObject : public Interface {
 public:
  explicit ComObject(const IID& iid) : m_interfaces{iid} {}
  explicit ComObject(std::vector<IID> interfaces) : m_interfaces(std::move(interfaces)) {}
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !Answers(riid)) return E_NOINTERFACE;
    *object = static_cast<Interface*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  bool Answers(REFIID iid) const {
    return std::any_of(m_interfaces.begin(), m_interfaces.end(),
                       [&](const IID& known) { return IsEqualIID(known, iid); });
  }

  const std::vector<IID> m_interfaces;
  std::atomic<ULONG> m_references{1};
};

}  // namespace qvplat
