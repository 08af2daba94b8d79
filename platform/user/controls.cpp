// The dialog controls: buttons, edits, statics, scroll bars and combo boxes
// as child windows of a dialog, their messages (BM_, CB_), the scroll-bar
// calls and the dialog-item helpers.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "user/dialog_internal.h"
#include "user/window_manager.h"

namespace sub {
namespace {

// Keeps one ControlState for each dialog control, keyed by window handle, and answers control
// messages and dialog-item calls from it. ControlCreate makes the window first and adds its state
// afterwards, so messages sent during creation find no entry and get the default handling;
// WM_NCDESTROY drops the entry again. The dialog-item helpers find a child by its id and then work
// through messages or the window's text, while the scroll-bar calls change the state directly.
// Changes are passed on to the current dialog view, if there is one. The control classes have to
// be registered before a control is created.
std::map<HWND, ControlState>& controls() {
  static std::map<HWND, ControlState> states;
  return states;
}

// Only ASCII letters are folded, whatever the locale; bytes from 0x80 up come back unchanged, so
// accented letters still differ by case.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The list's order: letters compared without regard to case, character by
// character; a text that is a prefix of another comes first.
int compareNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // One text has run out without a difference: "Bar" against "bars" stops at i = 3 with 's' left
  // in b and gives -1; "bars" against "Bar" gives 1.
  if (i == a.size()) return b[i] == '\0' ? 0 : -1;
  return 1;
}

// An empty prefix matches every text here, which is why CB_FINDSTRING turns it away before
// calling.
bool startsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i] != '\0'; ++i)
    if (i >= text.size() || lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
  return true;
}

// Without a view the state change still stands; there is just nobody to tell.
void changed(HWND control) {
  if (DialogView* view = DialogGetView()) view->controlChanged(control);
}

LRESULT comboMessage(HWND window, ControlState& c, UINT message, WPARAM wParam, LPARAM lParam) {
  const int count = static_cast<int>(c.items.size());
  // Goes through the signed pointer-sized type so that a start index or selection of -1 arrives as
  // -1 and not as a huge positive number.
  const int index = static_cast<int>(static_cast<intptr_t>(wParam));
  switch (message) {
    case CB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      if (!text) return CB_ERR;
      size_t at = c.items.size();
      // The sort style is read from the dialog item, not from the window's current style. Without
      // it the text goes to the end.
      if (c.item && (c.item->style & CBS_SORT)) {
        // After every item that sorts equal, so duplicates keep their order.
        at = 0;
        while (at < c.items.size() && compareNoCase(c.items[at], text) <= 0) ++at;
      }
      c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at), text);
      // Keeps the selection on the same item: with item 2 selected, an insertion at 1 or 2 moves
      // it to 3. No selection (-1) is below every position and stays as it is.
      if (c.selection >= static_cast<int>(at)) ++c.selection;
      changed(window);
      return static_cast<LRESULT>(at);
    }
    case CB_DELETESTRING:
      if (index < 0 || index >= count) return CB_ERR;
      c.items.erase(c.items.begin() + index);
      // Deleting the selected item leaves nothing selected; deleting one before it moves the index
      // down, so selection 3 becomes 2 when item 1 goes.
      if (c.selection == index) {
        c.selection = CB_ERR;
      } else if (c.selection > index) {
        --c.selection;
      }
      changed(window);
      // The count was taken before the erase, so this is the number of items left.
      return count - 1;
    case CB_GETCOUNT:
      return count;
    case CB_GETCURSEL:
      return c.selection;
    case CB_SETCURSEL:
      // An index of -1 is the usual way to clear the selection, and it too returns CB_ERR. The
      // window text is left as it was.
      if (index < 0 || index >= count) {
        c.selection = CB_ERR;
        changed(window);
        return CB_ERR;
      }
      c.selection = index;
      // The edit field shows the selected item.
      DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.items[index].c_str()));
      // The text went straight to DefWindowProc, past ControlProc's WM_SETTEXT case, so this one
      // report covers both the selection and the text.
      changed(window);
      return index;
    case CB_GETLBTEXT: {
      // As on the platform, the buffer has no size: the caller makes it
      // large enough (CB_GETLBTEXTLEN).
      char* out = reinterpret_cast<char*>(lParam);
      if (index < 0 || index >= count || !out) return CB_ERR;
      // The extra byte is the terminating NUL; the returned length leaves it out.
      std::memcpy(out, c.items[index].c_str(), c.items[index].size() + 1);
      return static_cast<LRESULT>(c.items[index].size());
    }
    case CB_GETLBTEXTLEN:
      if (index < 0 || index >= count) return CB_ERR;
      return static_cast<LRESULT>(c.items[index].size());
    case CB_FINDSTRING: {
      // From the item after the start index (-1: from the top), wrapping
      // round to the start; the prefix is compared without regard to case.
      // An empty text is the prefix of nothing, as on the platform.
      const char* prefix = reinterpret_cast<const char*>(lParam);
      if (!prefix || !*prefix || count == 0) return CB_ERR;
      // With 5 items and start index 3 the search visits 4, 0, 1, 2 and then 3, so the start item
      // itself is tried last. Start index 4 gives 5, which the remainder below turns into 0.
      const int start = index >= 0 && index < count ? index + 1 : 0;
      for (int k = 0; k < count; ++k) {
        const int i = (start + k) % count;
        if (startsWithNoCase(c.items[i], prefix)) return i;
      }
      return CB_ERR;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto it = controls().find(window);
  // Also taken by a window of these classes that ControlCreate did not make, since it has no
  // state.
  if (it == controls().end()) return DefWindowProc(window, message, wParam, lParam);
  ControlState& c = it->second;
  switch (message) {
    case WM_SETTEXT: {
      // The default handling runs first, so the view is told only after the text has been dealt
      // with.
      const LRESULT r = DefWindowProc(window, message, wParam, lParam);
      changed(window);
      return r;
    }
    case BM_GETCHECK:
      return c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton ? c.check : 0;
    case BM_SETCHECK:
      // Only this button changes: the other radio buttons of its group keep their state, and the
      // caller has to clear them.
      if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
        // A two-state button holds 0 or 1: any other state checks it, as on
        // the platform.
        c.check = wParam == BST_UNCHECKED ? BST_UNCHECKED : BST_CHECKED;
        changed(window);
      }
      return 0;
    case WM_NCDESTROY:
      // After this the references c and it are dead; nothing below may use them.
      controls().erase(it);
      return DefWindowProc(window, message, wParam, lParam);
    default:
      // A combo message numbered outside this range never reaches comboMessage, so handling a new
      // one there may mean widening the test here. Unhandled ones inside it fall to its default
      // case.
      if (c.kind == ControlKind::ComboBox && message >= CB_ADDSTRING && message <= CB_SETCURSEL)
        return comboMessage(window, c, message, wParam, lParam);
      return DefWindowProc(window, message, wParam, lParam);
  }
}

