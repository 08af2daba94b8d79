// The GTK3 view of the dialog manager: a dialog's template laid out at its
// places in a fixed container, each control shown by a widget of its kind,
// the user's actions reported to the manager and the controls' state read
// back from it whenever the manager says that a control changed.
#include "dialog/gtk_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "dialog/gtk_view_testing.h"
#include "display/backend.h"
#include "display/convert.h"
#include "library_allocations.h"
#include "resource.h"

namespace sub {
namespace {

// The controls' look: the theme's paddings are made for larger controls
// than a dialog template's, so they are taken down to what fits.
// The program shows no other windows, so the rules hold for every widget
// (and the texts are measured with the same rules as they are shown).
const char kCss[] =
    "entry { min-height: 0; padding: 0 3px; }"
    "button { min-height: 0; min-width: 0; padding: 0 4px; }"
    "button.arrow { padding: 0; }"
    "checkbutton, radiobutton { min-height: 0; padding: 0; }"
    "combobox button { padding: 0 2px; }"
    "scrollbar { padding: 0; }"
    "scrollbar slider { min-width: 16px; min-height: 6px; }"
    "frame > border { border-radius: 0; }"
    "textview text { padding: 0 2px; }";

// The combo box's edit field in dialog units (its template height is that
// of the dropped-down list).
constexpr int kComboFieldUnits = 13;
// Arrow buttons of a scroll bar repeat while held: first after this many
// milliseconds, then at the second pace.
constexpr guint kRepeatDelayMs = 400;
constexpr guint kRepeatMs = 60;

// How often the program's other messages are served while a dialog is up
// over one of its windows: more often than the shortest timer period.
constexpr guint kServeOwnerMs = 5;

gboolean onServeOwner(gpointer dialog) {
  DialogServeOwner(static_cast<HWND>(dialog));
  return G_SOURCE_CONTINUE;
}

// A dialog over a window that holds the input (a protected saver's
// password prompt) takes the keyboard and the pointer over while it is up.
// It asks for them as soon as its window shows: while the holder has them
// the answer is a refusal, so the holder is asked to lend them and the
// dialog asks again (before its window shows, the refusal is another one
// and the holder keeps them). A grab broken is taken again; at the end the
// dialog gives the input back to the holder.
constexpr guint kGrabRetryMs = 20;
constexpr gint64 kGrabReportAfterUs = 1000 * 1000;

struct InputTakeover {
  GtkWidget* window = nullptr;
  bool lent = false;
  bool held = false;
  bool reported = false;
  gint64 wantedSinceUs = 0;
  guint retry = 0;
};

gboolean onTakeInput(gpointer data) {
  auto* t = static_cast<InputTakeover*>(data);
  if (t->held) return G_SOURCE_CONTINUE;
  GdkWindow* window = gtk_widget_get_window(t->window);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (!window || !seat) return G_SOURCE_CONTINUE;
  GdkGrabStatus status =
      gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr, nullptr);
  if (status == GDK_GRAB_ALREADY_GRABBED && !t->lent) {
    display().lendInput(true);
    t->lent = true;
    status = gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr,
                           nullptr);
  }
  t->held = status == GDK_GRAB_SUCCESS;
  if (t->held || !t->lent) return G_SOURCE_CONTINUE;  // not shown yet: not wanted yet
  const gint64 now = g_get_monotonic_time();
  if (!t->wantedSinceUs) t->wantedSinceUs = now;
  if (!t->reported && now - t->wantedSinceUs >= kGrabReportAfterUs) {
    t->reported = true;
    Report("%s: the password prompt cannot hold the keyboard and the pointer (another program "
           "holds them); it goes on without",
           program_invocation_short_name);
  }
  return G_SOURCE_CONTINUE;
}

// As soon as the window shows, not at the next retry: keys typed before
// the grab would reach the holder, which has no use for them.
gboolean onMapped(GtkWidget*, GdkEvent*, gpointer data) {
  onTakeInput(data);
  return FALSE;
}

gboolean onGrabBroken(GtkWidget*, GdkEvent*, gpointer data) {
  auto* t = static_cast<InputTakeover*>(data);
  t->held = false;
  t->wantedSinceUs = 0;
  return FALSE;
}

void beginTakeover(InputTakeover& t, GtkWidget* window) {
  t.window = window;
  g_signal_connect(window, "map-event", G_CALLBACK(onMapped), &t);
  g_signal_connect(window, "grab-broken-event", G_CALLBACK(onGrabBroken), &t);
  t.retry = g_timeout_add(kGrabRetryMs, onTakeInput, &t);
}

void endTakeover(InputTakeover& t) {
  if (!t.window) return;
  g_source_remove(t.retry);
  g_signal_handlers_disconnect_by_data(t.window, &t);
  if (t.held) gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  // At the server before the holder asks for its grabs again.
  gdk_display_sync(gdk_display_get_default());
  if (t.lent) display().lendInput(false);
  t = InputTakeover{};
}

