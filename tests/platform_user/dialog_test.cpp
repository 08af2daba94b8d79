// The dialog manager without a display: a small template run through
// DialogBox with a scripted view, its controls' messages and the user's
// input as the dialog procedure receives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform_user/user_test_support.h"
#include "tests/support/scripted_dialog.h"
#include "user/dialog_manager.h"

using namespace sub;

namespace {

// The tests find controls by these ids, which must differ from each other and from IDOK and
// IDCANCEL, the two that end the dialog in TestDialogProc.
constexpr int kList = 10, kBar = 11, kRadioA = 12, kRadioB = 13, kRadioC = 14, kCheck = 15,
              kOther = 16, kBox = 17, kRadioD = 18;

// The order matters: it is the tab order, and it makes OK the first tab stop. The radio buttons A,
// B and C have no WS_TABSTOP, and kBox and kOther start disabled, so Tab passes them all by.
// WS_GROUP on D ends the group that A, B and C share.
const SubDialogItem kItems[] = {
    {"BUTTON", "OK", IDOK, 100, 4, 40, 14, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
    {"BUTTON", "Cancel", IDCANCEL, 100, 20, 40, 14, WS_TABSTOP},
    {"COMBOBOX", "", kList, 4, 4, 90, 60, CBS_DROPDOWN | CBS_SORT | WS_TABSTOP},
    {"SCROLLBAR", "", kBar, 4, 20, 60, 10, SBS_HORZ},
    {"EDIT", "", kBox, 70, 20, 20, 10, ES_READONLY | WS_BORDER | WS_DISABLED},
    {"BUTTON", "A", kRadioA, 4, 34, 30, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", "B", kRadioB, 4, 44, 30, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", "C", kRadioC, 4, 54, 30, 10, BS_AUTORADIOBUTTON},
    {"BUTTON", "Check", kCheck, 40, 34, 40, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
    {"BUTTON", "Other", kOther, 40, 44, 40, 10, WS_TABSTOP | WS_DISABLED},
    // A second group: its radio button is not unchecked by the first's.
    {"BUTTON", "D", kRadioD, 40, 54, 30, 10, BS_AUTORADIOBUTTON | WS_GROUP},
};
// 77 is the id the tests pass to DialogBox through MAKEINTRESOURCE.
const SubDialogTemplate kTemplate = {
    77, "Test Dialog", "Helv", 8, 10, 10, 150, 70, WS_POPUP | WS_CAPTION | DS_MODALFRAME,
    kItems, sizeof(kItems) / sizeof(kItems[0])};

// One message as TestDialogProc got it, kept so that a test can check it after the dialog has
// closed.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// A dialog procedure is a plain function with no place for a test's own data, so the log and the
// answer to WM_INITDIALOG are globals; SetUp resets both.
std::vector<Received> received;
BOOL initResult = TRUE;

// Logs the messages the tests look at, and ends the dialog on OK or Cancel. The results 42 and 7
// differ from the button ids 1 and 2, so a test can tell that DialogBox returns what EndDialog was
// given and not the id.
BOOL CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_HSCROLL:
      received.push_back({message, wParam, lParam});
      // TRUE lets the dialog manager set the focus, FALSE leaves it to the procedure. WM_HSCROLL
      // is only logged, so nothing here moves the bar.
      return message == WM_INITDIALOG ? initResult : FALSE;
    case WM_COMMAND:
      // Logged before EndDialog, so the command that closes the dialog is in the log too.
      received.push_back({message, wParam, lParam});
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 42 : 7);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Each test hands run() a script that acts as the user while DialogBox is running, then checks the
// result and the log. Every script ends the dialog, either with EndDialog or with input that leads
// to an OK or Cancel command.
class DialogTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SubRegisterDialogTemplate(&kTemplate);
    received.clear();
    initResult = TRUE;
  }

  // Runs the dialog with the script; returns DialogBox's result.
  INT_PTR run(ScriptedDialogView::Script script) {
    // The script may capture the test's locals by reference, because the call below returns only
    // after the dialog has ended.
    dialog.view().script = std::move(script);
    return DialogBox(nullptr, MAKEINTRESOURCE(77), nullptr, TestDialogProc);
  }

