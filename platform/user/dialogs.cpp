// Dialog boxes: DialogBox on a template of the program or a module, its modal
// run through the view, the dialog window's procedure, EndDialog, the focus,
// message boxes, and the user's input turned into the platform's messages.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "diagnostics.h"
#include "user/dialog_internal.h"
#include "user/window_manager.h"

namespace sub {
namespace {

// The dialog base units of the dialog font when no view measures them: an
// 8-point sans-serif face on a 96 dpi screen.
constexpr SIZE kDefaultBaseUnits{6, 13};
constexpr const char kDialogClass[] = "#32770";

struct DialogState {
  const SubDialogTemplate* dialogTemplate = nullptr;
  DLGPROC proc = nullptr;
  SIZE base = kDefaultBaseUnits;
  std::vector<HWND> controls;
  bool ended = false;
  INT_PTR result = 0;
};

std::map<HWND, DialogState>& dialogs() {
  static std::map<HWND, DialogState> states;
  return states;
}

std::unique_ptr<DialogView>& currentView() {
  static std::unique_ptr<DialogView> view;
  return view;
}

HWND focusWindow = nullptr;

DialogState* dialogState(HWND dialog) {
  auto it = dialogs().find(dialog);
  return it == dialogs().end() ? nullptr : &it->second;
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* d = dialogState(window);
  if (d && d->proc) {
    // The dialog procedure's BOOL is the answer; what it leaves has the
    // default handling.
    if (d->proc(window, message, wParam, lParam)) return TRUE;
  }
  switch (message) {
    case WM_CLOSE:
      // A dialog is closed by its procedure (EndDialog), never destroyed
      // behind its back: closing asks for Cancel.
      SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
      return 0;
    case WM_NEXTDLGCTL:
      // With a non-zero lParam, wParam is the control to focus; otherwise
      // the next (wParam 0) or the previous tab stop.
      if (LOWORD(lParam)) {
        HWND control = reinterpret_cast<HWND>(wParam);
        if (ControlGet(control)) SetFocus(control);
      } else if (HWND next = DialogNextTabStop(window, focusWindow, wParam != 0)) {
        SetFocus(next);
      }
      return 0;
    case WM_NCDESTROY:
      if (Window* f = WindowGet(focusWindow); focusWindow == window || (f && f->parent == window))
        focusWindow = nullptr;
      return DefWindowProc(window, message, wParam, lParam);
    default:
      return message == WM_INITDIALOG ? FALSE : DefWindowProc(window, message, wParam, lParam);
  }
}

void registerDialogClass() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DialogWindowProc;
  wc.lpszClassName = kDialogClass;
  RegisterClass(&wc);  // 0 when it is registered already
  ControlRegisterClasses();
}

bool isTabStop(HWND control) {
  Window* w = WindowGet(control);
  return w && (w->style & WS_TABSTOP) && !(w->style & WS_DISABLED);
}

void sendCommand(HWND dialog, int id, int notification, HWND control) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, notification), reinterpret_cast<LPARAM>(control));
}