struct MessageOf {
  GtkDialog* box;
  HWND dialog;
};

gboolean onWatchOwner(gpointer data) {
  auto* message = static_cast<MessageOf*>(data);
  if (DialogEnded(message->dialog)) gtk_dialog_response(message->box, GTK_RESPONSE_CLOSE);
  return G_SOURCE_CONTINUE;
}

// One control as shown.
struct Shown {
  HWND control = nullptr;
  GtkWidget* widget = nullptr;  // the control's outermost widget, placed in the dialog
  GtkWidget* focus = nullptr;   // the one that takes the keyboard focus
  GtkWidget* label = nullptr;   // the widget that draws the control's text
  GtkWidget* radioNone = nullptr;  // a hidden partner, so that a radio button can be off
  GtkAdjustment* adjustment = nullptr;
  bool dragging = false;
  int dragValue = 0;
  double wheel = 0;  // a smooth wheel's turn not yet a whole notch
  guint repeat = 0;  // the arrow's repeat source
  int repeatCode = 0;
};

struct ShownDialog {
  HWND dialog = nullptr;
  GtkWidget* window = nullptr;
  std::vector<Shown*> controls;
};

std::map<HWND, Shown*>& shownControls() {
  static std::map<HWND, Shown*> m;
  return m;
}
std::map<HWND, ShownDialog*>& shownDialogs() {
  static std::map<HWND, ShownDialog*> m;
  return m;
}

// Set while the view writes the manager's state into its widgets, so that
// the widgets' signals are not taken for the user's actions.
int updating = 0;

struct Updating {
  Updating() { ++updating; }
  ~Updating() { --updating; }
};

// "&Save" in the platform's mnemonic form becomes "_Save"; a "_" of the
// text stays itself.
std::string mnemonic(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '_') {
      out += "__";
    } else if (*p == '&') {
      if (p[1] == '&') {
        out += '&';
        ++p;
      } else {
        out += '_';
      }
    } else {
      out += *p;
    }
  }
  return out;
}

std::string withoutMnemonic(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '&' && p[1] != '&') continue;
    out += *p;
  }
  return out;
}

PangoFontDescription* dialogFont(const SubDialogTemplate& t) {
  // The template's face is a bitmap face of the platform; its size is kept
  // and the desktop's sans-serif face stands in for it.
  PangoFontDescription* font = pango_font_description_from_string("Sans");
  pango_font_description_set_size(font, (t.pointSize > 0 ? t.pointSize : 8) * PANGO_SCALE);
  return font;
}

Shown* shownOf(HWND control) {
  auto it = shownControls().find(control);
  return it == shownControls().end() ? nullptr : it->second;
}

// ---- State of the manager into the widgets ----------------------------------

// A button makes a new label when its text is set, so only a changed text
// is set.
void setButtonText(Shown* s, const std::string& text) {
  const std::string label = mnemonic(text.c_str());
  const char* now = gtk_button_get_label(GTK_BUTTON(s->widget));
  if (!now || label != now) gtk_button_set_label(GTK_BUTTON(s->widget), label.c_str());
  s->label = gtk_bin_get_child(GTK_BIN(s->widget));
}

void syncControl(Shown* s) {
  const ControlState* c = ControlGet(s->control);
  if (!c) return;
  Updating guard;
  if (c->kind == ControlKind::Edit) {
    // A disabled edit takes no input and no focus, but its text is what it
    // shows (the value boxes beside sliders): it reads as a read-only
    // edit's, not greyed out.
    const bool enabled = IsWindowEnabled(s->control);
    const bool readOnly = c->item && (c->item->style & ES_READONLY);
    gtk_widget_set_sensitive(s->widget, TRUE);
    gtk_widget_set_can_focus(s->focus, enabled);
    if (GTK_IS_ENTRY(s->focus)) {
      gtk_editable_set_editable(GTK_EDITABLE(s->focus), enabled && !readOnly);
    } else {
      gtk_text_view_set_editable(GTK_TEXT_VIEW(s->focus), enabled && !readOnly);
    }
  } else {
    gtk_widget_set_sensitive(s->widget, IsWindowEnabled(s->control));
  }
  const std::string text = ControlText(s->control);
  switch (c->kind) {
    case ControlKind::PushButton:
      setButtonText(s, text);
      break;
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      setButtonText(s, text);
      if (c->check == BST_CHECKED) {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s->widget), TRUE);
      } else {
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s->widget), FALSE);
        if (s->radioNone) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(s->radioNone), TRUE);
      }
      break;
    case ControlKind::GroupBox:
      gtk_frame_set_label(GTK_FRAME(s->widget), withoutMnemonic(text.c_str()).c_str());
      break;
    case ControlKind::Static:
      gtk_label_set_text_with_mnemonic(GTK_LABEL(s->widget), mnemonic(text.c_str()).c_str());
      break;
    case ControlKind::Edit:
      if (GTK_IS_ENTRY(s->focus)) {
        if (text != gtk_entry_get_text(GTK_ENTRY(s->focus)))
          gtk_entry_set_text(GTK_ENTRY(s->focus), text.c_str());
      } else {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(s->focus));
        gtk_text_buffer_set_text(buffer, text.c_str(), -1);
      }
      break;
    case ControlKind::ScrollBar:
      if (!s->dragging) {
        gtk_adjustment_configure(s->adjustment, c->scrollPos, c->scrollMin,
                                 std::max(c->scrollMin, c->scrollMax) + 1, 1, 1, 1);
      }
      break;
    case ControlKind::ComboBox: {
      GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(s->widget);
      GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
      bool same = gtk_tree_model_iter_n_children(model, nullptr) == static_cast<int>(c->items.size());
      GtkTreeIter iter;
      for (size_t i = 0; same && i < c->items.size(); ++i) {
        gchar* item = nullptr;
        if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, static_cast<int>(i))) {
          same = false;
          break;
        }
        gtk_tree_model_get(model, &iter, 0, &item, -1);
        same = item && c->items[i] == item;
        g_free(item);
      }
      if (!same) {
        gtk_combo_box_text_remove_all(combo);
        for (const std::string& item : c->items) gtk_combo_box_text_append_text(combo, item.c_str());
      }
      if (gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) != c->selection)
        gtk_combo_box_set_active(GTK_COMBO_BOX(combo), c->selection);
      GtkEntry* entry = GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
      if (text != gtk_entry_get_text(entry)) gtk_entry_set_text(entry, text.c_str());
      break;
    }
  }
  if (GetFocus() == s->control && s->focus && !gtk_widget_has_focus(s->focus))
    gtk_widget_grab_focus(s->focus);
}