  // Reads the items in index order. CB_GETLBTEXT is given no buffer size, so items must be shorter
  // than 64 characters.
  std::vector<std::string> list(HWND combo) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[64];
      SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }

  // The wParam of each logged WM_COMMAND, oldest first: the control's id in the low word, the
  // notification code in the high word. Commands of all runs in a test add up.
  std::vector<WPARAM> commands() {
    std::vector<WPARAM> out;
    for (const Received& r : received)
      if (r.message == WM_COMMAND) out.push_back(r.wParam);
    return out;
  }

  ScriptedDialog dialog;
};

// The click on OK sends WM_COMMAND, TestDialogProc calls EndDialog with 42, and DialogBox returns
// that.
TEST_F(DialogTest, InitDialogSetsTheFocusAndEndDialogGivesTheResult) {
  HWND seenFocus = nullptr;
  EXPECT_EQ(run([&](HWND d) {
              seenFocus = GetFocus();
              EXPECT_EQ(GetDlgCtrlID(seenFocus), IDOK);  // the first tab stop
              char caption[8];
              EXPECT_EQ(GetWindowText(d, caption, sizeof(caption)), 7);
              EXPECT_STREQ(caption, "Test Di");  // cut to the buffer
              DialogUserClick(GetDlgItem(d, IDOK));
            }),
            42);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].message, WM_INITDIALOG);
  // WM_INITDIALOG names the control that is about to get the focus; as the procedure returned
  // TRUE, the script found the focus there.
  EXPECT_EQ(received[0].wParam, reinterpret_cast<WPARAM>(seenFocus));
  EXPECT_FALSE(IsWindow(seenFocus));  // the dialog is gone with its controls
}

// Three causes in turn: an id with no template, a view that cannot show the dialog, and no view at
// all. The last check shows that the failed calls leave no windows behind.
TEST_F(DialogTest, FailuresGiveMinusOne) {
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(78), nullptr, TestDialogProc), -1);
  dialog.view().canShow = false;
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(77), nullptr, TestDialogProc), -1);
  sub::DialogSetView(nullptr);
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(77), nullptr, TestDialogProc), -1);
  EXPECT_TRUE(sub::WindowList().empty());
}

TEST_F(DialogTest, ComboBoxSortsWithoutRegardToCaseAndKeepsDuplicates) {
  run([&](HWND d) {
    HWND combo = DialogControl(d, kList);
    struct Add {
      const char* text;
      LRESULT index;
    };
    // index is the place each text gets at the time it is added. An equal text goes after those
    // already there: "cats" lands at 1, behind "Cats" at 0. "ORION" gets 5 because "Cat", "Cats",
    // "cats", "Default" and "orion" come before it.
    const Add adds[] = {{"orion", 0}, {"Cats", 0}, {"Default", 1}, {"cats", 1},
                        {"Cat", 0},   {"ORION", 5}, {"Zebra", 6}};
    for (const Add& a : adds)
      EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(a.text)), a.index)
          << a.text;
    EXPECT_EQ(list(combo), (std::vector<std::string>{"Cat", "Cats", "cats", "Default", "orion",
                                                     "ORION", "Zebra"}));
    // A null text is refused.
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, 0), CB_ERR);
    EndDialog(d, 0);
  });
}

TEST_F(DialogTest, ComboBoxFindsAPrefixFromAStartIndexWrapping) {
  run([&](HWND d) {
    HWND combo = DialogControl(d, kList);
    for (const char* t : {"Alpha", "beta", "Bet", "gamma"})
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // Alpha, Bet, beta, gamma
    struct Find {
      int start;
      const char* prefix;
      LRESULT found;
    };
    // The search begins after start and wraps to the top. From 2, "bet" passes gamma at 3 and
    // Alpha at 0, then finds Bet at 1; -1 begins at the first item. An empty prefix matches
    // nothing, and a start past the end, such as 9, still searches the list.
    const Find finds[] = {{-1, "BET", 1}, {1, "bet", 2}, {2, "bet", 1}, {3, "al", 0},
                          {-1, "gammas", CB_ERR}, {-1, "", CB_ERR}, {9, "g", 3}};
    for (const Find& f : finds)
      EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(f.start),
                            reinterpret_cast<LPARAM>(f.prefix)),
                f.found)
          << f.start << " " << f.prefix;
    EndDialog(d, 0);
  });
}

