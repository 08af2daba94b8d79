/*
 * Runs a test's steps from a GLib timer while the dialog's modal loop blocks the test itself.
 * runSteps arms the timer and must come before the call that shows the dialog; tick then finds the
 * dialog, asks the current step until it returns true, and ends the dialog when a step takes too
 * long. The watch procedure notes the dialog's scroll and command messages on their way to the
 * real procedure. The free functions below are what steps are made of: they read GTK widgets or
 * the dialog manager's values, and click through xdotool. All tests share one display and one
 * pointer to the running fixture.
 */
#include "tests/dialog/gtk_view_fixture.h"

#include <memory>

#include "dialog/gtk_view.h"
#include "tests/support/private_x.h"
#include "tests/support/window_manager.h"
#include "user/window_manager.h"

namespace {

constexpr int kStepTimeoutMs = 10000;
constexpr guint kTickMs = 50;

// The test program's display, made once.
struct ViewDisplay {
  // Declared before the window manager, so destroyed after it: openbox goes while its X server
  // still exists.
  std::unique_ptr<PrivateXServer> x;
  std::unique_ptr<Process> windowManager;
  std::string unavailable;  // why the tests skip
  std::string failed;       // why they fail
};

ViewDisplay startDisplay() {
  ViewDisplay d;
  if (!HaveXdotool()) {
    d.unavailable = "xdotool is not installed";
    return d;
  }
  d.x = std::make_unique<PrivateXServer>("1280x1024x24");
  if (!d.x->unavailable().empty()) {
    d.unavailable = d.x->unavailable();
    return d;
  }
  if (HaveOpenbox()) {
    std::string error;
    d.windowManager = StartOpenbox(d.x->display(), &error);
    if (!d.windowManager) d.failed = error;
  } else {
    // The tests hold without a window manager too; the project's test
    // packages bring openbox.
    std::fprintf(stderr, "openbox is not installed: the dialog tests run without a window manager\n");
  }
  // Set once the server has its name and before GTK opens a display, since GTK reads DISPLAY at
  // that moment.
  g_setenv("DISPLAY", d.x->display().c_str(), TRUE);  // for GTK and xdotool
  g_setenv("NO_AT_BRIDGE", "1", TRUE);  // no accessibility bus on a test display
  return d;
}

ViewDisplay& viewDisplay() {
  static ViewDisplay d = startDisplay();
  return d;
}

// The dialog procedure gets no user pointer, so it reaches the fixture through this; null means
// messages are passed on unrecorded.
GtkViewTest* running = nullptr;

// A dialog that the view shows.
HWND shownDialog() {
  for (HWND h : sub::WindowList())
    if (sub::DialogIsDialog(h) && sub::GtkViewWindow(h)) return h;
  return nullptr;
}

}  // namespace

void GtkViewTest::SetUp() {
  const ViewDisplay& d = viewDisplay();
  if (!d.unavailable.empty()) GTEST_SKIP() << d.unavailable;
  ASSERT_EQ(d.failed, "");
  hMainInstance = GetModuleHandle(nullptr);
}

// A timer is still armed here when the dialog never appeared or closed between two ticks. It holds
// a raw pointer to this fixture, so it has to go before the fixture does.
void GtkViewTest::TearDown() {
  if (source_) g_source_remove(source_);
  source_ = 0;
  running = nullptr;
}

bool GtkViewTest::HadCommand(int id, int notification) const {
  for (const auto& c : commands_)
    if (c.first == id && c.second == notification) return true;
  return false;
}

