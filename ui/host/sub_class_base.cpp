// The holder of a subclassed window and the shared procedure that reaches
// it.
#include "ui/host/sub_class_base.h"

namespace Qvpf {
namespace {

constexpr WCHAR kHolderProperty[] = u"QvpfSubClassInfo";

CSubClassBase* HolderOf(HWND window) { return static_cast<CSubClassBase*>(GetPropW(window, kHolderProperty)); }

}  // namespace

CSubClassBase::~CSubClassBase() { Release(); }

void CSubClassBase::Release() {
  // The handle is cleared before any early return, so a second call, such as the destructor's
  // after WM_DESTROY, finds null and does nothing.
  const HWND window = m_hWnd;
  m_hWnd = nullptr;
  // If the property names another holder, that holder has taken the window over. Restoring the
  // procedure here would cut it off.
  if (window == nullptr || !IsWindow(window) || HolderOf(window) != this) return;
  if (m_pfnPrevious != nullptr) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPrevious));
  RemovePropW(window, kHolderProperty);
}

LRESULT CSubClassBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnPrevious != nullptr) return CallWindowProcW(m_pfnPrevious, window, message, wParam, lParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

bool CSubClassBase::SubclassWindow(HWND window) {
  if (window == nullptr) return false;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  // Storing the shared procedure as the replaced one would make CallWindowProcW lead back into it
  // without end, so it is never copied into `m_pfnPrevious`.
  if (current == &SubclassWndProc) {
    // The window's own procedure is the one the earlier holder replaced.
    if (const CSubClassBase* earlier = HolderOf(window); earlier != nullptr && earlier != this)
      m_pfnPrevious = earlier->m_pfnPrevious;
  } else {
    m_pfnPrevious = current;
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWndProc));
  }
  m_hWnd = window;
  SetPropW(window, kHolderProperty, this);
  return true;
}

LRESULT CALLBACK CSubClassBase::SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CSubClassBase* holder = HolderOf(window);
  if (holder == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const LRESULT result = holder->WindowProc(window, message, wParam, lParam);
  // The release waits until WindowProc has handled WM_DESTROY. Messages that come later, such as
  // WM_NCDESTROY, go straight to the restored procedure.
  if (message == WM_DESTROY) holder->Release();
  return result;
}

}  // namespace Qvpf