TEST_F(DialogTest, ComboBoxSelectionDeletionAndTheirErrors) {
  run([&](HWND d) {
    HWND combo = DialogControl(d, kList);
    for (const char* t : {"a", "b", "c"})
      SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    char text[8];
    GetWindowText(combo, text, sizeof(text));
    EXPECT_STREQ(text, "c");  // the edit field shows the selection
    // Deleting "a" moves "c" from 2 to 1, and the selection must move with it.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 2);  // items left
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);   // still "c"
    // This deletes the selected item itself, which leaves "b" alone and nothing selected.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 1, 0), 1);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // With one item left, 1 is just past the end; -1 is below the first.
    for (WPARAM bad : {static_cast<WPARAM>(-1), static_cast<WPARAM>(1)}) {
      EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, bad, 0), CB_ERR);
      EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, bad, reinterpret_cast<LPARAM>(text)), CB_ERR);
      EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, bad, 0), CB_ERR);
      EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, bad, 0), CB_ERR);
    }
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 0, 0), 1);
    // The user picks an item: the selection, the text, then CBN_SELCHANGE.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Zed"));
    DialogUserSelect(combo, 1);
    GetWindowText(combo, text, sizeof(text));
    EXPECT_STREQ(text, "Zed");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    DialogUserEditText(combo, "typed");
    GetWindowText(combo, text, sizeof(text));
    EXPECT_STREQ(text, "typed");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // typing unselects
    EndDialog(d, 0);
  });
  // The messages sent by the script itself, such as CB_SETCURSEL and CB_DELETESTRING, notify
  // nobody: only the user's pick and typing do.
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(kList, CBN_SELCHANGE),
                                             MAKEWPARAM(kList, CBN_EDITCHANGE)}));
}

TEST_F(DialogTest, ButtonsCheckUncheckAndNotify) {
  run([&](HWND d) {
    // D is clicked first, so that the later clicks on A and C would show it if they reached into
    // its group.
    DialogUserClick(DialogControl(d, kRadioD));
    DialogUserClick(DialogControl(d, kRadioA));
    DialogUserClick(DialogControl(d, kRadioC));
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioA), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioC), 1u);
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioD), 1u);  // another group
    // BM_SETCHECK alone unchecks nothing else.
    CheckDlgButton(d, kRadioB, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, kRadioC), 1u);
    DialogUserClick(DialogControl(d, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 1u);
    DialogUserClick(DialogControl(d, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 0u);
    // Two-state buttons hold 0 or 1 whatever they are given; a click
    // unchecks what a large state checked.
    for (int id : {kCheck, kRadioB}) {
      // The last state, -1, leaves both buttons checked for the clicks and calls that follow.
      for (WPARAM state : {WPARAM{2}, WPARAM{7}, static_cast<WPARAM>(-1)}) {
        CheckDlgButton(d, id, static_cast<UINT>(state));
        EXPECT_EQ(IsDlgButtonChecked(d, id), 1u) << id << " " << state;
      }
    }
    DialogUserClick(DialogControl(d, kCheck));
    EXPECT_EQ(IsDlgButtonChecked(d, kCheck), 0u);
    CheckDlgButton(d, kRadioB, BST_UNCHECKED);
    DialogUserClick(DialogControl(d, kOther));  // disabled: nothing
    // EnableWindow returns whether the window was disabled before the call, hence TRUE and then
    // FALSE.
    EXPECT_TRUE(EnableWindow(DialogControl(d, kOther), TRUE));  // it was disabled
    EXPECT_FALSE(EnableWindow(DialogControl(d, kOther), TRUE));
    DialogUserClick(DialogControl(d, kOther));
    EndDialog(d, 0);
  });
  // The seven user clicks on enabled buttons, in order. CheckDlgButton adds no entry, nor does the
  // click on kOther while it was disabled.
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(kRadioD, BN_CLICKED),
                                             MAKEWPARAM(kRadioA, BN_CLICKED),
                                             MAKEWPARAM(kRadioC, BN_CLICKED),
                                             MAKEWPARAM(kCheck, BN_CLICKED),
                                             MAKEWPARAM(kCheck, BN_CLICKED),
                                             MAKEWPARAM(kCheck, BN_CLICKED),
                                             MAKEWPARAM(kOther, BN_CLICKED)}));
}

