// The words of the terms dialog.
#pragma once

#include <string_view>

namespace lexora {

inline constexpr std::u16string_view kTermsTitle = u"Lexora词典服务条款";
inline constexpr std::u16string_view kAcceptText = u"我接受";
inline constexpr std::u16string_view kRefuseText = u"我拒绝";

// The terms of service, lines separated by CR LF as the multi-line text box
// keeps them.
std::u16string_view termsOfService();

}  // namespace lexora
