// A dialog view without a display for tests: DialogBox runs the test's
// script on the dialog in place of a user, and message boxes are recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "user/dialog_manager.h"

class ScriptedDialogView : public sub::DialogView {
 public:
  using Script = std::function<void(HWND dialog)>;

  SIZE baseUnits(const SubDialogTemplate&) override { return SIZE{6, 13}; }
  // Runs the script; a dialog that the script left open fails the test and
  // ends with -1.
  bool runModal(HWND dialog) override;
  void controlChanged(HWND) override { ++changes; }
  int messageBox(HWND owner, const char* text, const char* caption, UINT type) override;

  Script script;
  bool canShow = true;
  int changes = 0;
  std::vector<std::string> messages;  // the texts of the message boxes shown
};

// Installs a scripted view for as long as the object lives.
class ScriptedDialog {
 public:
  ScriptedDialog();
  ~ScriptedDialog();
  ScriptedDialogView& view() { return *view_; }

 private:
  ScriptedDialogView* view_;
};

// The control of the dialog with the id; a failure of the test when there
// is none.
HWND DialogControl(HWND dialog, int id);
