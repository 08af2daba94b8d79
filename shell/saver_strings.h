// The string resources that every saver program carries beside its display
// name (1) and its section name (1007): the password key, the settings
// file, and the texts of the 16-bit library's password and help dialogs.
// A program's string table lists them with SAVER_SHARED_STRINGS.
#pragma once

#include "resource.h"

#define SAVER_SHARED_STRINGS                                                           \
  {1000, "PWProtected"}, {1001, "control.ini"}, {1002, "ScreenSaver"},                 \
      {1003, "Password"},                                                              \
      {1004,                                                                           \
       "The values for New Password and Retype New Password do not match.\n\nTry "     \
       "again."},                                                                      \
      {1005, "Change Password"},                                                       \
      {1006,                                                                           \
       "The value for Old Password is not correct.\n\nCheck your screen-saver "        \
       "password, and then try again."},                                               \
      {1008,                                                                           \
       "Not enough memory to start Help.\n\nQuit one or more applications to "         \
       "increase available memory, and then try again."},                              \
      {1009, "control.hlp"}
