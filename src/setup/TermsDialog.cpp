#include "setup/TermsDialog.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/resource.h"
#include "setup/TermsLayout.h"
#include "setup/TermsText.h"

namespace lexora {

namespace {

using platform::Hwnd;
namespace controls = platform::controls;
namespace dialog = platform::dialog;

// Full screen, "done" on the left soft key, input panel down, an otherwise
// empty soft-key bar.
constexpr unsigned kFullScreenFlags =
    dialog::SHIDIF_DONEBUTTON | dialog::SHIDIF_SIZEDLGFULLSCREEN | dialog::SHIDIF_SIPDOWN | dialog::SHIDIF_EMPTYMENU;

// The template names the controls; their places depend on the screen and
// the font and are set when the dialog opens.
platform::resource::Dialog termsTemplate() {
  platform::resource::Dialog box;
  box.id = kTermsDialogId;
  box.caption = std::u16string(kTermsTitle);
  box.cx = 160;
  box.cy = 200;
  box.controls = {
      {controls::kStaticClass, std::u16string(kTermsTitle), kTermsTitleId, 0, 0, 0, 0, controls::SS_CENTER},
      {controls::kEditClass, u"", kTermsTextId, 0, 0, 0, 0,
       controls::ES_MULTILINE | controls::ES_READONLY | controls::ES_AUTOVSCROLL | platform::WS_VSCROLL |
           platform::WS_BORDER},
      {controls::kButtonClass, std::u16string(kAcceptText), kAcceptButtonId, 0, 0, 0, 0,
       controls::BS_PUSHBUTTON | platform::WS_TABSTOP},
      {controls::kButtonClass, std::u16string(kRefuseText), kRefuseButtonId, 0, 0, 0, 0,
       controls::BS_PUSHBUTTON | platform::WS_TABSTOP},
  };
  return box;
}

void place(Hwnd dialogWindow, int id, const platform::Rect& rect) {
  platform::moveWindow(platform::getDlgItem(dialogWindow, id), rect);
}

// Opening: full screen first, so that the client rectangle measured after
// it is the one the controls share; the character height is the dialog
// font's.
void openTerms(Hwnd window) {
  dialog::initDialog(window, kFullScreenFlags);
  const int charHeight = platform::getWindowDc(window).font().metrics().height;
  const TermsLayout layout = termsLayout(platform::getClientRect(window), charHeight);
  place(window, kTermsTitleId, layout.title);
  place(window, kTermsTextId, layout.text);
  place(window, kAcceptButtonId, layout.accept);
  place(window, kRefuseButtonId, layout.refuse);
  dialog::setDlgItemText(window, kTermsTitleId, kTermsTitle);
  dialog::setDlgItemText(window, kTermsTextId, termsOfService());
}

// The two buttons end the dialog with their identifiers and the close
// message with its number; "done" (IDOK) is left to the dialog's default,
// which ends it with IDOK.
platform::LResult termsProc(Hwnd window, std::uint32_t msg, platform::WParam wParam, platform::LParam) {
  switch (msg) {
    case platform::WM_INITDIALOG:
      openTerms(window);
      return 1;
    case platform::WM_COMMAND: {
      const int id = static_cast<int>(platform::loWord(wParam));
      if ((id == kAcceptButtonId || id == kRefuseButtonId) && platform::hiWord(wParam) == controls::BN_CLICKED) {
        dialog::endDialog(window, id);
        return 1;
      }
      return 0;
    }
    case platform::WM_CLOSE:
      dialog::endDialog(window, kTermsClosed);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void registerTermsDialog() { platform::resource::registerDialog(termsTemplate()); }

int showTermsDialog(Hwnd parent) {
  if (!platform::isClassRegistered(controls::kButtonClass)) controls::registerControls();
  if (!platform::resource::findDialog(kTermsDialogId)) registerTermsDialog();
  return dialog::dialogBox(kTermsDialogId, parent, termsProc);
}

}  // namespace lexora
