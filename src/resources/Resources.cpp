#include "resources/Resources.h"

#include "platform/device.h"
#include "platform/resource.h"

namespace lexora::res {
namespace {

using platform::resource::Menu;
using platform::resource::MenuItem;

MenuItem command(int id, std::u16string text) { return MenuItem{.command = id, .text = std::move(text)}; }

MenuItem submenu(std::u16string text, std::vector<MenuItem> items) {
  return MenuItem{.text = std::move(text), .items = std::move(items)};
}

void installStrings() {
  platform::resource::registerString(IDS_APP_TITLE, u"Lexora词典");
  platform::resource::registerString(IDS_APP_CLASS, u"LEXORADICT");
}

// The main window's soft keys: the left key minimises, the right key opens
// the menu.
void installMenus() {
  platform::resource::registerMenu(Menu{
      .id = IDM_MAIN,
      .items = {command(IDC_MINIMISE, u"最小化"),
                submenu(u"菜单", {command(IDC_RECOMMEND, u"推荐给好友"), command(IDC_TRAFFIC, u"流量统计"),
                                  command(IDC_CHECK_UPDATE, u"检查更新"), command(IDC_ABOUT, u"关于"),
                                  command(IDC_EXIT, u"退出")})}});
  // The dictionary page: the wordbook item first; it starts as "add".
  platform::resource::registerMenu(Menu{
      .id = IDM_DICTIONARY_PAGE,
      .items = {command(IDC_MINIMISE, u"最小化"),
                submenu(u"菜单", {command(IDC_DICT_WORDBOOK, u"添加到单词本"), command(IDC_RECOMMEND, u"推荐给好友"),
                                  command(IDC_TRAFFIC, u"流量统计"), command(IDC_CHECK_UPDATE, u"检查更新"),
                                  command(IDC_ABOUT, u"关于"), command(IDC_EXIT, u"退出")})}});
  // The wordbook page: items 3 and 4 change their text with the settings.
  platform::resource::registerMenu(Menu{
      .id = IDM_WORDBOOK_PAGE,
      .items = {command(IDC_MINIMISE, u"最小化"),
                submenu(u"菜单", {command(IDC_WB_VIEW, u"查看"), command(IDC_WB_DELETE, u"删除"),
                                  command(IDC_WB_SYNC, u"同步"), command(IDC_WB_MEANINGS, u"隐藏释义"),
                                  command(IDC_WB_ORDER, u"按时间排序"), command(IDC_WB_CLEAR, u"清空单词本"),
                                  submenu(u"更多", {command(IDC_RECOMMEND, u"推荐给好友"),
                                                    command(IDC_TRAFFIC, u"流量统计"),
                                                    command(IDC_CHECK_UPDATE, u"检查更新"),
                                                    command(IDC_ABOUT, u"关于")}),
                                  command(IDC_EXIT, u"退出")})}});
  platform::resource::registerMenu(Menu{
      .id = IDM_LOGIN_PAGE, .items = {command(IDC_LOGIN_OK, u"确定"), command(IDC_LOGIN_CANCEL, u"取消")}});
  platform::resource::registerMenu(Menu{
      .id = IDM_WORD_DETAIL, .items = {command(IDC_DETAIL_MORE, u"详细"), command(IDC_DETAIL_CANCEL, u"取消")}});
  // The message popup's soft keys.
  platform::resource::registerMenu(Menu{.id = IDM_POPUP_OK, .items = {command(IDC_POPUP_OK, u"确定")}});
  platform::resource::registerMenu(Menu{
      .id = IDM_POPUP_QUESTION, .items = {command(IDC_POPUP_CONFIRM, u"确定"), command(IDC_POPUP_CANCEL, u"取消")}});
}

// The message popup: a 159 x 46 box without caption or border, covered by
// its one centred text control.
void installDialogs() {
  platform::resource::registerDialog(platform::resource::Dialog{
      .id = IDD_POPUP,
      .cx = 159,
      .cy = 46,
      .controls = {{.className = "STATIC", .id = IDC_POPUP_TEXT, .cx = 159, .cy = 46, .style = 0x0001 /* SS_CENTER */}}});
}

// The About and statistics dialogs. Both are made full-screen when they
// open and place their controls themselves; the sizes here are each
// control's own (dialog units).
void installShellDialogs() {
  using platform::resource::Dialog;
  using platform::resource::DialogControl;
  auto text = [](int id, int cy) { return DialogControl{.className = "STATIC", .id = id, .cx = 120, .cy = cy}; };
  platform::resource::registerDialog(Dialog{
      .id = IDD_ABOUT,
      .caption = u"关于Lexora词典",
      .cx = 140,
      .cy = 160,
      .controls = {DialogControl{.className = "STATIC", .text = u"#101", .id = IDC_ABOUT_ICON, .cx = 20, .cy = 20,
                                 .style = 0x0003 /* SS_ICON */},
                   text(IDC_ABOUT_NAME, 10), text(IDC_ABOUT_VERSION, 10), text(IDC_ABOUT_WORDS, 10),
                   text(IDC_ABOUT_SITE, 10), text(IDC_ABOUT_NOTICE1, 10), text(IDC_ABOUT_NOTICE2, 10),
                   text(IDC_ABOUT_SOURCE, 10)}});
  platform::resource::registerDialog(Dialog{
      .id = IDD_STATISTICS,
      .caption = u"统计",
      .cx = 140,
      .cy = 160,
      .controls = {text(IDC_STAT_MONTH, 10), text(IDC_STAT_TOTAL, 10), text(IDC_STAT_LOOKUPS, 10),
                   text(IDC_STAT_QUERIES, 10), text(IDC_STAT_TRANSLATIONS, 10),
                   DialogControl{.className = "BUTTON", .text = u"清空记录", .id = IDC_STAT_CLEAR, .cx = 50,
                                 .cy = 12, .style = 0x00010000 /* WS_TABSTOP */}}});
}

// The package's icon drawn for the screen's resolution.
std::string iconForScreen() {
  const int dpi = platform::device::logicalDpi();
  if (dpi <= 112) return "45x45.png";
  return dpi <= 160 ? "60x60.png" : "90x90.png";
}

}  // namespace

void installResources() {
  installStrings();
  installMenus();
  installDialogs();
  installShellDialogs();
  // The installation leaves the icon of the handset's resolution in the
  // program folder under this name. A folder laid out by the build keeps
  // the three icons of the package instead, and a handset of a resolution
  // the installation does not know keeps none: then the page's title icon,
  // which every layout carries, stands in.
  platform::resource::registerIcon(IDI_APP, {"AppIcon.png", iconForScreen(), "60x60.png", "img/titleiconsmall.gif"});
}

}  // namespace lexora::res