// ---- The user's actions to the manager -------------------------------------

void onClicked(GtkButton*, gpointer data) {
  if (updating) return;
  DialogUserClick(static_cast<Shown*>(data)->control);
  // The manager decides the state (a check box without automatic checking
  // stays as it is); the widget follows it.
  if (Shown* s = shownOf(static_cast<Shown*>(data)->control)) syncControl(s);
}

void onRadioToggled(GtkToggleButton* button, gpointer data) {
  // GTK reports a radio button both when it is switched on and off; only
  // the click that switches it on is the user's.
  if (updating || !gtk_toggle_button_get_active(button)) return;
  onClicked(GTK_BUTTON(button), data);
}

void onEntryChanged(GtkEditable* editable, gpointer data) {
  if (updating) return;
  Shown* s = static_cast<Shown*>(data);
  // An item picked from a combo box's list is written into its field
  // before the combo box reports the pick; typing has unset the combo
  // box's item by the time the field reports it. So a field that changes
  // while an item is picked shows the pick, which onComboChanged reports
  // with its text: reporting it as typing would put the manager's
  // selection (none yet) back before the pick is seen.
  if (GTK_IS_COMBO_BOX(s->widget) && gtk_combo_box_get_active(GTK_COMBO_BOX(s->widget)) >= 0)
    return;
  DialogUserEditText(s->control, gtk_entry_get_text(GTK_ENTRY(editable)));
}

void onComboChanged(GtkComboBox* combo, gpointer data) {
  if (updating) return;
  const int index = gtk_combo_box_get_active(combo);
  if (index >= 0) DialogUserSelect(static_cast<Shown*>(data)->control, index);
}

gboolean onFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
  if (!updating) DialogUserFocus(static_cast<Shown*>(data)->control);
  return FALSE;
}

void scrollAction(Shown* s, int code, int position) {
  DialogUserScroll(s->control, code, position);
}

// A click on the trough pages; dragging reports the thumb's place as it
// goes and, on release, its final place.
gboolean onChangeValue(GtkRange*, GtkScrollType scroll, gdouble value, gpointer data) {
  Shown* s = static_cast<Shown*>(data);
  const ControlState* c = ControlGet(s->control);
  if (updating || !c) return TRUE;
  const int position = static_cast<int>(std::lround(
      std::clamp(value, static_cast<double>(c->scrollMin), static_cast<double>(c->scrollMax))));
  int code = -1;
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_LEFT:
    case GTK_SCROLL_STEP_UP:
      code = SB_LINELEFT;
      break;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_RIGHT:
    case GTK_SCROLL_STEP_DOWN:
      code = SB_LINERIGHT;
      break;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_LEFT:
    case GTK_SCROLL_PAGE_UP:
      code = SB_PAGELEFT;
      break;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_RIGHT:
    case GTK_SCROLL_PAGE_DOWN:
      code = SB_PAGERIGHT;
      break;
    case GTK_SCROLL_START:
      code = SB_LEFT;
      break;
    case GTK_SCROLL_END:
      code = SB_RIGHT;
      break;
    case GTK_SCROLL_JUMP:
      // The thumb follows the pointer on the screen; the position is the
      // dialog's to set when the thumb is let go.
      s->dragging = true;
      s->dragValue = position;
      scrollAction(s, SB_THUMBTRACK, position);
      return FALSE;
    default:
      return TRUE;
  }
  scrollAction(s, code, position);
  // A page click repeats while the button is held; its end comes with the
  // release.
  return TRUE;
}

