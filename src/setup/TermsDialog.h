// The terms dialog (dialog 101 of the setup library): a title, the terms of
// service in a read-only text box, and the buttons "我接受" and "我拒绝".
#pragma once

#include "platform/window.h"

namespace lexora {

inline constexpr int kTermsDialogId = 101;
inline constexpr int kTermsTitleId = 1004;
inline constexpr int kTermsTextId = 1002;
inline constexpr int kAcceptButtonId = 105;
inline constexpr int kRefuseButtonId = 106;

// How the dialog ended: with the button's identifier, with the close message
// (16), with the "done" button (its command, 1), or not shown at all.
inline constexpr int kTermsAccepted = kAcceptButtonId;
inline constexpr int kTermsRefused = kRefuseButtonId;
inline constexpr int kTermsClosed = 16;
inline constexpr int kTermsDone = 1;
inline constexpr int kTermsNotShown = -1;

// Registers the dialog's template under the library's own module. Called
// once when the library is loaded.
void registerTermsDialog();

// Shows the dialog modally over `parent` and returns how it ended.
int showTermsDialog(platform::Hwnd parent);

}  // namespace lexora