TEST_F(DialogTest, ScrollBarKeepsItsPositionWithinItsRange) {
  run([&](HWND d) {
    HWND bar = DialogControl(d, kBar);
    int lo = -1, hi = -1;
    ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    // 70 fits the first range of 0 to 100. The range 2 to 30 then pulls it down to 30, and asking
    // for 1 gives 2. SetScrollPos returns the position before the call, here 30.
    SetScrollPos(bar, SB_CTL, 70, TRUE);
    EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 2, 30, FALSE));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30);  // the new range holds it
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 1, TRUE), 30);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    // A scroll bar control answers to SB_CTL only, and both output pointers are needed.
    EXPECT_FALSE(GetScrollRange(bar, SB_HORZ, &lo, &hi));
    EXPECT_FALSE(GetScrollRange(bar, SB_CTL, nullptr, &hi));
    // The span from INT32_MIN to 1 is 2147483649, more than a 32-bit int holds.
    EXPECT_FALSE(SetScrollRange(bar, SB_CTL, INT32_MIN, 1, FALSE));
    // The bar reports the action; it does not move by itself.
    DialogUserScroll(bar, SB_THUMBTRACK, 25);
    DialogUserScroll(bar, SB_LINERIGHT, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 2);
    EndDialog(d, 0);
  });
  std::vector<Received> scrolls;
  for (const Received& r : received)
    if (r.message == WM_HSCROLL) scrolls.push_back(r);
  ASSERT_EQ(scrolls.size(), 2u);
  // The action is in the low word and the thumb's position, 25, in the high word. lParam is not
  // zero because the message comes from a control.
  EXPECT_EQ(scrolls[0].wParam, MAKEWPARAM(SB_THUMBTRACK, 25));
  EXPECT_EQ(scrolls[1].wParam, MAKEWPARAM(SB_LINERIGHT, 0));
  EXPECT_NE(scrolls[0].lParam, 0);
}

TEST_F(DialogTest, DialogItemIntegersAndTexts) {
  run([&](HWND d) {
    struct Case {
      const char* text;
      BOOL isSigned;
      UINT value;
      BOOL translated;
    };
    // Spaces around the number are accepted, other trailing characters are not. The limits depend
    // on isSigned: 4294967295 is the largest unsigned value, and 2147483648 is one too many for a
    // signed one. A failed conversion gives 0, which only translated tells apart from a real 0.
    const Case cases[] = {
        {"27", FALSE, 27, TRUE},          {"  4294967295 ", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},  {"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {"-5", FALSE, 0, FALSE},          {"12x", FALSE, 0, FALSE},
        {"", FALSE, 0, FALSE},            {"2147483648", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
      SetDlgItemText(d, kBox, c.text);
      // Starts as the opposite of what is expected, so a call that leaves it unwritten fails the
      // test.
      BOOL translated = !c.translated;
      EXPECT_EQ(GetDlgItemInt(d, kBox, &translated, c.isSigned), c.value) << c.text;
      EXPECT_EQ(translated, c.translated) << c.text;
    }
    // Above the largest signed int, so it would come out negative if it were written as signed.
    SetDlgItemInt(d, kBox, 4000000000u, FALSE);
    char text[16];
    GetDlgItemText(d, kBox, text, sizeof(text));
    EXPECT_STREQ(text, "4000000000");
    SetDlgItemInt(d, kBox, static_cast<UINT>(-3), TRUE);
    // Size 2 holds one character and the zero, so "-3" is cut to "-"; the count is of the
    // characters copied.
    EXPECT_EQ(GetDlgItemText(d, kBox, text, 2), 1u);
    EXPECT_STREQ(text, "-");
    EXPECT_EQ(GetDlgItem(d, 999), nullptr);
    EXPECT_FALSE(SetDlgItemInt(d, 999, 1, FALSE));
    EndDialog(d, 0);
  });
}

TEST_F(DialogTest, KeyboardEnterEscapeAndTabOrder) {
  // Tab goes through the enabled tab stops in the template's order.
  run([&](HWND d) {
    // The focus starts on OK, so the first Tab goes to Cancel. After kCheck the disabled kOther is
    // skipped and the order wraps to OK.
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
      DialogUserTab(d, false);
      order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDCANCEL, kList, kCheck, IDOK, IDCANCEL}));
    DialogUserTab(d, true);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDOK);
    // A combo box is not a push button, so Enter goes to the default button, OK.
    DialogUserFocus(DialogControl(d, kList));
    DialogUserKey(d, VK_RETURN);  // the default button
  });
  EXPECT_EQ(commands().back(), MAKEWPARAM(IDOK, BN_CLICKED));
  // Enter on a focused push button presses that one; Escape is Cancel.
  EXPECT_EQ(run([&](HWND d) {
              DialogUserFocus(DialogControl(d, IDCANCEL));
              DialogUserKey(d, VK_RETURN);
            }),
            7);
  // Escape and closing the window both arrive as an IDCANCEL command, which gives 7.
  EXPECT_EQ(run([&](HWND d) { DialogUserKey(d, VK_ESCAPE); }), 7);
  EXPECT_EQ(run([&](HWND d) { DialogUserClose(d); }), 7);
}