gboolean onScrollRelease(GtkWidget*, GdkEventButton*, gpointer data) {
  Shown* s = static_cast<Shown*>(data);
  if (s->dragging) {
    s->dragging = false;
    scrollAction(s, SB_THUMBPOSITION, s->dragValue);
  }
  if (IsWindow(s->control)) scrollAction(s, SB_ENDSCROLL, 0);
  if (Shown* again = shownOf(s->control)) syncControl(again);
  return FALSE;
}

void onScrollStyle(GtkWidget* bar, gpointer) {
  gtk_range_set_slider_size_fixed(GTK_RANGE(bar), TRUE);
}

// A wheel over a scroll bar (its arrows too): each notch is one arrow
// step, ended as the arrow's is. The bar's own handling would move the
// thumb as a drag.
gboolean onScrollWheel(GtkWidget*, GdkEventScroll* event, gpointer data) {
  Shown* s = static_cast<Shown*>(data);
  int notches = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
    case GDK_SCROLL_LEFT:
      notches = -1;
      break;
    case GDK_SCROLL_DOWN:
    case GDK_SCROLL_RIGHT:
      notches = 1;
      break;
    case GDK_SCROLL_SMOOTH: {
      // A wheel's notch comes as a delta of 1; a touchpad's small deltas
      // add up to notches. Sideways counts where it is the larger.
      const double delta =
          std::abs(event->delta_x) > std::abs(event->delta_y) ? event->delta_x : event->delta_y;
      s->wheel += delta;
      notches = static_cast<int>(std::trunc(s->wheel));
      s->wheel -= notches;
      break;
    }
  }
  if (s->dragging) return TRUE;  // the thumb is held
  for (int n = 0; n < std::abs(notches) && IsWindow(s->control); ++n) {
    scrollAction(s, notches < 0 ? SB_LINELEFT : SB_LINERIGHT, 0);
    if (IsWindow(s->control)) scrollAction(s, SB_ENDSCROLL, 0);
  }
  return TRUE;
}

gboolean onScrollPress(GtkWidget* widget, GdkEventButton*, gpointer data) {
  // Clicking a scroll bar gives it the keyboard focus, for Home and End.
  if (!gtk_widget_has_focus(widget)) gtk_widget_grab_focus(widget);
  DialogUserFocus(static_cast<Shown*>(data)->control);
  return FALSE;
}

gboolean repeatArrow(gpointer data) {
  Shown* s = static_cast<Shown*>(data);
  if (!IsWindow(s->control)) {
    s->repeat = 0;
    return G_SOURCE_REMOVE;
  }
  scrollAction(s, s->repeatCode, 0);
  // After the first delay the repeat goes faster.
  s->repeat = g_timeout_add(kRepeatMs, repeatArrow, s);
  return G_SOURCE_REMOVE;
}

void stopRepeat(Shown* s) {
  if (s->repeat) g_source_remove(s->repeat);
  s->repeat = 0;
}

void arrowPressed(Shown* s, int code) {
  stopRepeat(s);
  s->repeatCode = code;
  scrollAction(s, code, 0);
  s->repeat = g_timeout_add(kRepeatDelayMs, repeatArrow, s);
}

void onLeftPressed(GtkButton*, gpointer data) { arrowPressed(static_cast<Shown*>(data), SB_LINELEFT); }
void onRightPressed(GtkButton*, gpointer data) {
  arrowPressed(static_cast<Shown*>(data), SB_LINERIGHT);
}
void onArrowReleased(GtkButton*, gpointer data) {
  Shown* s = static_cast<Shown*>(data);
  stopRepeat(s);
  if (IsWindow(s->control)) scrollAction(s, SB_ENDSCROLL, 0);
}

Shown* focusedScrollBar(ShownDialog* d) {
  for (Shown* s : d->controls) {
    const ControlState* c = ControlGet(s->control);
    if (c && c->kind == ControlKind::ScrollBar && gtk_widget_has_focus(s->focus)) return s;
  }
  return nullptr;
}

gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  ShownDialog* d = static_cast<ShownDialog*>(data);
  const guint key = event->keyval;
  if (key == GDK_KEY_Tab || key == GDK_KEY_ISO_Left_Tab) {
    DialogUserTab(d->dialog, key == GDK_KEY_ISO_Left_Tab || (event->state & GDK_SHIFT_MASK));
    return TRUE;
  }
  if (key == GDK_KEY_Escape) {
    DialogUserKey(d->dialog, VK_ESCAPE);
    return TRUE;
  }
  if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) {
    DialogUserKey(d->dialog, VK_RETURN);
    return TRUE;
  }
  if (Shown* s = focusedScrollBar(d)) {
    int code = -1;
    switch (key) {
      case GDK_KEY_Home: code = SB_LEFT; break;
      case GDK_KEY_End: code = SB_RIGHT; break;
      case GDK_KEY_Left: code = SB_LINELEFT; break;
      case GDK_KEY_Right: code = SB_LINERIGHT; break;
      case GDK_KEY_Page_Up: code = SB_PAGELEFT; break;
      case GDK_KEY_Page_Down: code = SB_PAGERIGHT; break;
      default: break;
    }
    if (code >= 0) {
      scrollAction(s, code, 0);
      if (IsWindow(s->control)) scrollAction(s, SB_ENDSCROLL, 0);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer data) {
  DialogUserClose(static_cast<ShownDialog*>(data)->dialog);
  return TRUE;  // the window goes when the dialog ends
}

// ---- Widgets ------------------------------------------------------------------

GtkWidget* makeWidget(Shown* s, const ControlState& c, const std::string& text) {
  const DWORD style = c.item ? c.item->style : 0;
  switch (c.kind) {
    case ControlKind::PushButton: {
      GtkWidget* b = gtk_button_new_with_mnemonic(mnemonic(text.c_str()).c_str());
      s->label = gtk_bin_get_child(GTK_BIN(b));
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        gtk_style_context_add_class(gtk_widget_get_style_context(b), "suggested-action");
      return b;
    }
    case ControlKind::CheckBox: {
      GtkWidget* b = gtk_check_button_new_with_mnemonic(mnemonic(text.c_str()).c_str());
      s->label = gtk_bin_get_child(GTK_BIN(b));
      return b;
    }
    case ControlKind::RadioButton: {
      s->radioNone = gtk_radio_button_new(nullptr);
      g_object_ref_sink(s->radioNone);
      GtkWidget* b = gtk_radio_button_new_with_mnemonic_from_widget(
          GTK_RADIO_BUTTON(s->radioNone), mnemonic(text.c_str()).c_str());
      s->label = gtk_bin_get_child(GTK_BIN(b));
      return b;
    }
    case ControlKind::GroupBox: {
      GtkWidget* f = gtk_frame_new(withoutMnemonic(text.c_str()).c_str());
      gtk_frame_set_label_align(GTK_FRAME(f), 0.03f, 0.5f);
      s->label = gtk_frame_get_label_widget(GTK_FRAME(f));
      return f;
    }
    case ControlKind::Static: {
      GtkWidget* l = gtk_label_new_with_mnemonic(mnemonic(text.c_str()).c_str());
      gtk_label_set_xalign(GTK_LABEL(l), (style & 0x3) == SS_RIGHT ? 1.0f : 0.0f);
      gtk_label_set_yalign(GTK_LABEL(l), 0.0f);
      s->label = l;
      return l;
    }
    case ControlKind::Edit: {
      if (style & ES_MULTILINE) {
        GtkWidget* view = gtk_text_view_new();
        gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD);
        gtk_text_view_set_editable(GTK_TEXT_VIEW(view), !(style & ES_READONLY));
        gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
        GtkWidget* frame = gtk_frame_new(nullptr);
        gtk_container_add(GTK_CONTAINER(frame), view);
        s->focus = view;
        return frame;
      }
      GtkWidget* e = gtk_entry_new();
      gtk_entry_set_width_chars(GTK_ENTRY(e), 1);
      gtk_editable_set_editable(GTK_EDITABLE(e), !(style & ES_READONLY));
      gtk_entry_set_has_frame(GTK_ENTRY(e), (style & WS_BORDER) != 0);
      if (style & ES_PASSWORD) gtk_entry_set_visibility(GTK_ENTRY(e), FALSE);
      g_signal_connect(e, "changed", G_CALLBACK(onEntryChanged), s);
      s->focus = e;
      return e;
    }
    case ControlKind::ScrollBar: {
      s->adjustment = gtk_adjustment_new(0, 0, 101, 1, 1, 1);
      GtkWidget* bar = gtk_scrollbar_new(GTK_ORIENTATION_HORIZONTAL, s->adjustment);
      gtk_widget_set_can_focus(bar, TRUE);
      gtk_widget_set_hexpand(bar, TRUE);
      // The platform's scroll bars here have no page: the thumb has one
      // size whatever the range. GTK's scroll bar takes the setting from
      // its style again at every change of style, so it is made after.
      gtk_range_set_slider_size_fixed(GTK_RANGE(bar), TRUE);
      g_signal_connect_after(bar, "style-updated", G_CALLBACK(onScrollStyle), nullptr);
      g_signal_connect(bar, "change-value", G_CALLBACK(onChangeValue), s);
      g_signal_connect(bar, "button-press-event", G_CALLBACK(onScrollPress), s);
      g_signal_connect(bar, "button-release-event", G_CALLBACK(onScrollRelease), s);
      g_signal_connect(bar, "scroll-event", G_CALLBACK(onScrollWheel), s);
      // The arrow buttons at both ends, which the default theme leaves out.
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
      GtkWidget* left = gtk_button_new_with_label("\u25C2");
      GtkWidget* right = gtk_button_new_with_label("\u25B8");
      for (GtkWidget* arrow : {left, right}) {
        gtk_style_context_add_class(gtk_widget_get_style_context(arrow), "arrow");
        gtk_widget_set_can_focus(arrow, FALSE);
        gtk_widget_add_events(arrow, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
        g_signal_connect(arrow, "released", G_CALLBACK(onArrowReleased), s);
        g_signal_connect(arrow, "scroll-event", G_CALLBACK(onScrollWheel), s);
      }
      g_signal_connect(left, "pressed", G_CALLBACK(onLeftPressed), s);
      g_signal_connect(right, "pressed", G_CALLBACK(onRightPressed), s);
      gtk_box_pack_start(GTK_BOX(box), left, FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(box), bar, TRUE, TRUE, 0);
      gtk_box_pack_start(GTK_BOX(box), right, FALSE, FALSE, 0);
      gtk_widget_set_name(left, "arrow-left");
      gtk_widget_set_name(right, "arrow-right");
      s->focus = bar;
      return box;
    }
    case ControlKind::ComboBox: {
      GtkWidget* combo = gtk_combo_box_text_new_with_entry();
      GtkWidget* entry = gtk_bin_get_child(GTK_BIN(combo));
      gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
      g_signal_connect(combo, "changed", G_CALLBACK(onComboChanged), s);
      g_signal_connect(entry, "changed", G_CALLBACK(onEntryChanged), s);
      s->focus = entry;
      return combo;
    }
  }
  return gtk_label_new("");
}

// The smallest base units at which the texts fit their controls: the
// stand-in face can be wider than the template's, and a label cut short
// would be worse than a dialog a little wider than made.
void fitTexts(const SubDialogTemplate& t, SIZE* base) {
  for (size_t i = 0; i < t.itemCount; ++i) {
    const SubDialogItem& item = t.items[i];
    ControlState c;
    c.item = &item;
    {
      // The kind, as the manager sees it.
      const std::string cls = item.className ? item.className : "";
      if (g_ascii_strcasecmp(cls.c_str(), "STATIC") == 0) {
        c.kind = ControlKind::Static;
      } else if (g_ascii_strcasecmp(cls.c_str(), "BUTTON") == 0) {
        const DWORD type = item.style & BS_TYPEMASK;
        c.kind = type == BS_GROUPBOX                                       ? ControlKind::GroupBox
                 : type == BS_CHECKBOX || type == BS_AUTOCHECKBOX          ? ControlKind::CheckBox
                 : type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON    ? ControlKind::RadioButton
                                                                           : ControlKind::PushButton;
      } else {
        continue;
      }
    }
    if (!item.text || !*item.text || item.cx <= 0 || item.cy <= 0) continue;
    Shown probe;
    GtkWidget* w = makeWidget(&probe, c, item.text);
    g_object_ref_sink(w);
    GtkWidget* measured = c.kind == ControlKind::GroupBox ? probe.label : w;
    int minimum = 0, natural = 0, height = 0, unused = 0;
    gtk_widget_get_preferred_width(measured, &minimum, &natural);
    gtk_widget_get_preferred_height_for_width(measured, natural, &height, &unused);
    // A group box's caption leaves room for the frame's corner on each side.
    if (c.kind == ControlKind::GroupBox) natural += 16;
    base->cx = std::max<LONG>(base->cx, (natural * 4 + item.cx - 1) / item.cx);
    base->cy = std::max<LONG>(base->cy, (height * 8 + item.cy - 1) / item.cy);
    if (probe.radioNone) g_object_unref(probe.radioNone);
    g_object_unref(w);
  }
}

GdkPixbuf* iconPixbuf(const SubIconResource& icon, int size) {
  std::vector<uint8_t> pixels = IconRgba(icon);
  GdkPixbuf* small = gdk_pixbuf_new_from_data(pixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                              icon.height, icon.width * 4, nullptr, nullptr);
  // Blocks of pixels, as the icon was drawn.
  GdkPixbuf* big = gdk_pixbuf_scale_simple(small, size, size, GDK_INTERP_NEAREST);
  g_object_unref(small);
  return big;
}

void setIcon(GtkWindow* window, const SubIconResource* icon) {
  if (!icon || !icon->rows) return;
  GList* list = nullptr;
  for (int size : {16, 32, 48}) list = g_list_append(list, iconPixbuf(*icon, size));
  gtk_window_set_icon_list(window, list);
  g_list_free_full(list, g_object_unref);
}

class GtkDialogView : public DialogView {
 public:
  explicit GtkDialogView(const SubIconResource* icon) : icon_(icon) {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, kCss, -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
    // A click on the trough pages, as on the platform, and does not move
    // the thumb to the pointer.
    g_object_set(gtk_settings_get_default(), "gtk-primary-button-warps-slider", FALSE, nullptr);
    fontProvider_ = gtk_css_provider_new();
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                              GTK_STYLE_PROVIDER(fontProvider_),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  ~GtkDialogView() override {
    gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(),
                                                 GTK_STYLE_PROVIDER(fontProvider_));
    g_object_unref(fontProvider_);
  }

  SIZE baseUnits(const SubDialogTemplate& t) override {
    LibraryAllocations fonts;  // the first layout loads the font configuration
    PangoFontDescription* font = dialogFont(t);
    PangoContext* context = gdk_pango_context_get();
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    g_object_unref(context);
    pango_font_description_free(font);
    // The platform's rule: half the rounded width of 52 letters over 26.
    SIZE base{(width / 26 + 1) / 2, height};
    // The template's size in the stand-in face, for every widget.
    const std::string css = "* { font-family: Sans; font-size: " +
                            std::to_string(t.pointSize > 0 ? t.pointSize : 8) + "pt; }";
    gtk_css_provider_load_from_data(fontProvider_, css.c_str(), -1, nullptr);
    fitTexts(t, &base);
    return base;
  }

  bool runModal(HWND dialog) override {
    const SubDialogTemplate* t = DialogTemplateOf(dialog);
    if (!t) return false;
    ShownDialog d;
    d.dialog = dialog;
    show(d, *t);
    // Over a window of the program (the saver under its password prompt):
    // above it, and that window's messages go on meanwhile.
    guint serving = 0;
    InputTakeover takeover;
    if (DialogOwnerWindow(dialog)) {
      gtk_window_set_keep_above(GTK_WINDOW(d.window), TRUE);
      serving = g_timeout_add(kServeOwnerMs, onServeOwner, dialog);
      if (display().inputHeld()) beginTakeover(takeover, d.window);
    }

    // GTK draws inside its loop, and the font configuration keeps what it
    // loads there; the manager's side of the user's actions is checked for
    // leaks by its tests without a display.
    while (!DialogEnded(dialog)) {
      LibraryAllocations drawing;
      gtk_main_iteration();
    }
    if (serving) g_source_remove(serving);
    endTakeover(takeover);

    for (Shown* s : d.controls) {
      stopRepeat(s);
      shownControls().erase(s->control);
      if (s->radioNone) g_object_unref(s->radioNone);
      delete s;
    }
    shownDialogs().erase(dialog);
    LibraryAllocations teardown;
    gtk_widget_destroy(d.window);
    while (gtk_events_pending()) gtk_main_iteration();
    return true;
  }

  // Makes the dialog's window and its widgets and shows them.
  void show(ShownDialog& d, const SubDialogTemplate& t) {
    LibraryAllocations making;
    const HWND dialog = d.dialog;
    d.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(d.window, "saver-dialog");
    gtk_window_set_resizable(GTK_WINDOW(d.window), FALSE);
    gtk_window_set_modal(GTK_WINDOW(d.window), TRUE);
    gtk_window_set_position(GTK_WINDOW(d.window), GTK_WIN_POS_CENTER);
    char caption[256];
    GetWindowText(dialog, caption, sizeof(caption));
    gtk_window_set_title(GTK_WINDOW(d.window), caption);
    setIcon(GTK_WINDOW(d.window), icon_);
    GtkWidget* fixed = gtk_fixed_new();
    const RECT size = DialogUnitsToPixels(dialog, 0, 0, t.cx, t.cy);
    gtk_widget_set_size_request(fixed, size.right, size.bottom);
    gtk_container_add(GTK_CONTAINER(d.window), fixed);
    shownDialogs()[dialog] = &d;

    for (HWND control : DialogControls(dialog)) {
      const ControlState* c = ControlGet(control);
      if (!c || !c->item) continue;
      auto* s = new Shown;
      s->control = control;
      s->widget = makeWidget(s, *c, ControlText(control));
      if (!s->focus) s->focus = s->widget;
      int cy = c->item->cy;
      if (c->kind == ControlKind::ComboBox) cy = std::min(cy, kComboFieldUnits);
      const RECT r = DialogUnitsToPixels(dialog, c->item->x, c->item->y, c->item->cx, cy);
      gtk_widget_set_size_request(s->widget, r.right - r.left, r.bottom - r.top);
      gtk_fixed_put(GTK_FIXED(fixed), s->widget, r.left, r.top);
      if (GTK_IS_BUTTON(s->widget)) {
        gtk_widget_set_can_focus(s->widget, TRUE);
        if (c->kind == ControlKind::RadioButton) {
          g_signal_connect(s->widget, "toggled", G_CALLBACK(onRadioToggled), s);
        } else {
          g_signal_connect(s->widget, "clicked", G_CALLBACK(onClicked), s);
        }
      }
      g_signal_connect(s->focus, "focus-in-event", G_CALLBACK(onFocusIn), s);
      d.controls.push_back(s);
      shownControls()[control] = s;
    }
    g_signal_connect(d.window, "key-press-event", G_CALLBACK(onKeyPress), &d);
    g_signal_connect(d.window, "delete-event", G_CALLBACK(onDelete), &d);
    for (Shown* s : d.controls) syncControl(s);
    gtk_widget_show_all(d.window);
    for (Shown* s : d.controls) syncControl(s);  // the focus, now that the widgets are shown
    gtk_window_present(GTK_WINDOW(d.window));
  }

  void controlChanged(HWND control) override {
    if (Shown* s = shownOf(control)) syncControl(s);
  }

  int messageBox(HWND owner, const char* text, const char* caption, UINT type) override {
    GtkWindow* parent = nullptr;
    auto it = shownDialogs().find(owner);
    if (it != shownDialogs().end()) parent = GTK_WINDOW(it->second->window);
    const GtkMessageType kind =
        (type & MB_ICONEXCLAMATION) ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_OK, "%s",
                                            text);
    gtk_window_set_title(GTK_WINDOW(box), caption);
    // A message of a dialog that ends meanwhile (its owner window went away
    // under a password prompt) goes with it.
    MessageOf watched{GTK_DIALOG(box), owner};
    const guint watch =
        DialogOwnerWindow(owner) ? g_timeout_add(kServeOwnerMs, onWatchOwner, &watched) : 0;
    {
      LibraryAllocations drawing;
      gtk_dialog_run(GTK_DIALOG(box));
    }
    if (watch) g_source_remove(watch);
    gtk_widget_destroy(box);
    return IDOK;
  }

 private:
  GtkCssProvider* fontProvider_ = nullptr;
  const SubIconResource* icon_;  // every dialog window's icon; none when null
};

}  // namespace