gboolean GtkViewTest::tick(gpointer self) {
  auto* t = static_cast<GtkViewTest*>(self);
  if (!t->dialog_) t->dialog_ = shownDialog();
  if (!t->dialog_) return G_SOURCE_CONTINUE;
  // Checked before each step, so no step touches a dialog that has ended.
  if (!IsWindow(t->dialog_) || sub::DialogEnded(t->dialog_) || t->next_ >= t->steps_.size()) {
    // Returning G_SOURCE_REMOVE destroys the source; the id is zeroed so that TearDown does not
    // remove it a second time.
    t->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  // Zero means the step has not been asked yet. Its clock starts here, so the wait for the dialog
  // to appear does not count.
  if (t->stepStarted_ == 0) t->stepStarted_ = g_get_monotonic_time();
  if (t->steps_[t->next_]()) {
    // At most one step finishes per tick, which gives GTK's loop 50 ms to handle its input before
    // the next step looks.
    ++t->next_;
    // The monotonic clock is in microseconds: 10000 ms * 1000 = 10,000,000. A step that succeeds
    // late still passes, because the time is looked at after a false answer.
    t->stepStarted_ = 0;
  } else if (g_get_monotonic_time() - t->stepStarted_ > kStepTimeoutMs * 1000) {
    // Counted from 0. With three steps given by a test, "step 3" is the one runSteps appended: all
    // three finished but the dialog stayed open.
    t->failure_ = "step " + std::to_string(t->next_) + " did not finish";
    EndDialog(t->dialog_, -2);
    t->source_ = 0;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void GtkViewTest::runSteps(std::vector<Step> steps) {
  steps_ = std::move(steps);
  // The last step waits for the dialog's end, whatever ends it.
  steps_.push_back([] { return false; });
  next_ = 0;
  stepStarted_ = 0;
  dialog_ = nullptr;
  failure_.clear();
  scrolls_.clear();
  commands_.clear();
  running = this;
  source_ = g_timeout_add(kTickMs, tick, this);
}

// Only RunSetupDialog installs this procedure; under RunShown both lists stay empty.
BOOL CALLBACK GtkViewTest::watch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (running && message == WM_HSCROLL)
    running->scrolls_.emplace_back(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam));
  if (running && message == WM_COMMAND)
    running->commands_.emplace_back(LOWORD(wParam), HIWORD(wParam));
  return ScreenSaverConfigureDialog(dialog, message, wParam, lParam);
}

INT_PTR GtkViewTest::RunSetupDialog(std::vector<Step> steps) {
  std::string error;
  // The library hands the view the saver's icon, as a run of the program does.
  auto view = sub::DialogCreateGtkView(&error, SubFindIcon(hMainInstance, ID_APP));
  if (!view) {
    ADD_FAILURE() << error;
    return -1;
  }
  sub::DialogSetView(std::move(view));
  // Armed after the view exists, so the early return above leaves no timer behind; nothing fires
  // until DialogBox runs its loop.
  runSteps(std::move(steps));
  const INT_PTR result =
      DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE), nullptr, watch);
  sub::DialogSetView(nullptr);
  running = nullptr;
  return result;
}

// Sets no view itself: run() must show its dialog in the GTK view, or tick finds no window and no
// step is asked.
int GtkViewTest::RunShown(const std::function<int()>& run, std::vector<Step> steps) {
  runSteps(std::move(steps));
  const int result = run();
  running = nullptr;
  return result;
}

GtkWidget* Shown(HWND dialog, int id) { return sub::GtkViewWidget(GetDlgItem(dialog, id)); }

namespace {

gboolean noteDrawn(GtkWidget* window, cairo_t*, gpointer) {
  g_object_set_data(G_OBJECT(window), "test-drawn", GINT_TO_POINTER(1));
  return FALSE;
}

}  // namespace

// Keeps its progress as marks on the window, so each new dialog starts afresh. The first call that
// sees the window mapped returns false, so use it as a step to be asked again.
bool DialogOnScreen(HWND dialog) {
  GtkWidget* window = sub::GtkViewWindow(dialog);
  if (!window || !gtk_widget_get_mapped(window)) return false;
  // Drawn: a draw after it was first seen mapped, asked for then.
  if (!g_object_get_data(G_OBJECT(window), "test-watched")) {
    g_object_set_data(G_OBJECT(window), "test-watched", GINT_TO_POINTER(1));
    g_signal_connect_after(window, "draw", G_CALLBACK(noteDrawn), nullptr);
    // The window may have been drawn before the handler was connected, and without this request no
    // further draw need come.
    gtk_widget_queue_draw(window);
    return false;
  }
  if (!g_object_get_data(G_OBJECT(window), "test-drawn")) return false;
  // A window manager gives the window the focus once it has placed it:
  // until then a click may land where the window is not yet.
  if (viewDisplay().windowManager && !gtk_window_is_active(GTK_WINDOW(window))) return false;
  // Placed: the last control of the template has its size.
  GtkWidget* last = nullptr;
  for (HWND control : sub::DialogControls(dialog))
    if (GtkWidget* w = sub::GtkViewWidget(control)) last = w;
  // GTK reports a width of 1 for a widget that has not been allocated yet.
  return last && gtk_widget_get_allocated_width(last) > 1;
}

std::vector<GtkWidget*> SliderParts(HWND dialog, int id) {
  std::vector<GtkWidget*> parts;
  GtkWidget* box = Shown(dialog, id);
  GList* children = gtk_container_get_children(GTK_CONTAINER(box));
  for (GList* c = children; c; c = c->next) parts.push_back(GTK_WIDGET(c->data));
  // Frees the list alone; the widgets still belong to the container, so callers must not unref
  // them.
  g_list_free(children);
  return parts;
}

