/*
 * Wraps the system's standard accessible object for a window's client area so that a screen reader
 * gets the control's own name, description and role, while every other IAccessible and IDispatch
 * call, and every other interface query, goes to the standard object. AccessibleControl::Answer
 * handles WM_GETOBJECT: for OBJID_CLIENT only, it creates the standard object, wraps it in
 * Annotated with the shared texts and hands the wrapper out through LresultFromObject. The texts
 * sit behind a shared_ptr, so SetDescription changes what wrappers already handed out report.
 * Annotated holds one reference to the standard object and releases it when its own count reaches
 * zero.
 */
#include "app/win32/accessible.h"

#include <oleacc.h>

#include <atomic>
#include <utility>

namespace app::win32 {
namespace {

// True only for a VT_I4 variant holding CHILDID_SELF; a child given in any other variant type
// counts as not the control itself, so its request goes to the system's object.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The system's object for the control's client area, with our texts.
class Annotated final : public IAccessible {
 public:
  // Takes over the caller's reference to `standard` without calling AddRef; the destructor
  // releases it exactly once.
  Annotated(IAccessible* standard, std::shared_ptr<const AccessibleTexts> texts)
      : standard_(standard), texts_(std::move(texts)) {}
  // Copying is deleted because a copy would release the same standard object a second time.
  Annotated(const Annotated&) = delete;
  Annotated& operator=(const Annotated&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Only these three interfaces are answered with this wrapper, so a client asking again for
    // IAccessible keeps getting the overridden texts.
    if (IsEqualIID(riid, __uuidof(IUnknown)) || IsEqualIID(riid, __uuidof(IDispatch)) ||
        IsEqualIID(riid, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    // Other interfaces (text, value patterns) are the system's object's.
    return standard_->QueryInterface(riid, object);
  }
  // The count starts at 1 for the creator and is changed atomically.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is taken from the decrement itself, because after `delete this` the member can no
    // longer be read.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
    return standard_->GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* wrong_argument) override {
    return standard_->Invoke(id, riid, locale, flags, params, result, exception, wrong_argument);
  }

  // IAccessible: ours for the control itself, the rest the system's.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    // The name from the texts is given only for the control itself and only when it is not empty;
    // an empty name leaves the answer to the system.
    if (!IsSelf(child) || texts_->name.empty()) return standard_->get_accName(child, name);
    return Give(texts_->name, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (!IsSelf(child) || texts_->description.empty()) return standard_->get_accDescription(child, description);
    return Give(texts_->description, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    // Without a role in the texts, or for a child, the system answers; the null check on `role`
    // below applies only to the overridden case.
    if (!IsSelf(child) || !texts_->role) return standard_->get_accRole(child, role);
    if (!role) return E_INVALIDARG;
    // The variant is initialised before its type is set, so no earlier content is read as a valid
    // value.
    VariantInit(role);
    role->vt = VT_I4;
    role->lVal = *texts_->role;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return standard_->get_accChildCount(count); }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override { return standard_->accSelect(flags, child); }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return standard_->accDoDefaultAction(child); }
  // Clients cannot rename the control; its name comes only from the texts or the system.
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so the object ends only through Release reaching zero, which also drops the reference
  // taken over in the constructor.
  ~Annotated() { standard_->Release(); }

  // Copies the text into a new BSTR that the caller frees, using the explicit length. Callers
  // defer empty texts to the system, so an empty string never reaches here.
  static HRESULT Give(const std::wstring& text, BSTR* out) {
    if (!out) return E_INVALIDARG;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // A null BSTR from the allocation is reported as out of memory.
    return *out ? S_OK : E_OUTOFMEMORY;
  }

  IAccessible* standard_;
  std::shared_ptr<const AccessibleTexts> texts_;
  // The first reference belongs to Answer, which releases it once LresultFromObject holds its own.
  std::atomic<ULONG> references_{1};
};

}  // namespace

AccessibleControl::AccessibleControl(AccessibleTexts texts)
    : texts_(std::make_shared<AccessibleTexts>(std::move(texts))) {}

// Writes through the shared pointer, so wrappers already handed out report the new description on
// their next get_accDescription. No event is raised here; the caller notifies.
void AccessibleControl::SetDescription(std::wstring description) { texts_->description = std::move(description); }

std::optional<LRESULT> AccessibleControl::Answer(HWND hwnd, WPARAM wparam, LPARAM lparam) const {
  // The object id sits in the low 32 bits. Reading it as LONG makes the negative OBJID_CLIENT
  // compare equal whether lparam arrived sign-extended or zero-extended.
  if (static_cast<LONG>(lparam) != OBJID_CLIENT) return std::nullopt;
  IAccessible* standard = nullptr;
  // If the system object cannot be made, nullopt lets the window procedure fall back to default
  // processing.
  if (FAILED(
          CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&standard))) ||
      !standard)
    return std::nullopt;
  auto* object = new Annotated(standard, texts_);
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wparam, object);
  object->Release();  // LresultFromObject holds its own reference
  // A failed LRESULT here is an error HRESULT, so nullopt is returned and the default processing
  // answers.
  if (FAILED(static_cast<HRESULT>(result))) return std::nullopt;
  return result;
}

}  // namespace app::win32
