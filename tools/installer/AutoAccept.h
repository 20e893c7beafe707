// The --accept-terms switch: taps the terms dialog's accept button as soon
// as a setup library shows it, through the same pen input a user's tap
// takes.
#pragma once

#include <memory>

#include "platform/window.h"

namespace platform::installer {

// The accept button of the terms dialog.
inline constexpr int kAcceptButtonId = 105;

// Arms the tap for one Install_Init call: a queued call, run by the dialog's
// own loop, looks for a dialog owned by `parent` with the accept button and
// taps its centre. Disarmed when the returned object goes away, so a call
// left queued after Install_Init returned does nothing.
std::shared_ptr<void> armAutoAccept(Hwnd parent);

}  // namespace platform::installer