int ShownThumb(HWND dialog, int sliderId) {
  GtkWidget* bar = SliderParts(dialog, sliderId)[1];
  return static_cast<int>(gtk_range_get_value(GTK_RANGE(bar)));
}

std::string ShownText(HWND dialog, int id) {
  GtkWidget* w = Shown(dialog, id);
  // Unwraps from the outside in: a combo box to its field, a frame to the widget it holds. Other
  // kinds of widget give "".
  if (GTK_IS_COMBO_BOX(w)) w = gtk_bin_get_child(GTK_BIN(w));
  if (GTK_IS_FRAME(w)) w = gtk_bin_get_child(GTK_BIN(w));
  if (GTK_IS_ENTRY(w)) return gtk_entry_get_text(GTK_ENTRY(w));
  if (!GTK_IS_TEXT_VIEW(w)) return "";
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

bool ShownChecked(HWND dialog, int id) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Shown(dialog, id)));
}

namespace {

// The popup menu of the combo box, while it is on the screen.
GtkWidget* popupMenu(HWND dialog, int comboId) {
  GtkWidget* combo = Shown(dialog, comboId);
  gboolean shown = FALSE;
  g_object_get(combo, "popup-shown", &shown, nullptr);
  if (!shown) return nullptr;
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w && !found; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    // The menu sits in a toplevel of its own, so the attach widget tells this combo's menu from
    // others. Mapping is checked as well as "popup-shown", so the menu is not reported before its
    // window is up.
    if (child && GTK_IS_MENU(child) && gtk_menu_get_attach_widget(GTK_MENU(child)) == combo &&
        gtk_widget_get_mapped(GTK_WIDGET(w->data)))
      found = child;
  }
  g_list_free(windows);
  return found;
}

// The first toggle button at or under the widget, internal children too.
void findToggle(GtkWidget* widget, gpointer out) {
  auto* found = static_cast<GtkWidget**>(out);
  // gtk_container_forall cannot be stopped, so later calls return here and the first button found
  // stands.
  if (*found) return;
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    *found = widget;
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), findToggle, out);
  }
}

}  // namespace

std::vector<GtkWidget*> PopupItems(HWND dialog, int comboId) {
  std::vector<GtkWidget*> items;
  GtkWidget* menu = popupMenu(dialog, comboId);
  if (!menu) return items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* c = children; c; c = c->next) {
    GtkWidget* item = GTK_WIDGET(c->data);
    if (!gtk_widget_get_mapped(item) || gtk_widget_get_allocated_height(item) <= 1) {
      // All or nothing: a partial list would break the match between an item's index and the
      // preset's. A step testing size() > picked sees 0 and is asked again.
      items.clear();
      break;
    }
    items.push_back(item);
  }
  g_list_free(children);
  return items;
}

GtkWidget* PopupHighlighted(HWND dialog, int comboId) {
  GtkWidget* menu = popupMenu(dialog, comboId);
  return menu ? gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) : nullptr;
}

GtkWidget* PopupButton(HWND dialog, int comboId) {
  GtkWidget* toggle = nullptr;
  gtk_container_forall(GTK_CONTAINER(Shown(dialog, comboId)), findToggle, &toggle);
  return toggle;
}

int Position(HWND dialog, int sliderId) { return GetScrollPos(GetDlgItem(dialog, sliderId), SB_CTL); }

std::string Text(HWND dialog, int id) {
  char text[256];
  GetDlgItemText(dialog, id, text, sizeof(text));
  return text;
}

// True does not mean the dialog has reacted: the click arrives through GTK's loop, so wait for its
// effect in a later step. A null widget gives false, which lets a step retry until the widget
// exists.
bool ClickWidget(GtkWidget* widget, double across, int button) {
  if (!widget) return false;
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0, y = 0, ox = 0, oy = 0;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  // For a widget 80 by 24 at (100, 50) in its window, across 0.5 gives (140, 62); with the
  // window's origin at (200, 100) the pointer goes to (340, 162) on the screen.
  gtk_widget_translate_coordinates(widget, top, static_cast<int>(a.width * across), a.height / 2,
                                   &x, &y);
  GdkWindow* window = gtk_widget_get_window(top);
  gdk_window_get_origin(window, &ox, &oy);
  // xdotool's --sync waits for a movement, so a pointer that is there
  // already is not moved.
  int px = -1, py = -1;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  gdk_device_get_position(pointer, nullptr, &px, &py);
  const std::string move = px == ox + x && py == oy + y ? ""
                           : "mousemove --sync " + std::to_string(ox + x) + " " +
                                 std::to_string(oy + y) + " ";
  return Xdotool(move + "click " + std::to_string(button));
}
