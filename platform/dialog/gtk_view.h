// The GTK3 view of dialogs: the only code that knows GTK. The screen-saver
// library installs it for the setup dialog (sub::DialogSetView).
#pragma once

#include <memory>
#include <string>

#include "resource.h"
#include "user/dialog_manager.h"

namespace sub {

// A view on the display of $DISPLAY, whose dialog windows carry the icon
// (none when it is null); null with the reason when there is no display to
// open.
std::unique_ptr<DialogView> DialogCreateGtkView(std::string* error,
                                                const SubIconResource* icon = nullptr);

}  // namespace sub
