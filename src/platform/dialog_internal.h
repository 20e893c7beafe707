// What dialog.cpp and dialog_messagebox.cpp share.
#pragma once

#include "platform/dialog.h"
#include "platform/resource.h"

namespace platform::dialog {

// dialogBox with a template in hand (message boxes build theirs).
int runModal(const resource::Dialog& tpl, Hwnd owner, DlgProc proc, LParam initParam);

// A soft-key bar for the dialog: one "完成" key (IDOK), or none.
Hwnd makeDialogBar(Hwnd dialog, bool doneKey);

}  // namespace platform::dialog
