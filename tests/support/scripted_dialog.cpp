/*
 * Runs a test's script synchronously where a dialog would wait for its user.
 */
#include "tests/support/scripted_dialog.h"

#include <gtest/gtest.h>

bool ScriptedDialogView::runModal(HWND dialog) {
  // With canShow off the script is not run and the caller sees a dialog that could not be shown.
  if (!canShow) return false;
  if (script) script(dialog);
  if (!sub::DialogEnded(dialog)) {
    ADD_FAILURE() << "the script left the dialog open";
    EndDialog(dialog, -1);
  }
  return true;
}

int ScriptedDialogView::messageBox(HWND, const char* text, const char*, UINT) {
  messages.push_back(text);
  return IDOK;
}

ScriptedDialog::ScriptedDialog() {
  auto view = std::make_unique<ScriptedDialogView>();
  // The plain pointer is taken before the move empties the unique_ptr.
  view_ = view.get();
  sub::DialogSetView(std::move(view));
}

ScriptedDialog::~ScriptedDialog() { sub::DialogSetView(nullptr); }

HWND DialogControl(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  EXPECT_NE(control, nullptr) << "no control " << id;
  return control;
}