std::unique_ptr<DialogView> DialogCreateGtkView(std::string* error, const SubIconResource* icon) {
  LibraryAllocations setup;
  if (!gtk_init_check(nullptr, nullptr)) {
    if (error) *error = "there is no display to show the dialog on";
    return nullptr;
  }
  return std::make_unique<GtkDialogView>(icon);
}

GtkWidget* GtkViewWidget(HWND control) {
  Shown* s = shownOf(control);
  return s ? s->widget : nullptr;
}

GtkWidget* GtkViewWindow(HWND dialog) {
  auto it = shownDialogs().find(dialog);
  return it == shownDialogs().end() ? nullptr : it->second->window;
}

std::vector<GtkViewLabel> GtkViewLabels(HWND dialog) {
  std::vector<GtkViewLabel> out;
  GtkWidget* window = GtkViewWindow(dialog);
  if (!window) return out;
  for (HWND control : DialogControls(dialog)) {
    Shown* s = shownOf(control);
    if (!s) continue;
    GtkWidget* labelWidget = s->label;
    if (GTK_IS_FRAME(s->widget)) {
      labelWidget = gtk_frame_get_label_widget(GTK_FRAME(s->widget));
    } else if (GTK_IS_BUTTON(s->widget)) {
      labelWidget = gtk_bin_get_child(GTK_BIN(s->widget));
    }
    if (!labelWidget || !GTK_IS_LABEL(labelWidget)) continue;
    s->label = labelWidget;
    const char* text = gtk_label_get_text(GTK_LABEL(s->label));
    if (!text || !*text) continue;
    GtkViewLabel label;
    label.text = text;
    GtkAllocation box, labelBox;
    gtk_widget_get_allocation(s->widget, &box);
    gtk_widget_get_allocation(s->label, &labelBox);
    int bx = 0, by = 0, lx = 0, ly = 0;
    gtk_widget_translate_coordinates(s->widget, window, 0, 0, &bx, &by);
    gtk_widget_translate_coordinates(s->label, window, 0, 0, &lx, &ly);
    label.box = GdkRectangle{bx, by, box.width, box.height};
    // The layout's offsets are in the coordinates of the label's window,
    // as its allocation is.
    int ox = 0, oy = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(s->label), &ox, &oy);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(s->label)), &ink, &logical);
    label.ink = GdkRectangle{lx + (ox - labelBox.x) + ink.x, ly + (oy - labelBox.y) + ink.y,
                             ink.width, ink.height};
    label.logical = GdkRectangle{lx + (ox - labelBox.x) + logical.x,
                                 ly + (oy - labelBox.y) + logical.y, logical.width,
                                 logical.height};
    out.push_back(label);
  }
  return out;
}

GdkPixbuf* GtkViewScreenshot(HWND dialog) {
  GtkWidget* window = GtkViewWindow(dialog);
  if (!window || !gtk_widget_get_mapped(window)) return nullptr;
  GdkWindow* gdkWindow = gtk_widget_get_window(window);
  return gdk_pixbuf_get_from_window(gdkWindow, 0, 0, gdk_window_get_width(gdkWindow),
                                    gdk_window_get_height(gdkWindow));
}

}  // namespace sub