ControlKind kindOf(const SubDialogItem& item) {
  auto is = [&](const char* name) { return strcasecmp(item.className, name) == 0; };
  if (is("EDIT")) return ControlKind::Edit;
  if (is("SCROLLBAR")) return ControlKind::ScrollBar;
  if (is("COMBOBOX")) return ControlKind::ComboBox;
  if (is("BUTTON")) {
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared whole.
    switch (item.style & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
        return ControlKind::CheckBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
        return ControlKind::RadioButton;
      case BS_GROUPBOX:
        return ControlKind::GroupBox;
      default:
        return ControlKind::PushButton;
    }
  }
  // Any class name not matched above ends up here, not just "Static".
  return ControlKind::Static;
}

// The gate for all the scroll-bar calls: null for another bar type, an unknown window or a control
// of another kind, which the callers turn into 0 or FALSE.
ControlState* scrollBar(HWND window, int bar) {
  if (bar != SB_CTL) return nullptr;  // only scroll-bar controls have scroll bars here
  ControlState* c = ControlMutable(window);
  return c && c->kind == ControlKind::ScrollBar ? c : nullptr;
}

}  // namespace

const char* const kControlClasses[] = {"Button", "Edit", "Static", "ScrollBar", "ComboBox"};

void ControlRegisterClasses() {
  for (const char* name : kControlClasses) {
    WNDCLASS wc{};
    wc.lpfnWndProc = ControlProc;
    wc.lpszClassName = name;
    RegisterClass(&wc);  // 0 when it is registered already
  }
}