// The automatic radio buttons of the control's group: from the control
// with WS_GROUP at or before it to the one before the next WS_GROUP.
std::vector<HWND> radioGroup(HWND dialog, HWND control) {
  const std::vector<HWND> all = DialogControls(dialog);
  size_t at = 0;
  while (at < all.size() && all[at] != control) ++at;
  if (at == all.size()) return {};
  auto starts = [](HWND h) {
    Window* w = WindowGet(h);
    return w && (w->style & WS_GROUP);
  };
  size_t first = at;
  while (first > 0 && !starts(all[first])) --first;
  std::vector<HWND> group;
  for (size_t i = first; i < all.size(); ++i) {
    if (i > first && starts(all[i])) break;
    const ControlState* c = ControlGet(all[i]);
    if (c && c->kind == ControlKind::RadioButton && c->item &&
        (c->item->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      group.push_back(all[i]);
  }
  return group;
}

// Horizontal units are quarters of the base width, vertical ones eighths
// of the base height, each rounded to the nearest pixel.
RECT unitsToPixels(SIZE b, int x, int y, int cx, int cy) {
  auto h = [&](int v) { return static_cast<LONG>((static_cast<int64_t>(v) * b.cx + 2) / 4); };
  auto v = [&](int u) { return static_cast<LONG>((static_cast<int64_t>(u) * b.cy + 4) / 8); };
  return RECT{h(x), v(y), h(x + cx), v(y + cy)};
}

}  // namespace

std::unique_ptr<DialogView> DialogSetView(std::unique_ptr<DialogView> view) {
  std::unique_ptr<DialogView> old = std::move(currentView());
  currentView() = std::move(view);
  return old;
}

DialogView* DialogGetView() { return currentView().get(); }

bool DialogIsDialog(HWND dialog) { return dialogState(dialog) != nullptr; }

const SubDialogTemplate* DialogTemplateOf(HWND dialog) {
  DialogState* d = dialogState(dialog);
  return d ? d->dialogTemplate : nullptr;
}

SIZE DialogBaseUnits(HWND dialog) {
  DialogState* d = dialogState(dialog);
  return d ? d->base : kDefaultBaseUnits;
}

RECT DialogUnitsToPixels(HWND dialog, int x, int y, int cx, int cy) {
  return unitsToPixels(DialogBaseUnits(dialog), x, y, cx, cy);
}

std::vector<HWND> DialogControls(HWND dialog) {
  DialogState* d = dialogState(dialog);
  if (!d) return {};
  std::vector<HWND> live;
  for (HWND h : d->controls)
    if (IsWindow(h)) live.push_back(h);
  return live;
}

bool DialogEnded(HWND dialog) {
  DialogState* d = dialogState(dialog);
  return !d || d->ended;
}

INT_PTR DialogResult(HWND dialog) {
  DialogState* d = dialogState(dialog);
  return d ? d->result : -1;
}

HWND DialogDefaultButton(HWND dialog) {
  const ControlState* focused = ControlGet(focusWindow);
  if (focused && focused->dialog == dialog && focused->kind == ControlKind::PushButton)
    return focusWindow;
  for (HWND h : DialogControls(dialog)) {
    const ControlState* c = ControlGet(h);
    if (c && c->kind == ControlKind::PushButton && c->item &&
        (c->item->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      return h;
  }
  return nullptr;
}

HWND DialogNextTabStop(HWND dialog, HWND from, bool backwards) {
  const std::vector<HWND> all = DialogControls(dialog);
  const int n = static_cast<int>(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[i] == from) at = i;
  if (at < 0) at = backwards ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    const int i = ((at + (backwards ? -k : k)) % n + n) % n;
    if (isTabStop(all[i])) return all[i];
  }
  return nullptr;
}

void DialogUserClick(HWND control) {
  ControlState* c = ControlMutable(control);
  if (!c || !IsWindowEnabled(control) || !IsWindowEnabled(c->dialog)) return;
  const HWND dialog = c->dialog;
  const DWORD type = c->item ? (c->item->style & BS_TYPEMASK) : 0;
  switch (c->kind) {
    case ControlKind::CheckBox:
      if (type == BS_AUTOCHECKBOX)
        SendMessage(control, BM_SETCHECK, c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case ControlKind::RadioButton:
      if (type == BS_AUTORADIOBUTTON) {
        for (HWND other : radioGroup(dialog, control))
          if (other != control) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessage(control, BM_SETCHECK, BST_CHECKED, 0);
      }
      break;
    case ControlKind::PushButton:
      break;
    default:
      return;  // only buttons are clicked
  }
  if (isTabStop(control)) SetFocus(control);
  sendCommand(dialog, GetDlgCtrlID(control), BN_CLICKED, control);
}

void DialogUserScroll(HWND scrollBar, int code, int position) {
  const ControlState* c = ControlGet(scrollBar);
  if (!c || c->kind != ControlKind::ScrollBar || !IsWindowEnabled(scrollBar)) return;
  // The thumb position travels in the high word, 16 bits wide.
  SendMessage(c->dialog, WM_HSCROLL, MAKEWPARAM(code, position),
              reinterpret_cast<LPARAM>(scrollBar));
}

void DialogUserEditText(HWND control, const char* text) {
  const ControlState* c = ControlGet(control);
  if (!c || !IsWindowEnabled(control)) return;
  if (c->kind != ControlKind::Edit && c->kind != ControlKind::ComboBox) return;
  if (c->kind == ControlKind::Edit && c->item && (c->item->style & ES_READONLY)) return;
  const HWND dialog = c->dialog;
  const bool combo = c->kind == ControlKind::ComboBox;
  // Typing into a combo box's field leaves no item of its closed list
  // selected, as on the platform.
  if (combo) ControlMutable(control)->selection = CB_ERR;
  SetWindowText(control, text ? text : "");
  sendCommand(dialog, GetDlgCtrlID(control), combo ? CBN_EDITCHANGE : EN_CHANGE, control);
}

void DialogUserSelect(HWND comboBox, int index) {
  const ControlState* c = ControlGet(comboBox);
  if (!c || c->kind != ControlKind::ComboBox || !IsWindowEnabled(comboBox)) return;
  if (index < 0 || index >= static_cast<int>(c->items.size())) return;
  const HWND dialog = c->dialog;
  SendMessage(comboBox, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  sendCommand(dialog, GetDlgCtrlID(comboBox), CBN_SELCHANGE, comboBox);
}

void DialogUserKey(HWND dialog, int virtualKey) {
  if (!DialogIsDialog(dialog) || DialogEnded(dialog)) return;
  if (virtualKey == VK_RETURN) {
    HWND button = DialogDefaultButton(dialog);
    if (button && !IsWindowEnabled(button)) return;
    sendCommand(dialog, button ? GetDlgCtrlID(button) : IDOK, BN_CLICKED, button);
  } else if (virtualKey == VK_ESCAPE) {
    sendCommand(dialog, IDCANCEL, BN_CLICKED, GetDlgItem(dialog, IDCANCEL));
  }
}

void DialogUserTab(HWND dialog, bool backwards) {
  if (HWND next = DialogNextTabStop(dialog, focusWindow, backwards)) SetFocus(next);
}

void DialogUserClose(HWND dialog) { DialogUserKey(dialog, VK_ESCAPE); }

void DialogUserFocus(HWND control) {
  if (ControlGet(control) && IsWindowEnabled(control)) SetFocus(control);
}

}  // namespace sub

using sub::DialogState;

INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC dialogProc) {
  // Templates are known by number only (MAKEINTRESOURCE).
  const auto id = reinterpret_cast<uintptr_t>(templateName);
  if (id == 0 || id > 0xFFFF || !dialogProc) return -1;
  const SubDialogTemplate* t = SubFindDialogTemplate(instance, static_cast<UINT>(id));
  if (!t) return -1;
  sub::DialogView* view = sub::DialogGetView();
  sub::registerDialogClass();
  // The focus goes back where it was when the dialog ends (in the dialog
  // that opened this one, say).
  const HWND focusBefore = GetFocus();

  DialogState state;
  state.dialogTemplate = t;
  if (view) state.base = view->baseUnits(*t);
  // The template gives the client area; the frame is the view's.
  const RECT frame = sub::unitsToPixels(state.base, t->x, t->y, t->cx, t->cy);
  HWND dialog = CreateWindowEx(0, sub::kDialogClass, t->caption,
                               WS_POPUP | (t->style & ~static_cast<DWORD>(WS_VISIBLE)), frame.left,
                               frame.top, frame.right - frame.left, frame.bottom - frame.top, owner,
                               nullptr, nullptr, nullptr);
  if (!dialog) return -1;
  sub::dialogs()[dialog] = state;
  for (size_t i = 0; i < t->itemCount; ++i) {
    const SubDialogItem& item = t->items[i];
    const RECT r = sub::DialogUnitsToPixels(dialog, item.x, item.y, item.cx, item.cy);
    if (HWND control = sub::ControlCreate(dialog, item, r))
      sub::dialogs()[dialog].controls.push_back(control);
  }
  sub::dialogs()[dialog].proc = dialogProc;

  const HWND firstTab = sub::DialogNextTabStop(dialog, nullptr, false);
  if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), 0) && firstTab &&
      IsWindow(firstTab))
    SetFocus(firstTab);
  bool shown = true;
  if (!sub::DialogEnded(dialog)) {
    view = sub::DialogGetView();
    shown = view && view->runModal(dialog);
  }
  INT_PTR result = -1;
  if (shown && sub::DialogEnded(dialog)) result = sub::DialogResult(dialog);
  DestroyWindow(dialog);
  sub::dialogs().erase(dialog);
  if (focusBefore && IsWindow(focusBefore)) SetFocus(focusBefore);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* d = sub::dialogState(dialog);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  return TRUE;
}

HWND SetFocus(HWND window) {
  const HWND previous = sub::focusWindow;
  if (window && !IsWindow(window)) return nullptr;
  sub::focusWindow = window;
  if (window) sub::ControlNotifyChanged(window);
  return previous;
}

HWND GetFocus(void) { return IsWindow(sub::focusWindow) ? sub::focusWindow : nullptr; }

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (sub::DialogView* view = sub::DialogGetView())
    return view->messageBox(owner, text ? text : "", caption ? caption : "", type);
  sub::Report("%s: %s\n", caption ? caption : "", text ? text : "");
  return IDOK;
}