TEST_F(DialogTest, AProcedureThatTakesTheFocusItselfKeepsIt) {
  initResult = FALSE;
  run([&](HWND d) {
    // This procedure returned FALSE without setting a focus, so there is none: the dialog manager
    // must not fill in the first tab stop.
    EXPECT_EQ(GetFocus(), nullptr);
    EndDialog(d, 0);
  });
}

// A dialog opened from a dialog's command, modally, and the focus given
// back with WM_NEXTDLGCTL when it has closed (as the password button of
// the 16-bit setup dialog does).
const SubDialogItem kInnerItems[] = {
    {"BUTTON", "OK", IDOK, 4, 4, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const SubDialogTemplate kInner = {79, "Inner", "Helv", 8, 0, 0, 50, 20, WS_POPUP, kInnerItems, 1};
// Written by OuterProc while the outer dialog's script is inside its click, and read by that
// script afterwards.
INT_PTR innerResult = 0;
HWND innerFocusBack = nullptr;

// Opens the inner dialog when kCheck is clicked and leaves all else to TestDialogProc. The inner
// dialog uses TestDialogProc directly, so its OK gives 42.
BOOL CALLBACK OuterProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kCheck) {
    innerResult = DialogBox(nullptr, MAKEINTRESOURCE(79), dialog, TestDialogProc);
    // Read before WM_NEXTDLGCTL moves the focus, so it shows where the closing of the inner dialog
    // alone put it.
    innerFocusBack = GetFocus();
    // TRUE in lParam means that wParam is the handle of the control to focus.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)),
                TRUE);
    return TRUE;
  }
  return TestDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, ADialogOpensAnotherModallyAndTakesTheFocusBack) {
  SubRegisterDialogTemplate(&kInner);
  int depth = 0;
  // Both dialogs run this same script. The click on kCheck opens the inner one, which enters the
  // script again with depth 2 and ends on Enter; only then does the click return and the outer run
  // go on. The script is set here and not through run(), which always passes TestDialogProc.
  dialog.view().script = [&](HWND d) {
    if (++depth == 2) {  // the inner dialog
      EXPECT_STREQ(DialogTemplateOf(d)->caption, "Inner");
      DialogUserKey(d, VK_RETURN);
      return;
    }
    DialogUserFocus(DialogControl(d, kList));
    innerFocusBack = nullptr;
    DialogUserClick(DialogControl(d, kCheck));
    EXPECT_EQ(innerResult, 42);
    EXPECT_EQ(GetDlgCtrlID(innerFocusBack), kCheck);  // where it was: the clicked box
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // With FALSE in lParam, a wParam of 0 asks for the next tab stop; after Cancel that is kList.
    SendMessage(d, WM_NEXTDLGCTL, 0, FALSE);  // the next tab stop
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kList);
    EndDialog(d, 5);
  };
  EXPECT_EQ(DialogBox(nullptr, MAKEINTRESOURCE(77), nullptr, OuterProc), 5);
}

}  // namespace