HWND ControlCreate(HWND dialog, const SubDialogItem& item, const RECT& pixels) {
  const ControlKind kind = kindOf(item);
  const DWORD style = WS_CHILD | WS_VISIBLE | item.style;
  HWND h = CreateWindowEx(0, item.className, item.text, style, pixels.left, pixels.top,
                          pixels.right - pixels.left, pixels.bottom - pixels.top, dialog,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), nullptr, nullptr);
  if (!h) return nullptr;
  ControlState state;
  state.kind = kind;
  state.dialog = dialog;
  // Only the address is kept, so the dialog item must outlive the control; CB_ADDSTRING still
  // reads its style later.
  state.item = &item;
  controls()[h] = std::move(state);
  return h;
}

// The pointer stays good while other controls come and go, because map entries do not move, but it
// dies with the control's WM_NCDESTROY.
ControlState* ControlMutable(HWND control) {
  auto it = controls().find(control);
  return it == controls().end() ? nullptr : &it->second;
}

const ControlState* ControlGet(HWND control) { return ControlMutable(control); }

std::string ControlText(HWND control) {
  Window* w = WindowGet(control);
  return w ? w->title : std::string();
}

void ControlNotifyChanged(HWND control) { changed(control); }

}  // namespace sub

using sub::ControlKind;
using sub::ControlState;

int GetDlgCtrlID(HWND control) {
  sub::Window* w = sub::WindowGet(control);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

HWND GetDlgItem(HWND dialog, int id) {
  sub::Window* w = sub::WindowGet(dialog);
  if (!w) return nullptr;
  // Looks at direct children only; if two share an id, the first in the list wins.
  for (HWND child : w->children)
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount) {
  // Emptied first so that a missing control leaves an empty string and not the buffer's old
  // contents.
  if (text && maxCount > 0) text[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(GetWindowText(control, text, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text, "-2147483648", takes 12 bytes with its NUL.
  char text[16];
  if (isSigned) {
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof(text), "%u", value);
  }
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Every refusal below returns 0 with this still FALSE, which is how a caller tells bad text from
  // a real 0.
  if (translated) *translated = FALSE;
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  const std::string text = sub::ControlText(control);
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // A minus sign counts only in a signed read; in an unsigned one "-5" fails the digit test below.
  if (isSigned && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
  // Wider than the result, so that a value out of its range is refused.
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Checked after each digit, so value never exceeds ten times the 32-bit maximum plus 9 and
    // cannot overflow 64 bits, however long the text.
    if (value > 0xFFFFFFFFll) return 0;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Only trailing spaces may follow the digits: "12 " is read as 12, "12a" is refused.
  if (i != text.size()) return 0;
  if (negative) value = -value;
  if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : value > UINT32_MAX) return 0;
  if (translated) *translated = TRUE;
  // A negative result travels as its 32-bit pattern: -5 comes back as 4294967291, and the caller
  // casts it to int.
  return static_cast<UINT>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessage(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  sub::Window* w = sub::WindowGet(window);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
  } else {
    w->style |= WS_DISABLED;
  }
  // Tells the view only when the state really flips. The return value is the earlier state, so
  // TRUE means the window was disabled before.
  if (wasDisabled != (enable ? FALSE : TRUE)) sub::ControlNotifyChanged(window);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  sub::Window* w = sub::WindowGet(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL) {
  ControlState* c = sub::scrollBar(window, bar);
  if (!c) return 0;
  const int previous = c->scrollPos;
  // The inner max keeps the upper bound from falling below the lower one, which clamp requires;
  // with a range of 10 to 0 the position becomes 10.
  c->scrollPos = std::clamp(position, c->scrollMin, std::max(c->scrollMin, c->scrollMax));
  sub::ControlNotifyChanged(window);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  ControlState* c = sub::scrollBar(window, bar);
  return c ? c->scrollPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
  ControlState* c = sub::scrollBar(window, bar);
  // The platform refuses a range wider than a signed 32-bit distance.
  if (!c || static_cast<int64_t>(maximum) - minimum > INT32_MAX) return FALSE;
  c->scrollMin = minimum;
  c->scrollMax = maximum;
  // Pulls the position into the new range: 8 becomes 5 when the range shrinks to 0 to 5.
  c->scrollPos = std::clamp(c->scrollPos, minimum, std::max(minimum, maximum));
  sub::ControlNotifyChanged(window);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  ControlState* c = sub::scrollBar(window, bar);
  // Both pointers are required; on FALSE neither is written.
  if (!c || !minimum || !maximum) return FALSE;
  *minimum = c->scrollMin;
  *maximum = c->scrollMax;
  return TRUE;
}
